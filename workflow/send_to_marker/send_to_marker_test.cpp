/*
 * Checks how a draft's pieces become marker pieces, using small rectangles from spec() and
 * comparing the outcome mostly through labels(), which shows name, order and mirroring in one
 * list. The tests hand buildModelPieces a base list, a grade and the pieces per size, then look at
 * its copies, molds, properties and grade. The test of the remembered grade calls the settings
 * functions and clears the store first, so that earlier values cannot affect it.
 */
#include "workflow/send_to_marker/send_to_marker.h"

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"

#include <gtest/gtest.h>

namespace {

// A rectangle centred on the origin, w wide and 20 high, so its area is 20 * w. It has one inner
// line without a kind and no centre line, which the fold and seam tests add for themselves.
MarkerPieceSpec spec(const std::string& name, double w, int count = 1, bool paired = false)
{
    MarkerPieceSpec s;
    s.name = name;
    s.outline = {{-w / 2, -10}, {w / 2, -10}, {w / 2, 10}, {-w / 2, 10}};
    s.innerLines = {{{0, -5}, {0, 5}}};
    s.count = count;
    s.paired = paired;
    return s;
}

// " esp" is added here for a mirrored copy; it is not part of the name the marker gets.
std::vector<std::string> labels(const std::vector<MarkerPiece>& pieces)
{
    std::vector<std::string> out;
    for (const MarkerPiece& p : pieces)
        out.push_back(p.name + (p.state.mirrored ? " esp" : ""));
    return out;
}

} // namespace

TEST(SendToMarker, NamesAreUniqueAndEmptyOnesBecomeMolde)
{
    EXPECT_EQ(send_to_marker::uniqueNames({spec("BOLSO", 10), spec("BOLSO", 12), spec("", 5),
                                           spec("", 6), spec("FRENTE", 9)}),
              (std::vector<std::string>{"BOLSO", "BOLSO (2)", "MOLDE", "MOLDE (2)", "FRENTE"}));
    EXPECT_EQ(send_to_marker::copyLabel("GOLA", "M", 3, 4), "GOLA M (3/4)");
    EXPECT_EQ(send_to_marker::copyLabel("GOLA", "", 1, 2), "GOLA (1/2)");
    EXPECT_EQ(send_to_marker::copyLabel("GOLA", "M", 1, 1), "GOLA M");
}

