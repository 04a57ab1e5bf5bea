/*
 * Finds a board in a photo and redraws it as a flat, cropped image with a known number of pixels
 * per centimetre. detectBoard shrinks a large photo, then tries the white-banded board with
 * semicircles, the plain panel and at last a dark outline, stopping at the first success. Each
 * attempt maps four corners onto a rectangle of the configured size and draws the photo through
 * that map. An attempt writes the Result only after its last test has passed, so a failed one
 * leaves nothing behind for the next. Without a board the photo itself is returned with an
 * estimated scale.
 */
#include "digitize/board.h"

#include "digitize/image_ops.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace digitize {

namespace {

// Draws src through a map between pixel-centre coordinates (pixel (i, j) at (i, j)) into a new
// w × h canvas filled with `fill`; QPainter counts pixel (i, j) as the square from (i, j) to
// (i + 1, j + 1), hence the half-pixel shifts.
QImage drawThrough(const QImage& src, const QTransform& map, int w, int h, Qt::GlobalColor fill)
{
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(fill);
    {
        // The inner block ends the painter before the canvas is converted.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Qt applies the left factor first: to pixel centres, through the map, and back. With a
        // map that doubles, the centre of pixel 0 goes from 0.5 to 0, stays 0 and returns to 0.5;
        // without the shifts it would land at 1.
        painter.setTransform(QTransform::fromTranslate(-0.5, -0.5) * map *
                             QTransform::fromTranslate(0.5, 0.5));
        painter.drawImage(
            0, 0,
            src.format() == QImage::Format_RGB32 ? src : src.convertToFormat(QImage::Format_RGB32));
    }
    return canvas.convertToFormat(QImage::Format_RGB888);
}

// Returns false when Qt finds no perspective map between the two quads, for instance with
// collapsed corners; map must not be used then.
bool quadMap(const QPointF from[4], const QPolygonF& to, QTransform& map)
{
    QPolygonF quad;
    for (int i = 0; i < 4; ++i)
        quad << from[i];
    return QTransform::quadToQuad(quad, to, map);
}

// Corners run from top left to top right, bottom right and bottom left. quadMap pairs points by
// index, so the corners given to it must come in the same order, or the picture is turned or
// mirrored.
QPolygonF rectQuad(double left, double top, double right, double bottom)
{
    return QPolygonF{} << QPointF(left, top) << QPointF(right, top) << QPointF(right, bottom)
                       << QPointF(left, bottom);
}

QPolygonF cornerPolygon(const QPointF corners[4])
{
    QPolygonF p;
    for (int i = 0; i < 4; ++i)
        p << corners[i];
    return p;
}

bool positive(double v)
{
    // NaN, infinity, zero and negative values all fail, which keeps them out of the later
    // conversions to int.
    return std::isfinite(v) && v > 0.0;
}

// A canvas of the board's size that detection may allocate.
bool canvasFits(double w, double h)
{
    // The product is taken in double, so huge sizes are refused instead of overflowing an integer.
    return positive(w) && positive(h) && w * h <= static_cast<double>(maxPhotoPixels);
}

// Both measures when both were taken, else the one that was.
double combine(double a, double b)
{
    // A measure that could not be taken is 0: 30 and 32 give 31, 0 and 32 give 32, and two
    // failures give 0.
    return (a > 0.0 && b > 0.0) ? (a + b) / 2.0 : std::max(a, b);
}

bool trySemicircleBoard(const QImage& work, const Options& o, Result& r)
{
    const double s = o.semicircleCm;
    const double W = o.templateWidthCm;
    const double H = o.templateHeightCm;
    const double px = boardPxPerCm;
    if (!positive(s) || !canvasFits((W + 3.2 * s) * px, (H + 3.2 * s) * px))
        return false;
    QPointF corners[4];
    if (!findBoardCorners(whiteMask(work), corners, false))
        return false;
    // The board is drawn with a margin of 1.6 semicircle sizes on each side, hence the 3.2 in the
    // canvas size: for 2 cm the canvas is 6.4 cm wider and higher than the template.
    const double m = 1.6 * s * px;
    QTransform map;
    if (!quadMap(corners, rectQuad(m, m, px * W + m, px * H + m), map))
        return false;
    const QImage canvas = drawThrough(work, map, static_cast<int>(std::lround((W + 3.2 * s) * px)),
                                      static_cast<int>(std::lround((H + 3.2 * s) * px)), Qt::black);

    const ByteMask mask = whiteMask(canvas);
    const double expected = px * s;
    // Scans begin and end one expected spacing inside the corners, so the corners themselves are
    // not measured. The margin is the same on both axes, so startX also serves the vertical edges.
    const int startX = static_cast<int>(m + px * s);
    const int endX = static_cast<int>(px * W + m - px * s);
    const int endY = static_cast<int>(px * H + m - px * s);
    const int near = static_cast<int>(std::lround(m));
    // The sign after the line position points into the board: 1 from the top and left edges, -1
    // from the bottom and right ones.
    const double top = measureSemicircles(mask, true, near, 1, startX, endX, expected);
    const double bottom = measureSemicircles(mask, true, static_cast<int>(std::lround(px * H + m)),
                                             -1, startX, endX, expected);
    const double left = measureSemicircles(mask, false, near, 1, startX, endY, expected);
    const double right = measureSemicircles(mask, false, static_cast<int>(std::lround(px * W + m)),
                                            -1, startX, endY, expected);
    r.semicircleXCm = combine(top, bottom) / px;
    r.semicircleYCm = combine(left, right) / px;

    // The crop drops the margin and the inset N on every side, so the edge with the semicircles is
    // measured on the canvas before it is cut away.
    const int N = static_cast<int>(semicircleInsetCm(o) * px);
    const int origin = static_cast<int>(m) + N;
    r.image = canvas.copy(origin, origin, static_cast<int>(px * W) - 2 * N,
                          static_cast<int>(px * H) - 2 * N);
    r.pxPerCm = px;
    r.boardFound = true;
    r.boardOutline = cornerPolygon(corners);
    // The tolerance is 1.5 %: for 2 cm it is 0.03 cm, so 1.98 passes and 1.96 does not. A miss, or
    // a measure of 0, does not reject the board; it only changes the message to ask for a check.
    const double tolerance = 0.015 * s;
    r.semicirclesOk = r.semicircleXCm > 0.0 && std::fabs(r.semicircleXCm - s) <= tolerance &&
                      r.semicircleYCm > 0.0 && std::fabs(r.semicircleYCm - s) <= tolerance;
    const QString x = QString::number(r.semicircleXCm, 'f', 2);
    const QString y = QString::number(r.semicircleYCm, 'f', 2);
    r.message = r.semicirclesOk
                    ? QStringLiteral("Quadro achado pela faixa branca; semicírculos medem %1 × %2 "
                                     "cm (gabarito: %3 cm).")
                          .arg(x, y, QString::number(s, 'f', 2))
                    : QStringLiteral("Quadro achado pela faixa branca, mas os semicírculos não "
                                     "deram a medida esperada (%1 × %2 cm): confira uma medida "
                                     "depois.")
                          .arg(x, y);
    return true;
}

// The panel's top-left corner on the canvas it is drawn into, in pixels.
constexpr int kPanelCorner = 40;

// Share of the samples 0.5 cm and plainDarkDepthCm inside each panel edge that are dark; the
// panel's edges on the canvas are at kPanelCorner, Xr and Yb.
bool panelDarkInside(const QImage& canvas, int Xr, int Yb)
{
    const ByteMask mask = brightMask(canvas);
    const int near = static_cast<int>(std::lround(0.5 * boardPxPerCm));
    const int deep = static_cast<int>(std::lround(plainDarkDepthCm * boardPxPerCm));
    int samples = 0;
    int dark = 0;
    auto sample = [&](int x, int y) {
        ++samples;
        if (mask.at(x, y) == 0)
            ++dark;
    };
    // Walks along the top and bottom edges, sampling every third pixel on two lines inside each;
    // the next loop does the same for the left and right edges. Both stay clear of the corners by
    // the deeper distance.
    for (int x = kPanelCorner + deep; x < Xr - deep; x += 3)
        for (int y : {kPanelCorner + near, kPanelCorner + deep, Yb - near, Yb - deep})
            sample(x, y);
    for (int y = kPanelCorner + deep; y < Yb - deep; y += 3)
        for (int x : {kPanelCorner + near, kPanelCorner + deep, Xr - near, Xr - deep})
            sample(x, y);
    // A panel too small to yield a sample is refused, as 0 dark of 0 would otherwise pass. Of 400
    // samples, 300 must be dark.
    return samples > 0 && dark >= 0.75 * samples;
}

bool tryPlainBoard(const QImage& work, const Options& o, Result& r)
{
    const double px = boardPxPerCm;
    const double c = kPanelCorner;
    const double Xr = px * o.plainWidthCm + c;
    const double Yb = px * o.plainHeightCm + c;
    // The panel's own sizes are tested as well, because Xr + c and Yb + c include 80 pixels of
    // margin and would be positive even for a panel of size 0.
    if (!positive(o.plainWidthCm) || !positive(o.plainHeightCm) || !canvasFits(Xr + c, Yb + c))
        return false;
    QPointF corners[4];
    if (!findBoardCorners(brightMask(work), corners, true))
        return false;
    QTransform map;
    if (!quadMap(corners, rectQuad(c, c, Xr, Yb), map))
        return false;
    // Canvas areas the photo does not reach stay white, so they add no dark pixels to the test
    // that follows.
    const QImage canvas = drawThrough(work, map, static_cast<int>(std::lround(Xr + c)),
                                      static_cast<int>(std::lround(Yb + c)), Qt::white);
    // Four corners alone do not prove a panel: the area just inside them must be dark too,
    // otherwise the attempt gives way to the next one.
    if (!panelDarkInside(canvas, static_cast<int>(Xr), static_cast<int>(Yb)))
        return false;
    const int inset = static_cast<int>(std::lround(plainInsetCm * px));
    r.image = canvas.copy(kPanelCorner + inset, kPanelCorner + inset,
                          static_cast<int>(px * o.plainWidthCm) - 2 * inset,
                          static_cast<int>(px * o.plainHeightCm) - 2 * inset);
    r.pxPerCm = px;
    r.boardFound = true;
    r.plainBoard = true;
    r.boardOutline = cornerPolygon(corners);
    r.message =
        QStringLiteral("Quadro liso achado pela borda do painel (%1 × %2 cm). Confira "
                       "uma medida na primeira vez.")
            .arg(QString::number(o.plainWidthCm, 'f', 1), QString::number(o.plainHeightCm, 'f', 1));
    return true;
}

} // namespace

