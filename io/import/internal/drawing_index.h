// The lookups of the piece builder, prepared once per build: for each piece it needs the open
// lines, grain lines, texts and other candidates near it, and walking all of them for every
// piece made a build quadratic (a plotted marker of 8000 pieces took seconds). Ids are kept in
// uniform grids by box; a lookup gives the ids that may lie near, in ascending order, so that
// every caller tests its candidates in the drawing's order exactly as a walk over all of them
// would, and the result does not depend on the index.
//
// Each index has a reference mode in which every lookup gives every id: the walk over all of
// them that the grids stand in for, kept to compare both on random drawings.
//
// Millimetres. Not thread-safe (a lookup writes the grid's visit stamps); one build owns its own.
#pragma once

#include "core/geometry/geom.h"
#include "core/geometry/spatial_grid.h"
#include "io/import/import_records.h"
#include "io/import/raw_drawing.h"

#include <map>
#include <string>
#include <vector>

namespace core::importer {

class BoxIndex
{
  public:
    // cell: edge of a grid cell (mm, at least 1e-3); reference: every lookup gives every id.
    BoxIndex(double cell, bool reference);

    // Registers an id (ids are added in ascending order) under its box.
    void add(int id, const geom::Bounds& box);
    // The ids that may lie near the box, ascending and each once: every id whose box meets it,
    // and every id added with a box that is not finite. Every id when the box itself is not
    // finite, or in the reference mode. Valid until the next call.
    const std::vector<int>& near(const geom::Bounds& box);

  private:
    geom::SpatialGrid grid_;
    bool reference_;
    std::vector<int> all_;      // every id, ascending
    std::vector<int> unplaced_; // ids whose box is not finite, ascending
    std::vector<int> found_;
};

// The parts of a drawing that pieces look up, in millimetres (scaled, y negated when flipY).
struct DrawingLookups
{
    DrawingLookups(const dxf::File& drawing, double mmPerUnit, bool flipY, double cell,
                   bool reference);

    // Open lines outside blocks that are not grain lines (two points or more), scaled, by the
    // index of the line in the drawing (empty for the others), and their index by box.
    std::vector<std::vector<Vec2>> loose;
    BoxIndex looseIndex;
    // By the same index: a piece took the loose line (set by the build).
    std::vector<char> looseUsed;
    // Lines on a grain layer (FIO, GRAIN), by the midpoint of their ends, scaled.
    std::vector<Vec2> grainMidpoint;
    BoxIndex grainIndex;
    // The first layer-7 line of each block path: the AAMA grain line.
    std::map<std::string, int> blockGrain;
    // Texts of each block path, ascending; texts outside blocks by their scaled position.
    std::map<std::string, std::vector<int>> blockTexts;
    BoxIndex looseTexts;
};

// The edge of the lookup grids' cells for candidates of these boxes: their median larger side,
// so that a piece covers a few cells whatever the drawing's scale (at least 1 mm).
double lookupCell(const std::vector<geom::Bounds>& boxes);

// buildPieces with every lookup walking all lines, texts and candidates: the reference the
// indexed build is compared with.
ImportResult buildPiecesWalkingAll(const dxf::File& drawing, const std::string& baseName,
                                   const ImportOptions& options);

} // namespace core::importer
