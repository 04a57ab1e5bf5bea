/*
 * Turns the selection of a pattern draft into Portuguese rich text. selectionText settles on one
 * case and hands a line to lineText or a piece to pieceText; the latter adds cut size, seam length
 * per size and, through linkStatusText, the state of the seam links that touch the piece. Nothing
 * is kept between calls. Lengths are formatted through units, so a text built before the display
 * unit changes is out of date and has to be asked for again.
 */
#include "ui/pattern/model/selection_text.h"

#include "core/geometry/geom.h"
#include "core/units/units.h"
#include "pattern/curve.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace pattern_page {

namespace {

// Names go into rich text, so markup characters in them must be escaped: "Gola <1>" becomes "Gola
// &lt;1&gt;" instead of opening a tag.
QString html(const std::string& text)
{
    return QString::fromStdString(text).toHtmlEscaped();
}

// The default QLocale supplies the decimal sign: 90 reads "90,0" in Brazilian Portuguese.
QString oneDecimal(double v)
{
    return QLocale().toString(v, 'f', 1);
}

// Measures round the piece's own outline, not the cut line: a 100 × 50 mm piece gives 300 mm
// whatever its allowance.
double seamLength(const pattern::PatternPiece& piece)
{
    double total = 0;
    for (int i = 0; i < static_cast<int>(piece.arestas.size()); ++i)
        total += pattern::edgeLength(piece, i);
    return total;
}

QString lineText(const pattern::Draft& draft, const pattern::DraftLine& line)
{
    const core::Vec2 a = draft.pointPos(line.a);
    const core::Vec2 b = draft.pointPos(line.b);
    const QString length = units::format(draft.lineLength(line));
    // A curve shows its length along the path beside the straight distance between its ends. From
    // (0, 0) to (50, 0) mm the chord is 50 mm wherever the handles are.
    if (line.tipo == pattern::LineKind::Curva)
        return QStringLiteral("<b>Curva</b> #%1<br>Comprimento: <b>%2</b><br>Corda: %3<br>Arraste "
                              "as alças para ajustar.")
            .arg(line.id)
            .arg(length, units::format((b - a).length()));
    // The id takes %1 first, so the strings that follow fill %2 to %8 in order. The coordinates
    // carry no unit; %8 names it once for the four.
    return QStringLiteral("<b>Reta</b> #%1<br>Comprimento: <b>%2</b><br>Ângulo: %3°<br>De (%4; "
                          "%5) a (%6; %7) %8")
        .arg(line.id)
        .arg(length, oneDecimal(pattern::angleDegrees(a, b)), units::toText(a.x),
             units::toText(a.y), units::toText(b.x), units::toText(b.y),
             units::unitName(units::current()));
}

// True for the destination piece and for a piece that supplies an origin side, so both ends list
// the link in their summaries.
bool involves(const pattern::SeamLink& link, const std::string& pieceId)
{
    return link.destinoMolde == pieceId ||
           std::any_of(link.origem.begin(), link.origem.end(),
                       [&](const pattern::LinkSide& s) { return s.molde == pieceId; });
}

QString pieceText(const pattern::Draft& draft, const pattern::PatternPiece& piece,
                  const BaseGeometry& geometry)
{
    // Held by reference until the text is complete, so the object behind it must outlive this
    // call.
    const drafting::PieceGeometry& g = geometry(piece);
    const core::geom::Bounds box = core::geom::bbox(g.cut);
    // An empty cut outline has no usable extremes; it counts as 0 × 0.
    const double w = box.empty() ? 0 : box.maxX - box.minX;
    const double h = box.empty() ? 0 : box.maxY - box.minY;
    // The sign of the area depends on the direction the outline runs, hence the absolute value.
    QString text = QStringLiteral("<b>%1</b><br>%2 lados · %3 piques<br>Tamanho com margem: %4 × "
                                  "%5<br>Costura: %6 de volta<br>Área com margem: %7")
                       // One pass, so that a "%" in the name is never taken for a place.
                       .arg(html(piece.nome), QString::number(piece.arestas.size()),
                            QString::number(piece.piques.size()), units::format(w),
                            units::format(h), units::format(seamLength(piece)),
                            units::formatArea(std::abs(core::geom::signedArea(g.cut))));
    // With fewer than two sizes there is nothing to compare. Otherwise the piece is rebuilt in
    // each size and measured again: 300 mm in M, with two corners moved 10 mm outwards in G, gives
    // "M 30,00 · G 32,00" in cm.
    if (!piece.graduacao.empty() && draft.sizes.size() >= 2) {
        QStringList entries;
        for (const std::string& size : draft.sizes)
            entries << QStringLiteral("%1 %2").arg(
                QString::fromStdString(size),
                units::toText(seamLength(pattern::pieceInSize(piece, size))));
        text +=
            QStringLiteral("<br>Costura por tamanho: %1").arg(entries.join(QStringLiteral(" · ")));
    }
    QStringList links;
    for (const pattern::SeamLink& link : draft.links)
        if (involves(link, piece.id))
            links << QStringLiteral("⛓ %1 — %2")
                         .arg(html(pattern::linkName(draft, link)), linkStatusText(draft, link));
    if (!links.isEmpty())
        text += QStringLiteral("<br><b>Vínculos de costura</b><br>%1")
                    .arg(links.join(QStringLiteral("<br>")));
    return text;
}

} // namespace