// Shrinks a photo above maxPhotoPixels by a whole factor, averaging each block of f × f pixels
// into one RGB888 pixel. A photo within the limit comes back as it is, in its own format, so
// callers cannot count on RGB888.
QImage limitPhotoSize(const QImage& photo)
{
    // 64-bit sizes keep the product from overflowing int on a very large photo.
    const long long W = photo.width();
    const long long H = photo.height();
    if (W * H <= maxPhotoPixels)
        return photo;
    int f = 2;
    // Takes the smallest factor that fits. The divisions drop remainders: 9001 × 6001 with factor
    // 2 gives 4500 × 3000, and the last column and row are left out.
    while ((W / f) * (H / f) > maxPhotoPixels)
        ++f;
    const int w = static_cast<int>(W / f);
    const int h = static_cast<int>(H / f);
    QImage out(w, h, QImage::Format_RGB888);
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(3) * w);
    const std::uint32_t block = static_cast<std::uint32_t>(f) * static_cast<std::uint32_t>(f);
    // Common formats are read in place; any other is converted one strip of f rows at a time,
    // so the whole photo is never copied.
    const QImage::Format format = photo.format();
    const bool grey = format == QImage::Format_Grayscale8;
    const bool rgb888 = format == QImage::Format_RGB888;
    // ARGB32 is read without its alpha. Premultiplied and other layouts take the conversion below,
    // since their bytes are not plain colour values.
    const bool rgb32 = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32;
    for (int oy = 0; oy < h; ++oy) {
        QImage strip;
        if (!grey && !rgb888 && !rgb32)
            strip = photo.copy(0, oy * f, static_cast<int>(W), f)
                        .convertToFormat(QImage::Format_RGB888);
        std::fill(sums.begin(), sums.end(), 0u);
        for (int y = 0; y < f; ++y) {
            // The strip holds only the f rows of this output row, so its rows count from 0, while
            // the photo's own rows count from oy * f.
            const uchar* row =
                strip.isNull() ? photo.constScanLine(oy * f + y) : strip.constScanLine(y);
            // sum moves on once per output pixel and row once per input pixel, so f passes over
            // the rows add up a whole block per channel.
            std::uint32_t* sum = sums.data();
            for (int ox = 0; ox < w; ++ox, sum += 3)
                for (int k = 0; k < f; ++k) {
                    if (grey) {
                        sum[0] += row[0];
                        sum[1] += row[0];
                        sum[2] += row[0];
                        row += 1;
                    } else if (rgb32) {
                        // Reading the pixel as one QRgb gives the right channels whatever the byte
                        // order of the machine.
                        const QRgb c = reinterpret_cast<const QRgb*>(row)[0];
                        sum[0] += qRed(c);
                        sum[1] += qGreen(c);
                        sum[2] += qBlue(c);
                        row += 4;
                    } else {
                        sum[0] += row[0];
                        sum[1] += row[1];
                        sum[2] += row[2];
                        row += 3;
                    }
                }
        }
        uchar* dst = out.scanLine(oy);
        // Adding half a block rounds to the nearest value: with factor 2 a sum of 10 gives (10 +
        // 2) / 4 = 3, where plain division would give 2.
        for (std::size_t i = 0; i < sums.size(); ++i)
            dst[i] = static_cast<uchar>((sums[i] + block / 2) / block);
    }
    return out;
}

