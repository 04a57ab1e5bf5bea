/*
 * Explains to the user how a board must look and be photographed, as Portuguese text and as a
 * drawing to scale. Both take their measures from the same Options and from the insets that board
 * detection uses, so a changed setting shows up in the two alike. The clearance for the pieces is
 * computed first, the usable area follows from it, and the description and the drawing quote both.
 * The drawing is laid out in board centimetres and mapped to pixels by one view, set up before
 * anything is painted.
 */
#include "digitize/board_guide.h"

#include "digitize/board.h"
#include "digitize/vectorize.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace digitize {

namespace {

// Built on the first call and shared afterwards, so the texts use the decimal comma whatever the
// system's locale is.
const QLocale& brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// At most `decimals` decimals, trailing zeros dropped: 132,02, 74,4, 2,4, 2.
QString number(double value, int decimals)
{
    // With two decimals 2 becomes "2,00", then "2," and finally "2". Zeros are cut only when there
    // is a decimal comma; otherwise "100" would shrink to "1".
    QString text = brazil().toString(value, 'f', decimals);
    const QChar comma = brazil().decimalPoint().front();
    if (text.contains(comma)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(comma))
            text.chop(1);
    }
    return text;
}

// One decimal always: the panel's size as the dialog and the board message write it.
QString oneDecimal(double value)
{
    return brazil().toString(value, 'f', 1);
}

// The two kinds are measured differently: between the lines of half-discs for the semicircle
// board, from outer edge to outer edge for the plain panel.
QSizeF boardSizeCm(BoardKind kind, const Options& o)
{
    return kind == BoardKind::Semicircle ? QSizeF(o.templateWidthCm, o.templateHeightCm)
                                         : QSizeF(o.plainWidthCm, o.plainHeightCm);
}

// Half-discs along a side of the reference rectangle: they touch, so the side holds its length
// over their diameter.
int halfDiscsAlong(double lengthCm, double discCm)
{
    // Rounding absorbs small differences in the measured length: 132.02 / 2.4 = 55.008 gives 55
    // discs. A diameter of zero or less gives 0 instead of a division by zero.
    return discCm > 0 ? static_cast<int>(std::lround(lengthCm / discCm)) : 0;
}

// ---- the drawing ----

const QColor kTable(214, 208, 198);
const QColor kBoard(38, 44, 50);
const QColor kPanel(24, 24, 27);
const QColor kDisc(246, 246, 244);
const QColor kPaper(236, 233, 224);
const QColor kInk(31, 78, 121);
const QColor kHint(200, 206, 214);

// Board centimetres (x to the right, y downwards, the board's edge lines at 0 and its size) to
// picture pixels.
struct View
{
    // Pixels per centimetre; origin is the pixel of the board's corner (0, 0). Negative
    // coordinates are valid and lie outside the edge lines, where the rim and the photo's frame
    // are drawn.
    double scale = 1;
    QPointF origin;
    QPointF operator()(double x, double y) const { return origin + QPointF(x, y) * scale; }
    QPointF operator()(QPointF p) const { return (*this)(p.x(), p.y()); }
    QRectF rect(double x, double y, double w, double h) const
    {
        return QRectF((*this)(x, y), (*this)(x + w, y + h));
    }
};

// A half-disc of the given radius whose flat side lies along `along` through `centre`, bulging
// to `side`.
QPolygonF halfDisc(QPointF centre, QPointF along, QPointF side, double radius)
{
    // 25 points from one end of the diameter to the other; drawPolygon closes the flat side. The
    // vectors along and side must have length 1, or the half-disc is stretched.
    QPolygonF half;
    for (int j = 0; j <= 24; ++j) {
        const double a = std::numbers::pi * j / 24;
        half << centre + along * (radius * std::cos(a)) + side * (radius * std::sin(a));
    }
    return half;
}

// The half-disc rows of the semicircle board, inwards first on every side.
void drawHalfDiscRows(QPainter& p, const View& v, double w, double h, double disc)
{
    const double r = disc / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kDisc);
    auto row = [&](QPointF from, QPointF along, QPointF inward, int count) {
        for (int k = 0; k < count; ++k) {
            // The centres lie one diameter apart, the first a radius from the corner: 1.2, 3.6,
            // 6.0 cm for discs of 2.4 cm. Neighbours therefore touch without overlapping.
            const QPointF centre = from + along * (r + disc * k);
            const QPolygonF half = halfDisc(centre, along, (k % 2 == 0) ? inward : -inward, r);
            QPolygonF mapped;
            for (const QPointF& q : half)
                mapped << v(q);
            p.drawPolygon(mapped);
        }
    };
    const int across = halfDiscsAlong(w, disc);
    const int down = halfDiscsAlong(h, disc);
    // The inward vectors follow from y growing downwards: (0, 1) at the top edge, (0, -1) at the
    // bottom. The rows at the top and bottom run to the right, those at the sides run down.
    row(QPointF(0, 0), QPointF(1, 0), QPointF(0, 1), across);
    row(QPointF(0, h), QPointF(1, 0), QPointF(0, -1), across);
    row(QPointF(0, 0), QPointF(0, 1), QPointF(1, 0), down);
    row(QPointF(w, 0), QPointF(0, 1), QPointF(-1, 0), down);
}

