#include "io/export/dxf_aama_writer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "io/export/cut_file_basics.h"
#include "io/export/iso_faca_writer.h"

namespace core::dxf {

namespace {

void group(std::string& out, int code, const std::string& value)
{
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
}

void number(std::string& out, int code, double value)
{
    group(out, code, formatFixed(value, 4));
}

// 10/20/30 (or 11/21/31 with first = 11) of a point already turned over.
void point(std::string& out, int first, double x, double y)
{
    number(out, first, x);
    number(out, first + 10, y);
    number(out, first + 20, 0);
}

void polylineHead(std::string& out, const std::string& layer, bool closed)
{
    group(out, 0, "POLYLINE");
    group(out, 8, layer);
    group(out, 66, "1");
    point(out, 10, 0, 0);
    group(out, 70, closed ? "1" : "0");
}

void vertex(std::string& out, const std::string& layer, double x, double y)
{
    group(out, 0, "VERTEX");
    group(out, 8, layer);
    point(out, 10, x, y);
}

void seqEnd(std::string& out, const std::string& layer)
{
    group(out, 0, "SEQEND");
    group(out, 8, layer);
}

void text(std::string& out, const std::string& layer, double x, double y, double height,
          const std::string& value)
{
    group(out, 0, "TEXT");
    group(out, 8, layer);
    point(out, 10, x, y);
    number(out, 40, height);
    group(out, 1, value);
}

void groups(std::string& out, std::initializer_list<std::pair<int, const char*>> list)
{
    for (const auto& [code, value] : list)
        group(out, code, value);
}

void header(std::string& out)
{
    groups(out, {{0, "SECTION"},
                 {2, "HEADER"},
                 {9, "$ACADVER"},
                 {1, "AC1009"},
                 {9, "$INSUNITS"},
                 {70, "4"},
                 {9, "$MEASUREMENT"},
                 {70, "1"},
                 {0, "ENDSEC"}});
}

// A POINT on a layer, at a point already turned over.
void pointEntity(std::string& out, const std::string& layer, double x, double y)
{
    group(out, 0, "POINT");
    group(out, 8, layer);
    point(out, 10, x, y);
}

void tables(std::string& out)
{
    groups(out, {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}, {70, "6"}});
    for (const char* layer : {"1", "4", "7", "8", "11", "RISCO"})
        groups(out, {{0, "LAYER"}, {2, layer}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}});
    groups(out, {{0, "ENDTAB"}, {0, "ENDSEC"}});
}

// The identification texts of a block, in their order.
std::vector<std::string> pieceTexts(const MarkerPiece& p, const PltContents& c)
{
    std::vector<std::string> texts;
    if (c.type)
        texts.push_back("Piece Name: " + asciiText(p.piece.empty() ? p.name : p.piece));
    if (c.size && !p.size.empty())
        texts.push_back("Size: " + asciiText(p.size));
    if (c.model && !p.model.empty())
        texts.push_back("Style Name: " + asciiText(p.model));
    if (c.copy)
        texts.push_back("Quantity: 1");
    return texts;
}

