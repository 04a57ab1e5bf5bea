/*
 * Looks up names and millimetre factors of $INSUNITS codes in one table, so both come from the
 * same row, and reports a drawing as cut short when it lacks its end code or holds an unfinished
 * item.
 */
#include "io/import/raw_drawing.h"

namespace core::dxf {

namespace {

struct UnitRow
{
    int code;
    const char* name;
    // 0.0 means no factor, the same answer an unknown code gets, so it must not be used as a
    // scale.
    double mm;
};

// The $INSUNITS codes this program knows; every other code is "outra" without a factor.
constexpr UnitRow kUnits[] = {
    {-1, "não informada", 0.0}, {0, "sem unidade", 0.0}, {1, "polegadas", 25.4},
    {2, "pés", 304.8},          {4, "mm", 1.0},          {5, "cm", 10.0},
    {6, "metros", 1000.0},
};

const UnitRow* findUnit(int code)
{
    for (const UnitRow& row : kUnits)
        if (row.code == code)
            return &row;
    return nullptr;
}

} // namespace

const char* insUnitsName(int code)
{
    const UnitRow* row = findUnit(code);
    return row ? row->name : "outra";
}

bool damaged(const File& drawing)
{
    return !drawing.missingEnd.empty() || !drawing.unfinished.empty();
}

double insUnitsToMm(int code)
{
    const UnitRow* row = findUnit(code);
    return row ? row->mm : 0.0;
}

} // namespace core::dxf
