// The input files of the self-test runs, made by the project's own writers: a DXF in the
// garment dialect with pieces in two sizes, one whose lining pieces go to a second fabric, and
// plotter files of trousers written by the marker's HP-GL writer with its labels: a small one
// (TRASEIRO and DIANTEIRO in sizes 38 and 40) and a whole trouser pattern of nine pieces with
// notch marks in sizes 38, 40 and 42.
#pragma once

#include <QString>

#include <string>
#include <utility>
#include <vector>

#include "app/files/testing/import_fixtures.h"
#include "core/geometry/geom.h"
#include "io/export/plt_writer.h"

namespace testing_support {

// Fronts, backs and sleeves in sizes P and M.
inline QByteArray shirtPiecesDxf()
{
    return aamaDxf({{"FRENTE", "P", 1, 280, 520},
                    {"FRENTE", "M", 1, 300, 540},
                    {"COSTAS", "P", 1, 280, 540},
                    {"COSTAS", "M", 1, 300, 560},
                    {"MANGA", "P", 2, 220, 300},
                    {"MANGA", "M", 2, 230, 310}});
}

// A jacket whose lining pieces ("FORRO ...") belong to fabric 2.
inline QByteArray twoFabricDxf()
{
    return aamaDxf({{"FRENTE", "M", 2, 300, 600},
                    {"COSTAS", "M", 1, 420, 620},
                    {"FORRO FRENTE", "M", 2, 280, 560},
                    {"FORRO COSTAS", "M", 1, 400, 580}});
}

// Trouser halves: a leg narrowing towards the hem, the back with a higher seat.
inline std::vector<core::Vec2> trouserOutline(double grow, bool back)
{
    const double w = 260 + grow;
    const double seat = back ? 60 : 20;
    return {{0, 0},         {w * 0.8, 0},        {w * 0.85, 520},     {w, 760},
            {w, 1040 + seat}, {w * 0.2, 1040},   {0, 760},            {w * 0.1, 520}};
}

inline MarkerPiece laidPiece(std::vector<core::Vec2> contour, PieceState at, std::string piece,
                             std::string size, std::string model)
{
    MarkerPiece p;
    p.piece = std::move(piece);
    p.size = std::move(size);
    p.model = std::move(model);
    p.copy = p.copies = 1;
    p.contour = std::move(contour);
    p.state = at;
    p.prepareShape();
    p.updateName();
    p.updateOutline();
    return p;
}

inline QByteArray trouserPlt()
{
    std::vector<MarkerPiece> pieces;
    double x = 0;
    for (const char* size : {"38", "40"}) {
        const double grow = std::string(size) == "40" ? 20 : 0;
        for (const bool back : {true, false}) {
            PieceState at;
            at.x = x + 10;
            at.y = 10;
            pieces.push_back(laidPiece(trouserOutline(grow, back), at,
                                                   back ? "TRASEIRO" : "DIANTEIRO", size,
                                                   "CALCA SOCIAL"));
            x += 320 + grow;
        }
    }
    return QByteArray::fromStdString(core::plt::markerText(pieces, 1200));
}

// A notch mark as a plotter draws it: a 6 mm stroke from the point at `t` (0..1) of edge `edge`
// of the outline, square to the edge and into the piece.
inline std::vector<core::Vec2> notchStroke(const std::vector<core::Vec2>& outline, int edge,
                                           double t)
{
    double twiceArea = 0;
    for (size_t i = 0; i < outline.size(); ++i) {
        const core::Vec2 a = outline[i];
        const core::Vec2 b = outline[(i + 1) % outline.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    const core::Vec2 a = outline[static_cast<size_t>(edge)];
    const core::Vec2 b = outline[(static_cast<size_t>(edge) + 1) % outline.size()];
    const core::Vec2 along = b - a;
    const double length = along.length();
    // Left of the edge is inside a counter-clockwise outline.
    const double side = twiceArea > 0 ? 1.0 : -1.0;
    const core::Vec2 inward{-along.y / length * side, along.x / length * side};
    const core::Vec2 on = a + along * t;
    return {on, on + inward * 6.0};
}

// One piece of the trouser pattern: its outline in the marker's frame (length along x) and the
// notches as (edge, fraction along it).
struct TrouserPatternPiece
{
    const char* name;
    std::vector<core::Vec2> outline;
    std::vector<std::pair<int, double>> notches;
};

// The nine pieces of a pair of trousers in the size `step` steps above 38, lying as a marker
// lays them: the legs with their length along x, hem at x = 0.
inline std::vector<TrouserPatternPiece> trouserPatternPieces(int step)
{
    const double w = 1.0 + step * 0.04; // widths grow 4 % a size
    const double l = step * 6.0;        // lengths 6 mm a size
    const auto widened = [w](std::vector<core::Vec2> points) {
        for (core::Vec2& p : points)
            p.y *= w;
        return points;
    };
    return {
        {"TRASEIRO",
         widened({{0, 30}, {520 + l, 12}, {780 + l, 0}, {1080 + l, 30}, {1110 + l, 340},
                  {790 + l, 370}, {520 + l, 300}, {0, 272}}),
         {{0, 0.5}, {1, 0.5}, {3, 0.4}, {5, 0.5}, {6, 0.5}}},
        {"DIANTEIRO",
         widened({{0, 30}, {520 + l, 16}, {770 + l, 10}, {1040 + l, 40}, {1040 + l, 300},
                  {780 + l, 330}, {520 + l, 292}, {0, 262}}),
         {{0, 0.5}, {2, 0.5}, {4, 0.6}, {6, 0.5}}},
        {"COS", {{0, 0}, {840 + 2 * l, 0}, {840 + 2 * l, 80}, {0, 80}},
         {{0, 0.25}, {0, 0.5}, {0, 0.75}, {2, 0.5}}},
        {"BOLSO", widened({{0, 0}, {320 + l, 0}, {340 + l, 180}, {160, 230}, {0, 200}}),
         {{0, 0.3}, {3, 0.5}}},
        {"FORRO BOLSO", widened({{0, 0}, {300 + l, 0}, {300 + l, 210}, {0, 210}}),
         {{0, 0.5}, {2, 0.5}}},
        {"VISTA", {{0, 0}, {230 + l, 0}, {230 + l, 45}, {200 + l, 70}, {0, 70}}, {{0, 0.5}}},
        {"BRAGUILHA", {{0, 0}, {230 + l, 0}, {230 + l, 90}, {0, 90}}, {{0, 0.5}, {2, 0.5}}},
        {"PORTINHOLA", widened({{0, 0}, {170, 0}, {165, 60}, {5, 60}}), {{0, 0.5}}},
        {"PASSANTE", {{0, 0}, {420, 0}, {420, 45}, {0, 45}}, {{0, 1.0 / 6}, {0, 0.5}}},
    };
}

// The trouser pattern in sizes 38, 40 and 42, one size per row across a 1500 mm strip, pieces
// 30 mm apart along it; labels carry piece, size and model, no marker frame.
inline QByteArray trouserPatternPlt()
{
    std::vector<MarkerPiece> pieces;
    const char* sizes[] = {"38", "40", "42"};
    for (int step = 0; step < 3; ++step) {
        double x = 10;
        for (TrouserPatternPiece& p : trouserPatternPieces(step)) {
            core::geom::Bounds box = core::geom::bbox(p.outline);
            PieceState at;
            at.x = x - box.minX;
            at.y = 10 + step * 480 - box.minY;
            std::vector<std::vector<core::Vec2>> marks;
            for (const auto& [edge, t] : p.notches)
                marks.push_back(notchStroke(p.outline, edge, t));
            MarkerPiece laid = laidPiece(std::move(p.outline), at, p.name, sizes[step],
                                         "CALCA SOCIAL");
            laid.internals = std::move(marks);
            laid.prepareShape();
            laid.updateOutline();
            pieces.push_back(std::move(laid));
            x += box.maxX - box.minX + 30;
        }
    }
    PltOptions options;
    options.contents.frame = false;
    options.contents.labelMm = 8;
    return QByteArray::fromStdString(core::plt::markerText(pieces, 1500, options));
}

} // namespace testing_support
