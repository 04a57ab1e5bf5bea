#include "ui/drafting/testing/canvas_fixture.h"

#include <QDir>

#include <cmath>

#include "ui/drafting/testing/theme_pictures.h"
#include "ui/foundation/theme.h"

namespace {

using testing_support::CanvasTest;

bool near(QColor a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

const QColor& entry(int index)
{
    return theme::palette()[index];
}

// Pixels of the image's rectangle whose colour is that entry's.
int pixelsOf(const QImage& image, const QRect& area, int index, int tolerance = 3)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(image.pixelColor(x, y), entry(index), tolerance) ? 1 : 0;
    return count;
}

// Any of a few neighbouring columns of the row in the entry's colour: aliased one-pixel lines
// land on a column the rasteriser chooses.
bool columnNear(const QImage& image, int x, int y, int index)
{
    for (int dx = -1; dx <= 1; ++dx)
        if (near(image.pixelColor(x + dx, y), entry(index)))
            return true;
    return false;
}

class Painter : public CanvasTest
{
  protected:
    void TearDown() override
    {
        theme::apply(qApp, theme::Kind::Light);
        CanvasTest::TearDown();
    }
    // The model origin at widget (500, 350).
    void originInTheMiddle(double scale) { canvas->setZoom(scale, {0, 0}); }
};

TEST_F(Painter, GridStepsFollowTheScale)
{
    struct Case
    {
        double scale;
        double minor;   // a minor grid line, mm
        double major;   // a major grid line, mm
        double neither; // a place without grid, mm
    };
    const Case cases[] = {{2.5, 10, 50, 2}, {0.5, 100, 500, 20}, {24, 1, 10, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        originInTheMiddle(c.scale);
        const QImage image = picture();
        const int row = 155; // no horizontal grid line here at these scales
        auto column = [&](double mm) { return static_cast<int>(500 + mm * c.scale); };
        EXPECT_TRUE(columnNear(image, column(c.minor), row, theme::DraftFineGrid));
        EXPECT_TRUE(columnNear(image, column(c.major), row, theme::DraftCoarseGrid));
        EXPECT_TRUE(near(image.pixelColor(column(c.neither), row), entry(theme::DraftBg)));
        EXPECT_TRUE(columnNear(image, 500, row, theme::DraftAxes));
    }
}

TEST_F(Painter, LayersStackInTheirOrder)
{
    pattern::Draft d;
    // A horizontal line on the half pixel of row 320 and a vertical one in the left ruler.
    d.addLine(d.addPoint({-200, 15.25}), d.addPoint({200, 15.25}));
    d.addLine(d.addPoint({-244.75, -300}), d.addPoint({-244.75, 300}));
    canvas->setDraft(d);
    originInTheMiddle(2);
    QImage image = picture();
    // The drawing line lies over the grid, also where it crosses a grid line (x = 10 mm).
    EXPECT_TRUE(near(image.pixelColor(100, 319), entry(theme::DraftMeasureText), 40));
    EXPECT_TRUE(near(image.pixelColor(520, 319), entry(theme::DraftMeasureText), 40));
    // The rulers lie over the drawing: none of the vertical line shows in the left band.
    EXPECT_EQ(pixelsOf(image, QRect(10, 200, 1, 300), theme::DraftMeasureText, 40), 0);
    EXPECT_GT(pixelsOf(image, QRect(10, 200, 1, 300), theme::DraftRulerBg), 200);
    // The hint box lies over the grid and the lines at the bottom left.
    EXPECT_FALSE(near(image.pixelColor(32, 685), entry(theme::DraftBg), 1));
    // A selected line is drawn in the accent over the plain one.
    canvas->select(draft().lines[0].id, -1);
    image = picture();
    EXPECT_TRUE(near(image.pixelColor(300, 319), entry(theme::DraftInk)));
    // The snap marker comes with the mouse and, out of a line's step, with its name.
    canvas->setTool(DraftCanvas::Tool::Line);
    canvas->hoverAt({200, 15.25});
    image = picture();
    const QPointF c = canvas->toScreen({200, 15.25});
    const QRect nameArea(int(c.x()) + 9, int(c.y()) + 4, 60, 14);
    EXPECT_GT(pixelsOf(image, QRect(int(c.x()) - 7, int(c.y()) - 7, 15, 15), theme::DraftMarked),
              10);
    EXPECT_GT(pixelsOf(image, nameArea, theme::DraftMarked, 30), 0);
    canvas->clickAt({200, 15.25});
    canvas->hoverAt({200, 15.25});
    image = picture();
    EXPECT_EQ(pixelsOf(image, nameArea, theme::DraftMarked, 30), 0) << "the tag shows the length";
}

TEST_F(Painter, EveryThemeHasItsOwnColours)
{
    pattern::Draft d;
    d.addLine(d.addPoint({-200, 15.25}), d.addPoint({200, 15.25}));
    canvas->setDraft(d);
    originInTheMiddle(2);
    canvas->select(draft().lines[0].id, -1);
    for (const auto& t : testing_support::kPictureThemes) {
        SCOPED_TRACE(t.key);
        testing_support::applyPictureTheme(t.kind);
        const QImage image = picture();
        EXPECT_TRUE(near(image.pixelColor(531, 155), entry(theme::DraftBg)));
        EXPECT_TRUE(near(image.pixelColor(300, 5), entry(theme::DraftRulerBg)) ||
                    near(image.pixelColor(301, 5), entry(theme::DraftRulerBg)));
        EXPECT_TRUE(near(image.pixelColor(300, 319), entry(theme::DraftInk)));
        EXPECT_TRUE(near(image.pixelColor(2, 2), entry(theme::DraftRulerBg)));
    }
}

TEST_F(Painter, DimensionsReadUprightAndCoincidentEndsDrawNothing)
{
    pattern::Draft d;
    pattern::Dimension backwards;
    backwards.a = {150, 0};
    backwards.b = {-150, 0};
    backwards.afastamento = 20.25; // to the left of a → b: below the measured segment
    d.dimensions.push_back(backwards);
    pattern::Dimension none;
    none.a = none.b = {0, 100};
    d.dimensions.push_back(none);
    canvas->setDraft(d);
    originInTheMiddle(2);
    const QImage image = picture();
    // The dimension line 20 mm below y = 0: 40 px under the origin's row.
    EXPECT_GT(pixelsOf(image, QRect(300, 388, 400, 5), theme::DraftInkMint, 40), 300);
    EXPECT_EQ(pixelsOf(image, QRect(300, 300, 400, 5), theme::DraftInkMint, 40), 0);
    // The label's box sits above its line, between it and the measured segment.
    EXPECT_GT(pixelsOf(image, QRect(470, 365, 60, 20), theme::DraftInkMint, 60), 0);
    EXPECT_EQ(pixelsOf(image, QRect(400, 130, 200, 40), theme::DraftInkMint, 40), 0);
}

// A shirt front block as a pattern maker drafts it: centre front, hem, side seam, armhole and
// neck curves, shoulder, the chest and waist lines as construction lines, two dimensions.
pattern::Draft shirtFront()
{
    pattern::Draft d;
    const int hemCentre = d.addPoint({0, 0});
    const int hemSide = d.addPoint({290, 0});
    const int underarm = d.addPoint({290, 470});
    const int shoulderTip = d.addPoint({230, 690});
    const int neckSide = d.addPoint({75, 715});
    const int neckCentre = d.addPoint({0, 640});
    d.addLine(hemCentre, hemSide);
    d.addLine(hemSide, underarm);
    d.addCurve(underarm, shoulderTip, {245, 478}, {222, 600});
    d.addLine(shoulderTip, neckSide);
    d.addCurve(neckSide, neckCentre, {70, 660}, {35, 640});
    d.addLine(neckCentre, hemCentre);
    for (double y : {470.0, 280.0}) {
        const int line = d.addLine(d.addPoint({0, y}), d.addPoint({290, y}));
        d.setAuxiliary(line, true);
    }
    const int waistDart = d.addLine(d.addPoint({150, 140}), d.addPoint({150, 420}));
    d.setAuxiliary(waistDart, true);
    pattern::Dimension hem;
    hem.pa = hemCentre;
    hem.pb = hemSide;
    hem.afastamento = -30;
    pattern::Dimension side;
    side.pa = hemSide;
    side.pb = underarm;
    side.afastamento = 25;
    d.dimensions = {hem, side};
    return d;
}

TEST_F(Painter, PicturesOfAShirtFrontInTheThreeThemes)
{
    units::setCurrent(units::Unit::Cm);
    canvas->setDraft(shirtFront());
    canvas->setZoom(0.8, {180, 340});        // the dimensions, which the fit leaves out, in view
    canvas->select(draft().lines[2].id, -1); // the armhole, with its handles
    canvas->setTool(DraftCanvas::Tool::Line);
    canvas->hoverAt({289, 471}); // the magnet on the underarm point
    for (const auto& t : testing_support::kPictureThemes) {
        testing_support::applyPictureTheme(t.kind);
        EXPECT_TRUE(
            picture().save(testing_support::themedPicturePath(QStringLiteral("draft_canvas"), t)));
    }
    // A box selection of the construction lines and a crossing band being dragged.
    theme::apply(qApp, theme::Kind::Light);
    canvas->setTool(DraftCanvas::Tool::Select);
    canvas->selectInRect({-10, 100}, {300, 480}, true, false);
    press(at({420, 600}), Qt::LeftButton, Qt::ControlModifier); // Ctrl keeps the selection
    moveTo(at({330, 200}));
    EXPECT_TRUE(picture().save(testing_support::draftingPicturePath("draft_canvas_selecao.png")));
    release(at({330, 200}));
}

} // namespace
