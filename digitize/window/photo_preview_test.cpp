#include "digitize/window/photo_preview.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "digitize/testing/printers.h"
#include "digitize/window/testing/dialog_testing.h"

using digitize::labelPoint;
using digitize::PhotoFit;

namespace {

QPolygonF polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

double distanceToEdges(QPointF p, const QPolygonF& outline)
{
    double best = 1e300;
    for (qsizetype i = 0; i < outline.size(); ++i) {
        const QPointF a = outline[i];
        const QPointF b = outline[(i + 1) % outline.size()];
        const QPointF ab = b - a;
        const double t =
            std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        const QPointF d = p - (a + ab * t);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

// A quarter ring of radius 100 about the origin, 0.3 wide: a thin piece running across its
// box from corner to corner (the grid's points miss it: no j² + k² lies in 572.6 … 576).
QPolygonF thinArc()
{
    QPolygonF p;
    for (int a = 0; a <= 90; ++a)
        p << QPointF(std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)) * 100.0;
    for (int a = 90; a >= 0; --a)
        p << QPointF(std::cos(a * M_PI / 180), std::sin(a * M_PI / 180)) * 99.7;
    return p;
}

} // namespace

TEST(PhotoFit, FitsAndCentresEnlargingSmallPhotos)
{
    struct Case
    {
        QSize image, widget;
        double scale;
        QPointF offset;
    };
    const Case cases[] = {
        {{2000, 1000}, {1000, 800}, 0.5, {0, 150}}, // width limits
        {{100, 100}, {600, 400}, 4.0, {100, 0}},    // a small photo is enlarged
        {{0, 0}, {600, 400}, 0.0, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.width());
        const PhotoFit fit = PhotoFit::of(c.image, c.widget);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
        EXPECT_EQ(fit.offset, c.offset);
        if (c.scale > 0) {
            EXPECT_EQ(fit.toPhoto(fit.toWidget(QPointF(7, 9))), QPointF(7, 9));
        }
    }
}

TEST(LabelPoint, InsideThePaperAwayFromItsEdges)
{
    struct Case
    {
        const char* name;
        QPolygonF outline;
        std::optional<QPointF> expected; // else: inside, farther than `clearance` from the edges
        double clearance;
    };
    const Case cases[] = {
        // The box centre of an L lies in its cut-away corner.
        {"L", polygon({{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}}), std::nullopt,
         12},
        // And that of a C in its mouth.
        {"C",
         polygon(
             {{0, 0}, {120, 0}, {120, 30}, {30, 30}, {30, 90}, {120, 90}, {120, 120}, {0, 120}}),
         std::nullopt, 12},
        // No inner grid point lies inside a thin band across the box: the box centre.
        {"thin arc", thinArc(), QPointF(50, 50), 0},
        // A square: the grid point nearest the middle (12/24 of each side), first of the ties.
        {"square", polygon({{0, 0}, {48, 0}, {48, 48}, {0, 48}}), QPointF(24, 24), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF p = labelPoint(c.outline);
        if (c.expected) {
            EXPECT_NEAR(p.x(), c.expected->x(), 1e-9);
            EXPECT_NEAR(p.y(), c.expected->y(), 1e-9);
            continue;
        }
        EXPECT_TRUE(c.outline.containsPoint(p, Qt::OddEvenFill)) << p.x() << ", " << p.y();
        EXPECT_GT(distanceToEdges(p, c.outline), c.clearance);
    }
}

class PhotoPreviewTest : public digitize::testing::DialogTest
{
};

TEST_F(PhotoPreviewTest, PressesOnThePhotoBecomePhotoPixels)
{
    PhotoPreview preview;
    preview.resize(600, 400);
    QImage image(100, 100, QImage::Format_RGB888);
    image.fill(Qt::gray);
    digitize::Result result;
    std::vector<std::pair<QPointF, Qt::MouseButton>> got;
    preview.setClickHandler(
        [&got](QPointF p, Qt::MouseButton b, QPoint) { got.emplace_back(p, b); });

    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(300, 200));
    EXPECT_TRUE(got.empty()) << "no image yet";

    preview.setImage(&image);
    preview.setResult(&result);
    // Enlarged 4 times, the photo spans x 100..500 of the widget.
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(50, 200));  // margin
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(500, 200)); // just past the photo
    QTest::mouseClick(&preview, Qt::RightButton, {}, QPoint(300, 200));
    QTest::mouseClick(&preview, Qt::LeftButton, {}, QPoint(100, 0));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, QPointF(50, 50));
    EXPECT_EQ(got[0].second, Qt::RightButton);
    EXPECT_EQ(got[1].first, QPointF(0, 0));
}

TEST_F(PhotoPreviewTest, PaintsTheOutlinesTheirNotchesAndNumbers)
{
    PhotoPreview preview;
    preview.resize(520, 320);
    EXPECT_FALSE(PhotoPreview::emptyText().isEmpty());
    const QImage empty = preview.grab().toImage();
    // Only the field colour and the invitation text.
    EXPECT_EQ(empty.pixelColor(5, 5), theme::palette()[theme::FieldBg]);

    QImage image(260, 160, QImage::Format_RGB888); // shown twice as large
    image.fill(QColor(40, 40, 40));
    digitize::Result result;
    result.image = image;
    result.outlines = {polygon({{10, 10}, {110, 10}, {110, 110}, {10, 110}})};
    digitize::Notch notch;
    notch.position = QPointF(60, 10);
    notch.depth = QPointF(0, 10);
    result.notches = {{notch}};
    preview.setImage(&result.image);
    preview.setResult(&result);
    const QImage shown = preview.grab().toImage();
    EXPECT_TRUE(shown.save(digitize::testing::picturePath("photo_preview.png")));

    const QColor edge = shown.pixelColor(20, 20 + 60); // on the left side (x = 10 · 2)
    EXPECT_GT(edge.blue(), 200);
    EXPECT_LT(edge.red(), 120);
    const QColor notchInk = shown.pixelColor(120, 20 + 10); // halfway down the notch line
    EXPECT_GT(notchInk.red(), 200);
    EXPECT_LT(notchInk.blue(), 120);
    const QColor label = shown.pixelColor(120 - 8, 120 + 6); // in the number's box, off the digit
    EXPECT_LT(label.lightness(), 40);
}
