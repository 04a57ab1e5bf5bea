// Photos drawn for the digitizing tests and benchmarks: the semicircle board, the plain dark
// panel and a board-less photo, each with light paper pieces, seen at an angle with uneven
// light and noise. Scenes are in centimetres of the board (x to the right, y downwards, the
// origin at the board's reference corner); the photo maps them through `boardToPhoto` (pixel
// (i, j) covers the square from (i, j) to (i + 1, j + 1)).
//
// The large photos are built once per program (`cached`), since tests share them.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace digitize::fixtures {

// One paper piece of a scene, in board centimetres.
struct PaperPiece
{
    QPainterPath drawn;           // what is painted, notches cut in
    QPolygonF outline;            // the piece without its notches, as digitizing should give it
    std::vector<QPointF> corners; // sharp corners of the outline
    int notches = 0;
    std::vector<QPointF> notchMouths; // centre of each notch's mouth, where it is known
    QColor colour;                    // invalid: the scene's paper
};

struct Scene
{
    QImage photo;
    QTransform boardToPhoto;
    std::vector<PaperPiece> pieces;
};

inline QPolygonF rectangleCm(double x, double y, double w, double h)
{
    return QPolygonF{} << QPointF(x, y) << QPointF(x + w, y) << QPointF(x + w, y + h)
                       << QPointF(x, y + h);
}

inline QPolygonF discCm(QPointF centre, double radius, int sides = 720)
{
    QPolygonF p;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * std::numbers::pi * i / sides;
        p << centre + QPointF(std::cos(a), std::sin(a)) * radius;
    }
    return p;
}

inline PaperPiece plainPiece(const QPolygonF& outline, std::vector<QPointF> corners)
{
    PaperPiece piece;
    piece.outline = outline;
    piece.drawn.addPolygon(outline);
    piece.drawn.closeSubpath();
    piece.corners = std::move(corners);
    return piece;
}

inline PaperPiece rectanglePiece(double x, double y, double w, double h)
{
    const QPolygonF r = rectangleCm(x, y, w, h);
    return plainPiece(r, {r[0], r[1], r[2], r[3]});
}

inline PaperPiece discPiece(QPointF centre, double radius)
{
    return plainPiece(discCm(centre, radius), {});
}

// An L: the w × h box with its bottom-right w - arm by h - arm cut away.
inline PaperPiece lPiece(double x, double y, double w, double h, double arm)
{
    QPolygonF p;
    p << QPointF(x, y) << QPointF(x + w, y) << QPointF(x + w, y + arm) << QPointF(x + arm, y + arm)
      << QPointF(x + arm, y + h) << QPointF(x, y + h);
    return plainPiece(p, {p[0], p[1], p[2], p[3], p[4], p[5]});
}

// A rectangle with V notches (mouth `mouth` wide, `depth` deep) on its top edge at
// topAt[i] from the left, and on its left edge at leftAt[i] from the top.
inline PaperPiece notchedRectangle(double x, double y, double w, double h,
                                   const std::vector<double>& topAt,
                                   const std::vector<double>& leftAt, double depth = 0.5,
                                   double mouth = 0.4)
{
    PaperPiece piece = rectanglePiece(x, y, w, h);
    QPolygonF p;
    p << QPointF(x, y);
    for (double t : topAt)
        p << QPointF(x + t - mouth / 2, y) << QPointF(x + t, y + depth)
          << QPointF(x + t + mouth / 2, y);
    p << QPointF(x + w, y) << QPointF(x + w, y + h) << QPointF(x, y + h);
    for (auto it = leftAt.rbegin(); it != leftAt.rend(); ++it)
        p << QPointF(x, y + *it + mouth / 2) << QPointF(x + depth, y + *it)
          << QPointF(x, y + *it - mouth / 2);
    piece.drawn = QPainterPath();
    piece.drawn.addPolygon(p);
    piece.drawn.closeSubpath();
    piece.notches = static_cast<int>(topAt.size() + leftAt.size());
    return piece;
}

// The piece turned by `degrees` (clockwise on the screen) about `centre`.
inline PaperPiece turned(PaperPiece piece, QPointF centre, double degrees)
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    t.rotate(degrees);
    t.translate(-centre.x(), -centre.y());
    piece.drawn = t.map(piece.drawn);
    piece.outline = t.map(piece.outline);
    for (QPointF& c : piece.corners)
        c = t.map(c);
    for (QPointF& m : piece.notchMouths)
        m = t.map(m);
    return piece;
}

