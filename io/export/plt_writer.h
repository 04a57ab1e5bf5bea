// HP-GL and HP-GL/2 plot files of a marker: piece outlines, internal lines and grain arrows,
// labels in the plotter's own font fitted inside their pieces (the marker canvas's rule, every
// line kept), the marker rectangle and, when the fabric is wider than
// the paper, the marker cut into overlapping paper strips with numbered splice marks, a banner
// per strip and the optional information block.
//
// Input pieces are placed on the marker (millimetres, x along the length from 0, y across the
// fabric width from 0); the caller passes those whose box lies between y = -0.01 and the width
// + 0.01. The plot has 40 units per millimetre: a marker point (x, y) of the strip that ends at
// y = end is written X = llround((xOffset + x) scaleX 40), Y = llround((end - y + margin)
// scaleY 40), so the paper's Y runs from the strip's far edge towards its near edge. Numbers are
// plain ASCII whatever the locale. The writers keep no state and may run on any thread.
// Internal lines are cut to their piece's outline, as the screen shows them; a seam line (kind
// Seam) is drawn dashed ("LT2,1;" in HP-GL, "LT2,4,1;" in HP-GL/2) and followed by "LT;", the
// only line types the plot sets.
#pragma once

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "io/export/output_options.h"
#include "marker/piece/marker_piece.h"

namespace core::plt {

// The whole plot in one file: every strip, one after another along the roll.
std::string markerText(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                       const PltOptions& o = {});

// Stores markerText as raw bytes at `path`, through a temporary file, so a failure leaves the
// previous file. On failure false, with "Não foi possível criar o arquivo." when the file
// cannot be created and "Não foi possível gravar o arquivo." when writing it fails.
[[nodiscard]] bool writeMarker(const std::wstring& path, const std::vector<MarkerPiece>& pieces,
                               double fabricWidth, std::string& error, const PltOptions& o = {});

// One complete plot per strip, each with its own header and trailer.
std::vector<std::string> stripTexts(const std::vector<MarkerPiece>& pieces, double fabricWidth,
                                    const PltOptions& o = {});

// Stores each text of stripTexts in its own file and appends each path written to `written`
// (cleared first). With two or more strips file j (from 1) is named from `path`: the same
// folder, the file name's stem, "_faixa" and j, then its extension (risco.plt gives
// risco_faixa1.plt, risco_faixa2.plt, ...); with one strip it is `path` itself. On failure
// false, with "Não foi possível criar <name>." or "Não foi possível gravar <name>." (the
// file's name without folder); the files written before stay, and stay in `written`.
[[nodiscard]] bool writeStrips(const std::wstring& path, const std::vector<MarkerPiece>& pieces,
                               double fabricWidth, std::string& error,
                               std::vector<std::wstring>& written, const PltOptions& o = {});

// The parts of an open polyline whose y lies within a..b, each of at least two points: a part
// ends where the line leaves the band and a new one starts where it comes back.
std::vector<std::vector<Vec2>> clipToBand(const std::vector<Vec2>& points, double a, double b);

// The label lines of one piece for contents c: the fields c leaves out blanked, fitted to the
// piece for letters c.labelMm high (MarkerPiece::fitLabelLines), lines that are empty or only
// spaces removed.
std::vector<std::string> labelLines(const MarkerPiece& piece, const PltContents& c);

// Building blocks of the plot text; each appends to `out`.

// One strip being written: its options (scales, margin), where its marker x = 0 lies on the
// plot, and the y where the strip ends.
struct PlotContext
{
    const PltOptions& options;
    double xOffset = 0;
    double stripEnd = 0;
};

// "PU" first point ";PD" the others separated by "," and ";\n"; nothing below two points.
void polyline(std::string& out, const PlotContext& ctx, const std::vector<Vec2>& points);
// "PU" point ";LB" labelText(text), ETX and "\n": a label starting at the point.
void label(std::string& out, const PlotContext& ctx, Vec2 point, const std::string& text);
// "SI" 0.06 h "," 0.1 h ";\n" with three decimals: letters h millimetres high.
void charSize(std::string& out, double h);
// The HP-GL ("IN;SP1;DI1,0;\n") or HP-GL/2 (ESC "%-1BBPIN;PS" length "," width
// ";SP1;PW0.35,1;DI1,0;\n") header for a plot of the given size in mm, then the label size
// when labels are on.
void header(std::string& out, const PltOptions& o, double length, double width);

} // namespace core::plt
