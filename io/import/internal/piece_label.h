// The label of a piece: its name, size, style and quantity as the texts that belong to it read,
// and the size and name it takes where the texts give none.
//
// Not thread-safe where a lookup is passed (see drawing_index.h).
#pragma once

#include "io/import/internal/build_candidates.h"
#include "io/import/internal/drawing_index.h"
#include "io/import/piece_texts.h"
#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::importer {

// Name, size, style and quantity read from the texts that belong to the candidate: those of
// its block, or outside blocks those near it.
HeaderInfo readLabel(const std::vector<dxf::Text>& drawingTexts, DrawingLookups& lookups,
                     const PieceCandidate& cand, Scale scale);

// The size of a piece whose texts name none: from its block name, its place in a
// detected grade, its layer or the file name, the first that gives one; may be empty.
std::string fallbackSize(const dxf::Contour& source, const std::string& baseName,
                         const std::vector<std::string>& gradeSizeNames);

// The name of a piece whose texts name none: its grade group's number, else the file
// name and the piece's number.
std::string fallbackName(int gradeGroup, const std::string& baseName, int n);

} // namespace core::importer
