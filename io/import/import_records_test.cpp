/*
 * Checks the unit table and the values that default-constructed options, pieces and results start
 * with, so that a changed default or factor shows up here.
 */
#include "io/import/import_records.h"

#include <gtest/gtest.h>

#include <string>

namespace core::importer {
namespace {

TEST(ImportUnit, NamesAndFactors)
{
    struct Row
    {
        int value;
        std::string name;
        double mm;
    };
    // 7 and -1 match no enumerator and must take the default branches, "auto" and 0, just as Auto
    // does.
    const Row rows[] = {{0, "auto", 0},   {1, "mm", 1},   {2, "cm", 10},  {3, "m", 1000},
                        {4, "pol", 25.4}, {7, "auto", 0}, {-1, "auto", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        // r.name is a std::string, so this compares the characters, not the pointer that unitName
        // returns.
        EXPECT_EQ(unitName(static_cast<ImportUnit>(r.value)), r.name);
        EXPECT_EQ(unitMmFactor(static_cast<ImportUnit>(r.value)), r.mm);
    }
}

TEST(ImportRecords, Defaults)
{
    const ImportResult r;
    EXPECT_EQ(r.mmPerUnit, 1.0);
    EXPECT_FALSE(r.unitAssumed);
    EXPECT_TRUE(r.pieces.empty());
    EXPECT_TRUE(r.report.empty());
    const ImportedPiece p;
    EXPECT_EQ(p.quantity, 1);
    EXPECT_EQ(p.gradeGroup, -1);
}

// The command line, the pattern page and the headless report import with these.
TEST(ImportOptions, DefaultsReadTheGrainVerticalInAnyUnit)
{
    const ImportOptions o;
    EXPECT_EQ(o.grainRule, 0);
    EXPECT_EQ(o.unit, Auto);
    EXPECT_EQ(o.noiseMm, 20.0);
    EXPECT_TRUE(o.flipY);
    EXPECT_TRUE(o.gradeSizeNames.empty());
}

} // namespace
} // namespace core::importer
