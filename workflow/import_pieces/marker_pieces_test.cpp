/*
 * Checks the import rules on small pieces built in memory, without reading a file. The helpers
 * make a piece and wrap it in a loaded file; the tests pass these with a grade and a per-piece
 * table to listPieceCopies and buildMarkerPieces, then compare labels, mirrored flags, counts and
 * properties. Several tests run both builders on the same input, because the molds and the copies
 * have to tell the same story. Most files are named "camisa" and their pieces carry no style, so
 * keys are written with the model "CAMISA".
 */
#include "workflow/import_pieces/marker_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using core::importer::ImportedPiece;
using core::importer::LoadedDxf;
using namespace import_pieces;

// Gives a piece with one fold line and a fixed outline, so that tests differ only in names and
// numbers. The sides and the garments of the file are left at their defaults, which stand for
// sides not shown and one garment; tests that need others set them afterwards.
ImportedPiece piece(const std::string& name, const std::string& size, int quantity,
                    const std::string& style = {}, int gradeGroup = -1)
{
    ImportedPiece p;
    p.name = name;
    p.size = size;
    p.style = style;
    p.quantity = quantity;
    // A rectangle of 100 by 200 centred on the origin: mirrored, it covers the same ground, and
    // only the order of its corners tells the two states apart.
    p.outline = {{-50, -100}, {50, -100}, {50, 100}, {-50, 100}};
    p.internals = {{{0, -50}, {0, 50}}};
    p.internalKinds = {core::LineKind::Fold};
    p.internalCount = 1;
    p.gradeGroup = gradeGroup;
    return p;
}

// Stands in for a file that has been loaded and interpreted. With ok false it keeps its pieces, so
// a test can show that they are passed over because of the flag and not for want of pieces.
LoadedDxf file(const QString& baseName, std::vector<ImportedPiece> pieces, bool ok = true)
{
    LoadedDxf f;
    f.path = QStringLiteral("/dados/") + baseName + QStringLiteral(".dxf");
    f.baseName = baseName;
    f.ok = ok;
    f.result.pieces = std::move(pieces);
    return f;
}

std::vector<std::string> labels(const std::vector<MarkerPiece>& copies)
{
    std::vector<std::string> out;
    for (const MarkerPiece& p : copies)
        out.push_back(p.name);
    return out;
}

// The flags come in the order of the copies, so a comparison checks their number, and with it
// garments times copies, as well as which ones are mirrored.
std::vector<bool> mirrors(const std::vector<MarkerPiece>& copies)
{
    std::vector<bool> out;
    for (const MarkerPiece& p : copies)
        out.push_back(p.state.mirrored);
    return out;
}

// An empty per-piece table: the quantities of the file hold.
const std::map<std::string, int> kNone;

TEST(ImportPieceNames, ModelKeyAndDisplayName)
{
    LoadedDxf f = file(QStringLiteral("camisa_básica"), {});
    // Group 0 has a typed name, and group 1 has an empty one, to reach the fallback in
    // displayName.
    f.pieceNames = {{0, "FRENTE"}, {1, ""}};
    EXPECT_EQ(modelName(f, piece("A", "M", 1)), "CAMISA_BÁSICA");
    EXPECT_EQ(modelName(f, piece("A", "M", 1, "POLO")), "POLO");
    EXPECT_EQ(displayName(f, piece("PEÇA 1", "M", 1, {}, 0)), "FRENTE");
    // An empty typed name and a piece outside any group fall back to the piece's own name.
    EXPECT_EQ(displayName(f, piece("PEÇA 2", "M", 1, {}, 1)), "PEÇA 2");
    EXPECT_EQ(displayName(f, piece("PEÇA 3", "M", 1, {}, -1)), "PEÇA 3");
    // The escape \x1f takes in any hex digits that follow it, so it may stand before G or M but
    // not directly before a name that begins with A to F or a digit. Keys with such names, BOLSO
    // for one, are built with pieceKey.
    EXPECT_EQ(pieceKey("POLO", "GOLA", "M"), std::string("POLO\x1fGOLA\x1fM"));
    EXPECT_EQ(pieceKey("POLO", "GOLA", ""), std::string("POLO\x1fGOLA\x1f"));
}

