// Documents whose contents change at every autosave, for the crash tests: each copy is a JSON
// object naming its document and generation, padded to a size of its own, so that a copy cut
// short does not parse and a whole one tells which autosave wrote it. The index carries the
// generation in each item's "nome" ("<document> g<generation>").
#pragma once

#include "app/recovery/recovery.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace recovery::testing {

inline QByteArray generationBytes(const QString& document, int generation, int padding)
{
    QJsonObject o;
    o.insert(QLatin1String("documento"), document);
    o.insert(QLatin1String("geracao"), generation);
    o.insert(QLatin1String("dados"), QString(padding, QLatin1Char('x')));
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The generation of a whole copy of the document; -1 when the bytes are cut or foreign.
inline int generationOf(const QByteArray& bytes, const QString& document)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const QJsonObject o = doc.object();
    if (!doc.isObject() || o.value(QLatin1String("documento")).toString() != document)
        return -1;
    return o.value(QLatin1String("geracao")).toInt(-1);
}

// Three unsaved drafts and two modified marker tabs, of a few hundred kilobytes each; every
// call to unsavedDrafts starts a new generation. With `renumber`, every even generation has
// the first draft and the first marker tab closed, so that the others move up a place, and
// the next one has them back in front of the others, as in the window when a draft or a tab
// before others is closed or opened. Each document keeps its identity (OpenDocument::id)
// wherever it stands, as the window's documents do.
class GenerationSource : public DocumentSource
{
  public:
    int generation = 0;
    bool renumber = false;

    QList<OpenDocument> unsavedDrafts() override
    {
        ++generation;
        return documents({QStringLiteral("modelagem1"), QStringLiteral("modelagem2"),
                          QStringLiteral("modelagem3")},
                         1, 120000);
    }
    QList<OpenDocument> markerTabs(bool) override
    {
        return documents({QStringLiteral("encaixe1"), QStringLiteral("encaixe3")}, 11, 300000);
    }
    bool nestingRuns() override { return false; }
    QString currentPatternFile() override { return {}; }

    // The documents of a whole generation (the two closed ones count in a renumbered one).
    int documentsOf(int generationNumber) const
    {
        return renumber && generationNumber % 2 == 0 ? 3 : 5;
    }
    // The file of the document named "<document> g<generation>".
    static QString originalOf(const QString& document)
    {
        return QStringLiteral("/modelos/%1.mod").arg(document);
    }

  private:
    // The documents of the names in their places from 1; each name's identity is its index
    // in `names` plus firstId. The k-th has padding * (k + 1) bytes.
    QList<OpenDocument> documents(QStringList names, quint64 firstId, int padding) const
    {
        QList<quint64> ids;
        for (int k = 0; k < names.size(); ++k)
            ids.append(firstId + quint64(k));
        if (renumber && generation % 2 == 0) {
            names.removeFirst();
            ids.removeFirst();
        }
        QList<OpenDocument> docs;
        for (int k = 0; k < names.size(); ++k)
            docs.append({k + 1, generationBytes(names[k], generation, padding * (k + 1)),
                         originalOf(names[k]),
                         QStringLiteral("%1 g%2").arg(names[k]).arg(generation), ids[k]});
        return docs;
    }
};

} // namespace recovery::testing
