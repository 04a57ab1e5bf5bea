// The trouser pattern that the drafting self test imports reads back, through the pattern
// page's import, as what that test counts on: nine upright pieces in each of three sizes, the
// back and front among them, every piece linked to its drawing and every notch mark a notch.
#include "app/harness/testing/self_test_fixtures.h"
#include "pattern/ops/polyline_import.h"
#include "ui/pattern/model/draft_import.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(TrouserPatternPlt, ImportsNineUprightPiecesWithNotchesInThreeSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path =
        testing_support::writeFixture(dir, "calca.plt", testing_support::trouserPatternPlt());
    const pattern_page::DraftImportFiles loaded = pattern_page::loadDraftImport({path});
    ASSERT_EQ(loaded.files.size(), 1u) << loaded.problems.join('\n').toStdString();
    const std::vector<std::string> sizes = pattern_page::importedSizes(loaded);
    EXPECT_EQ(sizes, (std::vector<std::string>{"38", "40", "42"}));
    const std::string chosen = pattern_page::proposedSize(sizes);
    const std::vector<pattern::PieceOutline> outlines =
        pattern_page::draftOutlines(loaded, chosen);
    ASSERT_EQ(outlines.size(), 9u);

    pattern::Draft draft;
    pattern::ImportStats stats;
    const std::vector<std::string> made =
        pattern::importPolylines(draft, outlines, {0, 0}, &stats);
    EXPECT_EQ(made.size(), 9u);
    EXPECT_TRUE(stats.notClosed.empty());
    int notches = 0;
    for (const pattern::PatternPiece& p : draft.pieces) {
        SCOPED_TRACE(p.nome);
        EXPECT_TRUE(p.ligado);
        EXPECT_FALSE(p.piques.empty());
        notches += static_cast<int>(p.piques.size());
    }
    int marks = 0;
    for (const auto& p : testing_support::trouserPatternPieces(1))
        marks += static_cast<int>(p.notches.size());
    EXPECT_EQ(notches, marks);
    for (const char* name : {"TRASEIRO", "DIANTEIRO"}) {
        SCOPED_TRACE(name);
        const auto it = std::find_if(draft.pieces.begin(), draft.pieces.end(),
                                     [&](const pattern::PatternPiece& p) { return p.nome == name; });
        ASSERT_NE(it, draft.pieces.end());
        std::vector<core::Vec2> corners;
        for (const pattern::PieceVertex& v : it->vertices)
            corners.push_back(v.pos);
        const core::geom::Bounds box = core::geom::bbox(corners);
        EXPECT_GT(box.maxY - box.minY, box.maxX - box.minX);
    }
}

} // namespace
