/*
 * Pins down the word tables and string operations behind label recognition, with no drawing or
 * stroke involved. Most tests run a table of inputs and expected results through one static
 * function of StrokeOcr and print the input when a row fails. The expected values depend on the
 * contents and order of the tables, so a new phrase can change the counts and positions in the
 * first test as well as corrections further down.
 */
#include "io/import/stroke_ocr.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// The indices mark the seams: the last fixed word, the first word taken from a phrase, the two new
// words of PE DE GOLA, and the end.
TEST(StrokeOcrVocabulary, Tables)
{
    EXPECT_EQ(StrokeOcr::phraseTable().size(), 77u);
    const std::vector<std::string>& v = StrokeOcr::labelVocabulary();
    // ASSERT ends the test on a wrong size, before v[84] could read past the end.
    ASSERT_EQ(v.size(), 85u);
    EXPECT_EQ(v[0], "REVEL");
    EXPECT_EQ(v[20], "COSTAS");
    EXPECT_EQ(v[21], "TRASEIRO");
    EXPECT_EQ(v[27], "PE");
    EXPECT_EQ(v[28], "DE");
    EXPECT_EQ(v[84], "BODY");
}

// Refusals come from different rules: 1000 is too long, xg has the wrong case and "M " a trailing
// blank.
TEST(StrokeOcrVocabulary, SizeToken)
{
    const struct
    {
        std::string token, size;
    } rows[] = {{"38", "38"},   {"1000", ""}, {"XGG", "XGG"}, {"xg", ""}, {"", ""},
                {"007", "007"}, {"UN", "UN"}, {"G6", ""},     {"M ", ""}, {"TAM", ""}};
    for (const auto& r : rows)
        EXPECT_EQ(StrokeOcr::sizeToken(r.token), r.size) << r.token;
}

// An empty string is tried on either side, since the two cases take different paths through the
// rows.
TEST(StrokeOcrVocabulary, EditDistance)
{
    const struct
    {
        std::string a, b;
        int d;
    } rows[] = {{"", "ABC", 3},        {"GOLA", "GALO", 2}, {"FRENTE", "FRENTE", 0},
                {"PUNH0", "PUNHO", 1}, {"ABC", "", 3},      {"CAPUZ", "CAPU", 1}};
    for (const auto& r : rows)
        EXPECT_EQ(StrokeOcr::editDistance(r.a, r.b), r.d) << r.a << " " << r.b;
}

// Rows near the tolerance limits matter most here: GOIA and FRENTF are both one edit off, and
// their length alone decides.
TEST(StrokeOcrVocabulary, NormalizeLabel)
{
    const struct
    {
        std::string name, normal;
    } rows[] = {
        {"FRENTF", "FRENTE"},                 // tolerance 1 at 6 bytes
        {"PUNH0", "PUNHO"},                   // a zero for an O
        {"MANGA CURTAA", "MANGA CURTA"},      // tolerance 2 at 12 bytes
        {"BOLS0 FRENTE", "BOLSO FRENTE"},     // through the phrase table
        {"FRENTE TAM", ""},                   // no phrase close, TAM not in the vocabulary
        {"XYZ", ""},                          // no space, no phrase
        {"GOLA", "GOLA"},                     // four bytes: exact only
        {"GOIA", ""},                         // four bytes, one off
        {"ZIPEP INTERN0", "ZIPER INTERNO"},   // word by word
        {"FRENTE DIREITO", "FRENTE DIREITA"}, // the phrase is one edit away
        {"REVEL BT", ""},                     // words already right: nothing replaced
    };
    for (const auto& r : rows)
        EXPECT_EQ(StrokeOcr::normalizeLabel(r.name), r.normal) << r.name;
}

// The cases vary count and distance separately, so that a failure shows which condition broke. The
// last one also has an empty name, which must keep its place.
TEST(StrokeOcrVocabulary, HarmonizeNames)
{
    using Names = std::vector<std::string>;
    const struct
    {
        const char* what;
        Names names, harmonised;
    } rows[] = {
        {"a digit for a letter in a rare name",
         {"FRENTE", "FRENTE", "FRENT3", "FRENTE", "FRENTE", "FRENTE"},
         {"FRENTE", "FRENTE", "FRENTE", "FRENTE", "FRENTE", "FRENTE"}},
        {"no name frequent enough", {"FRENTE", "FRENTE", "FRENT3"}, {"FRENTE", "FRENTE", "FRENT3"}},
        {"frequent but not twice as often",
         {"MANGA", "MANGA", "MANGA", "MANGO", "MANGO"},
         {"MANGA", "MANGA", "MANGA", "MANGO", "MANGO"}},
        {"too far apart", {"GOLA", "GOLA", "GOLA", "BOLSO"}, {"GOLA", "GOLA", "GOLA", "BOLSO"}},
        {"the more frequent of two equally close",
         {"PALA", "PALA", "PALA", "PALA", "PELA", "PELA", "PELA", "PELA", "PELA", "POLA", "",
          "POLA"},
         {"PALA", "PALA", "PALA", "PALA", "PELA", "PELA", "PELA", "PELA", "PELA", "PELA", "",
          "PELA"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The rows are const and harmonizeNames works in place, hence the copy.
        Names names = r.names;
        StrokeOcr::harmonizeNames(names);
        EXPECT_EQ(names, r.harmonised);
    }
    EXPECT_EQ(StrokeOcr::foldDigits("0123456789A"), "OIZJ4SG7B9A");
}

} // namespace
} // namespace core