// A bodice block of w × h whose top-right corner is cut away by a concave armhole, a quarter
// ellipse from (x + w - armW, y) down to (x + w, y + armH), with a V notch (mouth `mouth` wide,
// `depth` deep) cut into the middle of the armhole along its normal; turned by `degrees`
// about the block's centre.
inline PaperPiece armholePiece(double x, double y, double w, double h, double armW, double armH,
                               double degrees, double at = 0.5, double depth = 0.5,
                               double mouth = 0.4)
{
    const QPointF centre(x + w, y); // of the ellipse
    auto arc = [&](double t) { return centre + QPointF(-armW * std::cos(t), armH * std::sin(t)); };
    const double tm = std::numbers::pi / 2 * at;
    const QPointF tangent(armW * std::sin(tm), armH * std::cos(tm));
    const double speed = std::hypot(tangent.x(), tangent.y());
    QPointF normal(-std::cos(tm) / armW, std::sin(tm) / armH); // away from the ellipse's centre
    normal /= std::hypot(normal.x(), normal.y());
    const double half = mouth / 2 / speed; // parameter span of half the mouth

    QPolygonF outline;
    QPolygonF drawn;
    outline << QPointF(x, y);
    drawn << QPointF(x, y);
    const int steps = 180;
    for (int i = 0; i <= steps; ++i) {
        const double t = std::numbers::pi / 2 * i / steps;
        outline << arc(t);
        if (std::fabs(t - tm) >= half)
            drawn << arc(t);
        if (t < tm - half && std::numbers::pi / 2 * (i + 1) / steps >= tm - half)
            drawn << arc(tm - half) << arc(tm) + normal * depth << arc(tm + half);
    }
    for (QPolygonF* p : {&outline, &drawn})
        *p << QPointF(x + w, y + h) << QPointF(x, y + h);

    PaperPiece piece;
    piece.outline = outline;
    piece.drawn.addPolygon(drawn);
    piece.drawn.closeSubpath();
    piece.corners = {QPointF(x, y), arc(0), arc(std::numbers::pi / 2), QPointF(x + w, y + h),
                     QPointF(x, y + h)};
    piece.notches = 1;
    piece.notchMouths = {arc(tm)};
    return turned(std::move(piece), QPointF(x + w / 2, y + h / 2), degrees);
}

// A sleeve w wide at the underarm and h long: its cap rises ch to the crown in the middle of
// the top, where a V notch (mouth `mouth` wide, `depth` deep) is cut, and its sides narrow to a
// cuff of 5/7 of the width.
inline PaperPiece sleevePiece(double x, double y, double w, double h, double ch, double depth = 0.5,
                              double mouth = 0.4)
{
    const auto cap = [&](double u) {
        return QPointF(x + w * u, y + ch - ch * std::sin(std::numbers::pi * u));
    };
    const double half = mouth / 2 / w; // of the cap's parameter: the crown is level
    QPolygonF outline;
    QPolygonF drawn;
    const int steps = 160;
    for (int i = 0; i <= steps; ++i) {
        const double u = static_cast<double>(i) / steps;
        outline << cap(u);
        if (std::fabs(u - 0.5) >= half)
            drawn << cap(u);
        if (u < 0.5 - half && static_cast<double>(i + 1) / steps >= 0.5 - half)
            drawn << cap(0.5 - half) << cap(0.5) + QPointF(0, depth) << cap(0.5 + half);
    }
    for (QPolygonF* p : {&outline, &drawn})
        *p << QPointF(x + w - w / 7, y + h) << QPointF(x + w / 7, y + h);

    PaperPiece piece;
    piece.outline = outline;
    piece.drawn.addPolygon(drawn);
    piece.drawn.closeSubpath();
    piece.corners = {cap(0), cap(1), QPointF(x + w - w / 7, y + h), QPointF(x + w / 7, y + h)};
    piece.notches = 1;
    piece.notchMouths = {cap(0.5)};
    return piece;
}

// Two rectangles, the second turned by `degrees` with its top-left corner on the middle of the
// first one's right edge: they touch at that corner only, one of its sides leaving the edge
// at `degrees`.
inline std::vector<PaperPiece> cornerOnEdge(double x, double y, double w1, double h1, double w2,
                                            double h2, double degrees)
{
    const QPointF touch(x + w1, y + h1 / 2);
    PaperPiece second = rectanglePiece(touch.x(), touch.y(), w2, h2);
    return {rectanglePiece(x, y, w1, h1), turned(std::move(second), touch, -degrees)};
}

