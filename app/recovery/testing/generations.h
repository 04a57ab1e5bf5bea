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

// Three unsaved drafts and the modified marker tabs 1 and 3, of a few hundred kilobytes
// each; every call to unsavedDrafts starts a new generation.
class GenerationSource : public DocumentSource
{
  public:
    int generation = 0;

    QList<OpenDocument> unsavedDrafts() override
    {
        ++generation;
        QList<OpenDocument> docs;
        for (int n = 1; n <= 3; ++n)
            docs.append(document(n, QStringLiteral("modelagem%1").arg(n), 120000 * n));
        return docs;
    }
    QList<OpenDocument> markerTabs(bool) override
    {
        return {document(1, QStringLiteral("encaixe1"), 300000),
                document(3, QStringLiteral("encaixe3"), 90000)};
    }
    bool nestingRuns() override { return false; }
    QString currentPatternFile() override { return {}; }

  private:
    OpenDocument document(int number, const QString& name, int padding) const
    {
        return {number, generationBytes(name, generation, padding),
                QStringLiteral("/modelos/%1.mod").arg(name),
                QStringLiteral("%1 g%2").arg(name).arg(generation)};
    }
};

} // namespace recovery::testing