// Runs the copy list over one piece at a time and checks the labels and sides together. Both lists
// are empty where nothing is to be cut.
TEST(ImportPieceCopies, CountsLabelsAndMirrors)
{
    struct Case
    {
        const char* what;
        ImportedPiece piece;
        // Keyed by bare size or by model and size; left empty, the piece counts for the one
        // garment of its file.
        std::map<std::string, int> grade;
        bool pairs;
        std::vector<std::string> labels;
        std::vector<bool> mirrored;
    };
    // In the first case 3 garments times 2 copies give 6 labels, and the sides restart with each
    // garment. The piece without a size finds no entry under "M" and so gets the file's one
    // garment, not 4. In the last case the model's own key says 0, which leaves nothing to cut
    // although the file's quantity is 1.
    const std::vector<Case> cases = {
        {"pairs over three garments",
         piece("MANGA", "M", 2),
         {{"M", 3}},
         true,
         {"MANGA · M (1/6)", "MANGA · M (2/6)", "MANGA · M (3/6)", "MANGA · M (4/6)",
          "MANGA · M (5/6)", "MANGA · M (6/6)"},
         {false, true, false, true, false, true}},
        {"pairs off",
         piece("MANGA", "M", 2),
         {},
         false,
         {"MANGA · M (1/2)", "MANGA · M (2/2)"},
         {false, false}},
        {"odd quantity is no pair",
         piece("PALA", "M", 3),
         {},
         true,
         {"PALA · M (1/3)", "PALA · M (2/3)", "PALA · M (3/3)"},
         {false, false, false}},
        {"six per garment mirror the 2nd, 4th and 6th",
         piece("BOLSO", "G", 6),
         {},
         true,
         {"BOLSO · G (1/6)", "BOLSO · G (2/6)", "BOLSO · G (3/6)", "BOLSO · G (4/6)",
          "BOLSO · G (5/6)", "BOLSO · G (6/6)"},
         {false, true, false, true, false, true}},
        {"quantity 0 in the file: a piece the style does not cut",
         piece("GOLA", "M", 0),
         {{"M", 3}},
         true,
         {},
         {}},
        {"no size, no size part",
         piece("ETIQUETA", "", 1),
         {{"M", 4}},
         true,
         {"ETIQUETA"},
         {false}},
        {"garments 0", piece("FRENTE", "M", 1), {{std::string("CAMISA\x1fM"), 0}}, true, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The base name becomes the model "CAMISA", which the key in the "garments 0" case relies
        // on.
        const std::vector<LoadedDxf> files = {file(QStringLiteral("camisa"), {c.piece})};
        const auto copies = listPieceCopies(files, c.grade, c.pairs, kNone);
        EXPECT_EQ(labels(copies), c.labels);
        EXPECT_EQ(mirrors(copies), c.mirrored);
    }
}

TEST(ImportPieceCopies, SidesAsTheFileGivesThem)
{
    // n + m copies per garment of which m mirrored (the ASTM "Quantity: n,m"): the mould is a
    // pair where m > 0, and each garment's copies alternate while both sides last.
    const auto astm = [](int n, int m) {
        // The quantity has to be the sum of both sides: mirroredPerGarment uses the file's sides
        // only when the copies equal that quantity.
        ImportedPiece p = piece("MANGA", "M", n + m);
        p.mirroredCopies = m;
        return p;
    };
    struct Case
    {
        const char* what;
        ImportedPiece piece;
        // Garments put in the grade under the bare size "M".
        int garments;
        bool pairs;
        std::vector<bool> mirrored;
        // The expected pair flag of the mold, true only when both sides occur in one garment.
        bool pair;
    };
    // For 1,2 there are 3 copies with 2 mirrored: the first two alternate and the third is
    // mirrored, as no plain one is left. For 2,0 the count is even, yet nothing is mirrored,
    // because the file's sides come before the even rule.
    const std::vector<Case> cases = {
        {"1,1 cuts as Quantity: 2", astm(1, 1), 2, true, {false, true, false, true}, true},
        {"1,0 one copy", astm(1, 0), 2, true, {false, false}, false},
        {"0,0 no copy", astm(0, 0), 2, true, {}, false},
        {"2,2 two pairs", astm(2, 2), 1, true, {false, true, false, true}, true},
        {"2,0 two copies of one side", astm(2, 0), 1, true, {false, false}, false},
        {"2,1 a pair and one more", astm(2, 1), 1, true, {false, true, false}, true},
        {"1,2 a pair and one more mirrored", astm(1, 2), 1, true, {false, true, true}, true},
        {"pairs off", astm(1, 1), 1, false, {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LoadedDxf> files = {file(QStringLiteral("camisa"), {c.piece})};
        const std::map<std::string, int> grade = {{"M", c.garments}};
        EXPECT_EQ(mirrors(listPieceCopies(files, grade, c.pairs, kNone)), c.mirrored);
        const MoldImport molds = buildMarkerPieces(files, grade, c.pairs, kNone);
        EXPECT_EQ(molds.properties.at(PieceKey{"CAMISA", "MANGA"}).pair, c.pair);
    }
    // A number typed in the dialog that is not the file's leaves the sides to the pair rule.
    const std::vector<LoadedDxf> files = {file(QStringLiteral("camisa"), {astm(2, 0)})};
    // Typing the file's own number, 2, changes nothing: both copies stay on the one side the file
    // gives.
    EXPECT_EQ(mirrors(listPieceCopies(files, {}, true, {{pieceKey("CAMISA", "MANGA", "M"), 2}})),
              (std::vector<bool>{false, false}));
    // With 4 typed against the file's 2, the even rule applies: 4 / 2 = 2 mirrored, in turn with
    // the plain ones.
    EXPECT_EQ(mirrors(listPieceCopies(files, {}, true, {{pieceKey("CAMISA", "MANGA", "M"), 4}})),
              (std::vector<bool>{false, true, false, true}));
}

// A piece whose file shows the side of its copies (a plot read back), for that many garments.
ImportedPiece sided(ImportedPiece p, int mirrored, int garments = 1)
{
    // Here 0 is a statement, that the file shows no mirrored copy, and differs from the negative
    // value of a file that shows no sides.
    p.mirroredCopies = mirrored;
    p.garments = garments;
    return p;
}

// Crosses the sides and garments held by the file with a grade, with pairs off and with typed
// copies, to fix which of them wins.
TEST(ImportPieceCopies, SidesAndGarmentsAsTheFileShowsThem)
{
    struct Case
    {
        const char* what;
        ImportedPiece piece;
        std::map<std::string, int> grade;
        bool pairs;
        std::map<std::string, int> perPiece;
        std::vector<bool> mirrored;
        bool pair;
    };
    // With an empty grade, 2 garments of the file times 2 copies give four flags; a grade of 1 for
    // "M" replaces those 2 garments and leaves two flags. The first and the seventh case use the
    // same piece: as the file has it, both copies are on one side, while 4 typed copies fall to
    // the even rule and become pairs.
    const std::vector<Case> cases = {
        {"two copies on one side are no pair",
         sided(piece("BOLSO", "M", 2), 0),
         {},
         true,
         {},
         {false, false},
         false},
        {"a pair over the garments the file holds",
         sided(piece("MANGA", "M", 2), 1, 2),
         {},
         true,
         {},
         {false, true, false, true},
         true},
        {"the grade's garments before the file's",
         sided(piece("MANGA", "M", 2), 1, 2),
         {{"M", 1}},
         true,
         {},
         {false, true},
         true},
        {"one mirrored of three",
         sided(piece("PALA", "M", 3), 1),
         {},
         true,
         {},
         {false, true, false},
         true},
        {"two mirrored of three",
         sided(piece("PALA", "M", 3), 2),
         {},
         true,
         {},
         {false, true, true},
         true},
        {"pairs off mirror nothing",
         sided(piece("MANGA", "M", 2), 1),
         {},
         false,
         {},
         {false, false},
         false},
        {"typed copies leave the file's sides",
         sided(piece("BOLSO", "M", 2), 0),
         {},
         true,
         {{pieceKey("CAMISA", "BOLSO", "M"), 4}},
         {false, true, false, true},
         true},
        {"sides the file does not show: pairs of an even count",
         piece("MANGA", "M", 2),
         {},
         true,
         {},
         {false, true},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LoadedDxf> files = {file(QStringLiteral("camisa"), {c.piece})};
        EXPECT_EQ(mirrors(listPieceCopies(files, c.grade, c.pairs, c.perPiece)), c.mirrored);
        const MoldImport molds = buildMarkerPieces(files, c.grade, c.pairs, c.perPiece);
        EXPECT_EQ(molds.properties.at(PieceKey{"CAMISA", c.piece.name}).pair, c.pair);
        // The expected value comes from garmentsOf itself, so this checks that the mold side
        // follows the same rule; the number as such is held by the length of the mirrored list.
        EXPECT_EQ(molds.garments.at("CAMISA").at("M"),
                  garmentsOf(c.grade, "CAMISA", "M", c.piece.garments));
    }
}

// Looks at the second copy because it is the mirrored one, where a field or an outline left in the
// plain state would show.
TEST(ImportPieceCopies, CopiesAreReadyForADocument)
{
    const std::vector<LoadedDxf> files = {file(QStringLiteral("camisa"), {piece("MANGA", "M", 2)})};
    const auto copies = listPieceCopies(files, {}, true, kNone);
    ASSERT_EQ(copies.size(), 2u);
    const MarkerPiece& second = copies[1];
    EXPECT_EQ(second.index, -1);
    EXPECT_EQ(second.piece, "MANGA");
    EXPECT_EQ(second.size, "M");
    EXPECT_EQ(second.model, "CAMISA");
    EXPECT_EQ(second.copy, 2);
    EXPECT_EQ(second.copies, 2);
    // Internal lines are handed over as the file has them, even on a mirrored copy; the mirroring
    // is carried by the state and the computed outline.
    EXPECT_EQ(second.internals, files[0].result.pieces[0].internals);
    EXPECT_EQ(second.internalKinds, std::vector<core::LineKind>{core::LineKind::Fold});
    // The outline is computed for the mirrored state at the origin.
    ASSERT_EQ(second.outline.size(), 4u);
    // The first corner of the contour is (-50, -100); mirroring turns the sign of x and leaves y
    // and the place in the list.
    EXPECT_EQ(second.outline[0], (core::Vec2{50, -100}));
    EXPECT_EQ(second.bounds, (core::geom::Bounds{-50, -100, 50, 100}));
    // The area stays positive although mirroring reverses the direction in which the corners run.
    EXPECT_DOUBLE_EQ(second.area, 100.0 * 200.0);
}

// Follows the three steps of garmentsOf through both builders, with two models that share a piece
// name and a size.
TEST(ImportPieceCopies, GradeFallsBackFromModelKeyToBareSizeToOne)
{
    const std::vector<LoadedDxf> files = {
        file(QStringLiteral("camisa"), {piece("FRENTE", "M", 1), piece("FRENTE", "P", 1)}),
        file(QStringLiteral("calca"), {piece("FRENTE", "M", 1)})};
    // The bare M applies to both models, unless the model has a key of its own.
    const std::map<std::string, int> grade = {{"M", 3}, {std::string("CALCA\x1fM"), 2}};
    const auto copies = listPieceCopies(files, grade, true, kNone);
    // All pieces here are called FRENTE, so copies are told apart by model and size.
    auto count = [&](const std::string& model, const std::string& size) {
        return std::count_if(copies.begin(), copies.end(), [&](const MarkerPiece& p) {
            return p.model == model && p.size == size;
        });
    };
    EXPECT_EQ(count("CAMISA", "M"), 3);
    // No key names P, so the number comes from the file: one garment.
    EXPECT_EQ(count("CAMISA", "P"), 1);
    EXPECT_EQ(count("CALCA", "M"), 2);
    const MoldImport molds = buildMarkerPieces(files, grade, true, kNone);
    EXPECT_EQ(molds.garments.at("CAMISA").at("M"), 3);
    EXPECT_EQ(molds.garments.at("CAMISA").at("P"), 1);
    EXPECT_EQ(molds.garments.at("CALCA").at("M"), 2);
}

// Types 0 for a piece the file cuts twice and 2 for one it cuts once, so that both directions of
// the override are seen.
TEST(ImportPieceCopies, TypedQuantityOverridesTheFile)
{
    const std::vector<LoadedDxf> files = {
        file(QStringLiteral("camisa"), {piece("BOLSO", "G", 2), piece("FRENTE", "G", 1)})};
    const std::map<std::string, int> perPiece = {{pieceKey("CAMISA", "BOLSO", "G"), 0},
                                                 {pieceKey("CAMISA", "FRENTE", "G"), 2}};
    const auto copies = listPieceCopies(files, {}, true, perPiece);
    EXPECT_EQ(labels(copies), (std::vector<std::string>{"FRENTE · G (1/2)", "FRENTE · G (2/2)"}));
    // The typed 2 is not the file's 1, so the even rule makes the second copy the mirrored one.
    EXPECT_EQ(mirrors(copies), (std::vector<bool>{false, true}));

    // A piece left out still has its mold, with 0 copies per garment.
    const MoldImport molds = buildMarkerPieces(files, {}, true, perPiece);
    ASSERT_EQ(molds.molds.size(), 2u);
    EXPECT_EQ(molds.molds[0].piece, "BOLSO");
    EXPECT_EQ(molds.copiesPerGarment.at(PieceSizeKey{"CAMISA", "BOLSO", "G"}), 0);
    // The file's 2 copies would make a pair, but the flag follows the copies in force, and with 0
    // of them nothing is mirrored.
    EXPECT_FALSE(molds.properties.at(PieceKey{"CAMISA", "BOLSO"}).pair);
    EXPECT_TRUE(molds.properties.at(PieceKey{"CAMISA", "FRENTE"}).pair);
}

TEST(ImportMolds, FileQuantityZeroKeepsTheMoldWithoutCopies)
{
    // A one-piece sleeve the style does not cut says "Quantity: 0" in the file.
    const std::vector<LoadedDxf> files = {file(
        QStringLiteral("camiseta"), {piece("MANGA INTEIRA", "M", 0), piece("FRENTE", "M", 1)})};
    EXPECT_EQ(fileQuantity(files[0].result.pieces[0]), 0);
    const MoldImport molds = buildMarkerPieces(files, {{"M", 5}}, true, kNone);
    ASSERT_EQ(molds.molds.size(), 2u);
    // Copies are counted per garment, so the 5 garments of the grade do not enter this number.
    EXPECT_EQ(molds.copiesPerGarment.at(PieceSizeKey{"CAMISETA", "MANGA INTEIRA", "M"}), 0);
    EXPECT_EQ(molds.molds[0].internalKinds, std::vector<core::LineKind>{core::LineKind::Fold});
    // One garment with one copy makes a total of 1, hence the label without a count.
    EXPECT_EQ(labels(listPieceCopies(files, {{"M", 1}}, true, kNone)),
              std::vector<std::string>{"FRENTE · M"});
    // A quantity typed in the dialog still cuts it.
    const std::map<std::string, int> typed = {{pieceKey("CAMISETA", "MANGA INTEIRA", "M"), 1}};
    // One typed sleeve and one front, for one garment.
    EXPECT_EQ(listPieceCopies(files, {{"M", 1}}, true, typed).size(), 2u);
}

// Feeds the message with the counts of the two builders, as an import would, rather than with
// numbers made up for it.
TEST(ImportMolds, MoldsWithoutCopiesAreSaidSo)
{
    struct Case
    {
        const char* what;
        std::vector<ImportedPiece> pieces;
        std::map<std::string, int> perPiece;
        std::string text;
    };
    const std::string two = "2 molde(s) com 0 peça por roupa (não são cortados): defina as "
                            "quantidades por roupa para cortá-los.";
    // The message needs molds and no copy at all: a single piece cut is enough to silence it, and
    // so is an import without pieces.
    const Case cases[] = {
        {"every piece 0 in the file", {piece("FRENTE", "M", 0), piece("COSTAS", "M", 0)}, {}, two},
        {"every piece 0 as typed",
         {piece("FRENTE", "M", 1), piece("COSTAS", "M", 2)},
         {{pieceKey("CAMISA", "FRENTE", "M"), 0}, {pieceKey("CAMISA", "COSTAS", "M"), 0}},
         two},
        {"one piece cut", {piece("FRENTE", "M", 0), piece("COSTAS", "M", 1)}, {}, ""},
        {"no piece at all", {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<LoadedDxf> files = {file(QStringLiteral("camisa"), c.pieces)};
        const MoldImport molds = buildMarkerPieces(files, {}, true, c.perPiece);
        // Molds do not depend on the quantities: a piece at 0 still counts.
        EXPECT_EQ(molds.molds.size(), c.pieces.size());
        const size_t copies = listPieceCopies(files, {}, true, c.perPiece).size();
        EXPECT_EQ(moldsWithoutCopiesText(molds.molds.size(), copies), c.text);
    }
}

// Puts the rules for molds together in one import: an unreadable file, a renamed group in two
// sizes, and two pieces under the same key.
TEST(ImportMolds, MoldsCountsAndProperties)
{
    LoadedDxf graded = file(QStringLiteral("polo"),
                            {piece("PEÇA 1", "P", 2, {}, 0), piece("PEÇA 1", "M", 2, {}, 0),
                             piece("FORRO BOLSO", "M", 1), piece("FORRO BOLSO", "M", 1)});
    graded.pieceNames = {{0, "MANGA"}};
    // The unreadable file comes first, so molds[0] can belong to POLO only if that file is
    // skipped.
    const std::vector<LoadedDxf> files = {
        file(QStringLiteral("ilegivel"), {piece("X", "M", 1)}, false), graded};
    const MoldImport m = buildMarkerPieces(files, {{"M", 2}}, true, kNone);
    // Every piece of the readable file gives a mold, under its display name; the unreadable
    // file gives nothing.
    ASSERT_EQ(m.molds.size(), 4u);
    EXPECT_EQ(m.molds[0].model, "POLO");
    EXPECT_EQ(m.molds[0].piece, "MANGA");
    EXPECT_EQ(m.molds[0].size, "P");
    EXPECT_EQ(m.molds[0].contour, graded.result.pieces[0].outline);
    EXPECT_EQ(m.molds[0].internals, graded.result.pieces[0].internals);
    EXPECT_EQ(m.garments.size(), 1u);
    // M takes 2 from the bare size in the grade, while P has no entry and falls back to the file's
    // 1.
    EXPECT_EQ(m.garments.at("POLO"), (std::map<std::string, int>{{"M", 2}, {"P", 1}}));
    // Two pieces under one key add their copies.
    EXPECT_EQ(m.copiesPerGarment, (CopiesPerGarment{{{"POLO", "MANGA", "P"}, 2},
                                                    {{"POLO", "MANGA", "M"}, 2},
                                                    {{"POLO", "FORRO BOLSO", "M"}, 2}}));
    // Properties are kept without the size, so MANGA in P and in M share one entry.
    ASSERT_EQ(m.properties.size(), 2u);
    const MoldProperties& manga = m.properties.at(PieceKey{"POLO", "MANGA"});
    EXPECT_TRUE(manga.pair);
    EXPECT_EQ(manga.fabric, 1);
    const MoldProperties& lining = m.properties.at(PieceKey{"POLO", "FORRO BOLSO"});
    // Sides are worked out for each piece before the copies are added up: two pieces of 1 copy
    // each make 2 copies but no pair.
    EXPECT_FALSE(lining.pair);
    EXPECT_EQ(lining.fabric, 2);
    // Both lining pieces still give their own copies: 2 garments each.
    const auto copies = listPieceCopies(files, {{"M", 2}}, true, kNone);
    // In order: MANGA P, 1 garment of 2 copies; MANGA M, 2 garments of 2 copies; then each lining
    // piece, 2 garments of 1 copy.
    EXPECT_EQ(copies.size(), 2u + 4u + 2u + 2u);
}

} // namespace