// A fixed-seed generator for noise and random test cases, independent of the standard
// library's distributions.
struct Noise
{
    std::uint32_t state;
    std::uint32_t raw()
    {
        state = 1664525u * state + 1013904223u;
        return state >> 8;
    }
    int next(int amplitude)
    {
        return static_cast<int>(raw() % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
    }
};

// Distance from q to the segment a-b, and to the nearest side of a closed polygon.
inline double segmentDistance(QPointF q, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(q - a, ab) / l2, 0.0, 1.0) : 0.0;
    const QPointF d = q - (a + ab * t);
    return std::hypot(d.x(), d.y());
}

inline double distanceToPolygon(QPointF q, const QPolygonF& poly)
{
    double best = 1e300;
    for (qsizetype i = 0; i < poly.size(); ++i)
        best = std::min(best, segmentDistance(q, poly[i], poly[(i + 1) % poly.size()]));
    return best;
}

// Noise of ±amplitude on every channel of a RGB888 photo.
inline void addNoise(QImage& rgb, int amplitude, std::uint32_t seed)
{
    Noise noise{seed};
    for (int y = 0; y < rgb.height(); ++y) {
        uchar* row = rgb.scanLine(y);
        for (int x = 0; x < 3 * rgb.width(); ++x)
            row[x] = static_cast<uchar>(std::clamp(row[x] + noise.next(amplitude), 0, 255));
    }
}

// Light falling off across a RGB888 photo, from 1.05 to 0.78 of full.
inline void unevenLight(QImage& rgb)
{
    const double w = rgb.width();
    const double h = rgb.height();
    for (int y = 0; y < rgb.height(); ++y) {
        uchar* row = rgb.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const double light = 0.88 + 0.17 * (x / w) - 0.1 * (y / h);
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uchar>(std::min(255.0, row[3 * x + c] * light));
        }
    }
}

inline QColor paperColour()
{
    return QColor(236, 233, 224);
}

inline QColor whitePaper()
{
    return QColor(250, 250, 248);
}

// A soft shadow over a RGB888 photo: beyond the line from a to b (on its left as seen on the
// screen from a to b) the light falls to `dim` of what it was, across an edge `soft` pixels wide.
inline void castShadow(QImage& rgb, QPointF a, QPointF b, double soft, double dim)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    const QPointF normal(d.y() / length, -d.x() / length);
    for (int y = 0; y < rgb.height(); ++y) {
        uchar* row = rgb.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const double side = QPointF::dotProduct(QPointF(x + 0.5, y + 0.5) - a, normal);
            const double t = std::clamp(0.5 + side / soft, 0.0, 1.0);
            const double light = 1.0 - (1.0 - dim) * t * t * (3.0 - 2.0 * t);
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = static_cast<uchar>(row[3 * x + c] * light);
        }
    }
}

// Paints the scene's pieces, then the light (and `shade`, when given) and noise, into a photo
// of the given size whose background was painted by `background`.
inline QImage paintPhoto(int width, int height, const QTransform& boardToPhoto,
                         const std::function<void(QPainter&)>& background,
                         const std::vector<PaperPiece>& pieces, std::uint32_t seed,
                         QColor paper = paperColour(),
                         const std::function<void(QImage&)>& shade = {})
{
    QImage photo(width, height, QImage::Format_RGB888);
    photo.fill(QColor(128, 96, 64));
    {
        QPainter painter(&photo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(boardToPhoto);
        background(painter);
        painter.setPen(Qt::NoPen);
        for (const PaperPiece& piece : pieces) {
            painter.setBrush(piece.colour.isValid() ? piece.colour : paper);
            painter.drawPath(piece.drawn);
        }
    }
    unevenLight(photo);
    if (shade)
        shade(photo);
    addNoise(photo, 6, seed);
    return photo;
}

// The reference rectangle of the semicircle board.
inline constexpr double templateW = 132.02;
inline constexpr double templateH = 74.4;
inline constexpr double discCmDiameter = 2.4;

// The semicircle board: dark, 6 cm wider than its reference rectangle on every side, white
// half-discs of `disc` cm touching along each edge of the rectangle and alternating sides
// (inwards first), on a brown table.
inline void paintSemicircleBoard(QPainter& painter, double disc)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(38, 44, 50));
    painter.drawRect(QRectF(-6, -6, templateW + 12, templateH + 12));
    painter.setBrush(QColor(246, 246, 244));
    const double r = disc / 2;
    auto row = [&](QPointF from, QPointF along, QPointF inward, int count) {
        for (int k = 0; k < count; ++k) {
            const QPointF centre = from + along * (r + disc * k);
            const QPointF side = (k % 2 == 0) ? inward : -inward;
            // A half-disc: the flat side on the edge line, bulging to `side`.
            QPolygonF half;
            for (int j = 0; j <= 90; ++j) {
                const double a = std::numbers::pi * j / 90;
                half << centre + along * (r * std::cos(a)) + side * (r * std::sin(a));
            }
            painter.drawPolygon(half);
        }
    };
    const int across = static_cast<int>(std::lround(templateW / disc));
    const int down = static_cast<int>(std::lround(templateH / disc));
    row(QPointF(0, 0), QPointF(1, 0), QPointF(0, 1), across);
    row(QPointF(0, templateH), QPointF(1, 0), QPointF(0, -1), across);
    row(QPointF(0, 0), QPointF(0, 1), QPointF(1, 0), down);
    row(QPointF(templateW, 0), QPointF(0, 1), QPointF(-1, 0), down);
}