// Two paper pieces in the usable area: a sleeve and a band.
void drawPieces(QPainter& p, const View& v, QRectF usable)
{
    p.setPen(QPen(QColor(150, 146, 138), 1));
    p.setBrush(kPaper);
    // All sizes are fractions of the usable area, so the pieces keep their place in it for any
    // board size.
    const double x = usable.left() + usable.width() * 0.08;
    const double y = usable.top() + usable.height() * 0.12;
    const double sw = usable.width() * 0.3;
    const double sh = usable.height() * 0.72;
    const double cap = sh * 0.28;
    QPolygonF sleeve;
    for (int i = 0; i <= 40; ++i) {
        // The sleeve cap is half a sine wave: it starts at y + cap, reaches y in the middle and
        // comes back down. The hem below is narrower, from 1/7 to 6/7 of the width, and is added
        // from right to left to keep the outline from crossing itself.
        const double u = i / 40.0;
        sleeve << v(x + sw * u, y + cap - cap * std::sin(std::numbers::pi * u));
    }
    sleeve << v(x + sw * 6 / 7, y + sh) << v(x + sw / 7, y + sh);
    p.drawPolygon(sleeve);
    p.drawRect(
        v.rect(x + sw + usable.width() * 0.08, y, usable.width() * 0.26, usable.height() * 0.16));
}

// A dimension line between two picture points with end ticks, and its text, when there is one,
// beside it (above a level line, left of an upright one, read from below).
void drawDimension(QPainter& p, QPointF a, QPointF b, const QString& text, double tick)
{
    // The text is measured with the painter's current font, so the caller must set that font
    // first. The pen stays changed on return, while the shift and rotation are undone.
    p.setPen(QPen(kInk, std::max(1.0, tick / 5)));
    p.drawLine(a, b);
    const bool level = std::abs(b.y() - a.y()) < std::abs(b.x() - a.x());
    const QPointF across = level ? QPointF(0, tick) : QPointF(tick, 0);
    for (const QPointF& end : {a, b})
        p.drawLine(end - across, end + across);
    const QFontMetricsF fm(p.font());
    const QPointF middle = (a + b) / 2;
    p.save();
    p.translate(middle);
    if (!level)
        p.rotate(-90);
    // The box is centred on the line's middle and twice as wide as the text, which leaves room on
    // both sides. Its lower edge ends 2 px beyond the tick, so text and tick do not meet.
    p.drawText(QRectF(-fm.horizontalAdvance(text), -tick - fm.height() - 2,
                      2 * fm.horizontalAdvance(text), fm.height()),
               Qt::AlignCenter, text);
    p.restore();
}

