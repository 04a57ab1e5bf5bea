/*
 * Words seam links for display, reading the draft and the link without changing them.
 * describeOrigin gathers side ids by piece and has describeSides word each group, while resultLine
 * and situation take lengths and validity from the pattern functions and choose text and colour.
 * Lengths stay in millimetres until units::format, so comparisons do not depend on the display
 * unit.
 */
#include "ui/pattern/model/seam_link_texts.h"

#include "core/units/units.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace seamlinks {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("SeamLinks", text);
}

} // namespace

QString describeSides(const pattern::Draft& draft, const std::string& pieceId,
                      const std::vector<std::string>& sideIds)
{
    const pattern::PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return tr("molde apagado");
    QStringList numbers;
    double length = 0;
    // The outer loop follows sideIds, so {a4, a3} reads "4, 3". A repeated id lists its edge again
    // and adds its length again.
    for (const std::string& side : sideIds)
        for (int i = 0; i < static_cast<int>(piece->arestas.size()); ++i)
            if (piece->arestas[static_cast<size_t>(i)].id == side) {
                numbers << QString::number(i + 1);
                length += pattern::edgeLength(*piece, i);
            }
    // One arg call with all four values replaces the markers in a single pass, so a piece name
    // containing "%2" is not itself filled in.
    return tr("%1 (%2 %3, %4)")
        .arg(QString::fromStdString(piece->nome), numbers.size() < 2 ? tr("lado") : tr("lados"),
             numbers.join(QStringLiteral(", ")), units::format(length));
}

QString describeOrigin(const pattern::Draft& draft, const pattern::SeamLink& link)
{
    std::vector<std::string> pieces;
    // A linear search keeps the order of first appearance, which a sorted set would lose.
    for (const pattern::LinkSide& side : link.origem)
        if (std::find(pieces.begin(), pieces.end(), side.molde) == pieces.end())
            pieces.push_back(side.molde);
    QStringList groups;
    for (const std::string& piece : pieces) {
        std::vector<std::string> sides;
        for (const pattern::LinkSide& side : link.origem)
            if (side.molde == piece)
                sides.push_back(side.lado);
        groups << describeSides(draft, piece, sides);
    }
    return groups.join(QStringLiteral(" + "));
}

QString resultLine(const pattern::Draft& draft, const pattern::SeamLink& link)
{
    bool found = false;
    const double target = pattern::linkTargetLength(draft, link, std::string(), &found);
    if (!found)
        return QStringLiteral("<span style='color:#e8774a'>%1</span>")
            .arg(tr("um lado não existe mais"));
    const double source = pattern::linkSourceLength(draft, link.origem, std::string());
    const double current = pattern::linkDestLength(draft, link, std::string());
    // The sign is a separate argument, so the ease is passed as its absolute value. With source
    // 220, factor 1.5 and ease -5 the target is 325: "22,00 cm × 1,500 − 0,50 cm = 32,50 cm".
    QString line = tr("origem %1 × %2 %3 %4 = <b>%5</b> &nbsp;<span style='color:#7f8a96'>(agora: "
                      "%6)</span>")
                       .arg(units::format(source), QLocale().toString(link.fator, 'f', 3),
                            link.folga < 0 ? QStringLiteral("\u2212") : QStringLiteral("+"),
                            units::format(std::abs(link.folga)), units::format(target),
                            units::format(current));
    const pattern::LinkStatus status = pattern::linkStatus(draft, link);
    // The message is escaped because it goes into rich text, where a "<" would otherwise be taken
    // as markup.
    if (!status.size.empty())
        line +=
            QStringLiteral("<br><span style='color:#e8774a'>⚠ %1</span>")
                .arg(tr("%1 (alvo %2, agora %3)")
                         .arg(QString::fromStdString(status.message).toHtmlEscaped(),
                              units::format(status.sizeTarget), units::format(status.sizeCurrent)));
    return line;
}

Situation situation(const pattern::Draft& draft, const pattern::SeamLink& link)
{
    const pattern::LinkStatus status = pattern::linkStatus(draft, link);
    // Tested before the base lengths are compared: a link can match at 300 in the base size and
    // still fail in a graded size that needs 316.
    if (!status.ok)
        return {QString::fromStdString(status.message), QColor(232, 119, 74)};
    const double difference = status.current - status.target;
    // Strict bound in millimetres: a target of 300.4 against 300 is ok, while 300.5 already counts
    // as a difference.
    if (std::abs(difference) < 0.5)
        return {tr("ok · %1").arg(units::format(status.current)), QColor(60, 192, 122)};
    // Only the plus is added by hand, since a negative length is formatted with its own minus.
    const QString signedDifference =
        (difference > 0 ? QStringLiteral("+") : QString()) + units::format(difference);
    return {tr("diferença %1 (alvo %2)").arg(signedDifference, units::format(status.target)),
            QColor(232, 181, 74)};
}

} // namespace seamlinks