TEST(SendToMarker, EverySizeWithGarmentsGetsItsCopies)
{
    // Sizes P, M, G with 2, 0 and 1 garments; the paired sleeve counts 2 per garment.
    const std::vector<MarkerPieceSpec> base{spec("MANGA", 100, 2, true), spec("FORRO FRENTE", 80)};
    const std::map<std::string, int> grade{{"P", 2}, {"M", 0}, {"G", 1}};
    const std::vector<std::string> asked = send_to_marker::gradedSizes(grade);
    // M has no garments and drops out, and G comes before P because the map sorts by name, not by
    // the order written above.
    EXPECT_EQ(asked, (std::vector<std::string>{"G", "P"}));
    send_to_marker::SizedPieces graded;
    for (const std::string& size : asked) {
        // The widths 90 and 110 differ from the 100 of the base list, so the bounds checked below
        // tell which outline was used.
        std::vector<MarkerPieceSpec> specs{spec("MANGA", size == "P" ? 90 : 110, 2, true),
                                           spec("FORRO FRENTE", 80)};
        // Changed in the sizes' own pieces and not in `base`, so allow180 false below proves that
        // the properties come from the size's piece.
        specs[1].turn180 = false;
        graded[size] = specs;
    }
    const send_to_marker::ModelPieces out =
        send_to_marker::buildModelPieces("Camisa", base, grade, graded);
    EXPECT_EQ(out.grade, (std::map<std::string, int>{{"G", 1}, {"P", 2}}));
    EXPECT_EQ(labels(out.pieces),
              (std::vector<std::string>{"MANGA G (1/2)", "MANGA G (2/2) esp", "FORRO FRENTE G",
                                        "MANGA P (1/4)", "MANGA P (2/4) esp", "MANGA P (3/4)",
                                        "MANGA P (4/4) esp", "FORRO FRENTE P (1/2)",
                                        "FORRO FRENTE P (2/2)"}));
    // Index 3 is the first sleeve of P, after two sleeves and one lining of G. Its 4 copies are 2
    // garments times a count of 2.
    const MarkerPiece& sleeve = out.pieces[3];
    EXPECT_EQ(sleeve.index, -1);
    EXPECT_EQ(sleeve.piece, "MANGA");
    EXPECT_EQ(sleeve.model, "Camisa");
    EXPECT_EQ(sleeve.copies, 4);
    EXPECT_DOUBLE_EQ(sleeve.bounds.maxX - sleeve.bounds.minX, 90); // the size's own outline
    EXPECT_EQ(sleeve.internals.size(), 1U);
    // The size's width of 90 times the height of 20.
    EXPECT_DOUBLE_EQ(sleeve.area, 1800);

    // One mold for each piece in each size, 2 * 2, however many copies are cut.
    ASSERT_EQ(out.molds.size(), 4U);
    EXPECT_EQ(out.molds[0].piece, "MANGA");
    EXPECT_EQ(out.molds[0].size, "G");
    // Per garment, so 2 although P gets 4 sleeves in all. The extra parentheses keep the macro
    // from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((out.copiesPerGarment.at({"Camisa", "MANGA", "P"})), 2);
    EXPECT_EQ((out.copiesPerGarment.at({"Camisa", "FORRO FRENTE", "G"})), 1);
    const MoldProperties sleeveProps = out.properties.at({"Camisa", "MANGA"});
    EXPECT_TRUE(sleeveProps.pair);
    EXPECT_TRUE(sleeveProps.allow180);
    EXPECT_EQ(sleeveProps.fabric, 1);
    const MoldProperties lining = out.properties.at({"Camisa", "FORRO FRENTE"});
    EXPECT_FALSE(lining.pair);
    EXPECT_FALSE(lining.allow180);
    // spec() sets no fabric: buildModelPieces gets it from the piece's name, which is why the
    // lining differs from the sleeve.
    EXPECT_EQ(lining.fabric, 2);
    // buildModelPieces does not touch the spacing, so this is the default of MoldProperties.
    EXPECT_DOUBLE_EQ(lining.spacing, -1);
}

TEST(SendToMarker, DraftWithoutSizesSendsTheBaseSizeOnce)
{
    const std::vector<MarkerPieceSpec> base{spec("", 50, 2, true), spec("", 40)};
    // An empty map of sized pieces is enough, because the unnamed size takes the base list.
    const send_to_marker::ModelPieces out =
        send_to_marker::buildModelPieces("Modelagem", base, send_to_marker::baseSizeGrade(), {});
    EXPECT_TRUE(send_to_marker::gradedSizes(send_to_marker::baseSizeGrade()).empty());
    // The "(2)" of the last label belongs to the name, as it is the second unnamed piece; being a
    // single copy, it has no copy count.
    EXPECT_EQ(labels(out.pieces),
              (std::vector<std::string>{"MOLDE (1/2)", "MOLDE (2/2) esp", "MOLDE (2)"}));
    EXPECT_EQ(out.grade, (std::map<std::string, int>{{"", 1}}));
    EXPECT_EQ(send_to_marker::sentMessage(2, "Modelagem", 3, 1, false),
              QStringLiteral("2 molde(s) de \"Modelagem\" no Encaixe: 3 peça(s). Use o encaixe "
                             "automático para arrumar."));
    // The "%1" inside the model name must come through unchanged and not be filled with a number.
    EXPECT_EQ(send_to_marker::sentMessage(2, "Camisa %1", 9, 2, true),
              QStringLiteral("2 molde(s) de \"Camisa %1\" no Encaixe: 9 peça(s) em 2 tamanho(s). "
                             "Use o encaixe automático para arrumar."));
}

