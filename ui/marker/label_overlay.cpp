// The overlay widget and its QPainter pass over the marker canvas's GL frame: pins of fixed
// pieces, piece labels, the info card, then the tool's selection box on top.
#include "ui/marker/label_overlay.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "marker/piece/label_fit.h"
#include "marker/piece/piece_shape.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"

namespace {

// Length of the closed outline, the closing edge included.
double perimeter(const std::vector<core::Vec2>& outline)
{
    // The modulo pairs the last point with the first; an empty outline never enters the loop and
    // gives 0.
    double sum = 0;
    for (size_t i = 0; i < outline.size(); ++i)
        sum += (outline[(i + 1) % outline.size()] - outline[i]).length();
    return sum;
}

// The tolerance lets a value with a trace of rounding, such as 90.0000000001, count as whole.
bool isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

// Fixed decimals with the default locale's separators: 1.5 with 2 decimals reads 1,50 under a
// Brazilian one.
QString number(double v, int decimals)
{
    return QLocale().toString(v, 'f', decimals);
}

QFont sizedFont(const QFont& base, int pixels, bool bold)
{
    QFont f = base;
    // Qt refuses a pixel size of zero or less and would leave the base font's size in place, hence
    // the floor of 1.
    f.setPixelSize(std::max(1, pixels));
    if (bold)
        f.setWeight(QFont::Bold);
    return f;
}

} // namespace

LabelOverlay::LabelOverlay(QWidget* canvas, std::function<OverlayScene()> scene)
    : QWidget(canvas), scene_(std::move(scene))
{
    // Mouse events go through to the canvas underneath, and the two background attributes let its
    // frame show wherever nothing is painted.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
}

// The scene is asked for anew at each paint, so no copy here can go stale. Whatever the callback
// captures must stay valid for as long as this widget can be painted.
void LabelOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintOverlay(painter, scene_());
}

// Aims 14 pixels in from the top left corner, or at the middle of a box under 28 pixels, but at
// least 9 pixels in. By width: 100 gives 14, 20 gives 10, and 10 gives 9 rather than 5.
QPointF pinCentre(const QRectF& box)
{
    const QPointF c = box.center();
    return {std::max(std::min(c.x(), box.left() + 14), box.left() + 9),
            std::max(std::min(c.y(), box.top() + 14), box.top() + 9)};
}

// Walks from the corner of the piece's box towards its label anchor and takes the first point that
// lies inside the outline with room for the pin, since the corner of a box may be off a slanted or
// curved piece. The anchor itself is the fallback and is not tested, so on a very thin piece the
// pin may overlap the edge.
QPointF pinPosition(const MarkerPiece& piece, const CanvasView& view)
{
    constexpr double kPinRoom = 7; // pixels: the pin's radius and a little
    const QPointF corner = pinCentre(QRectF(view.toScreen({piece.bounds.minX, piece.bounds.minY}),
                                            view.toScreen({piece.bounds.maxX, piece.bounds.maxY})));
    const QPointF anchor = view.toScreen(piece.mapPoint(piece.labelAnchor));
    // The outline is in millimetres, so the pixels are converted: at 2 pixels per millimetre the
    // room is 3.5 mm. The lower bound keeps a zero scale from dividing by zero.
    const double room = kPinRoom / std::max(view.scale, 1e-9);
    const auto fits = [&](QPointF at) {
        const core::Vec2 m = view.toModel(at);
        return core::geom::contains(piece.outline, m) &&
               distanceToOutline(piece.outline, m) >= room;
    };
    constexpr int kSteps = 24;
    for (int k = 0; k < kSteps; ++k) {
        // k / 24 runs from 0, the corner, to 23/24, just short of the anchor.
        const QPointF at = corner + (anchor - corner) * (static_cast<double>(k) / kSteps);
        if (fits(at))
            return at;
    }
    return anchor;
}

QString turnText(double angle, bool rot180)
{
    // fmod keeps the sign of its dividend, so 720 is added to bring negative angles into 0 to 360:
    // -90 with rot180 makes 810, which reads 90.
    const double turn = std::fmod(angle + (rot180 ? 180 : 0) + 720, 360);
    // The other terms are whole, so angle alone decides between no decimal and one.
    return number(turn, isWhole(angle) ? 0 : 1);
}

