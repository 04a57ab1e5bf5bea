/*
 * Checks the text and the pictures of the tools' previews by driving a real canvas with clicks and
 * hovers. A caption exists only after a paint, so the caption tests hover, paint and then read it,
 * comparing the exact Portuguese text with its numbers. The benchmark is tested for its edge case
 * and for giving the widget its size back. The last test only writes pictures for a person to look
 * at: it fails when a file can't be saved, not when a drawing changes.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QDoubleSpinBox>

#include "ui/drafting/testing/theme_pictures.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/drafting/tools/fan_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/walk_piece_tool.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using Tool = DraftCanvas::Tool;

class Previews : public CanvasTest
{
  protected:
    void TearDown() override
    {
        // The theme belongs to the application and not to the canvas, so it would carry over into
        // the tests that follow.
        theme::apply(qApp, theme::Kind::Light);
        CanvasTest::TearDown();
    }
    // The caption the tag shows once the canvas is painted with the mouse at `mouse`.
    QString captionAt(core::Vec2 mouse)
    {
        // The hover only moves the mouse; it is the painting that fills in the caption, so reading
        // it without picture() would give the text of an earlier frame.
        canvas->hoverAt(mouse);
        picture();
        return canvas->previewCaption();
    }
};

TEST_F(Previews, DrawingToolCaptions)
{
    struct Case
    {
        const char* what;
        Tool tool;
        std::function<void(pattern::Draft&)> drawing;
        std::vector<core::Vec2> clicks;
        core::Vec2 mouse;
        const char* caption;
    };
    // The expected numbers follow from the points. An arc through (0, 0), (100, 0) and (50, 50)
    // has its centre at (50, 0) and radius 50; with (50, 0) as third point no circle exists and
    // the caption stays empty. On the line, the click at 95 marks the nearer end, 100, and the
    // mouse at 30 is 70 from it. The curve counts the two clicks and not the mouse.
    const Case cases[] = {
        {"arc through collinear points", Tool::Arc, nullptr, {{0, 0}, {100, 0}}, {50, 0}, ""},
        {"arc", Tool::Arc, nullptr, {{0, 0}, {100, 0}}, {50, 50}, "raio 50,0 mm"},
        {"point on a line from its end",
         Tool::PointOnLine,
         [](pattern::Draft& d) {
             d.addLine(d.addPoint({0, 0}), d.addPoint({100, 0}));
         },
         {{95, 0}},
         {30, 0},
         "70,0 mm da ponta marcada (de 100,0 mm)  ·  /N divide"},
        {"curve after two points",
         Tool::Curve,
         nullptr,
         {{0, 0}, {50, 20}},
         {80, 0},
         "2 pontos · Enter termina"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin(c.drawing, c.tool, c.clicks);
        // With snapping on, the mouse could be pulled to a nearby point and the measures would no
        // longer be those of the table.
        canvas->setSnapEnabled(false);
        EXPECT_EQ(captionAt(c.mouse), QString::fromUtf8(c.caption));
    }
}

TEST_F(Previews, PieceToolCaptions)
{
    pattern::Draft d;
    d.addPiece(namedPiece("Saia", box(0, 0, 200, 300)));
    canvas->setDraft(d);
    canvas->setZoom(1, {100, 150});
    canvas->setTool(Tool::Fan);
    canvas->tool<drafting::FanTool>()->setByMeasure(true);
    // Sets the opening by measure, so the angle has to be derived from the distance to the fixed
    // point.
    canvas->findChild<QDoubleSpinBox*>(QStringLiteral("lequeAbertura"))->setValue(50);
    EXPECT_EQ(captionAt({100, 299}), QString::fromUtf8("1/2 · ponto fixo"));
    canvas->clickAt({100, 300});
    // On the fixed point the angle is 0 and the spread is refused.
    EXPECT_EQ(captionAt({100, 300}), QString::fromUtf8("2/2 · leve até o contorno"));
    // The fixed point is 300 away, and an opening of 50 measured straight across gives 2·asin(25 /
    // 300) = 9.56°, shown as 9,6. Measured along the arc it would be 9.55° and show 9,5.
    EXPECT_EQ(captionAt({100, 0}), QString::fromUtf8("2/2 · abre 9,6° · 50,0 mm no fim"));
    // The fan is left in the middle of its second step; the new tool has to start at its own first
    // one.
    canvas->setTool(Tool::WalkPiece);
    EXPECT_EQ(captionAt({0, 150}), QString::fromUtf8("1/3 · molde parado"));
    canvas->setTool(Tool::SeamAllowance);
    canvas->tool<drafting::SeamAllowanceTool>()->setFold(true);
    EXPECT_EQ(captionAt({0, 150}), QString::fromUtf8("vira dobra"));
    canvas->setTool(Tool::CompareMeasures);
    EXPECT_EQ(captionAt({100, 0}), QString::fromUtf8("grupo 1 · 200,0 mm"));
}

TEST_F(Previews, TheBenchmarkPaintsOffScreen)
{
    canvas->setDraft(testing_support::garment());
    // With no frames the loop is skipped and the time is divided by 1, so the result is a small
    // number and not a division by zero.
    EXPECT_LT(canvas->benchmarkPaint(0, QSize(640, 480)), 50);
    EXPECT_GT(canvas->benchmarkPaint(3, QSize(640, 480)), 0);
    EXPECT_EQ(canvas->size(), QSize(1000, 700)) << "the widget's own size again";
}

TEST_F(Previews, PicturesOfThePieceToolsAtWork)
{
    units::setCurrent(units::Unit::Cm);
    pattern::Draft garment = testing_support::garment();
    // Each entry brings its tool to the moment worth a picture, ending with a hover so that the
    // preview is drawn.
    const struct
    {
        const char* file;
        std::function<void(DraftCanvas&)> set;
    } views[] = {
        {"preview_leque",
         [](DraftCanvas& c) {
             c.setTool(Tool::Fan);
             c.tool<drafting::FanTool>()->setAngle(15);
             c.clickAt({130, 420});
             c.hoverAt({130, 0});
         }},
        {"preview_caminhar",
         [](DraftCanvas& c) {
             c.setTool(Tool::WalkPiece);
             c.clickAt({260, 100});
             c.clickAt({340, 0});
             c.tool<drafting::WalkPieceTool>()->setDistance(-140);
             c.hoverAt({200, 200});
         }},
        {"preview_comparar",
         [](DraftCanvas& c) {
             c.setTool(Tool::CompareMeasures);
             c.tool<drafting::CompareMeasuresTool>()->clearLinkGroups(); // the groups outlive tools and drafts
             c.clickAt({130, 420});
             // Sends the next click to the other group, so the picture has both groups filled.
             c.tool<drafting::CompareMeasuresTool>()->toggleLinkGroup();
             c.clickAt({130, 480});
             c.hoverAt({260, 200});
         }},
        {"preview_pence",
         [](DraftCanvas& c) {
             c.setTool(Tool::Dart);
             c.clickAt({130, 0});
             c.hoverAt({130, 120});
         }},
        {"preview_prega",
         [](DraftCanvas& c) {
             c.setTool(Tool::Pleat);
             c.clickAt({130, 420});
             c.hoverAt({130, 0});
         }},
        {"preview_pence_interna",
         [](DraftCanvas& c) {
             c.setTool(Tool::InnerDart);
             c.hoverAt({130, 210});
         }},
    };
    for (const auto& t : testing_support::kPictureThemes) {
        testing_support::applyPictureTheme(t.kind);
        for (const auto& v : views) {
            // Every view starts from the untouched garment and the Select tool, so that it doesn't
            // build on the clicks of the view before.
            canvas->setDraft(garment);
            canvas->setTool(Tool::Select);
            v.set(*canvas);
            EXPECT_TRUE(
                picture().save(testing_support::themedPicturePath(QLatin1String(v.file), t)));
        }
    }
}

} // namespace