// The usable area dashed over the board, with its size and the clearance written in it.
void drawUsableArea(QPainter& p, const View& v, QRectF usable, const QString& first,
                    const QString& second, double fontPx)
{
    QPen dashed(kHint, std::max(1.0, fontPx / 8), Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(v.rect(usable.x(), usable.y(), usable.width(), usable.height()));
    // The text box is pulled in from the dashed outline at the left, right and bottom, so the two
    // lines in the lower right corner do not touch the dashes.
    const QRectF box = v.rect(usable.x(), usable.y(), usable.width(), usable.height())
                           .adjusted(fontPx * 0.6, 0, -fontPx * 0.6, -fontPx * 0.5);
    p.setPen(kHint);
    p.drawText(box, Qt::AlignRight | Qt::AlignBottom, first + QLatin1Char('\n') + second);
}

// A close view of four half-discs along their line, magnified into `box`, in a font of
// fontPx pixels.
void drawCloseView(QPainter& p, QRectF box, double disc, double fontPx)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBoard);
    p.drawRoundedRect(box, fontPx * 0.4, fontPx * 0.4);
    const QFontMetricsF fm(p.font());
    // Four discs in a width of 4.8 diameters leave 0.4 of a diameter free at each end.
    const double k = box.width() / (4.8 * disc); // pixels per cm in the close view
    // Puts the top of the upper bulges 1.6 text heights below the box's top. The diameter line
    // then lies at 1.25 text heights and its label starts at 0.15, so both stay inside the box.
    const double lineY = box.top() + fm.height() * 1.6 + disc / 2 * k;
    const double left = box.center().x() - 2 * disc * k;
    p.setPen(Qt::NoPen);
    p.setBrush(kDisc);
    for (int i = 0; i < 4; ++i) {
        // These half-discs are computed directly in picture pixels, without the view. Even ones
        // bulge down and odd ones up, as in the top row of the main drawing, where down is
        // inwards.
        const QPointF centre(left + (disc / 2 + disc * i) * k, lineY);
        p.drawPolygon(
            halfDisc(centre, QPointF(1, 0), QPointF(0, i % 2 == 0 ? 1 : -1), disc / 2 * k));
    }
    p.setPen(QPen(QColor(228, 87, 46), std::max(1.0, fontPx / 10), Qt::DashLine));
    p.drawLine(QPointF(box.left(), lineY), QPointF(box.right(), lineY));
    // The diameter over the second half-disc, which bulges upwards.
    const double y = lineY - disc / 2 * k - fm.height() * 0.35;
    // The second disc spans one to two diameters from the left end of the row.
    const double x0 = left + disc * k;
    const double x1 = left + 2 * disc * k;
    p.setPen(QPen(kDisc, 1));
    p.drawLine(QPointF(x0, y), QPointF(x1, y));
    for (double x : {x0, x1})
        p.drawLine(QPointF(x, y - fontPx * 0.25), QPointF(x, y + fontPx * 0.25));
    p.drawText(QRectF(box.left(), y - fm.height() * 1.1, box.width(), fm.height()), Qt::AlignCenter,
               QStringLiteral("⌀ %1 cm").arg(number(disc, 2)));
    p.drawText(QRectF(box.left(), lineY + disc / 2 * k + fm.height() * 0.2, box.width(),
                      box.bottom() - lineY - disc / 2 * k - fm.height() * 0.2),
               Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("encostados, um para dentro e outro para fora da linha"));
}

} // namespace

int pieceClearanceCm(BoardKind kind, const Options& options)
{
    const double edge = static_cast<double>(edgeContactPx) / boardPxPerCm;
    const double clearance = kind == BoardKind::Semicircle
                                 ? semicircleInsetCm(options) + edge
                                 : std::max(plainInsetCm + edge, plainDarkDepthCm);
    // The small subtraction keeps a sum such as 2.0000000001, a rounding error, from becoming 3.
    return static_cast<int>(std::ceil(clearance - 1e-9));
}

QSizeF usableAreaCm(BoardKind kind, const Options& options)
{
    // The clearance applies on both sides: a height of 74.4 cm with 2 cm of clearance leaves 70.4
    // cm. A board smaller than twice the clearance gives 0, not a negative size.
    const double c = 2.0 * pieceClearanceCm(kind, options);
    const QSizeF board = boardSizeCm(kind, options);
    return {std::max(0.0, board.width() - c), std::max(0.0, board.height() - c)};
}

QString boardTitle(BoardKind kind)
{
    return kind == BoardKind::Semicircle ? QStringLiteral("Quadro com semicírculos")
                                         : QStringLiteral("Quadro liso (só o painel preto)");
}