// Gives the hovered piece's figures, or the whole marker's when hover finds no piece. An empty
// list, for a document without pieces, means that no card is drawn.
QStringList infoCardLines(const Document& d, int hover)
{
    QStringList lines;
    if (const MarkerPiece* p = d.piece(hover)) {
        const core::geom::Bounds& b = p->bounds;
        lines << QString::fromStdString(p->piece);
        lines << QStringLiteral("Tamanho: %1")
                     .arg(p->size.empty() ? QStringLiteral("—") : QString::fromStdString(p->size));
        if (!p->model.empty())
            lines << QStringLiteral("Modelo: %1").arg(QString::fromStdString(p->model));
        // Both figures are sides of the box around the piece as placed on the marker, along x and
        // along y.
        lines << QStringLiteral("Comp.: %1").arg(units::format(b.maxX - b.minX));
        lines << QStringLiteral("Larg.: %1").arg(units::format(b.maxY - b.minY));
        lines << QStringLiteral("Perímetro: %1").arg(units::format(perimeter(p->outline)));
        // From square millimetres to square metres: 250000 gives 0.250.
        lines << QStringLiteral("Área: %1 m²").arg(number(p->area / 1e6, 3));
        // remainder measures from the nearest multiple of 180, so 0, 180 and -180 are on the
        // grain, while 90 gets the note and so does 179.5, which is -0.5 away.
        const double angle = p->state.angle;
        lines << QStringLiteral("Giro: %1°%2")
                     .arg(turnText(angle, p->state.rot180),
                          std::abs(std::remainder(angle, 180.0)) > 1e-6
                              ? QStringLiteral(" (fora do fio)")
                              : QString());
        lines << QStringLiteral("Espelhada: %1")
                     .arg(p->state.mirrored ? QStringLiteral("sim") : QStringLiteral("não"));
        if (p->copies > 1)
            lines << QStringLiteral("Cópia %1 de %2").arg(p->copy).arg(p->copies);
        return lines;
    }
    if (d.pieces().empty())
        return lines;
    int ok = 0;
    double outlines = 0;
    for (const MarkerPiece& p : d.pieces()) {
        ok += d.isPieceOk(p) ? 1 : 0;
        outlines += perimeter(p.outline);
    }
    lines << QStringLiteral("ENCAIXE");
    lines << QStringLiteral("Perda: %1%").arg(marker_figures::wastePercent(d.efficiency(), 2));
    lines << QStringLiteral("Encaixadas: %1/%2").arg(ok).arg(d.pieces().size());
    // The warning has to stay the fourth line: paintInfoCard looks for it at index 3 to colour it.
    if (const QString warning = marker_figures::fabricWarning(d); !warning.isEmpty())
        lines << warning;
    lines << QStringLiteral("Largura: %1").arg(units::format(d.fabricWidth()));
    lines << QStringLiteral("Comprimento: %1")
                 .arg(units::format(marker_figures::shownLengthMm(d.usedLength())));
    lines << QStringLiteral("Perímetro: %1").arg(units::format(outlines));
    lines << QStringLiteral("Área: %1 m²").arg(number(d.totalArea() / 1e6, 2));
    return lines;
}

// --- the overlay pass -------------------------------------------------------------------------

namespace {

void paintPins(QPainter& painter, const OverlayScene& scene)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const core::geom::Bounds visible = scene.view.visibleRect();
    for (const MarkerPiece& p : scene.document->pieces()) {
        // pinPosition may test the outline 24 times for a piece, so those out of view are dropped
        // before it.
        if (!p.state.fixed || !core::geom::boxesMeet(p.bounds, visible))
            continue;
        const QPointF at = pinPosition(p, scene.view);
        // The radii are in widget pixels, so a pin keeps its size at every zoom.
        painter.setPen(QPen(QColor(60, 30, 0), 1.2));
        painter.setBrush(QColor(255, 152, 0));
        painter.drawEllipse(at, 6.5, 6.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(at, 2.2, 2.2);
    }
    painter.restore();
}

// The first line's font and the others' at fontScale f of the text height a.
struct LabelFonts
{
    // The fonts must be declared before their metrics: members are initialised in this order, and
    // the metrics are built from the fonts.
    QFont bold;
    QFont regular;
    QFontMetricsF boldMetrics;
    QFontMetricsF regularMetrics;

