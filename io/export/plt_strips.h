// Paper strips and the plot information block: how a fabric wider than the plotter's paper is
// cut into strips that overlap at the splices, where the information block really goes, how
// large its letters are and how much room it takes, and how each strip is shifted to make that
// room. Pure geometry on PltOptions; the HP-GL writer turns it into plotter text.
//
// Millimetres. Strips run across the fabric width (y), in order from y = 0; lengths along the
// marker are x.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "io/export/output_options.h"

namespace core::plt {

struct StripPlan
{
    std::vector<std::pair<double, double>> strips; // (start, end) across the width
    double usable = 0;  // paper - 2 x margin (at least 1) with a paper, else the fabric width
    bool single = true; // the marker goes out as one strip
    double overlap = 0; // how far neighbouring strips really overlap (the option, clamped)
};

// The block as laid out.
struct InfoBlock
{
    std::vector<std::string> lines; // cleaned lines, plotter ASCII
    double textMm = 8;              // letter height
    double lineSpacing = 12.8;      // distance between two lines
    double charWidth = 7.2;         // width of one character
    size_t maxChars = 0;            // bytes of the longest line
    int columns = 1;
    int rows = 0; // lines per column
    // Room the block takes: along the marker length for places 0 and 1, across the width for
    // places 2 and 3.
    double extent = 0;
};

// Where one strip lies on the plot.
struct StripFrame
{
    double xOffset = 0;    // where the strip's marker x = 0 lies on the plot
    double extraEnd = 0;   // extra length after the marker end (block at the end)
    double extraWidth = 0; // extra width outside the fabric (block above or below)
    PltOptions options;    // margin raised for the strip that carries a block below the fabric
    bool hasInfo = false;  // the strip carries the information block
};

// One strip (0, W) without a paper limit or when the usable paper holds the whole width;
// otherwise n equal strips of width ((n - 1) ov + W) / n overlapping by ov, the overlap option
// clamped to 0..usable / 2, the last one ending at W.
StripPlan planStrips(double fabricWidth, const PltOptions& o);

// The place (0 to 3) where the block really goes: places 2 and 3 move to 1 (the end of the
// marker) when the block does not fit on the paper beside their strip. An unknown place counts
// as 1.
int infoPlace(double fabricWidth, const PltOptions& o);

// The block of o.infoLines laid out for `place` on a strip `available` mm wide beside a marker
// `markerLength` long. Lines are cleaned (superscripts, degree and ordinal signs to letters,
// labelText, trailing spaces cut, empty lines dropped); without lines the defaults come back.
InfoBlock layoutInfo(const PltOptions& o, int place, double available, double markerLength);

// The frame of strip j. `block` receives the laid-out block when this strip carries it (the
// first strip for places 0 and 2, the last for 1 and 3), and an empty block otherwise.
StripFrame stripFrame(const StripPlan& plan, size_t j, double baseOffset, double markerLength,
                      const PltOptions& o, int place, InfoBlock& block);

} // namespace core::plt
