// The sample size of an AAMA/ASTM file. Such files hold one block per piece and size, and only
// the sample size's block carries some of a piece's texts (its quantity, sometimes its style):
// those hold for every size of the piece that lacks its own. The file names its sample size in
// a "Sample Size: 50" text outside the blocks.
//
// Pure functions, any thread.
#pragma once

#include "io/import/import_records.h"
#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::importer {

// The size named by a "Sample Size:" text outside the blocks, canonical where it can be (the
// form piece sizes take); empty when the file names none.
std::string sampleSize(const dxf::File& drawing);

// Which of a piece's texts its own block carried.
struct OwnTexts
{
    bool block = false;    // the piece is an AAMA piece block
    bool quantity = false; // a quantity was read from its texts
    bool style = false;    // a style was read from its texts
};

// How many pieces took a text of another size of theirs.
struct CarriedTexts
{
    int quantity = 0;
    int style = 0;
};

// For every name among the block pieces, and for quantity and style apart: the sizes that lack
// the text take it from the sample size's piece when that carries it, or, when the file names no
// sample size or that size lacks it too, from the sizes that carry it when they all agree.
// `own` runs beside `pieces`.
CarriedTexts carrySampleTexts(std::vector<ImportedPiece>& pieces, const std::vector<OwnTexts>& own,
                              const std::string& sample);

} // namespace core::importer
