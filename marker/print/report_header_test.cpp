/*
 * Paints the header band on a recording device and checks the geometry of the images, texts and
 * lines that arrive there. Most tests go through paint(), which uses one fixed rectangle and scale
 * and sorts the drawn items by kind. Expected positions are worked out in paper units and
 * multiplied by kUnit. Company logos are generated as files of chosen sizes, while the program
 * logo comes from the application's resources.
 */
#include "marker/print/report_header.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "marker/print/print_options.h"
#include "marker/print/testing/print_app.h"
#include "marker/print/testing/recording_device.h"

namespace {

using print_testing::Drawn;
using print_testing::RecordingDevice;

constexpr double kUnit = 10; // device units per millimetre of paper
// The corner lies away from the origin, so a position that left out the rectangle's left or top
// would be noticed.
const QRectF kRect(50, 30, 2770, 1900);

struct Painted
{
    double next = 0;
    std::vector<Drawn> images, texts, lines;
};

// Runs drawReportHeader with the given options and returns its result together with what was
// drawn.
Painted paint(const PrintOptions& o)
{
    RecordingDevice device(3000, 2000);
    QPainter painter(&device);
    Painted p;
    p.next = drawReportHeader(painter, kRect, kUnit, o);
    painter.end();
    p.images = device.of(Drawn::Image);
    p.texts = device.of(Drawn::Text);
    p.lines = device.of(Drawn::Line);
    // Images, texts and lines must account for everything recorded; an item of another kind makes
    // the sum fall short.
    EXPECT_EQ(device.items().size(), p.images.size() + p.texts.size() + p.lines.size());
    return p;
}

class ReportHeaderTest : public ::testing::Test
{
  protected:
    void SetUp() override { print_testing::printApp(); }

    // Writes a plain image of the given size and returns its path. The size is part of the file
    // name, so logos of different sizes can coexist in one test. The file lives as long as the
    // fixture's temporary folder.
    QString logo(int w, int h)
    {
        const QString path = dir_.filePath(QStringLiteral("logo_%1x%2.png").arg(w).arg(h));
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // ASSERT_TRUE cannot be used here, because it returns without a value and this function
        // returns a QString.
        EXPECT_TRUE(image.save(path));
        return path;
    }

  private:
    QTemporaryDir dir_;
};

TEST_F(ReportHeaderTest, NothingToShowPaintsNothing)
{
    // An empty name and one of spaces must behave alike, since the name is trimmed before the test
    // for content.
    for (const QString& name : {QString(), QStringLiteral("   ")}) {
        PrintOptions o;
        o.ourLogo = false;
        o.companyName = name;
        o.companyLogo = QStringLiteral("/sem/esse/logo.png"); // unreadable: no image
        const Painted p = paint(o);
        EXPECT_EQ(p.next, kRect.top());
        EXPECT_TRUE(p.images.empty() && p.texts.empty() && p.lines.empty());
    }
}

TEST_F(ReportHeaderTest, NameAloneStartsAtTheLeftAboveTheRule)
{
    PrintOptions o;
    o.ourLogo = false;
    o.companyName = QStringLiteral("  Confecções Brisa ");
    const Painted p = paint(o);
    EXPECT_DOUBLE_EQ(p.next, kRect.top() + 17 * kUnit);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].text, QStringLiteral("Confecções Brisa"));
    EXPECT_NEAR(p.texts[0].position.x(), kRect.left(), 1);
    // 4.6 units at 10 device units each.
    EXPECT_EQ(p.texts[0].font.pixelSize(), 46);
    EXPECT_TRUE(p.texts[0].font.bold());
    EXPECT_EQ(p.texts[0].pen.color(), QColor(20, 33, 61));
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].points[0], QPointF(kRect.left(), kRect.top() + 13 * kUnit));
    EXPECT_EQ(p.lines[0].points[1], QPointF(kRect.right(), kRect.top() + 13 * kUnit));
    EXPECT_EQ(p.lines[0].pen.color(), QColor(150, 150, 150));
    // 2770 / 2500 is 1.108, above the 0.5 floor, so the proportional width applies.
    EXPECT_DOUBLE_EQ(p.lines[0].pen.widthF(), kRect.width() / 2500);
}