// Board centimetres to photo pixels: scaled sx × sy, turned by `degrees` about the board's
// centre, which lands on the photo's centre.
inline QTransform boardView(double boardW, double boardH, double sx, double sy, double degrees,
                            int photoW, int photoH)
{
    QTransform t;
    t.translate(photoW / 2.0, photoH / 2.0);
    t.rotate(degrees);
    t.scale(sx, sy);
    t.translate(-boardW / 2.0, -boardH / 2.0);
    return t;
}

// The three pieces of the semicircle board scene: a 30 × 20 cm rectangle with two V notches
// 0.5 cm deep, a disc of 25 cm and an L.
inline std::vector<PaperPiece> semicircleScenePieces()
{
    return {notchedRectangle(12, 14, 30, 20, {10.0}, {12.0}), discPiece(QPointF(72, 34), 12.5),
            lPiece(98, 12, 24, 32, 11)};
}

inline Scene semicircleBoardScene(double disc = discCmDiameter, double sx = 16.0, double sy = 15.52,
                                  double degrees = 3.0)
{
    Scene s;
    s.pieces = semicircleScenePieces();
    const int W = 2500;
    const int H = 1500;
    s.boardToPhoto = boardView(templateW, templateH, sx, sy, degrees, W, H);
    s.photo = paintPhoto(
        W, H, s.boardToPhoto, [&](QPainter& p) { paintSemicircleBoard(p, disc); }, s.pieces, 7);
    return s;
}

// The plain panel: near-black, 141 × 83.5 cm, on a light grey floor.
inline constexpr double panelW = 141.0;
inline constexpr double panelH = 83.5;

inline void paintPanelOn(QPainter& painter, QColor floor)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(floor);
    painter.drawRect(QRectF(-40, -40, panelW + 80, panelH + 80));
    painter.setBrush(QColor(24, 24, 27));
    painter.drawRect(QRectF(0, 0, panelW, panelH));
}

inline void paintPanel(QPainter& painter)
{
    paintPanelOn(painter, QColor(200, 200, 198));
}

inline Scene panelScene(std::vector<PaperPiece> pieces, double sx = 15.0, double sy = 14.7,
                        double degrees = -2.5)
{
    Scene s;
    s.pieces = std::move(pieces);
    const int W = 2600;
    const int H = 1700;
    s.boardToPhoto = boardView(panelW, panelH, sx, sy, degrees, W, H);
    s.photo = paintPhoto(W, H, s.boardToPhoto, paintPanel, s.pieces, 11);
    return s;
}

inline std::vector<PaperPiece> panelScenePieces()
{
    return {rectanglePiece(20, 18, 40, 26), discPiece(QPointF(100, 45), 16)};
}

// The plain panel on a floor of the given colour, turned by `degrees`, in a photo that shows
// `floorCm` of the floor beyond the panel's box (as turned) on every side.
inline Scene framedPanelScene(std::vector<PaperPiece> pieces, double floorCm, QColor floor,
                              double degrees)
{
    Scene s;
    s.pieces = std::move(pieces);
    const double sx = 15.0;
    const double sy = 14.7;
    const double c = std::abs(std::cos(degrees * std::numbers::pi / 180));
    const double n = std::abs(std::sin(degrees * std::numbers::pi / 180));
    const int W = static_cast<int>(std::lround((panelW + 2 * floorCm) * sx * c + panelH * sy * n));
    const int H = static_cast<int>(std::lround((panelH + 2 * floorCm) * sy * c + panelW * sx * n));
    s.boardToPhoto = boardView(panelW, panelH, sx, sy, degrees, W, H);
    s.photo = paintPhoto(
        W, H, s.boardToPhoto, [floor](QPainter& p) { paintPanelOn(p, floor); }, s.pieces, 13);
    return s;
}