TEST(SendToMarker, ASizeWithFewerPiecesSendsFewer)
{
    const std::vector<MarkerPieceSpec> base{spec("A", 10), spec("B", 10), spec("C", 10)};
    const send_to_marker::ModelPieces out = send_to_marker::buildModelPieces(
        "M", base, {{"G", 1}}, {{"G", {spec("A", 12), spec("B", 12)}}});
    // C has no counterpart in G and sends nothing; A and B keep their names by position.
    EXPECT_EQ(labels(out.pieces), (std::vector<std::string>{"A G", "B G"}));
    // A size without pieces of its own sends none, and keeps its garments in the grade.
    const send_to_marker::ModelPieces without =
        send_to_marker::buildModelPieces("M", base, {{"G", 1}, {"P", 2}}, {{"G", {spec("A", 12)}}});
    EXPECT_EQ(labels(without.pieces), (std::vector<std::string>{"A G"}));
    EXPECT_EQ(without.grade, (std::map<std::string, int>{{"G", 1}, {"P", 2}}));
}

TEST(SendToMarker, APieceOpenedOnItsFoldCarriesItsCentreLine)
{
    MarkerPieceSpec front = spec("FRENTE", 100);
    // Two points are the fewest that count as a centre line.
    front.centreLine = {{-50, 0}, {50, 0}};
    const send_to_marker::ModelPieces out =
        send_to_marker::buildModelPieces("Saia", {front}, send_to_marker::baseSizeGrade(), {});
    ASSERT_EQ(out.pieces.size(), 1U);
    const std::vector<std::vector<core::Vec2>> lines{front.innerLines[0], front.centreLine};
    // The order matters, since the kinds are matched by position: drawn lines first, the centre
    // line last.
    EXPECT_EQ(out.pieces[0].internals, lines);
    EXPECT_EQ(out.molds.at(0).internals, lines);
    // The centre line is known to be the fold; the drawn lines keep no kind of their own.
    for (const auto& kinds : {out.pieces[0].internalKinds, out.molds.at(0).internalKinds})
        EXPECT_EQ(kinds, (std::vector<core::LineKind>{core::LineKind::Unknown, core::LineKind::Fold}));
    const send_to_marker::MarkerLines plain = send_to_marker::markerLines(spec("COS", 50));
    EXPECT_EQ(plain.lines, spec("COS", 50).innerLines);
    // With no centre line to add, the empty list of kinds is passed on as it is and not filled
    // with Unknown.
    EXPECT_TRUE(plain.kinds.empty());
}

// The seam line comes first among the spec's lines with its kind, which the marker, its file and
// its plots keep.
TEST(SendToMarker, TheSeamLineKeepsItsKind)
{
    MarkerPieceSpec sewn = spec("COS", 50);
    // Put in front so that its position matches the single kind set below. The first point is
    // repeated at the end to close the outline.
    sewn.innerLines.insert(sewn.innerLines.begin(),
                           {{-20, -5}, {20, -5}, {20, 5}, {-20, 5}, {-20, -5}});
    sewn.innerKinds = {core::LineKind::Seam};
    const send_to_marker::MarkerLines lines = send_to_marker::markerLines(sewn);
    EXPECT_EQ(lines.lines, sewn.innerLines);
    EXPECT_EQ(core::lineKindAt(lines.kinds, 0), core::LineKind::Seam);
    // There are two lines but one kind; a position past the end of the kinds reads as Unknown.
    EXPECT_EQ(core::lineKindAt(lines.kinds, 1), core::LineKind::Unknown);
}

TEST(SendToMarker, GradeIsRememberedPerSize)
{
    testing_support::clearSettings();
    EXPECT_EQ(send_to_marker::rememberedGrade({"P", "M"}),
              (std::map<std::string, int>{{"M", 1}, {"P", 1}}));
    send_to_marker::rememberGrade({{"P", 2}, {"M", 0}});
    // Reads the key directly, so a change of its text fails here even if reading and writing still
    // agree with each other.
    EXPECT_EQ(settings::value("encaixe/gradeModelagem/P").toInt(), 2);
    // M returns its stored 0, not the default, while G was not stored and gets 1.
    EXPECT_EQ(send_to_marker::rememberedGrade({"P", "M", "G"}),
              (std::map<std::string, int>{{"G", 1}, {"M", 0}, {"P", 2}}));
    // The negative count of G is skipped, not subtracted, so the sum stays at 2.
    EXPECT_EQ(send_to_marker::garmentCount({{"P", 2}, {"M", 0}, {"G", -1}}), 2);
}
