#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include "ui/drafting/testing/theme_pictures.h"
#include "ui/drafting/tools/grade_tool.h"

#include <QPainterPath>
#include <QPainterPathStroker>

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;

class PiecePainter : public CanvasTest
{
  protected:
    void TearDown() override
    {
        theme::apply(qApp, theme::Kind::Light);
        CanvasTest::TearDown();
    }
};

TEST_F(PiecePainter, PicturesOfAGarmentInTheThreeThemes)
{
    units::setCurrent(units::Unit::Cm);
    canvas->setDraft(testing_support::garment());
    canvas->selectPiece(QString::fromStdString(draft().pieces[1].id), 1);
    canvas->fitToView();
    for (const auto& t : testing_support::kPictureThemes) {
        testing_support::applyPictureTheme(t.kind);
        EXPECT_TRUE(
            picture().save(testing_support::themedPicturePath(QStringLiteral("pieces"), t)));
    }
}

} // namespace

namespace {

// Pixels of the rectangle within `tolerance` of the colour.
int pixelsNear(const QImage& image, const QRect& area, const QColor& c, int tolerance = 40)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            count += std::abs(p.red() - c.red()) <= tolerance &&
                             std::abs(p.green() - c.green()) <= tolerance &&
                             std::abs(p.blue() - c.blue()) <= tolerance
                         ? 1
                         : 0;
        }
    return count;
}

TEST_F(PiecePainter, SelectionAccentAndTheSeamLineFlag)
{
    pattern::Draft d;
    d.addPiece(namedPiece("Com margem", box(3, 3, 100, 100), 10)); // lines off the grid's
    canvas->setDraft(d);
    canvas->setZoom(2, {50, 50});
    const QPointF seam = canvas->toScreen({103, 80});
    const QRect seamBand(int(seam.x()) - 2, int(seam.y()), 5, 100);
    const QColor fill = picture().pixelColor(int(seam.x()) - 8, int(seam.y()) + 50);
    // Pixels of the band that stand out from the piece's fill.
    auto marked = [&](const QImage& image) {
        return seamBand.width() * seamBand.height() - pixelsNear(image, seamBand, fill, 25);
    };
    EXPECT_GT(marked(picture()), 20) << "the dashed seam line";
    DraftCanvas::DisplayFlags flags;
    flags.seam = false;
    canvas->setDisplayFlags(flags);
    EXPECT_EQ(marked(picture()), 0);

    const QColor accent = theme::palette()[theme::DraftInk];
    const QPointF cut = canvas->toScreen({113, 50});
    const QRect edge(int(cut.x()) - 1, int(cut.y()) - 20, 3, 40);
    EXPECT_EQ(pixelsNear(picture(), edge, accent, 70), 0);
    canvas->selectPiece(QString::fromStdString(draft().pieces[0].id), -1);
    EXPECT_GT(pixelsNear(picture(), edge, accent, 70), 20);
}

// Every label stays on its piece: a long name wraps and a small piece's name shrinks, and where
// nothing fits the smallest name is cut at the piece's edge, never written over the drawing or
// the neighbours. Pieces of a draft the size of a garment at a zoom that shows it whole, a tall
// one named with the 80 characters the name field takes and small pieces side by side.
TEST_F(PiecePainter, LabelsStayOnTheirPieces)
{
    units::setCurrent(units::Unit::Cm);
    const std::string longName =
        QStringLiteral("FRENTE MUITO LONGA ÇÃO/FRENTE MUITO LONGA ÇÃO/FRENTE MUITO LONGA ÇÃO/"
                       "FRENTE MUIT")
            .toStdString();
    pattern::Draft d;
    // Away from the origin, whose mark is drawn over what lies there.
    d.addPiece(namedPiece(longName, box(100, 100, 250, 720), 0));
    double x = 420;
    for (const auto& [name, w, h] : {std::tuple{"TEESL1", 150.0, 60.0},
                                     {"TEESL BK", 120.0, 45.0},
                                     {"TEESL FR", 120.0, 45.0},
                                     {"TEESFCO", 90.0, 30.0},
                                     {"TEECO", 260.0, 25.0}}) {
        d.addPiece(namedPiece(name, box(x, 100, w, h), 10));
        x += w + 30;
    }
    d.addPiece(namedPiece("MINI", box(x, 100, 8, 8), 0));
    canvas->setDraft(d);
    canvas->fitToView();
    testing_support::applyPictureTheme(theme::Kind::Light);
    const QImage image = picture();
    EXPECT_TRUE(image.save(testing_support::draftingPicturePath(QStringLiteral("labels_fit.png"))));

    // Where the pieces are, with the 2 px of their outlines' pens and smoothing.
    QPainterPath pieces;
    for (const pattern::PatternPiece& p : draft().pieces) {
        QPolygonF cut;
        for (core::Vec2 v : canvas->pieceGeometry(p).cut)
            cut << canvas->toScreen(v);
        pieces.addPolygon(cut);
    }
    pieces.setFillRule(Qt::WindingFill);
    QPainterPathStroker grow;
    grow.setWidth(6);
    const QPainterPath edges = grow.createStroke(pieces);
    const auto near = [&](QPointF p) { return pieces.contains(p) || edges.contains(p); };
    const QColor ink = theme::palette()[theme::DraftInkYellow];
    int spilled = 0;
    for (int y = 22; y < image.height(); ++y) // below the ruler
        for (int x2 = 22; x2 < image.width(); ++x2) {
            const QColor p = image.pixelColor(x2, y);
            const bool inked = std::abs(p.red() - ink.red()) + std::abs(p.green() - ink.green()) +
                                   std::abs(p.blue() - ink.blue()) <
                               120;
            spilled += inked && !near(QPointF(x2 + 0.5, y + 0.5)) ? 1 : 0;
        }
    EXPECT_EQ(spilled, 0);
}

TEST_F(PiecePainter, PictureOfTheGradingPoints)
{
    units::setCurrent(units::Unit::Cm);
    canvas->setDraft(testing_support::garment());
    canvas->setTool(DraftCanvas::Tool::Grade);
    canvas->tool<drafting::GradeTool>()->selectGradingPoint(QString::fromStdString(draft().pieces[1].id), 2);
    canvas->setZoom(1.6, {440, 220});
    for (const auto& t : testing_support::kPictureThemes) {
        testing_support::applyPictureTheme(t.kind);
        EXPECT_TRUE(
            picture().save(testing_support::themedPicturePath(QStringLiteral("grading"), t)));
    }
}

TEST_F(PiecePainter, PictureOfTheNotchesUpClose)
{
    canvas->setDraft(testing_support::garment());
    canvas->setZoom(2.4, {130, 205});
    for (const auto& t : testing_support::kPictureThemes) {
        testing_support::applyPictureTheme(t.kind);
        EXPECT_TRUE(
            picture().save(testing_support::themedPicturePath(QStringLiteral("notches"), t)));
    }
}

} // namespace