QString linkStatusText(const pattern::Draft& draft, const pattern::SeamLink& link)
{
    // A failed status is tested before the switch, so its message shows even for a link whose
    // ativo is false.
    const pattern::LinkStatus status = pattern::linkStatus(draft, link);
    if (!status.ok)
        return QStringLiteral("<span style='color:#e8774a'>⚠ %1</span>").arg(html(status.message));
    if (!link.ativo)
        return QStringLiteral("desligado");
    // Positive when the destination is the longer one: 100 mm against an origin of 99 mm shows
    // 0,10 cm. The tolerance is inclusive.
    const double difference = status.current - status.target;
    if (std::abs(difference) <= pattern::kLinkHoldsWithin)
        return QStringLiteral("ok");
    return QStringLiteral("<span style='color:#e8b54a'>%1</span>")
        .arg(QStringLiteral("diferença %1").arg(units::format(difference)));
}

QString selectionText(const pattern::Draft& draft, const SelectionState& selection,
                      const BaseGeometry& geometry)
{
    // An id that the draft no longer holds finds nothing and falls through to the next case, so a
    // stale selection needs no clearing first.
    if (const pattern::DraftLine* line = draft.findLine(selection.lineId))
        return lineText(draft, *line);
    if (const pattern::DraftPoint* point = draft.findPoint(selection.pointId))
        return QStringLiteral("<b>Ponto</b> #%1<br>X %2<br>Y %3<br>Linhas ligadas: %4")
            .arg(point->id)
            .arg(units::format(point->pos.x), units::format(point->pos.y))
            .arg(draft.linesAt(point->id).size());
    // These ids are counted, not looked up in the draft.
    if (!selection.lineIds.empty() || !selection.pointIds.empty())
        return QStringLiteral("<b>%1 linha(s) e %2 ponto(s) solto(s)</b><br>Delete apaga todos "
                              "(Ctrl+Z desfaz). Ctrl+caixa soma mais; caixa da direita para a "
                              "esquerda pega o que só encosta.")
            .arg(selection.lineIds.size())
            .arg(selection.pointIds.size());
    // A single entry in pieceIds does not stop here; that piece is described through pieceId
    // below.
    if (selection.pieceIds.size() >= 2)
        return QStringLiteral("<b>%1 moldes selecionados</b><br>Arraste um deles para mover todos "
                              "(setas também). Delete apaga todos.")
            .arg(selection.pieceIds.size());
    if (const pattern::PatternPiece* piece =
            selection.pieceId.empty() ? nullptr : draft.findPiece(selection.pieceId))
        return pieceText(draft, *piece, geometry);
    return QStringLiteral("Nada selecionado.");
}

QString statisticsText(const pattern::Draft& draft)
{
    return QStringLiteral("%1 pontos · %2 linhas · %3 moldes")
        .arg(draft.points.size())
        .arg(draft.lines.size())
        .arg(draft.pieces.size());
}

bool pointJoinsTwoLines(const pattern::Draft& draft, int pointId)
{
    // Exactly two: a point where three lines meet gives false, and so does an id without a point.
    return draft.findPoint(pointId) && draft.linesAt(pointId).size() == 2;
}

} // namespace pattern_page
