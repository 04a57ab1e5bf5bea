// Small drawings for the piece builder's tests: rectangles, contours and open lines with their
// layer and block, the reading options that keep pieces as drawn, and a look into the report.
#pragma once

#include "io/import/import_records.h"
#include "io/import/raw_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace core::importer::builder_testing {

using Poly = std::vector<Vec2>;

// The axis-aligned rectangle from (x, y), w wide and h high, counter-clockwise.
inline Poly rect(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline dxf::Contour contour(Poly pts, bool closed, std::string layer = "0", std::string block = "")
{
    dxf::Contour c;
    c.points = std::move(pts);
    c.closed = closed;
    c.layer = std::move(layer);
    c.block = std::move(block);
    return c;
}

inline dxf::Contour closed(Poly pts, std::string layer = "0", std::string block = "")
{
    return contour(std::move(pts), true, std::move(layer), std::move(block));
}

inline dxf::Contour open(Poly pts, std::string layer = "0", std::string block = "")
{
    return contour(std::move(pts), false, std::move(layer), std::move(block));
}

// Pieces as drawn: no turn for a missing grain line, Y as in the file.
inline ImportOptions keepAsDrawn()
{
    ImportOptions o;
    o.grainRule = GrainAsDrawn;
    o.flipY = false;
    return o;
}

inline bool hasLine(const ImportResult& r, const std::string& line)
{
    return std::find(r.report.begin(), r.report.end(), line) != r.report.end();
}

} // namespace core::importer::builder_testing