TEST_F(ReportHeaderTest, LogosAreScaledIntoTheBand)
{
    struct Case
    {
        int w, h;
        QRectF drawn; // in units, from the band's top-left corner
    };
    // The first logo hits the 55-unit cap, which makes it 1.375 high and starts it 4.8125 below
    // the top. The other two fill the band height of 11, so 100 x 400 becomes 11 * 100 / 400 =
    // 2.75 wide.
    const Case cases[] = {
        {4000, 100, {0, (11 - 55.0 * 100 / 4000) / 2, 55, 55.0 * 100 / 4000}}, // width capped
        {100, 400, {0, 0, 2.75, 11}},
        {300, 300, {0, 0, 11, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        PrintOptions o;
        o.ourLogo = false;
        o.companyLogo = logo(c.w, c.h);
        const Painted p = paint(o);
        ASSERT_EQ(p.images.size(), 1u);
        const QRectF r = p.images[0].rect;
        EXPECT_NEAR(r.left(), kRect.left() + c.drawn.left() * kUnit, 1e-9);
        EXPECT_NEAR(r.top(), kRect.top() + c.drawn.top() * kUnit, 1e-9);
        EXPECT_NEAR(r.width(), c.drawn.width() * kUnit, 1e-9);
        EXPECT_NEAR(r.height(), c.drawn.height() * kUnit, 1e-9);
        EXPECT_EQ(p.lines.size(), 1u);
        EXPECT_DOUBLE_EQ(p.next, kRect.top() + 17 * kUnit);
    }
}

TEST_F(ReportHeaderTest, ProgramLogoOnTheRightAndNameBetweenTheLogos)
{
    PrintOptions o;
    o.companyLogo = logo(200, 100); // 22 units wide
    o.companyName = QStringLiteral("Brisa");
    const Painted p = paint(o);
    ASSERT_EQ(p.images.size(), 2u);
    // The program logo is painted before the company logo, so it is the first image recorded.
    const QRectF ours = p.images[0].rect;
    const QSize size = p.images[0].imageSize;
    ASSERT_FALSE(size.isEmpty()); // the resource is there
    EXPECT_NEAR(ours.right(), kRect.right(), 1e-9);
    EXPECT_NEAR(ours.height(), 6.5 * kUnit, 1e-9);
    EXPECT_NEAR(ours.width(), size.width() * 6.5 * kUnit / size.height(), 1e-9);
    // A logo 6.5 high centred in the 11-unit band leaves (11 - 6.5) / 2 = 2.25 above it.
    EXPECT_NEAR(ours.top(), kRect.top() + 2.25 * kUnit, 1e-9);
    ASSERT_EQ(p.texts.size(), 1u);
    // The name starts after the company logo's 22 units and its gap of 4.
    EXPECT_NEAR(p.texts[0].position.x(), kRect.left() + 26 * kUnit, 1);
}

TEST_F(ReportHeaderTest, NameLeftOutWhenTheLogosLeaveNoRoom)
{
    // A company logo 55 units wide with its gap of 4, the program logo with its gap of 6: a
    // band 9.99 units wider than those leaves too little room for the name.
    const QImage ours(QStringLiteral(":/icons/logo_relatorio.png"));
    ASSERT_FALSE(ours.isNull());
    // Taken from the resource's own proportions, so the test still holds if that image is given
    // another size.
    const double oursWidth = ours.width() * 6.5 / ours.height();
    PrintOptions o;
    o.companyLogo = logo(4000, 100);
    o.companyName = QStringLiteral("Brisa");
    RecordingDevice device(3000, 2000);
    QPainter painter(&device);
    // Once both logos and their gaps are taken off, 9.99 units remain, just under the more than 10
    // that the name requires.
    const QRectF narrow(0, 0, (55 + 4 + 9.99 + 6 + oursWidth) * kUnit, 500);
    const double next = drawReportHeader(painter, narrow, kUnit, o);
    painter.end();
    // The rectangle starts at y = 0, so the result is the bare 17 units. Dropping the name changes
    // neither the rule nor the height of the header.
    EXPECT_DOUBLE_EQ(next, 17 * kUnit);
    EXPECT_EQ(device.of(Drawn::Image).size(), 2u);
    EXPECT_TRUE(device.of(Drawn::Text).empty());
    EXPECT_EQ(device.of(Drawn::Line).size(), 1u);
}

} // namespace
