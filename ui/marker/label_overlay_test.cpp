/*
 * Checks the overlay at three levels. The pin tests call the placement functions with hand-made
 * boxes and contours, the info card tests compare text lines built from a small document, and the
 * paint tests render the overlay of a shown canvas into a transparent image and probe its pixels.
 * The pixel probes work in canvas coordinates, so they convert piece bounds through the canvas's
 * current view. Expected card texts are Portuguese with decimal commas, so they depend on the
 * default locale.
 */
#include "ui/marker/label_overlay.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "core/units/testing/qt_printers.h"
#include "marker/piece/piece_shape.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/select_move_tool.h"
#include "ui/marker/testing/canvas_fixture.h"
#include "ui/marker/testing/gl_app.h"

namespace {

using marker_testing::rectangle;
using marker_testing::square;
using testing_support::CanvasTest;

// Each axis is worked out on its own: half the side, at most 14, at least 9. The 24 x 24 box gives
// 12 on both axes, so (112, 62). The 10 x 10 box has a half side of 5, raised to 9, so (109, 59).
// The 300 x 16 box gets 14 across but 9 down, since half its height is 8.
TEST(LabelOverlayPin, SitsFourteenPixelsInsideButNeverBeyondNine)
{
    struct Case
    {
        const char* what;
        QRectF box;
        QPointF pin;
    };
    const Case cases[] = {
        {"24 x 24: its centre, 12 inside", {100, 50, 24, 24}, {112, 62}},
        {"10 x 10: 9 inside, beyond its centre", {100, 50, 10, 10}, {109, 59}},
        {"large: 14 inside", {100, 50, 300, 200}, {114, 64}},
        {"wide but flat", {100, 50, 300, 16}, {114, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pinCentre(c.box), c.pin);
    }
}

TEST(LabelOverlayPin, StaysOnAShapedPiece)
{
    // At scale 1 one pixel is one model unit, so the pixel insets and the model distance checked
    // below can be compared directly.
    CanvasView view;
    view.centerX = 0;
    view.centerY = 0;
    view.scale = 1;
    // A right triangle whose box's top-left corner is empty fabric: the hypotenuse runs from the
    // bottom-left to the top-right corner.
    MarkerPiece p;
    p.contour = {{-100, 100}, {100, -100}, {100, 100}};
    p.labelAnchor = {50, 50};
    // Called after the contour is set and before the bounds and the outline are read.
    p.updateOutline();
    const QPointF corner = pinCentre(QRectF(view.toScreen({p.bounds.minX, p.bounds.minY}),
                                            view.toScreen({p.bounds.maxX, p.bounds.maxY})));
    // Guards the test itself: the plain corner spot is 14 inside the box, at model (-86, -86),
    // beyond the hypotenuse x + y = 0. If it lay on the piece, the checks below would pass without
    // the search towards the label anchor.
    ASSERT_FALSE(core::geom::contains(p.outline, view.toModel(corner)));
    const core::Vec2 pin = view.toModel(pinPosition(p, view));
    EXPECT_TRUE(core::geom::contains(p.outline, pin));
    EXPECT_GE(distanceToOutline(p.outline, pin), 7.0); // the pin's radius and a little

    // A rectangle keeps its pin in the corner.
    const MarkerPiece r = rectangle(300, 200, 0, 0);
    // The box is the piece here, so the spot 14 pixels inside already has room for the pin and
    // must come back unchanged.
    EXPECT_EQ(pinPosition(r, view),
              pinCentre(QRectF(view.toScreen({-150, -100}), view.toScreen({150, 100}))));
}

// Each test gets an empty document of its own, so pieces placed by one test do not count in the
// figures of another.
class InfoCardTest : public ::testing::Test
{
  protected:
    void SetUp() override { testing_support::glApp(); }
    Document doc;
};

TEST_F(InfoCardTest, DescribesTheHoveredPiece)
{
    MarkerPiece p = rectangle(200, 100, 300, 300, "FRENTE", "CAMISA", "M");
    p.copy = 1;
    p.copies = 2;
    p.state.mirrored = true;
    marker_testing::place(doc, {p});
    // The figures follow from the 200 x 100 mm rectangle: the perimeter is 600 mm, so 60,00 cm,
    // and the area is 20000 mm², so 0,020 m². A piece's area has three decimals, the marker's in
    // the test further down has two.
    EXPECT_EQ(infoCardLines(doc, 0),
              (QStringList{"FRENTE", "Tamanho: M", "Modelo: CAMISA", "Comp.: 20,00 cm",
                           "Larg.: 10,00 cm", "Perímetro: 60,00 cm", "Área: 0,020 m²", "Giro: 0°",
                           "Espelhada: sim", "Cópia 1 de 2"}));
}

TEST_F(InfoCardTest, TurnAndSizeLines)
{
    struct Case
    {
        const char* what;
        std::string size;
        std::string model;
        double angle;
        bool rot180;
        const char* sizeLine;
        const char* turnLine;
    };
    // The half turn is added to the angle and the sum brought into one positive turn: 10 plus 180
    // gives 190, and -90 gives 270. The off-grain note depends on the angle alone, so a plain half
    // turn shows 180° without it.
    const Case cases[] = {
        {"no size, no model", "", "", 0, false, "Tamanho: —", "Giro: 0°"},
        {"half a turn", "P", "", 0, true, "Tamanho: P", "Giro: 180°"},
        {"off the grain, turned", "P", "", 10, true, "Tamanho: P", "Giro: 190° (fora do fio)"},
        {"one decimal", "P", "", 12.5, false, "Tamanho: P", "Giro: 12,5° (fora do fio)"},
        {"negative angle", "P", "", -90, false, "Tamanho: P", "Giro: 270° (fora do fio)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkerPiece p = rectangle(200, 100, 300, 300, "COSTAS", c.model, c.size);
        p.state.angle = c.angle;
        p.state.rot180 = c.rot180;
        // The turn was changed after the piece was built, so its outline is updated before the
        // piece goes into the document.
        p.updateOutline();
        marker_testing::place(doc, {p});
        const QStringList lines = infoCardLines(doc, 0);
        EXPECT_EQ(lines.value(1), QString::fromUtf8(c.sizeLine));
        // No case has a model or a second copy, so both lines must be left out rather than shown
        // empty.
        EXPECT_FALSE(lines.join('|').contains(QStringLiteral("Modelo:")));
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.turnLine))) << lines.join('|').toStdString();
        EXPECT_FALSE(lines.last().startsWith(QStringLiteral("Cópia")));
    }
}