// Returns the mean spacing, in pixels, of the marks along one board edge, or 0 when there are too
// few to trust. It collects colour changes on three lines just inside the edge, merges them into
// centres and fits a straight line through the numbered centres. expectedPx must be positive:
// otherwise a group below would hold no change and the loop would not advance.
double measureSemicircles(const ByteMask& mask, bool horizontal, int linePos, int inward, int start,
                          int end, double expectedPx)
{
    std::vector<double> changes;
    for (int d = 3; d <= 5; ++d) {
        const int line = linePos + inward * d;
        // A line outside the image is skipped; the remaining ones can still give enough changes.
        if (line < 0 || line >= (horizontal ? mask.height : mask.width))
            continue;
        const int length = horizontal ? mask.width : mask.height;
        int previous = -1;
        for (int i = std::max(0, start); i <= end && i < length; ++i) {
            const int v = horizontal ? mask.at(i, line) : mask.at(line, i);
            // The change lies between two pixels: a difference between 41 and 42 is stored as
            // 41.5. The first pixel has nothing to be compared with.
            if (previous >= 0 && v != previous)
                changes.push_back(i - 0.5);
            previous = v;
        }
    }
    if (changes.size() < 12)
        return 0.0;
    // Changes arrive line by line; sorting brings those of the same mark together for the
    // grouping.
    std::sort(changes.begin(), changes.end());
    std::vector<double> centres;
    for (std::size_t i = 0; i < changes.size();) {
        const double p0 = changes[i];
        double sum = 0.0;
        std::size_t j = i;
        // A group reaches less than 0.3 spacings from its first change. With 60 expected, 100.5,
        // 101.5, 108.5 and 109.5 fall within 18 pixels and give the centre 105.
        for (; j < changes.size() && changes[j] - p0 < 0.3 * expectedPx; ++j)
            sum += changes[j];
        centres.push_back(sum / static_cast<double>(j - i));
        i = j;
    }
    if (centres.size() < 6)
        return 0.0;
    double n = 0.0;
    double sk = 0.0;
    double sc = 0.0;
    double skc = 0.0;
    double skk = 0.0;
    // Each centre is numbered from the one before it, so that a spacing a few percent off the
    // expected one does not drift into a wrong number after a few dozen half-discs.
    double k = 0.0;
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const double c = centres[i];
        if (i > 0)
            k += std::round((c - centres[i - 1]) / expectedPx);
        n += 1.0;
        sk += k;
        sc += c;
        skc += k * c;
        skk += k * k;
    }
    // Zero when all centres carry the same number, which leaves no slope to compute; the negated
    // test also catches NaN.
    const double denominator = n * skk - sk * sk;
    if (!(denominator > 0.0))
        return 0.0;
    // The least-squares slope of position over number, which spreads the error of single centres
    // over the whole edge.
    return (n * skc - sk * sc) / denominator;
}