// The figures are computed on each call, so the text follows the current options. The numbers in
// the text tie each placeholder to an argument by position: reordering the arguments changes what
// the sentence says.
QString boardDescription(BoardKind kind, const Options& o)
{
    const QSizeF usable = usableAreaCm(kind, o);
    const QString clearance = QString::number(pieceClearanceCm(kind, o));
    if (kind == BoardKind::Semicircle) {
        // Larger and smaller side are picked by value, so the counts stay right when the rectangle
        // is taller than it is wide.
        const int longSide =
            halfDiscsAlong(std::max(o.templateWidthCm, o.templateHeightCm), o.semicircleCm);
        const int shortSide =
            halfDiscsAlong(std::min(o.templateWidthCm, o.templateHeightCm), o.semicircleCm);
        return QStringLiteral(
                   "Painel escuro com uma fileira de semicírculos brancos de %1 cm de diâmetro "
                   "em cada lado de um retângulo de %2 × %3 cm: %4 em cada lado comprido e %5 "
                   "em cada lado curto. Os semicírculos se encostam e alternam de lado: um fica "
                   "para dentro da linha, o seguinte para fora. A foto mostra o quadro inteiro, "
                   "com os semicírculos de fora e um pouco do quadro escuro além deles. Os "
                   "moldes ficam a %6 cm ou mais da linha dos semicírculos (área útil de %7 × "
                   "%8 cm). A medida dos semicírculos confere a escala da foto.")
            .arg(number(o.semicircleCm, 2), number(o.templateWidthCm, 2),
                 number(o.templateHeightCm, 2), QString::number(longSide),
                 QString::number(shortSide), clearance, oneDecimal(usable.width()),
                 oneDecimal(usable.height()));
    }
    return QStringLiteral(
               "Painel preto liso, sem marcas, de %1 × %2 cm de fora a fora (a medida de Quadro "
               "liso), sobre chão, mesa ou parede claros. A foto mostra pelo menos %3 cm desse "
               "fundo claro em volta do painel todo: o painel é achado pela borda entre o preto "
               "e o claro. Os moldes ficam a %4 cm ou mais da borda do painel (área útil de %5 × "
               "%6 cm). A escala vem da medida digitada do painel: confira uma medida na "
               "primeira vez.")
        .arg(oneDecimal(o.plainWidthCm), oneDecimal(o.plainHeightCm), number(plainFloorCm, 1),
             clearance, oneDecimal(usable.width()), oneDecimal(usable.height()));
}

QString boardTip(BoardKind kind, const Options& options)
{
    // Title and description are escaped because they are placed inside rich text. Passing both in
    // one arg call also keeps a percent sign in the title from being taken for a placeholder.
    return QStringLiteral("<p><b>%1</b></p><p>%2</p>")
        .arg(boardTitle(kind).toHtmlEscaped(), boardDescription(kind, options).toHtmlEscaped());
}

