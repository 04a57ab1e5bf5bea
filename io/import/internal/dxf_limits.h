// The DXF reader's limits, adjustable so that tests and fuzzing can show with a small file what a
// large one would do.
#pragma once

#include "io/import/dxf_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace core::dxf {

struct ReadLimits
{
    // Entities processed, block contents counted at each expansion.
    std::uint64_t entities = kMaxProcessedEntities;
    // Entities kept from all BLOCKS sections together (the ENTITIES list needs no bound of its
    // own: nothing after the processing limit is looked at).
    std::size_t blockEntities = 4000000;
    // Bytes of points, texts, layer and block names the drawing may receive: 16 million points.
    // Open strokes are held twice while they are chained, so a read stays well below a gigabyte.
    std::size_t outputBytes = std::size_t{256} << 20;
    // Bytes of entity groups that repeated INSERT expansions may read beyond twice the file size.
    std::size_t extraScanBytes = std::size_t{256} << 20;
};

[[nodiscard]] bool readText(const std::string& text, File& drawing, std::string& error,
                            const ReadLimits& limits);

} // namespace core::dxf