void block(std::string& out, const MarkerPiece& p, const std::string& name, double w,
           const PltContents& c)
{
    group(out, 0, "BLOCK");
    group(out, 8, "0");
    group(out, 2, name);
    group(out, 70, "0");
    point(out, 10, 0, 0);
    group(out, 3, name);
    if (c.contour)
        polyline(out, "1", true, p.outline, w);
    if (c.internals) {
        // Each notch is a POINT on layer 4 where its mark meets the outline, as garment systems
        // read notches; a notch mark that meets no outline (marked again on the seam line)
        // stays a line of the piece.
        const iso::NotchCuts notches = iso::notchCuts(p, 0);
        for (PlacedLine& line : placedInternals(p)) {
            if (line.kind == LineKind::Notch &&
                std::find(notches.offOutline.begin(), notches.offOutline.end(), line.line) ==
                    notches.offOutline.end())
                continue;
            std::vector<Vec2>& placed = line.points;
            const bool closed =
                placed.size() >= 4 && (placed.back() - placed.front()).length() <= 1e-6;
            if (closed)
                placed.pop_back();
            // Layer 11 is cut out by the table: only what is known to be a hole goes there.
            polyline(out, line.kind == LineKind::CutOut ? "11" : "8", closed, placed, w);
        }
        for (const iso::NotchCut& notch : notches.cuts)
            pointEntity(out, "4", notch.at.x, w - notch.at.y);
    }
    if (c.grain && p.grainArrow.size() >= 2) {
        const Vec2 a = p.mapPoint(p.grainArrow[0]);
        const Vec2 b = p.mapPoint(p.grainArrow[1]);
        group(out, 0, "LINE");
        group(out, 8, "7");
        point(out, 10, a.x, w - a.y);
        point(out, 11, b.x, w - b.y);
    }
    if (c.labelMm > 0) {
        const std::vector<std::string> texts = pieceTexts(p, c);
        const double t = c.labelMm;
        const double u = 1.5 * t;
        const Vec2 anchor = p.mapPoint(p.labelAnchor);
        double y = (w - anchor.y) + static_cast<double>(texts.size()) * u * 0.5;
        for (const std::string& value : texts) {
            text(out, "1", anchor.x, y, t, value);
            y -= u;
        }
    }
    group(out, 0, "ENDBLK");
    group(out, 8, "0");
}

// The style name of the file: the model when every piece written has the same one, else the
// marker's name.
std::string styleName(const std::vector<const MarkerPiece*>& order, const std::string& name)
{
    const std::string& first = order.empty() ? name : order.front()->model;
    for (const MarkerPiece* p : order)
        if (p->model != first)
            return name;
    return first.empty() ? name : first;
}

// The texts outside the blocks that garment systems write and read: the unit (readers that go by
// it and not by $INSUNITS take a file without it for inches) and the style name.
void fileTexts(std::string& out, const std::vector<const MarkerPiece*>& order,
               const std::string& name, double w)
{
    const std::string style = asciiText(styleName(order, name));
    double y = w + 40;
    if (!style.empty()) {
        text(out, "1", 0, y, 8, "Style Name: " + style);
        y += 12;
    }
    text(out, "1", 0, y, 8, "Units: METRIC");
}

} // namespace

void polyline(std::string& out, const std::string& layer, bool closed,
              const std::vector<Vec2>& points, double fabricWidth)
{
    polylineHead(out, layer, closed);
    for (const Vec2& p : points)
        vertex(out, layer, p.x, fabricWidth - p.y);
    seqEnd(out, layer);
}

std::string writeAama(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                      const PltContents& c, const std::string& name)
{
    const double w = fabricWidth;
    std::string out;
    header(out);
    tables(out);

    group(out, 0, "SECTION");
    group(out, 2, "BLOCKS");
    const std::vector<const MarkerPiece*> order = cutOrder(pieces);
    for (size_t i = 0; i < order.size(); ++i)
        block(out, *order[i], "P" + std::to_string(i + 1), w, c);
    group(out, 0, "ENDSEC");

    group(out, 0, "SECTION");
    group(out, 2, "ENTITIES");
    for (size_t j = 1; j <= order.size(); ++j) {
        group(out, 0, "INSERT");
        group(out, 8, "0");
        group(out, 2, "P" + std::to_string(j));
        point(out, 10, 0, 0);
    }
    fileTexts(out, order, name, w);
    if (c.frame) {
        const double l = markerLength(pieces);
        polylineHead(out, "RISCO", true);
        // The rectangle's corners in the marker's own y: turned over they are the same set.
        for (const Vec2& corner : {Vec2{0, 0}, Vec2{l, 0}, Vec2{l, w}, Vec2{0, w}})
            vertex(out, "RISCO", corner.x, corner.y);
        seqEnd(out, "RISCO");
        text(out, "RISCO", 0, w + 10, 10,
             asciiText(name) + " - LARGURA " + std::to_string(std::llround(w)) + " MM");
    }
    group(out, 0, "ENDSEC");
    group(out, 0, "EOF");
    return out;
}

} // namespace core::dxf