// Looks for a dark upright box by moving in from each side of the image. grey must have one byte
// per pixel, as the rows are indexed directly by x. On false the four outputs may hold -1 and must
// not be used.
bool findDarkOutline(const QImage& grey, int& left, int& top, int& right, int& bottom)
{
    const int w = grey.width();
    const int h = grey.height();
    const int T = otsuThreshold(grey);
    // Judges a row by its middle half, so dark corners do not count: at width 800 it reads x from
    // 200 to 599 and needs more than 100 dark pixels.
    auto rowDark = [&](int y) {
        const uchar* row = grey.constScanLine(y);
        int dark = 0;
        for (int x = w / 4; x < 3 * w / 4; ++x)
            dark += row[x] < T ? 1 : 0;
        return dark > w / 8;
    };
    auto columnDark = [&](int x) {
        int dark = 0;
        for (int y = h / 4; y < 3 * h / 4; ++y)
            dark += grey.constScanLine(y)[x] < T ? 1 : 0;
        return dark > h / 8;
    };
    // -1 marks a side not found yet; each search ends at its first hit or after a quarter of the
    // image.
    top = bottom = left = right = -1;
    for (int i = 0; i < h / 4 && top < 0; ++i)
        if (rowDark(i))
            top = i;
    for (int i = 0; i < h / 4 && bottom < 0; ++i)
        if (rowDark(h - 1 - i))
            bottom = h - 1 - i;
    for (int i = 0; i < w / 4 && left < 0; ++i)
        if (columnDark(i))
            left = i;
    for (int i = 0; i < w / 4 && right < 0; ++i)
        if (columnDark(w - 1 - i))
            right = w - 1 - i;
    if (top < 0 || bottom < 0 || left < 0 || right < 0)
        return false;
    return right - left >= 0.3 * w && bottom - top >= 0.3 * h;
}

