// The closing lines of the piece builder's report: pieces and contours, sizes, grain, grade,
// sizes deduced by area, copies, frames, noise, internal lines and what the reader left, each
// under its condition and in this fixed order.
#pragma once

#include "io/import/import_records.h"
#include "io/import/internal/notch_points.h"
#include "io/import/raw_drawing.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace core::importer {

// Mirror lines of AAMA pieces that were not used, counted by piece name and size.
struct MirrorLinesLeft
{
    int count = 0;
    std::map<std::string, std::map<std::string, int>> byPiece;

    void add(const std::string& name, const std::string& size, int lines)
    {
        if (lines <= 0)
            return;
        count += lines;
        byPiece[name][size] += lines;
    }
};

// The counters a build keeps for its report.
struct BuildTally
{
    int frames = 0;  // closed contours ignored as marker frames
    int copies = 0;  // pieces merged as copies
    int n = 0;       // running piece number, for unnamed pieces
    // Half pieces of AAMA files opened about their mirror line, and the names among them.
    int opened = 0;
    std::set<std::string> openedNames;
    // Quarter pieces opened about their two mirror lines, and their names.
    int quartered = 0;
    std::set<std::string> quarteredNames;
    MirrorLinesLeft mirrorsOff;      // not on the boundary of their piece as the file gives it
    MirrorLinesLeft mirrorsCrossing; // on it, but not square to the line the piece was opened on
    int boundaryCopies = 0;          // layer-84 copies of a boundary, not taken as lines
    int lineCopies = 0;              // layer-85 copies of drawn lines, not taken twice
    // Texts of the sample size taken by the piece's other sizes.
    std::string sampleSize;
    int carriedQuantities = 0;
    int carriedStyles = 0;
    std::set<std::string> uncutNames; // pieces whose file quantity is 0
    // Pieces whose texts give the ASTM "n,m" quantity, and of them those with mirrored copies:
    // name -> (n, m) as the first of its sizes to say it reads.
    bool copiesAndMirroredRead = false;
    std::map<std::string, std::pair<int, int>> pairedNames;
    int stackedSizes = 0; // outlines lying inside a like one outside blocks: sizes of a nest
    // How the garments and the sides of plotted copies were read, after the copies line.
    std::vector<std::string> copyLines;
    // A plot's closed lines that no piece took: under the size of a line (lettering), and the
    // others, which lie in no piece.
    int smallRings = 0;
    int strayRings = 0;
    // The notch points (layer 4) the pieces took as notches and those they did not.
    NotchPoints::Tally notchPoints;
};

// The lines that say a file was cut short, after the reader's remarks: the outlines it leaves
// unfinished (left out) and the end code it lacks.
void appendDamageLines(std::vector<std::string>& out, const dxf::File& drawing);

// Appends the closing lines to result.report, from the built pieces, the drawing, the options,
// the tally, the number of pieces sized by area and the largest box side of the candidates (in
// drawing units).
void appendSummary(ImportResult& result, const dxf::File& drawing, const ImportOptions& options,
                   const BuildTally& tally, int deduced, double largest);

} // namespace core::importer