// Draws from back to front: photo, board, marks, pieces, then measures and captions. The caller's
// painter state is saved and restored. A board without a positive size or an empty area draws
// nothing and returns before the save, so saves and restores stay balanced.
void drawBoardGuide(QPainter& p, const QRectF& area, BoardKind kind, const Options& o)
{
    const bool semicircle = kind == BoardKind::Semicircle;
    const QSizeF board = boardSizeCm(kind, o);
    const double w = board.width();
    const double h = board.height();
    if (!(w > 0) || !(h > 0) || area.isEmpty())
        return;
    // What the photo shows around the board's edge lines: the outer half-discs and some dark
    // board beyond them, or the light floor.
    const double rim = semicircle ? 3.0 * o.semicircleCm : plainFloorCm;
    const double frame = rim + (semicircle ? 1.5 : 0.0); // the photo's frame
    // An area 880 px wide gives a font of 20 px; below 396 px the minimum of 9 applies. The
    // margins are multiples of the text height, so the layout grows with the font.
    const double fontPx = std::max(9.0, area.width() / 44);
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(std::lround(fontPx)));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font);
    const QFontMetricsF fm(font);

    // Room for the dimensions at the top and left, the photo's caption at the bottom and, for
    // the semicircle board, the close view at the right.
    const double top = 2.6 * fm.height();
    const double left = 2.6 * fm.height();
    const double bottom = 1.8 * fm.height();
    const double right = semicircle ? area.width() * 0.27 : 5 * fm.height();
    const double spanX = w + 2 * frame;
    const double spanY = h + 2 * frame;
    View v;
    // The smaller of the two scales fits the frame in both directions without distorting the
    // board. Any spare room ends up at the right or at the bottom.
    v.scale =
        std::min((area.width() - left - right) / spanX, (area.height() - top - bottom) / spanY);
    // The frame starts at the margins; the board's corner lies a frame's width further in, which
    // is why the offset is added here.
    v.origin = area.topLeft() + QPointF(left + frame * v.scale, top + frame * v.scale);

    // The photo: the table or floor, the board, its marks.
    p.setPen(QPen(kInk, 1, Qt::DashLine));
    // Painted first, since the board drawn next must cover its middle and leave only the border
    // visible.
    p.setBrush(kTable);
    p.drawRect(v.rect(-frame, -frame, spanX, spanY));
    p.setPen(Qt::NoPen);
    if (semicircle) {
        p.setBrush(kBoard);
        p.drawRect(v.rect(-rim, -rim, w + 2 * rim, h + 2 * rim));
        drawHalfDiscRows(p, v, w, h, o.semicircleCm);
    } else {
        p.setBrush(kPanel);
        p.drawRect(v.rect(0, 0, w, h));
    }
    const double c = pieceClearanceCm(kind, o);
    const QRectF usable(c, c, w - 2 * c, h - 2 * c);
    drawPieces(p, v, usable);
    const QSizeF usableSize = usableAreaCm(kind, o);
    drawUsableArea(p, v, usable,
                   QStringLiteral("área útil %1 × %2 cm")
                       .arg(oneDecimal(usableSize.width()), oneDecimal(usableSize.height())),
                   semicircle ? QStringLiteral("moldes a %1 cm ou mais da linha").arg(c)
                              : QStringLiteral("moldes a %1 cm ou mais da borda").arg(c),
                   fontPx);

    // The measures: the reference rectangle's edge lines, or the panel's outside.
    p.setPen(kInk);
    const double tick = fontPx * 0.45;
    // The dimension lines run outside the photo's frame, 0.6 of a text height away, but their ends
    // are taken from the board's edge lines, so the frame is not measured.
    const double dimTop = v(0, -frame).y() - fm.height() * 0.6;
    const double dimLeft = v(-frame, 0).x() - fm.height() * 0.6;
    const QString widthText = semicircle
                                  ? QStringLiteral("%1 cm entre as linhas").arg(number(w, 2))
                                  : QStringLiteral("%1 cm de fora a fora").arg(oneDecimal(w));
    drawDimension(p, QPointF(v(0, 0).x(), dimTop), QPointF(v(w, 0).x(), dimTop), widthText, tick);
    drawDimension(p, QPointF(dimLeft, v(0, h).y()), QPointF(dimLeft, v(0, 0).y()),
                  QStringLiteral("%1 cm").arg(semicircle ? number(h, 2) : oneDecimal(h)), tick);
    p.setPen(QPen(kInk, 1, Qt::DotLine));
    // Dotted lines lead from the dimension to what it measures. On the semicircle board they cross
    // the rim to the line of half-discs; on the plain panel they stop at the photo's frame.
    for (double x : {0.0, w})
        p.drawLine(QPointF(v(x, 0).x(), dimTop - tick), v(x, semicircle ? 0.0 : -frame));
    for (double y : {0.0, h})
        p.drawLine(QPointF(dimLeft - tick, v(0, y).y()), v(semicircle ? 0.0 : -frame, y));

    // What the photo must show, under its frame.
    p.setPen(kInk);
    const QRectF caption(v(-frame, 0).x(), v(0, h + frame).y() + fm.height() * 0.3,
                         area.right() - v(-frame, 0).x(), fm.height() * 1.2);
    p.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
               semicircle ? QStringLiteral("A foto mostra o quadro inteiro, com os semicírculos "
                                           "de fora.")
                          : QStringLiteral("A foto mostra %1 cm ou mais de fundo claro em volta.")
                                .arg(number(plainFloorCm, 1)));
    if (semicircle) {
        QFont small = font;
        small.setPixelSize(static_cast<int>(std::lround(fontPx * 0.8)));
        // Must come before the close view is drawn, which reads its text heights from the
        // painter's font and expects the same size in its last argument.
        p.setFont(small);
        const double boxLeft = v(w + frame, 0).x() + fm.height() * 0.8;
        const double boxWidth = area.right() - boxLeft - 2;
        // Room for the diameter above the half-discs and three lines of text below them.
        const double boxHeight = boxWidth / 4.8 + QFontMetricsF(small).height() * 5.8;
        // Centred on the board's middle height, so the box stays level with the drawing when the
        // scale changes.
        const QRectF box(boxLeft, v(0, h / 2).y() - boxHeight / 2, boxWidth, boxHeight);
        p.setPen(kInk);
        p.drawText(QRectF(box.left(), box.top() - fm.height() * 1.2, box.width(), fm.height()),
                   Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("De perto:"));
        drawCloseView(p, box, o.semicircleCm, fontPx * 0.8);
    } else {
        // The floor band, measured at the right edge.
        const QPointF b = v(w + frame, h * 0.72);
        // The empty text leaves just the line and its ticks; the label, too long for the narrow
        // band, goes to the right of the frame. It ends 4.8 text heights from the frame, within
        // the margin of 5 kept for it.
        drawDimension(p, v(w, h * 0.72), b, QString(), tick);
        p.drawText(QRectF(b.x() + fm.height() * 0.3, b.y() - fm.height(), 4.5 * fm.height(),
                          2 * fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("%1 cm ou\nmais").arg(number(plainFloorCm, 1)));
    }
    p.restore();
}

QImage boardGuidePicture(BoardKind kind, const Options& options, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before anything is
    // painted.
    picture.fill(Qt::white);
    QPainter p(&picture);
    drawBoardGuide(p, QRectF(QPointF(0, 0), QSizeF(size)), kind, options);
    return picture;
}

} // namespace digitize
