/*
 * Converts between the fabric pages of a marker tab and the bytes of its file, and words the
 * messages about reading one. Saving puts each page's document into a single object or a
 * container; reading splits the bytes into one JSON text per fabric and leaves its interpretation
 * to the document's own reader. Change tracking relies on the same serialisation, hashed with an
 * empty meta. The functions keep no state between calls, and the text builders return an empty
 * string when there is nothing to report.
 */
#include "app/files/marker_files.h"
#include "app/files/name_list.h"

#include "marker/document.h"
#include "pattern/file/draft_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace marker_file {

QJsonObject MarkerFileMeta::toJson() const
{
    QJsonObject o;
    o["nome"] = name;
    o["largura"] = fabricWidth;
    // The settings go into the same object as the keys above, and a repeated key replaces the
    // earlier value, so their names must stay distinct from "nome" and "largura".
    marker_nest::writeSettings(nest, sense, o);
    o["programa"] = QStringLiteral("Talvora ") + QCoreApplication::applicationVersion();
    return o;
}

QByteArray markerFileBytes(std::vector<FabricContent> pages)
{
    if (pages.empty())
        return {};
    // The pages are a by-value copy, so sorting leaves the caller's order alone. After it, front()
    // is the lowest fabric number, whose meta becomes the container's; pages with equal numbers
    // keep their given order.
    std::stable_sort(
        pages.begin(), pages.end(),
        [](const FabricContent& a, const FabricContent& b) { return a.fabric < b.fabric; });
    // A lone page with another number, say 3, still goes into a container, because the single form
    // has no place for the fabric number.
    if (pages.size() == 1 && pages.front().fabric == 0)
        return pages.front().document->toJson(pages.front().meta);
    QJsonArray fabrics;
    for (const FabricContent& p : pages) {
        // The document serialises to bytes, so they are parsed again to nest the marker as an
        // object rather than as a quoted string.
        const QJsonObject marker = QJsonDocument::fromJson(p.document->toJson(p.meta)).object();
        fabrics.append(QJsonObject{{"tecido", p.fabric}, {"encaixe", marker}});
    }
    QJsonObject root;
    root["formato"] = QStringLiteral("Talvora-encaixe");
    root["versao"] = 1;
    root["meta"] = pages.front().meta;
    root["tecidos"] = fabrics;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

MarkerFileContents readMarkerFileContents(const QByteArray& bytes)
{
    MarkerFileContents c;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    c.object = doc.isObject();
    c.top = doc.object();
    // Tested before anything else: a draft returns with the pattern flag set and no entries, so
    // callers must look at the flag before using the entries.
    if (pattern::isDraftJson(c.top)) {
        c.pattern = true;
        return c;
    }
    if (!c.top.contains(QLatin1String("tecidos"))) {
        c.entries.push_back({0, bytes});
        return c;
    }
    // A "tecidos" that is not an array converts to an empty one and gives no entries.
    const QJsonArray fabrics = c.top.value(QLatin1String("tecidos")).toArray();
    for (const QJsonValue& v : fabrics) {
        if (static_cast<int>(c.entries.size()) == kMaxFabrics)
            break;
        const QJsonObject o = v.toObject();
        const double n = o.value(QLatin1String("tecido")).toDouble(0);
        // Clamping comes before the cast because converting an out-of-range double to int is
        // undefined. 12 becomes 9, -3 becomes 0, and 2.7 is cut to 2.
        const int fabric = std::isfinite(n) ? static_cast<int>(std::clamp(n, 0.0, 9.0)) : 0;
        // A missing or non-object "encaixe" still yields an entry, holding an empty JSON object.
        c.entries.push_back({fabric, QJsonDocument(o.value(QLatin1String("encaixe")).toObject())
                                         .toJson(QJsonDocument::Indented)});
    }
    return c;
}

QString markerName(const QJsonObject& top, const QJsonObject& firstEntryMeta, const QString& path)
{
    // The presence of "meta" decides, not its content: a top-level meta without "nome" leads to
    // the file name, not to the first entry's meta. An empty string counts as a name and is
    // returned.
    const QJsonObject meta = top.contains(QLatin1String("meta"))
                                 ? top.value(QLatin1String("meta")).toObject()
                                 : firstEntryMeta;
    const QJsonValue name = meta.value(QLatin1String("nome"));
    if (name.isString())
        return name.toString();
    return QFileInfo(path).completeBaseName();
}

ReadFailure readMarkerFile(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ReadFailure::CannotOpen;
    // The size is checked before reading, so an oversized file is never loaded into memory. On
    // either failure the caller's bytes stay as they were.
    if (isTooLarge(file.size()))
        return ReadFailure::TooLarge;
    bytes = file.readAll();
    return ReadFailure::None;
}

QString leftOutText(const QStringList& names)
{
    if (names.isEmpty())
        return QString();
    const QString list = file_messages::nameList(names);
    if (names.size() == 1)
        return QStringLiteral("A peça %1 do arquivo ficou de fora: o contorno dela não é um "
                              "polígono de 3 pontos ou mais.")
            .arg(list);
    // The count is filled in first and the list last, so a percent sign in a piece name is not
    // taken for a placeholder.
    return QStringLiteral("%1 peças do arquivo ficaram de fora, porque o contorno delas não é um "
                          "polígono de 3 pontos ou mais: %2.")
        .arg(names.size())
        .arg(list);
}

QString adjustedText(const QStringList& notes)
{
    if (notes.isEmpty())
        return QString();
    // With 12 notes, ten get a line each and the last line says 2 more.
    constexpr qsizetype kNamed = 10;
    QString text = QStringLiteral("O arquivo guarda valores que o encaixe não pode usar como "
                                  "estão; o encaixe abriu com estes:");
    for (qsizetype k = 0; k < std::min(notes.size(), kNamed); ++k)
        text += QStringLiteral("\n• ") + notes[k];
    if (notes.size() > kNamed)
        text += QStringLiteral("\n• e mais %1.").arg(notes.size() - kNamed);
    return text;
}

QString gradeMismatchText(const Document& document)
{
    const std::vector<Document::GradeMismatch> mismatches = document.gradeMismatches();
    if (mismatches.empty())
        return QString();
    QStringList parts;
    for (const Document::GradeMismatch& m : mismatches) {
        const QString model =
            m.model.empty() ? QStringLiteral("(sem nome)") : QString::fromStdString(m.model);
        const QString size =
            m.size.empty() ? QStringLiteral("s/ tam.") : QString::fromStdString(m.size);
        parts << QStringLiteral("%1 %2: %3 na grade, %4 nas peças")
                     .arg(model, size)
                     .arg(m.grade)
                     .arg(m.made);
    }
    // Each part already contains a comma, as in "CAMISA P: 2 na grade, 1 nas peças", so the parts
    // are joined with semicolons.
    const QString list = file_messages::nameList(parts, QStringLiteral("; "));
    const int grade = document.garmentCount();
    return QStringLiteral("A grade do arquivo pede %1 %2, mas as peças são de %3 (%4). O consumo "
                          "por roupa conta as roupas das peças; a grade do arquivo fica como está.")
        .arg(grade)
        .arg(grade == 1 ? QStringLiteral("roupa") : QStringLiteral("roupas"))
        .arg(document.madeGarmentCount(Document::MadeBy::Held))
        .arg(list);
}

QString readFailureText(ReadFailure failure, const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    switch (failure) {
    case ReadFailure::CannotOpen:
        return QStringLiteral("Não foi possível abrir:\n%1").arg(native);
    case ReadFailure::TooLarge:
        return QStringLiteral("Arquivo grande demais para um encaixe (mais de 300 MB):\n%1")
            .arg(native);
    case ReadFailure::None:
        break;
    }
    return QString();
}

size_t markerHash(const Document& document)
{
    // The empty meta keeps values stored only there, such as the tab's name, from changing the
    // hash. The whole document is serialised on each call.
    return qHash(document.toJson(QJsonObject()), 0);
}

bool isEmpty(const Document& document)
{
    return document.pieces().empty() && document.suppressed().empty() && document.molds().empty();
}

bool isModified(const Document& document, size_t savedHash)
{
    // The emptiness test comes first, so an empty document is reported as unmodified whatever the
    // saved hash, without being serialised.
    return !isEmpty(document) && markerHash(document) != savedHash;
}

QString withMarkerSuffix(const QString& path)
{
    // "a.TLX" is kept as it is, while any other ending is extended, not replaced: "a.zqd" becomes
    // "a.zqd.tlx".
    if (path.endsWith(QLatin1String(".tlx"), Qt::CaseInsensitive))
        return path;
    return path + QStringLiteral(".tlx");
}

} // namespace marker_file
