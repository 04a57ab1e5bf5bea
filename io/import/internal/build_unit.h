// The unit a build takes the drawing in: the one chosen by hand, else the one the file states
// (its header, or where the header holds none a "Units:" text) when the largest piece comes out
// no longer than 5 m with it, else millimetres, with the report line that says which and why.
//
// Pure functions, any thread.
#pragma once

#include "io/import/import_records.h"
#include "io/import/raw_drawing.h"

#include <string>

namespace core::importer {

struct UnitChoice
{
    double mmPerUnit = 1.0;
    std::string name;
    bool assumed = false; // millimetres taken without the file saying so
    std::string line;     // the report's line
};

// largest: the largest box side of the candidates, in drawing units.
UnitChoice chooseUnit(const dxf::File& drawing, const ImportOptions& options, double largest);

} // namespace core::importer
