#include "io/import/piece_texts.h"

#include "io/import/piece_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core::importer {
namespace {

TEST(PieceTexts, HeaderFields)
{
    struct Row
    {
        std::vector<std::string> texts;
        std::string name, size, style;
        int quantity;
        bool quantityRead = false;
    };
    const Row rows[] = {
        {{"Piece Name: Frente", "Size: M", "Quantity: 2", "Style Name: Camisa"},
         "Frente",
         "M",
         "Camisa",
         2,
         true},
        {{"TAMANHO: 38/40", "NOME: Bolso"}, "Bolso", "38/40", "", 1},
        {{"SIZE= M"}, "", "M", "", 1},
        // A piece the style does not cut says so with 0; no number leaves the quantity 1.
        {{"QTDE: 0"}, "", "", "", 0, true},
        {{"QTDE: 150"}, "", "", "", 99, true},
        {{"QTDE: muitas"}, "", "", "", 1},
        // A two-word keyword without colon: the value is what follows the whole keyword.
        {{"NOME DA PECA FRENTE"}, "FRENTE", "", "", 1},
        {{"Nome da Peça Frente Única"}, "Frente Única", "", "", 1},
        {{"PIECE NAME X"}, "X", "", "", 1},
        {{"NOME DA PECA: FRENTE"}, "FRENTE", "", "", 1},
        {{"COSTAS TAM GG"}, "COSTAS", "GG", "", 1},
        // A plotted label of this system on one line: name, size, model and copy number two
        // spaces apart; the size is the field after the keyword.
        {{"PUNHO  TAM G  CAMISA  1/4"}, "PUNHO", "G", "", 1},
        {{"REGULAR TEESL BK  TAM 50  1/2"}, "REGULAR TEESL BK", "50", "", 1},
        {{"GOLA", "TAM 38/40  CAMISA  2/2"}, "GOLA", "38/40", "", 1},
        {{"COSTAS", "GG"}, "COSTAS", "GG", "", 1},
        {{"M", "G"}, "G", "M", "", 1},
        {{"CATEGORY: Top", "SAMPLE SIZE: M", "Manga"}, "Manga", "", "", 1},
        {{"GOLA", "x2"}, "GOLA", "", "", 2, true},
        {{"2X", "PUNHO"}, "PUNHO", "", "", 2, true},
        {{"Bolso M"}, "Bolso", "M", "", 1},
        {{"REFERENCIA: 1020", "REF: 7"}, "", "", "7", 1},
        {{"Frente · Size: P"}, "Frente", "P", "", 1},
        // Accented letters before the marker do not move the break.
        {{"MANGÃO TAM P"}, "MANGÃO", "P", "", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.texts.front());
        const HeaderInfo h = parseHeaderText(r.texts);
        EXPECT_EQ(h.name, r.name);
        EXPECT_EQ(h.size, r.size);
        EXPECT_EQ(h.style, r.style);
        EXPECT_EQ(h.quantity, r.quantity);
        EXPECT_EQ(h.quantityRead, r.quantityRead);
        EXPECT_EQ(h.styleRead, !r.style.empty());
    }
}

TEST(PieceTexts, QuantityOfCopiesAndMirroredCopies)
{
    // The ASTM dialect writes the copies and the mirrored copies of a garment: "n,m" is n + m
    // pieces, m of them mirrored. A single number says nothing of sides.
    const struct
    {
        const char* text;
        int quantity;
        int mirrored;
    } rows[] = {
        {"Quantity: 1,1", 2, 1}, {"Quantity: 1,0", 1, 0},     {"Quantity: 0,0", 0, 0},
        {"Quantity: 2,2", 4, 2}, {"Quantity: 2, 1", 3, 1},    {"QTDE: 0,3", 3, 3},
        {"Quantity: 2", 2, -1},  {"Quantity: 60,60", 99, 60}, {"Quantity: 1,x", 1, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        const HeaderInfo h = parseHeaderText({"Piece Name: MANGA", r.text});
        EXPECT_EQ(h.quantity, r.quantity);
        EXPECT_EQ(h.mirrored, r.mirrored);
        EXPECT_TRUE(h.quantityRead);
    }
}

TEST(PieceTexts, LinesBreakBeforeMarkersAfterAWordOnly)
{
    EXPECT_EQ(splitTextLines({"FRENTE TAM M"}), (std::vector<std::string>{"FRENTE", "TAM M"}));
    EXPECT_EQ(splitTextLines({"FRENTE QTDE 2"}), (std::vector<std::string>{"FRENTE QTDE 2"}));
    EXPECT_EQ(splitTextLines({"TAM M"}), (std::vector<std::string>{"TAM M"}));
    EXPECT_EQ(splitTextLines({"SAMPLE SIZE: M"}), (std::vector<std::string>{"SAMPLE SIZE: M"}));
    EXPECT_EQ(splitTextLines({"Frente·M", "  "}), (std::vector<std::string>{"Frente", "M"}));
}

TEST(PieceTexts, KeywordNeedsASeparatorAfterIt)
{
    std::string v;
    EXPECT_FALSE(matchKeyword("REFERENCIA 9", {"REF"}, v));
    EXPECT_TRUE(matchKeyword("SIZE=M", {"SIZE"}, v));
    EXPECT_EQ(v, "M");
    EXPECT_TRUE(matchKeyword("SIZE", {"SIZE"}, v));
    EXPECT_EQ(v, "");
    EXPECT_EQ(valueAfterSeparator("Nome=Bolso"), "Bolso");
    EXPECT_EQ(valueAfterSeparator("Bolso"), "");
}

TEST(PieceTexts, TextsOfAPieceAndTheirOrder)
{
    PieceCandidate piece;
    piece.points = {{0, 0}, {100, 0}, {0, 100}}; // triangle: its box holds points outside it
    piece.bounds = geom::bbox(piece.points);
    std::vector<dxf::Text> texts = {
        {{10, 10}, "38", "", ""},
        {{90, 90}, "FORA", "", ""}, // in the box, outside the triangle
        {{40, 10}, "FRENTE", "", ""},
        {{12, 12}, "", "", ""},
        {{20, 20}, "BOLSO", "", "B#1"}, // another block
    };
    const std::vector<LabelText> got = collectPieceTexts(texts, piece, 1.0, false);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].text, "FRENTE");
    EXPECT_EQ(got[1].text, "38");

    // Y flipped and scaled like the outline; a block's texts belong wherever they stand.
    texts = {{{1, -1}, "GOLA", "", ""}, {{500, 500}, "Size: M", "", "G#1"}};
    EXPECT_EQ(collectPieceTexts(texts, piece, 10.0, true).size(), 1u);
    piece.source.block = "G#1";
    const std::vector<LabelText> block = collectPieceTexts(texts, piece, 1.0, true);
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].text, "Size: M");
}

} // namespace
} // namespace core::importer
