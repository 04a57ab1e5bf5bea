// The pen of a plotter file replayed. The file is scanned once, byte by byte; the pen moves in
// millimetres (40 plotter units = 1 mm; scale commands are counted, not applied) and commands the
// reader does not know are skipped. Closed pen paths drawn with a solid line become contours of
// the drawing, labels written with LB its texts, both on the layer "PEN<n>" of the pen that drew
// them, and a pen path that the file breaks off inside its command, the pen still down, is left
// out and named in the drawing's `unfinished`. The open strokes and the closed paths drawn with
// a broken line are handed back for the stages that sort them.
//
// Reentrant: one call per drawing, any thread.
#pragma once

#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::plt {

// What the pen drew besides the drawing's contours and texts, and what the scan met.
struct PenPlot
{
    // The open pen paths, in the order they were drawn.
    std::vector<dxf::Contour> openStrokes;
    // Closed paths drawn with a broken line, each ending on its first point: lines, never
    // outlines; they join the open lines once the outlines are sorted.
    std::vector<dxf::Contour> brokenRings;
    int peErrors = 0;      // encoded polylines (PE) that could not be read
    int scaleCommands = 0; // SC commands that set a scale
    bool hpgl2 = false;    // HP-GL/2 commands or escape sequences were met
    // Nothing was drawn or written after the last code that ends a plot (SP0 or SP, PG, IN,
    // NR, a printer reset or the end of a job).
    bool ended = false;
};

// Replays the pen of the file's bytes into `drawing`.
PenPlot replayPen(const std::string& text, dxf::File& drawing);

} // namespace core::plt