std::optional<QImage> rectifyDarkOutline(const QImage& photo, double templateWidthCm,
                                         double templateHeightCm, int pxPerCm)
{
    const double wt = templateWidthCm * pxPerCm;
    const double ht = templateHeightCm * pxPerCm;
    // Tested before the sizes become int and before any image is allocated.
    if (!canvasFits(wt, ht))
        return std::nullopt;
    const QImage grey = photo.convertToFormat(QImage::Format_Grayscale8);
    int left, top, right, bottom;
    if (!findDarkOutline(grey, left, top, right, bottom))
        return std::nullopt;
    const int Wt = static_cast<int>(wt);
    const int Ht = static_cast<int>(ht);
    // The box is upright, so the map only shifts and scales; a tilted or slanted board stays so in
    // the result.
    const QPointF box[4] = {QPointF(left, top), QPointF(right, top), QPointF(right, bottom),
                            QPointF(left, bottom)};
    QTransform map;
    if (!quadMap(box, rectQuad(0, 0, Wt, Ht), map))
        return std::nullopt;
    const QImage canvas = drawThrough(photo, map, Wt, Ht, Qt::black);
    // Cuts 4 % of the width and 7 % of the height from each side: a canvas of 1000 × 800 leaves
    // 920 × 688.
    const int E = static_cast<int>(Wt * 0.04);
    const int F = static_cast<int>(Ht * 0.07);
    return canvas.copy(E, F, Wt - 2 * E, Ht - 2 * F);
}

Result detectBoard(const QImage& photoIn, const Options& options)
{
    Result r;
    const QImage photo = limitPhotoSize(photoIn);
    // The photo is the result unless an attempt below replaces it.
    r.image = photo;
    if (options.useBoard) {
        const QImage work = photo.convertToFormat(QImage::Format_RGB888);
        // Type 1 allows only the semicircle board and type 2 only the plain one; any other value
        // tries both, in this order. The dark outline is the fallback for every type and uses the
        // template's size.
        bool found = options.boardType != 2 && trySemicircleBoard(work, options, r);
        if (!found && options.boardType != 1)
            found = tryPlainBoard(work, options, r);
        if (!found) {
            if (auto image = rectifyDarkOutline(photo, options.templateWidthCm,
                                                options.templateHeightCm, boardPxPerCm)) {
                r.image = *image;
                r.boardFound = true;
                r.pxPerCm = boardPxPerCm;
                r.message = QStringLiteral("Faixa branca do quadro não achada; usado o contorno "
                                           "escuro. Confira uma medida depois.");
            }
        }
    }
    // Without a scale from a board, the image is taken to span the template's width: 3000 pixels
    // over 132.02 cm give about 22.7 per centimetre. The minimum of 1 keeps the scale positive
    // even for an empty photo.
    if (!(r.pxPerCm > 0.0)) {
        const double width = positive(options.templateWidthCm) ? options.templateWidthCm : 132.02;
        r.pxPerCm = std::max(1.0, r.image.width() / width);
    }
    return r;
}

} // namespace digitize