TEST_F(InfoCardTest, DescribesTheMarkerWhenNoPieceIsHovered)
{
    EXPECT_TRUE(infoCardLines(doc, -1).isEmpty()); // no pieces, no card
    marker_testing::place(doc, {square(100, 100, 100), square(100, 300, 100)});
    // Two 100 mm squares centred at x 100 and 300 end at 350, which is the 35,00 cm length. The
    // fabric used is 350 x 1500 = 525000 mm² and the squares cover 20000, about 3.81%, hence the
    // loss of 96,19%.
    const QStringList expected{"ENCAIXE",
                               "Perda: 96,19%",
                               "Encaixadas: 2/2",
                               "Largura: 150,00 cm",
                               "Comprimento: 35,00 cm",
                               "Perímetro: 80,00 cm",
                               "Área: 0,02 m²"};
    EXPECT_EQ(infoCardLines(doc, -1), expected);
    EXPECT_EQ(infoCardLines(doc, 7), expected); // a hover index that does not exist

    PieceState s = doc.pieces()[1].state;
    // The second square now spans 100 to 200 and the first 50 to 150. Both partners of an overlap
    // lose their placed status, so the count falls from 2 to 0, not to 1.
    s.x = 150; // overlapping the first piece now
    doc.applyState(1, s);
    EXPECT_EQ(infoCardLines(doc, -1).value(2), QStringLiteral("Encaixadas: 0/2"));
}

