/*
 * Pins the starting values of an empty drawing and outline, and checks unit names and factors
 * against a table of known and unknown codes.
 */
#include "io/import/raw_drawing.h"

#include <gtest/gtest.h>

#include <string>

namespace core::dxf {
namespace {

TEST(RawDrawing, DefaultIsAnEmptyDxfDrawingWithoutUnit)
{
    const File f;
    EXPECT_EQ(f.headerUnit, -1);
    EXPECT_EQ(f.formatTag, "DXF");
    EXPECT_EQ(f.fabricWidth, 0.0);
    EXPECT_EQ(f.gradeCount, 0);
    EXPECT_FALSE(f.aama);
    EXPECT_TRUE(f.contours.empty());
    EXPECT_TRUE(f.texts.empty());
    EXPECT_TRUE(f.openLines.empty());
    EXPECT_TRUE(f.problems.empty());
    const Contour c;
    EXPECT_EQ(c.gradeGroup, -1);
    EXPECT_EQ(c.gradeIndex, -1);
    EXPECT_FALSE(c.closed);
}

TEST(RawDrawing, UnitCodesHaveTheirNamesAndFactors)
{
    struct Row
    {
        int code;
        // A std::string, so that EXPECT_EQ compares the text; two const char* would be compared by
        // address.
        std::string name;
        double mm;
    };
    // Code 3 falls in a gap between table rows, while -2, 7 and 14 lie outside them; these four
    // must give "outra" and 0.
    const Row rows[] = {
        {-1, "não informada", 0},
        {0, "sem unidade", 0},
        {1, "polegadas", 25.4},
        {2, "pés", 304.8},
        {3, "outra", 0},
        {4, "mm", 1},
        {5, "cm", 10},
        {6, "metros", 1000},
        {7, "outra", 0},
        {-2, "outra", 0},
        {14, "outra", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(insUnitsName(r.code), r.name);
        EXPECT_EQ(insUnitsToMm(r.code), r.mm);
    }
}

} // namespace
} // namespace core::dxf
