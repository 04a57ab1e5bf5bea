/*
 * Turns paths, drafts and load results into the names, answers and texts that the draft tabs show
 * or act on. The naming functions work on the path's text alone, with a fixed Portuguese name when
 * the path is empty. sniffOpenPath is the one that reads a file, and it picks the page from the
 * content, not from the ending. clampNotes writes values changed on loading as a short list.
 */
#include "ui/pattern/model/draft_file_rules.h"

#include "core/units/units.h"
#include "pattern/file/draft_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace pattern_page {

QString saveAsFileName(const QString& chosen)
{
    if (chosen.endsWith(QLatin1String(".mod"), Qt::CaseInsensitive))
        return chosen;
    QString name = chosen;
    // The counts include the dot. Only one ending goes, the last: "a.zqd.zqmod" loses ".zqmod" and
    // becomes "a.zqd.mod".
    if (name.endsWith(QLatin1String(".zqd"), Qt::CaseInsensitive))
        name.chop(4);
    else if (name.endsWith(QLatin1String(".zqmod"), Qt::CaseInsensitive))
        name.chop(6);
    return name + QStringLiteral(".mod");
}

QString proposedSaveName(const QString& currentPath, const QString& folder)
{
    if (currentPath.isEmpty())
        return QDir(folder).filePath(QStringLiteral("modelagem.mod"));
    const QFileInfo info(currentPath);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
           QStringLiteral(".mod");
}

QString draftTitle(const QString& path, bool modified)
{
    QString title =
        path.isEmpty() ? QStringLiteral("Modelagem sem nome") : QFileInfo(path).completeBaseName();
    if (modified)
        title += QStringLiteral(" *");
    return title;
}

QString modelNameOf(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("Modelagem") : QFileInfo(path).completeBaseName();
}

QString questionName(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("sem nome") : QFileInfo(path).fileName();
}

bool isEmptyDraft(const pattern::Draft& draft)
{
    // A kind of content added to the draft must be tested here as well, or a draft holding nothing
    // else would count as empty and be closed without a question.
    return draft.points.empty() && draft.lines.empty() && draft.pieces.empty() &&
           draft.links.empty() && draft.dimensions.empty() && draft.sizes.empty() &&
           draft.baseSize.empty() && draft.model.empty();
}

std::uint64_t blankFingerprint()
{
    return pattern::Draft().fingerprint();
}

OpenTarget sniffOpenPath(const QString& path)
{
    QFile file(path);
    // The size is tested before readAll, so that a huge file is never loaded; one of exactly
    // kMaxSniffBytes already counts as too large. An empty file passes, parses to no object and
    // goes to the marker page.
    if (!file.open(QIODevice::ReadOnly) || file.size() >= kMaxSniffBytes)
        return OpenTarget::Pattern;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // No JSON object at all is no pattern file either; the marker page says what it is.
    if (!doc.isObject())
        return OpenTarget::Marker;
    return pattern::isDraftJson(doc.object()) ? OpenTarget::Pattern : OpenTarget::Marker;
}

QStringList clampNotes(const std::vector<pattern::ClampedValue>& clamped)
{
    QStringList notes;
    for (const pattern::ClampedValue& c : clamped) {
        // Reached only while a value is still unlisted, so the rest is at least 1: 8 values give 8
        // lines, 11 give 8 lines and "… e mais 3 valor(es)".
        if (notes.size() == kMaxClampNotes) {
            notes << QStringLiteral("… e mais %1 valor(es)")
                         .arg(static_cast<qsizetype>(clamped.size()) - kMaxClampNotes);
            break;
        }
        const QString axis = c.axis == 0 ? QStringLiteral("X") : QStringLiteral("Y");
        const QString change =
            QStringLiteral("%1 passou a %2").arg(units::format(c.from), units::format(c.to));
        const QString piece = QStringLiteral("molde \"%1\"").arg(QString::fromStdString(c.piece));
        switch (c.where) {
        case pattern::ClampedValue::Where::Grading:
            notes << QStringLiteral("%1, %2, tamanho %3: Δ%4 %5")
                         .arg(piece,
                              c.vertex >= 0 ? QStringLiteral("ponto %1").arg(c.vertex + 1)
                                            : QStringLiteral("um ponto"),
                              QString::fromStdString(c.size), axis, change);
            break;
        case pattern::ClampedValue::Where::Piece:
            notes << QStringLiteral("%1: uma posição (%2) de %3").arg(piece, axis, change);
            break;
        case pattern::ClampedValue::Where::Drawing:
            notes << QStringLiteral("desenho: uma posição (%1) de %2").arg(axis, change);
            break;
        }
    }
    return notes;
}

} // namespace pattern_page