// A burgundy front, a white paper sleeve and a white strip on the semicircle board or on the
// plain panel, seen at an angle, with the soft edge of a shadow across the front and the sleeve:
// each of the two is lit above the edge and shaded below it.
inline Scene shadedShirtScene(bool semicircle)
{
    Scene s;
    PaperPiece front = armholePiece(10, 8, 28, 56, 9, 18, 0);
    front.colour = QColor(118, 26, 44);
    s.pieces = {std::move(front), sleevePiece(46, 8, 44, 56, 15), rectanglePiece(98, 10, 26, 8)};
    const double boardW = semicircle ? templateW : panelW;
    const double boardH = semicircle ? templateH : panelH;
    const int W = semicircle ? 2500 : 2600;
    const int H = semicircle ? 1500 : 1700;
    s.boardToPhoto = semicircle ? boardView(boardW, boardH, 16.0, 15.52, 5.0, W, H)
                                : boardView(boardW, boardH, 15.0, 14.7, -4.0, W, H);
    const QPointF a = s.boardToPhoto.map(QPointF(0, 44));
    const QPointF b = s.boardToPhoto.map(QPointF(boardW, 26));
    const auto background = [semicircle](QPainter& p) {
        if (semicircle)
            paintSemicircleBoard(p, discCmDiameter);
        else
            paintPanel(p);
    };
    s.photo = paintPhoto(W, H, s.boardToPhoto, background, s.pieces, 29, whitePaper(),
                         [&](QImage& rgb) { castShadow(rgb, b, a, 30.0, 0.8); });
    return s;
}

// A value built once per program and shared by the tests that read it.
template <typename T> const T& cached(const std::string& key, const std::function<T()>& make)
{
    static std::map<std::string, T> store;
    auto it = store.find(key);
    if (it == store.end())
        it = store.emplace(key, make()).first;
    return it->second;
}

// The scenes several tests read.
inline const Scene& sharedSemicircleScene()
{
    return cached<Scene>("semicircle", [] { return semicircleBoardScene(); });
}

inline const Scene& sharedPanelScene()
{
    return cached<Scene>("panel", [] { return panelScene(panelScenePieces()); });
}

// A board-less photo of wCm × hCm at pxPerCm: the pieces on a dark table, seen from above.
inline Scene flatScene(double wCm, double hCm, std::vector<PaperPiece> pieces,
                       double pxPerCm = 20.0, QColor paper = paperColour())
{
    Scene s;
    s.pieces = std::move(pieces);
    s.boardToPhoto = QTransform::fromScale(pxPerCm, pxPerCm);
    s.photo = paintPhoto(
        static_cast<int>(std::lround(wCm * pxPerCm)), static_cast<int>(std::lround(hCm * pxPerCm)),
        s.boardToPhoto,
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(52, 58, 66));
            p.drawRect(QRectF(-1, -1, wCm + 2, hCm + 2));
        },
        s.pieces, 3, paper);
    return s;
}

// `count` pieces of four kinds in a grid filling a wCm × hCm table, for the benchmark.
inline std::vector<PaperPiece> gridOfPieces(double wCm, double hCm, int count)
{
    std::vector<PaperPiece> pieces;
    const int columns = 5;
    const int rows = (count + columns - 1) / columns;
    const double cellW = wCm / columns;
    const double cellH = hCm / rows;
    for (int i = 0; i < count; ++i) {
        const double x = (i % columns) * cellW + 3;
        const double y = (i / columns) * cellH + 3;
        const double w = cellW - 6;
        const double h = cellH - 6;
        switch (i % 4) {
        case 0:
            pieces.push_back(notchedRectangle(x, y, w, h, {w / 3, 2 * w / 3}, {h / 2}));
            break;
        case 1:
            pieces.push_back(discPiece(QPointF(x + w / 2, y + h / 2), std::min(w, h) / 2));
            break;
        case 2:
            pieces.push_back(lPiece(x, y, w, h, std::min(w, h) / 2.5));
            break;
        default:
            pieces.push_back(rectanglePiece(x + w / 6, y, w * 2 / 3, h));
        }
    }
    return pieces;
}

} // namespace digitize::fixtures
