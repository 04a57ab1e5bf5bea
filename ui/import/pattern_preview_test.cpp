/*
 * Checks the import preview in two stages: the functions layoutRows, pieceLabel and rowColour on
 * hand-made rows, then the PatternPreview widget by grabbing its picture and reading pixels. Piece
 * sizes are in mm and placed boxes in pixels, linked by the scale from layoutRows; expected values
 * come from the 40 mm gaps and fixed pixel margins. The painting test runs layoutRows again on the
 * widget's own rows, size and font to learn where to sample.
 */
#include "ui/import/pattern_preview.h"

#include <QImage>

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "marker/size_colors.h"
#include "ui/foundation/theme.h"
#include "ui/import/internal/preview_layout.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace {

using namespace preview_detail;

// The first corner has the smallest x and y; the test of pieces along a row relies on that when it
// compares outline.first() with the box's top left.
std::vector<core::Vec2> box(double w, double h)
{
    // Centred on its bounding box, as the builder leaves pieces.
    return {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
}

PreviewPiece piece(double w, double h, const QString& name = QStringLiteral("FRENTE"),
                   int count = 1)
{
    return PreviewPiece{box(w, h), {}, name, count};
}

class PatternPreviewTest : public ::testing::Test
{
  protected:
    void SetUp() override { theme::apply(&app, theme::Kind::Light); }

    // The order of these members matters: fonts and metrics need the application object, and
    // metrics measures font.
    QApplication& app = testing_support::guiApp();
    QFont font;
    QFontMetricsF metrics{font};
};

TEST_F(PatternPreviewTest, ScaleFitsTheWholeSetAndCountsTheGaps)
{
    const QSize size(500, 300); // drawing area 408 x 246
    struct Case
    {
        const char* what;
        std::vector<PreviewRow> rows;
        double scale;
    };
    // The smaller ratio of area to set wins. The tiny piece gives 246 / 50 = 4.92 in height
    // against 408 / 50 = 8.16 in width; the two rows give 0.5125 against about 0.523; the wide row
    // gives 0.2 in width against 246 / 90 in height.
    const std::vector<Case> cases = {
        // A 10 mm piece is not blown up to the area: 40 mm gaps on both sides bound the scale.
        {"one tiny piece", {{"M", {piece(10, 10)}}}, 246.0 / 50},
        // Height: (300 + 40) + (100 + 40) = 480 mm; width: 500 + 40 + 200 + 40 = 780 mm.
        {"two rows, height bound",
         {{"P", {piece(500, 300), piece(200, 100)}}, {"M", {piece(100, 100)}}},
         std::min(246.0 / 480, 408.0 / 780)},
        {"wide row, width bound", {{"P", {piece(2000, 50)}}}, 408.0 / 2040},
        // A row without pieces still takes 40 mm of height and no width.
        {"empty row", {{"P", {}}, {"M", {piece(10, 10)}}}, std::min(246.0 / 90, 408.0 / 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DOUBLE_EQ(layoutRows(c.rows, {0, 1}, size, metrics).scale, c.scale);
    }
}

TEST_F(PatternPreviewTest, ManySizesOrOneLongRowSpreadOverTheArea)
{
    const QSize size(560, 540);
    struct Case
    {
        const char* what;
        std::vector<PreviewRow> rows;
    };
    // Stacked singly, each row needs 500 + 40 mm, so 15 rows need 8100 mm and the scale is 486 /
    // 8100 = 0.06, far below the 468 / 1870 the width allows.
    std::vector<PreviewRow> sizes;
    for (int i = 0; i < 15; ++i)
        sizes.push_back({QString::number(42 + 2 * i),
                         {piece(700, 350), piece(650, 330), piece(300, 250), piece(60, 500)}});
    // The opposite shape: 40 pieces at 440 mm and 120 at 190 mm, gaps included, make a line of
    // 40400 mm, so here the width holds the single-line scale down to about 0.0116.
    std::vector<PreviewRow> noSizes(1);
    noSizes[0].label = QStringLiteral("—");
    for (int i = 0; i < 160; ++i)
        noSizes[0].pieces.push_back(piece(i < 40 ? 400 : 150, i < 40 ? 120 : 100));
    const std::vector<Case> cases = {{"fifteen sizes", sizes}, {"one row of 160", noSizes}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drawn in one column of one-line rows, the set would take a sliver of the area.
        double height = 0, widest = 0;
        for (const PreviewRow& row : c.rows) {
            double h = 0, w = 0;
            for (const PreviewPiece& p : row.pieces) {
                const core::geom::Bounds b = core::geom::bbox(p.outline);
                h = std::max(h, b.maxY - b.minY);
                w += b.maxX - b.minX + 40;
            }
            height += h + 40;
            widest = std::max(widest, w);
        }
        const double single = std::min(486.0 / height, 468.0 / widest);
        const Layout l = layoutRows(c.rows, std::vector<int>(c.rows.size(), 0), size, metrics);
        // The layout has to beat the plain stack by a fifth, which it can only do by breaking the
        // set up over the area.
        EXPECT_GE(l.scale, 1.2 * single);
        // Every piece inside the widget, and no two pieces overlapping.
        std::vector<QRectF> all;
        for (const PlacedRow& row : l.rows)
            for (const PlacedPiece& p : row.pieces) {
                EXPECT_TRUE(QRectF(0, 0, size.width(), size.height() - 30).contains(p.box));
                // Comparing with the pieces placed earlier covers each pair once; boxes that
                // merely share an edge do not count as intersecting.
                for (const QRectF& other : all)
                    EXPECT_FALSE(other.intersects(p.box));
                all.push_back(p.box);
            }
    }
}

TEST_F(PatternPreviewTest, PiecesFollowEachOtherAlongTheRowCentredInItsBand)
{
    const std::vector<PreviewRow> rows = {{"P", {}}, {"M", {piece(100, 200), piece(50, 100)}}};
    const Layout l = layoutRows(rows, {0, 1}, QSize(600, 400), metrics);
    const double s = l.scale;
    ASSERT_EQ(l.rows.size(), 2u);
    // The empty row keeps its size box, centred on a band of no height.
    EXPECT_EQ(l.rows[0].sizeBox, QRectF(14, 14 - 13, 54, 26));
    EXPECT_TRUE(l.rows[0].pieces.empty());
    // The empty row adds no height of its own, only its 40 mm gap, so the second band starts that
    // far below the 14 px top margin.
    const double bandTop = 14 + s * 40;
    const double t = s * 200;
    EXPECT_DOUBLE_EQ(l.rows[1].sizeBox.top(), bandTop + t / 2 - 13);
    ASSERT_EQ(l.rows[1].pieces.size(), 2u);
    const QRectF first = l.rows[1].pieces[0].box;
    const QRectF second = l.rows[1].pieces[1].box;
    EXPECT_DOUBLE_EQ(first.left(), 78);
    EXPECT_DOUBLE_EQ(first.top(), bandTop);
    EXPECT_DOUBLE_EQ(first.height(), t);
    // 140 mm is the first piece's 100 mm width plus the 40 mm gap.
    EXPECT_DOUBLE_EQ(second.left(), 78 + s * 140);
    EXPECT_DOUBLE_EQ(second.center().y(), bandTop + t / 2);
    EXPECT_DOUBLE_EQ(second.width(), s * 50);
    // Own corner (-25, -50) maps to the box's top left: the y axis points down the screen.
    EXPECT_EQ(l.rows[1].pieces[1].outline.first(), second.topLeft());
}

TEST_F(PatternPreviewTest, NameShownOnlyWhereItFits)
{
    const double fh = metrics.height();
    // Measured on the longest label expected below, so in the cases that use this width only the
    // height can hide a name.
    const double wide = metrics.horizontalAdvance(QStringLiteral("PEÇA 12 ×2")) + 7;
    struct Case
    {
        const char* what;
        PreviewPiece piece;
        QSizeF box;
        QString label;
    };
    // A numbered piece whose full label does not fit falls back to the bare number, without the
    // count: 15 px by fh + 1 still shows "12", while 14 px of width or a height of just fh shows
    // nothing. Names without the exact "PEÇA" prefix have no such fallback.
    const std::vector<Case> cases = {
        {"fits", piece(1, 1, "GOLA"), {wide, fh + 3}, "GOLA"},
        {"count above 1", piece(1, 1, "PEÇA 12", 2), {wide, fh + 3}, "PEÇA 12 ×2"},
        {"numbered piece, narrow box", piece(1, 1, "PEÇA 12", 2), {15, fh + 1}, "12"},
        {"numbered piece, box of 14 px", piece(1, 1, "PEÇA 12"), {14, fh + 1}, ""},
        {"numbered piece, too low", piece(1, 1, "PEÇA 12"), {wide, fh}, ""},
        {"prefix is case-sensitive", piece(1, 1, "Peça 12"), {15, fh + 1}, ""},
        {"other name, narrow box", piece(1, 1, "COSTAS"), {15, fh + 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pieceLabel(c.piece, c.box, metrics), c.label);
    }
}

TEST_F(PatternPreviewTest, RowColourComesFromTheSizeTable)
{
    // An index past the end of the table wraps round to its start, and -1, the index of a row
    // without a size, gets a fixed grey-blue instead of a table entry.
    EXPECT_EQ(rowColour(17), sizeColors[1]);
    EXPECT_EQ(rowColour(0), QColor(255, 209, 77));
    EXPECT_EQ(rowColour(-1), QColor(219, 227, 235));
}

TEST_F(PatternPreviewTest, PaintsBackgroundFrameAndFilledPieces)
{
    const theme::Palette& pal = theme::palette();
    PatternPreview preview;
    preview.resize(500, 300);
    QImage empty = preview.grab().toImage();
    EXPECT_EQ(empty.pixelColor(40, 40), pal[theme::FieldBg]);
    EXPECT_EQ(empty.pixelColor(0, 150), pal[theme::ControlBorder]);
    EXPECT_EQ(empty.pixelColor(499, 150), pal[theme::ControlBorder]);
    EXPECT_TRUE(testing_support::savePicture(preview, QStringLiteral("preview_empty.png")));

    preview.setRows({{"M", {piece(300, 200, "FRENTE", 2)}}, {"—", {piece(100, 100, "GOLA")}}},
                    {1, -1});
    const QImage full = preview.grab().toImage();
    // Uses the widget's font rather than the fixture's, since the boxes must match what was just
    // painted.
    const Layout l = layoutRows(preview.rows(), preview.colourIndices(), preview.size(),
                                QFontMetricsF(preview.font()));
    // Inside the first piece, away from its name: the size colour at alpha 70 over the field.
    const QRectF b = l.rows[0].pieces[0].box;
    const QColor inside = full.pixelColor(QPointF(b.left() + 4, b.top() + 4).toPoint());
    const QColor bg = pal[theme::FieldBg];
    const QColor c = sizeColors[1];
    // Source-over blending in whole numbers: 0 over 255 gives 255 * 185 / 255 = 185. The tolerance
    // of 2 below absorbs rounding in the painter.
    auto blend = [](int fg, int back) { return (fg * 70 + back * (255 - 70)) / 255; };
    EXPECT_NEAR(inside.red(), blend(c.red(), bg.red()), 2);
    EXPECT_NEAR(inside.green(), blend(c.green(), bg.green()), 2);
    EXPECT_NEAR(inside.blue(), blend(c.blue(), bg.blue()), 2);
    // The size box of the piece without size.
    const QRectF sizeBox = l.rows[1].sizeBox;
    EXPECT_EQ(full.pixelColor(QPointF(sizeBox.left() + 3, sizeBox.center().y()).toPoint()),
              QColor(219, 227, 235));
    EXPECT_TRUE(testing_support::savePicture(preview, QStringLiteral("preview_rows.png")));

    // The palest size colour (pale yellow) still shows its outline on the white field.
    preview.setRows({{"66", {piece(300, 200, "FRENTE")}}}, {12});
    const QImage pale = preview.grab().toImage();
    const QRectF p = layoutRows(preview.rows(), preview.colourIndices(), preview.size(),
                                QFontMetricsF(preview.font()))
                         .rows[0]
                         .pieces[0]
                         .box;
    // 1 is the lowest contrast ratio there is. The outline may fall between pixels, so five
    // columns around the left edge are scanned and the strongest one counts.
    double strongest = 1;
    for (int x = static_cast<int>(p.left()) - 2; x <= static_cast<int>(p.left()) + 2; ++x)
        strongest = std::max(
            strongest,
            theme::contrastRatio(pale.pixelColor(x, static_cast<int>(p.center().y())), bg));
    EXPECT_GE(strongest, 2.0);
}

} // namespace