    // Sizes are cut to whole pixels: a = 10 gives a bold font of 10 and a regular one of 8.
    LabelFonts(const QFont& base, double a)
        : bold(sizedFont(base, static_cast<int>(a), true)),
          regular(sizedFont(base, static_cast<int>(0.85 * a), false)), boldMetrics(bold),
          regularMetrics(regular)
    {
    }
    const QFontMetricsF& metrics(size_t line) const
    {
        return line == 0 ? boldMetrics : regularMetrics;
    }
    // Line heights add up and the widest line sets the width. paintLabels draws with these same
    // metrics; if the two differed, a label found to fit could still run off its piece.
    LabelSize size(const std::vector<std::string>& lines) const
    {
        double w = 0, h = 0;
        for (size_t k = 0; k < lines.size(); ++k) {
            h += metrics(k).height();
            w = std::max(w, metrics(k).horizontalAdvance(QString::fromStdString(lines[k])));
        }
        return {w, h};
    }
};

void paintLabels(QPainter& painter, const OverlayScene& scene)
{
    // The text height in pixels at the current zoom. Below 6 no label is drawn at all, so zooming
    // far out clears them.
    const double a = scene.labelHeight * scene.view.scale;
    if (scene.labelHeight <= 0 || a < 6)
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Fonts by font scale, made once per paint (the placement tries a handful of scales).
    std::vector<std::pair<double, std::unique_ptr<LabelFonts>>> fonts;
    // Each set sits behind a unique_ptr, so a reference returned here outlives the vector's growth
    // when another scale is added. Exact comparison is enough, as a miss merely makes another set.
    const auto fontsAt = [&](double f) -> const LabelFonts& {
        for (const auto& [scale, made] : fonts)
            if (scale == f)
                return *made;
        fonts.emplace_back(f, std::make_unique<LabelFonts>(scene.font, f * a));
        return *fonts.back().second;
    };
    const LabelMeasure measure = [&](const std::vector<std::string>& lines, double f) {
        return fontsAt(f).size(lines);
    };

    // Built once per paint so that a piece finds its entry without a scan. The pointers reach into
    // the scene's own list, which must not change during the pass.
    std::unordered_map<int, const AnimatedPiece*> animatedByIndex;
    if (scene.animated) {
        for (const AnimatedPiece& entry : *scene.animated)
            animatedByIndex[entry.index] = &entry; // the last entry of an index counts
    }
    const core::geom::Bounds visible = scene.view.visibleRect();
    std::vector<core::Vec2> shifted;

    for (const MarkerPiece& p : scene.document->pieces()) {
        const auto found = animatedByIndex.find(p.index);
        const AnimatedPiece* entry = found == animatedByIndex.end() ? nullptr : found->second;
        // A piece lifted or turned by its animation goes without a label, because the code below
        // can follow a plain offset only.
        if (entry && (entry->lift > 0.05f || std::abs(entry->angle) > 0.001))
            continue;
        core::Vec2 anchor = p.mapPoint(p.labelAnchor);
        const std::vector<core::Vec2>* outline = &p.outline;
        // The anchor and the outline move by the same offset, so the label is fitted to the piece
        // where it is drawn now. The shifted buffer is reused from piece to piece for its
        // capacity.
        if (entry) {
            const core::Vec2 by{entry->offsetX, entry->offsetY};
            anchor += by;
            shifted.assign(p.outline.begin(), p.outline.end());
            for (core::Vec2& v : shifted)
                v += by;
            outline = &shifted;
        } else if (!core::geom::boxesMeet(p.bounds, visible)) {
            // Applied to pieces without an entry only: the bounds of an animated piece are those
            // without its offset and do not tell whether it is in view.
            continue;
        }
        const LabelPlacement place = placeLabel(*outline, anchor, scene.view.scale, a, p.tall,
                                                p.fitLabelLines(scene.labelHeight), measure);
        if (place.lines.empty())
            continue;
        // The same fonts the placement was measured with, taken from the cache.
        const LabelFonts& f = fontsAt(place.fontScale);
        const double fa = place.fontScale * a;
        const LabelSize size = f.size(place.lines);
        painter.save();
        // The clip polygon is in widget coordinates, so it has to be set before the translate and
        // rotate below. The save above and the restore after the lines keep the clip and the turn
        // to this one label.
        if (place.clipped) {
            QPolygonF screen;
            for (const core::Vec2& v : *outline)
                screen << scene.view.toScreen(v);
            QPainterPath clip;
            clip.addPolygon(screen);
            painter.setClipPath(clip);
        }
        const LabelFrame frame = labelFrame(size, fa, p.tall, place.centred);
        // Read from the last call to the first: the text is shifted along its own axes, turned
        // about the anchor, then carried to the anchor's place on the screen. Swapping the calls
        // would swing the label away from its piece.
        painter.translate(scene.view.toScreen(anchor));
        painter.rotate(frame.turn);
        painter.translate(frame.shift.x, frame.shift.y);
        double top = frame.top;
        for (size_t k = 0; k < place.lines.size(); ++k) {
            const QString text = QString::fromStdString(place.lines[k]);
            const QFontMetricsF& m = f.metrics(k);
            painter.setFont(k == 0 ? f.bold : f.regular);
            painter.setPen(k == 0 ? QColor(18, 20, 24) : QColor(40, 44, 50));
            // drawText wants the baseline, so the ascent is added to the line's top: top -20 with
            // ascent 9 draws at -11. Half the advance to the left centres the line on x = 0.
            painter.drawText(QPointF(-m.horizontalAdvance(text) / 2, top + m.ascent()), text);
            top += m.height();
        }
        painter.restore();
    }
    painter.restore();
}

} // namespace