// The width typed narrower than the marker: the card's loss is never negative, and it says
// which pieces are off the fabric beside the placed count.
TEST_F(InfoCardTest, SaysWhatLiesOffANarrowerFabric)
{
    struct Case
    {
        double width;
        const char* loss;
        const char* placed;
        const char* warning; // the line after the placed count, or the width line
    };
    // The loss counts the placed pieces alone. At 1000 the four pieces fill 98.01% of the fabric;
    // at 700 the two still on it fill 49.005 / 0.7 = 70.01%, which leaves 29,99%. Counting all
    // four would give about 140% use and a negative loss.
    const Case cases[] = {
        {1000, "Perda: 1,99%", "Encaixadas: 4/4", "Largura: 100,00 cm"},
        {700, "Perda: 29,99%", "Encaixadas: 2/4", "Atenção: 2 peças fora do tecido"},
        {300, "Perda: 100,00%", "Encaixadas: 0/4", "Atenção: 4 peças fora do tecido"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        Document d;
        d.setFabricWidth(1000);
        marker_testing::place(d, marker_testing::twoRowsOnAMetre());
        // Narrowed after the pieces are placed at full width, which is what leaves some of them
        // off the fabric.
        d.setFabricWidth(c.width);
        const QStringList lines = infoCardLines(d, -1);
        EXPECT_EQ(lines.value(1), c.loss);
        EXPECT_EQ(lines.value(2), c.placed);
        // Without a warning the width line moves up into this place, so the first case checks that
        // no warning was inserted.
        EXPECT_EQ(lines.value(3), c.warning);
    }
}

// The overlay of a shown canvas painted into a transparent image.
class OverlayPaintTest : public CanvasTest
{
  protected:
    QImage overlayImage()
    {
        QImage image(canvas->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // Rendering with DrawChildren alone leaves out the window background, so whatever the
        // overlay does not paint keeps alpha 0. The tests rely on that to tell an absent card or
        // band from a painted one.
        canvas->overlay()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
    void zoomTo(double scale, core::Vec2 centre)
    {
        // Starts from the current view, so its other settings stay as the canvas set them.
        CanvasView v = canvas->view();
        v.scale = scale;
        v.centerX = centre.x;
        v.centerY = centre.y;
        canvas->setView(v);
    }
    // Box (in pixels) of the dark text pixels inside `area`.
    static QRect darkPixels(const QImage& image, QRect area)
    {
        // Starts as a null rectangle, which a union ignores; it stays empty when no dark pixel is
        // found, and the tests read that as no text. QRect's right and bottom are inclusive, hence
        // the <= in both loops.
        QRect box;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 128 && c.red() < 110 && c.green() < 110 && c.blue() < 110)
                    box |= QRect(x, y, 1, 1);
            }
        return box;
    }
    QRect screenBox(const MarkerPiece& p)
    {
        // Clipped to the canvas, so that a scan over the box stays within the image when a piece
        // reaches past the edge.
        return QRectF(canvas->toScreen({p.bounds.minX, p.bounds.minY}),
                      canvas->toScreen({p.bounds.maxX, p.bounds.maxY}))
            .toRect()
            .intersected(canvas->rect());
    }
};

TEST_F(OverlayPaintTest, LabelsNeedSixPixelLetters)
{
    show({rectangle(400, 200, 500, 500, "FRENTE", "CAMISA", "M")});
    canvas->setLiveMode(true); // no info card over the piece
    struct Case
    {
        double scale;
        bool labelled;
    };
    // The scales 0.3 and 0.4 lie on either side of the limit. A 15 mm letter, for example, would
    // be 4.5 pixels high at 0.3 and 6 at 0.4.
    for (const Case c : {Case{0.3, false}, Case{0.4, true}, Case{2, true}}) {
        SCOPED_TRACE(c.scale);
        zoomTo(c.scale, {500, 500});
        const QRect text = darkPixels(overlayImage(), screenBox(doc->pieces()[0]));
        EXPECT_EQ(!text.isEmpty(), c.labelled);
    }
    // The view is still at scale 2, where the label was just found, so its absence now comes from
    // the height of 0.
    canvas->setLabelHeight(0);
    EXPECT_TRUE(darkPixels(overlayImage(), screenBox(doc->pieces()[0])).isEmpty());
}

TEST_F(OverlayPaintTest, TallPiecesReadUpwards)
{
    show({rectangle(600, 150, 400, 300, "FRENTE", "CAMISA", "M"),
          rectangle(150, 600, 1000, 400, "FRENTE", "CAMISA", "M")});
    canvas->setLiveMode(true);
    ASSERT_FALSE(doc->pieces()[0].tall);
    ASSERT_TRUE(doc->pieces()[1].tall);
    zoomTo(0.8, {700, 400});
    const QImage image = overlayImage();
    canvas->grab().save(testing_support::picturePath(QStringLiteral("canvas_labels.png")));
    const QRect across = darkPixels(image, screenBox(doc->pieces()[0]));
    const QRect upwards = darkPixels(image, screenBox(doc->pieces()[1]));
    ASSERT_FALSE(across.isEmpty());
    ASSERT_FALSE(upwards.isEmpty());
    // The direction is read from the shape of the text's box: a line of text is longer than it is
    // high, so a box higher than wide means the label was turned.
    EXPECT_GT(across.width(), across.height());
    EXPECT_GT(upwards.height(), upwards.width());
}

TEST_F(OverlayPaintTest, PinsMarkFixedPiecesAndTheCardLeavesInLiveMode)
{
    MarkerPiece fixed = square(300, 300, 300, "A");
    fixed.state.fixed = true;
    show({fixed, square(300, 800, 300, "B")});
    zoomTo(0.5, {550, 300});
    const QColor orange(255, 152, 0);
    const auto pinAt = [&](const QImage& image, const MarkerPiece& p) {
        const QPointF at = pinCentre(screenBox(p));
        // Samples 4 pixels right of the pin's centre, still within its disc. On an unturned square
        // the pin sits at pinCentre's spot, so no search needs to be repeated here.
        return image.pixelColor(static_cast<int>(at.x()) + 4, static_cast<int>(at.y()));
    };
    // The card begins 10 pixels from the top and right edges, so this point is 20 pixels inside
    // its right edge and 10 below its top.
    const QPoint cardPoint(canvas->width() - 30, 20);

    QImage image = overlayImage();
    EXPECT_EQ(pinAt(image, doc->pieces()[0]), orange);
    EXPECT_NE(pinAt(image, doc->pieces()[1]), orange);
    EXPECT_GT(image.pixelColor(cardPoint).alpha(), 200);

    canvas->setLiveMode(true);
    image = overlayImage();
    EXPECT_EQ(pinAt(image, doc->pieces()[0]), orange);
    EXPECT_EQ(image.pixelColor(cardPoint).alpha(), 0);
    EXPECT_FALSE(darkPixels(image, screenBox(doc->pieces()[1])).isEmpty()); // labels stay
}

TEST_F(OverlayPaintTest, LabelsStayInsideNarrowPieces)
{
    // A neck binding lying across the fabric, and a narrow sleeve: their labels at full size
    // would run past their ends and sides.
    show({rectangle(30, 300, 300, 300, "REGULAR TEECO", "MEN_CLASSIC_TEE", "52"),
          rectangle(120, 70, 600, 300, "REGULAR TEESL FR", "MEN_CLASSIC_TEE", "52")});
    canvas->setLiveMode(true);
    canvas->setLabelHeight(15);
    zoomTo(1.2, {450, 300});
    const QImage image = overlayImage();
    canvas->grab().save(testing_support::picturePath(QStringLiteral("canvas_narrow_labels.png")));
    for (const MarkerPiece& p : doc->pieces()) {
        SCOPED_TRACE(p.piece);
        const QRect piece = screenBox(p);
        // Searches 80 pixels beyond the piece on each side. A search limited to the piece could
        // not see a label that runs past its edge.
        const QRect text = darkPixels(image, piece.adjusted(-80, -80, 80, 80));
        ASSERT_FALSE(text.isEmpty());
        EXPECT_TRUE(piece.contains(text))
            << text.x() << "," << text.y() << " " << text.width() << "x" << text.height();
    }
}

TEST_F(OverlayPaintTest, CardFollowsTheThemeAndTheDraggedPiece)
{
    show({square(300, 300, 300, "A"), square(300, 800, 300, "B")});
    zoomTo(0.5, {550, 300});
    const QPoint cardPoint(canvas->width() - 30, 20);
    for (const theme::Kind kind : {theme::Kind::Light, theme::Kind::Dark, theme::Kind::Navy}) {
        SCOPED_TRACE(theme::kindKey(kind).toStdString());
        theme::apply(&testing_support::glApp(), kind);
        const QColor card = overlayImage().pixelColor(cardPoint);
        const QColor expected = theme::palette()[theme::TooltipBg];
        // The three channel differences may add up to 11, which leaves room for rounding in
        // painting while still telling the themes' card colours apart from a wrong one.
        EXPECT_LT(std::abs(card.red() - expected.red()) +
                      std::abs(card.green() - expected.green()) +
                      std::abs(card.blue() - expected.blue()),
                  12);
    }
    // The theme is set on the application, which outlives this test, so Light is put back for
    // whatever runs next.
    theme::apply(&testing_support::glApp(), theme::Kind::Light);

    // Hovered A, then B pressed and dragged: the card describes B during the drag.
    canvas->setTool(std::make_unique<SelectMoveTool>());
    const QPointF a = canvas->toScreen({300, 300});
    const QPointF b = canvas->toScreen({800, 300});
    moveTo(a, Qt::NoButton);
    ASSERT_EQ(canvas->hoverPiece(), 0);
    press(b);
    moveTo(b + QPointF(30, 0));
    // The last hover was over piece 0 and the press came without a move over B first, so index 1
    // must come from the piece the tool is dragging.
    EXPECT_EQ(canvas->overlayScene().hoverPiece, 1);
    release(b + QPointF(30, 0));
}

TEST_F(OverlayPaintTest, RubberBandIsSolidForWindowsAndDashedForCrossings)
{
    // An empty marker has no card, pin or label, so each painted pixel belongs to the selection
    // box.
    show({});
    struct Case
    {
        bool crossing;
        QColor colour;
    };
    for (const Case c : {Case{false, QColor(56, 199, 255)}, Case{true, QColor(76, 217, 123)}}) {
        SCOPED_TRACE(c.crossing);
        canvas->setRubberBand(QRectF(100, 100, 200, 100), c.crossing);
        const QImage image = overlayImage();
        int edge = 0;
        // Walks the 200 pixels of the top edge. The solid line may miss one of them at a corner;
        // the dashed one must show both dashes and gaps.
        for (int x = 100; x < 300; ++x)
            edge += image.pixelColor(x, 100) == c.colour ? 1 : 0;
        if (c.crossing) {
            EXPECT_GT(edge, 40);  // dashes...
            EXPECT_LT(edge, 190); // ...with gaps
        } else {
            EXPECT_GE(edge, 199);
        }
        const QColor inside = image.pixelColor(200, 150);
        EXPECT_EQ(inside.alpha(), 40);
    }
    canvas->setRubberBand(QRectF(), false);
    EXPECT_EQ(overlayImage().pixelColor(100, 100).alpha(), 0);
}

} // namespace
