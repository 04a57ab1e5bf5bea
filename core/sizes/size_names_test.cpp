/*
 * Checks the size and name helpers with tables of inputs and expected results, many of them at the
 * edges of a rule. Most loops open a SCOPED_TRACE, so a failure names its case. The size order is
 * tested through sortedSizeNames() as well as through sizeLess() directly, and naturalLess() has a
 * test of its own at the end.
 */
#include "core/sizes/size_names.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace core::importer {
namespace {

// Sorts through a map, as callers do. Duplicates collapse and the keys arrive in byte order, so
// the order within a case's input has no influence.
std::vector<std::string> sorted(const std::vector<std::string>& names)
{
    std::map<std::string, int> m;
    for (const std::string& n : names)
        m[n] = 1;
    return sortedSizeNames(m);
}

TEST(SizeNames, LadderHoldsTwentyThreeNamesInGarmentOrder)
{
    const std::vector<std::string>& ladder = sizeLadder();
    ASSERT_EQ(ladder.size(), 23u);
    EXPECT_EQ(ladder[0], "RN");
    EXPECT_EQ(ladder[3], "M");
    EXPECT_EQ(ladder[10], "EXG");
    EXPECT_EQ(ladder[16], "XS");
    EXPECT_EQ(ladder[22], "UN");
    // Comparing addresses shows that both calls return the same vector, not equal copies.
    EXPECT_EQ(&ladder, &sizeLadder()); // built once
}

TEST(SizeNames, SortedInGarmentOrder)
{
    struct Case
    {
        std::vector<std::string> in, out;
    };
    // "M" precedes "S" and "L" because it stands at ladder position 3, ahead of the English
    // series. "100" follows "36" as text, not as a larger number: three digits are no short
    // number. "m" and " M" are not normalized here, so they sort among the texts.
    const std::vector<Case> cases{
        {{"G", "M", "P"}, {"P", "M", "G"}},
        {{"GG", "PP", "XG", "RN"}, {"RN", "PP", "GG", "XG"}},
        {{"40", "36", "38"}, {"36", "38", "40"}},
        {{"10", "P", "8"}, {"P", "8", "10"}},
        {{"S", "M", "L"}, {"M", "S", "L"}},
        {{"XL", "G1"}, {"G1", "XL"}},
        {{"100", "36", "P"}, {"P", "36", "100"}},
        {{"5", "05"}, {"05", "5"}},
        {{"", "ZZ", "M", "7"}, {"M", "7", "ZZ", ""}},
        {{"m", " M", "M", "AB", "A"}, {"M", " M", "A", "AB", "m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(sorted(c.in), c.out);
    }
}

TEST(SizeNames, OrderIsStrictAndTotalOnDistinctNames)
{
    // Holds pairs of equal value, "05" with "5" and "0" with "00", which only the byte-order
    // fallback can separate, and a non-ASCII name for the unsigned comparison.
    const std::vector<std::string> names{"",    "M",  "m",   " M", "05",  "5",   "99",
                                         "100", "P",  "G1",  "XL", "UN",  "abc", "\xc3\x87",
                                         "0",   "00", "999", "S",  "EXG", "G5"};
    for (const std::string& a : names) {
        EXPECT_FALSE(sizeLess(a, a)) << a;
        for (const std::string& b : names) {
            if (a != b) {
                // Exactly one direction may hold: both would be a contradiction, and neither would
                // make two distinct names a tie.
                EXPECT_NE(sizeLess(a, b), sizeLess(b, a)) << a << " / " << b;
            }
        }
    }
}

TEST(SizeNames, ClassifiesTheNameAsWritten)
{
    struct Case
    {
        std::string name;
        int kind, value;
    };
    // RN at 0 and UN at 22 pin both ends of the ladder. "m" and " M" are kind 2 because
    // classifySize() neither folds nor trims.
    const std::vector<Case> cases{
        {"", 3, 0},   {"7", 1, 7},   {"05", 1, 5},  {"RN", 0, 0}, {"UN", 0, 22}, {"m", 2, 0},
        {" M", 2, 0}, {"123", 2, 0}, {"G1", 0, 11}, {"P", 0, 2},  {"1A", 2, 0},  {"36/38", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SizeClass k = classifySize(c.name);
        EXPECT_EQ(k.kind, c.kind);
        EXPECT_EQ(k.value, c.value);
    }
}

TEST(SizeNames, CanonicalSizeAndSuffix)
{
    struct Case
    {
        std::string text, canonical;
    };
    // Dots go only from the front, so "GG." is no size, and '=' is not trimmed at all, so "=M"
    // fails too. The bytes C3 BA fold to 'U', which makes "UN".
    const std::vector<Case> canonical{
        {" m ", "M"},
        {"-GG", "GG"},
        {":05", "05"},
        {"GG.", ""},
        {"123", ""},
        {"\xc3\xba"
         "n",
         "UN"},
        {"36/38", ""},
        {"", ""},
        {"\t:.- ", ""},
        {"TAM M", ""},
        {"g1\t", "G1"},
        {"=M", ""},
    };
    for (const Case& c : canonical) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(canonicalSize(c.text), c.canonical);
    }
    // "A-B_XX" is cut at the underscore, the later separator, and "XX" is not on the ladder. "_"
    // and "FRENTE_" have nothing after the separator.
    const std::vector<Case> suffix{
        {"FRENTE_M", "M"}, {"GOLA-38", "38"}, {"MANGA 2", "2"}, {"FRENTE", ""},
        {"FRENTE_", ""},   {"A-B_XX", ""},    {"A_M-g", "G"},   {"_", ""},
    };
    for (const Case& c : suffix) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(sizeFromSuffix(c.text), c.canonical);
    }
}

TEST(SizeNames, RankPutsNumbersFirstThenTheRankTable)
{
    // Eight digits still rank by value and nine do not. EXG, G5, XL and U are ladder names outside
    // the rank table, so they rank 2000 like unknown text; G4 is the table's last entry, 1000 +
    // 13.
    const std::vector<std::pair<std::string, double>> cases{
        {"36", 36},  {"100", 100}, {"12345678", 12345678}, {"123456789", 2000}, {"RN", 1000},
        {"P", 1002}, {"G4", 1013}, {"EXG", 2000},          {"G5", 2000},        {"XL", 2000},
        {"U", 2000}, {"", 2000},
    };
    for (const auto& [name, rank] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sizeRank(name), rank);
    }
}

TEST(SizeNames, ParseClampedInt)
{
    struct Case
    {
        std::string text;
        int lo, hi, value;
    };
    // 250 is clamped to 99, and 0 is raised to 1. The eleven nines stop at the reading cap of
    // 1000000000, which lies below that case's upper bound. '-' is not skipped, so "-5" has no
    // leading digit and gives the lower bound.
    const std::vector<Case> cases{
        {": 250", 1, 99, 99},
        {"0", 1, 99, 1},
        {"99999999999", 0, 2000000000, 1000000000},
        {"= 07 pecas", 0, 100, 7},
        {"-5", 0, 100, 0},
        {"x5", 3, 100, 3},
        {"", 2, 9, 2},
        {" :=", 2, 9, 2},
        {"12ab", 0, 100, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseClampedInt(c.text, c.lo, c.hi), c.value);
    }
}

TEST(SizeNames, FoldUpperAndTrim)
{
    // The first literal is split because the 'a' after \xa7 would be read as one more hex digit.
    // The signs C3 97 and C3 B7 give one '?' each, a C2 pair is copied unchanged, and so is a lone
    // C3 at the end.
    const std::vector<std::pair<std::string, std::string>> fold{
        {"pe\xc3\xa7"
         "a",
         "PECA"},
        {"refer\xc3\xaancia", "REFERENCIA"},
        {"\xc3\x87\xc3\xa7", "CC"},
        {"\xc3\xb1", "?"},
        {"\xc3\x97\xc3\xb7", "??"},
        {"n\xc2\xba", "N\xc2\xba"},
        {"abc\xc3", "ABC\xc3"},
        {"a1-z", "A1-Z"},
    };
    for (const auto& [in, out] : fold) {
        SCOPED_TRACE(in);
        EXPECT_EQ(foldUpper(in), out);
    }
    // ':' is dropped at the front only, and "=M:" keeps even its first character, since '=' is not
    // in the set.
    const std::vector<std::pair<std::string, std::string>> trim{
        {" \t:.-M \t", "M"}, {"=M:", "=M:"}, {"GG.", "GG."}, {".-:", ""}, {"", ""}, {"a b", "a b"},
    };
    for (const auto& [in, out] : trim) {
        SCOPED_TRACE(in);
        EXPECT_EQ(trimToken(in), out);
    }
}

TEST(NaturalOrder, NumbersByValue)
{
    // Each name comes before the next.
    const std::vector<std::string> ordered{
        "", "#1", "#2", "#07", "#7", "#10", "#100", "GEMINI #1", "GEMINI #1a", "GEMINI #2",
        "GEMINI #10", "GEMINI #101", "GEMINI #160", "MANGA", "MANGA 2", "MANGA10",
    };
    // Neighbours are tested both ways. "#07" precedes "#7" by the byte fallback, and "MANGA 2"
    // precedes "MANGA10" because a space is a lower byte than '1' and only one side is a digit
    // there.
    for (size_t k = 0; k + 1 < ordered.size(); ++k) {
        SCOPED_TRACE(ordered[k] + " < " + ordered[k + 1]);
        EXPECT_TRUE(core::naturalLess(ordered[k], ordered[k + 1]));
        EXPECT_FALSE(core::naturalLess(ordered[k + 1], ordered[k]));
    }
    // A name is never less than itself, as sorted containers require.
    EXPECT_FALSE(core::naturalLess("#7", "#7"));
    // Long runs of digits are compared digit by digit, never through an integer.
    EXPECT_TRUE(core::naturalLess("P 99999999999999999999", "P 100000000000000000000"));
}

} // namespace
} // namespace core::importer