// Places the card 10 pixels from the top and right edges, with 12 pixels beside the text and 8
// above and below. On a canvas 800 wide with a widest line of 100, it runs from x 666 to 790.
QRectF infoCardRect(const QStringList& lines, const QFont& font, double width)
{
    if (lines.isEmpty())
        return {};
    const QFontMetricsF metrics(sizedFont(font, 12, false));
    double w = 0;
    for (const QString& line : lines)
        w = std::max(w, metrics.horizontalAdvance(line));
    return {width - w - 34, 10, w + 24, metrics.height() * lines.size() + 16};
}

namespace {

void paintInfoCard(QPainter& painter, const OverlayScene& scene)
{
    // Tested first, which spares live mode the walk over the outlines that the marker's figures
    // need.
    if (scene.liveMode)
        return;
    const QStringList lines = infoCardLines(*scene.document, scene.hoverPiece);
    if (lines.isEmpty())
        return;
    const MarkerPiece* hovered = scene.document->piece(scene.hoverPiece);
    // The 12 pixels must match the size infoCardRect measures with, or the text would no longer
    // fit the card.
    const QFont regular = sizedFont(scene.font, 12, false);
    const QFont bold = sizedFont(scene.font, 12, true);
    const QFontMetricsF metrics(regular);
    const double lineHeight = metrics.height();
    const QRectF card = infoCardRect(lines, scene.font, scene.width);

    // In the theme's tooltip colours: near-white on every theme, the card glared on the dark
    // ones.
    const theme::Palette& palette = theme::palette();
    QColor fill = palette[theme::TooltipBg];
    fill.setAlpha(240);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(palette[theme::StrongBorder]);
    painter.setBrush(fill);
    painter.drawRoundedRect(card, 6, 6);
    // The stripe in the size's colour stops 6 pixels short at both ends, clear of the rounded
    // corners; the marker's own card has none.
    if (hovered)
        painter.fillRect(QRectF(card.left(), card.top() + 6, 4, card.height() - 12),
                         sizeColour(*scene.document, hovered->size));
    // The marker's warning (the line after the placed count) stands out from the figures.
    const int warningLine =
        !hovered && lines.size() > 3 && lines[3] == marker_figures::fabricWarning(*scene.document)
            ? 3
            : -1;
    // The 8 pixels are the upper half of the 16 that infoCardRect adds to the height: a card at 10
    // with ascent 11 has its first baseline at 29.
    double baseline = card.top() + metrics.ascent() + 8;
    for (int k = 0; k < lines.size(); ++k) {
        painter.setFont(k == 0 ? bold : regular);
        // Without a warning warningLine is -1, which no k equals, so all lines get the plain text
        // colour.
        painter.setPen(palette[k == warningLine ? theme::WarnText : theme::Text]);
        painter.drawText(QPointF(card.left() + 12, baseline), lines[k]);
        baseline += lineHeight;
    }
    painter.restore();
}

// The hint, pen and brush stay changed on the painter, so a pass added after this one in
// paintOverlay would inherit them.
void paintRubberBand(QPainter& painter, const OverlayScene& scene)
{
    if (scene.rubberBand.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A crossing selection is green and dashed, the other kind blue and solid, so the two differ
    // by more than colour.
    const QColor colour = scene.crossing ? QColor(76, 217, 123) : QColor(56, 199, 255);
    QPen pen(colour, 1);
    pen.setStyle(scene.crossing ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(pen);
    QColor fill = colour;
    fill.setAlpha(40);
    painter.setBrush(fill);
    painter.drawRect(scene.rubberBand);
}

} // namespace

void paintOverlay(QPainter& painter, const OverlayScene& scene)
{
    // The passes for pins, labels and card use the document without a test of their own and rely
    // on this one.
    if (!scene.document)
        return;
    // Later passes paint over earlier ones: a label may cover a pin, and the card covers both.
    paintPins(painter, scene);
    paintLabels(painter, scene);
    paintInfoCard(painter, scene);
    paintRubberBand(painter, scene);
}
