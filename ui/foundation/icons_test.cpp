/*
 * Renders icons into images and judges them by their pixels: how many are painted, where they lie,
 * whether two images are equal and whether an exact colour occurs. The fixture supplies the
 * application object that pixmaps and themes need. The theme is state shared by the tests, so a
 * test applies the one it wants and the fixture goes back to Light afterwards.
 */
#include "ui/foundation/icons.h"

#include "core/units/testing/qt_printers.h"
#include "ui/foundation/theme.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <vector>

namespace {

using icons::Id;

// Every id that has a drawing: 0 to 64 without 22.
std::vector<Id> drawnIds()
{
    std::vector<Id> ids;
    for (int i = 0; i < icons::kIconCount; ++i)
        if (i != static_cast<int>(Id::Unused))
            ids.push_back(static_cast<Id>(i));
    return ids;
}

QImage imageOf(const QIcon& icon, QSize size, QIcon::Mode mode = QIcon::Normal)
{
    // Ratio 1 makes the pixel size follow the requested size. The fixed format with plain alpha
    // lets images be compared with each other and pixels with QColor::rgba().
    return icon.pixmap(size, 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

int paintedPixels(const QImage& img, QRect area = QRect())
{
    // A null rectangle stands for the whole image.
    if (area.isNull())
        area = img.rect();
    int n = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qAlpha(img.pixel(x, y)) != 0;
    return n;
}

bool hasOpaque(const QImage& img, const QColor& c)
{
    // Looks for an exact match including full alpha. Antialiased edge pixels are blends and do not
    // count, so the strokes must be wide enough to cover whole pixels.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == c.rgba())
                return true;
    return false;
}

class IconsTest : public ::testing::Test
{
  protected:
    void SetUp() override { app = &testing_support::guiApp(); }
    // Runs after a failed test too, so the next one does not inherit the Dark theme.
    void TearDown() override { theme::apply(app, theme::Kind::Light); }

    QApplication* app = nullptr;
};

TEST_F(IconsTest, EveryDrawingPaintsAtEverySizeInBothThemes)
{
    for (theme::Kind kind : {theme::Kind::Light, theme::Kind::Dark}) {
        theme::apply(app, kind);
        for (Id id : drawnIds()) {
            for (int side : {16, 18, 20, 24, 34, 48}) {
                SCOPED_TRACE(testing::Message() << theme::kindKey(kind).toStdString() << " "
                                                << static_cast<int>(id) << " at " << side);
                const QImage img = imageOf(icons::make(id), QSize(side, side));
                ASSERT_EQ(img.size(), QSize(side, side));
                // A low bar that catches empty or nearly empty drawings: more than 8 pixels at
                // side 16, more than 24 at side 48.
                EXPECT_GT(paintedPixels(img), side / 2);
            }
        }
    }
}

TEST_F(IconsTest, DrawingsDifferFromOneAnother)
{
    for (theme::Kind kind : {theme::Kind::Light, theme::Kind::Dark}) {
        theme::apply(app, kind);
        const std::vector<Id> ids = drawnIds();
        std::vector<QImage> images;
        for (Id id : ids)
            images.push_back(imageOf(icons::make(id), QSize(24, 24)));
        // b starts after a, so each pair is compared once and no image with itself.
        for (size_t a = 0; a < images.size(); ++a)
            for (size_t b = a + 1; b < images.size(); ++b)
                EXPECT_NE(images[a], images[b])
                    << static_cast<int>(ids[a]) << " and " << static_cast<int>(ids[b]);
    }
}

TEST_F(IconsTest, UnusedAndUnknownIdsDrawNothing)
{
    // The numbers stand for the gap inside the set, the values just outside its two ends and one
    // far away.
    for (int id : {22, -1, 65, 1000})
        EXPECT_EQ(paintedPixels(imageOf(icons::make(static_cast<Id>(id)), QSize(24, 24))), 0) << id;
}

TEST_F(IconsTest, PixmapSizes)
{
    const QIcon icon = icons::make(Id::Save);

    // The square of 16 is centred in the height of 32 with an offset of 8, so rows 0 to 7 and 24
    // to 31 must stay empty.
    const QImage tall = imageOf(icon, QSize(16, 32));
    ASSERT_EQ(tall.size(), QSize(16, 32));
    EXPECT_EQ(paintedPixels(tall, QRect(0, 0, 16, 8)), 0);
    EXPECT_EQ(paintedPixels(tall, QRect(0, 24, 16, 8)), 0);
    EXPECT_GT(paintedPixels(tall, QRect(0, 8, 16, 16)), 0);

    // Asked directly, the engine shows exactly what one scale gives, without QIcon in between.
    DrawnIcon engine([](QPainter& p) { icons::draw(p, Id::Save); }, 24);
    const QPixmap sharp = engine.scaledPixmap(QSize(24, 24), QIcon::Normal, QIcon::Off, 2.0);
    EXPECT_EQ(sharp.size(), QSize(48, 48));
    EXPECT_DOUBLE_EQ(sharp.devicePixelRatio(), 2.0);
    // Through QIcon the logical size stays whatever the ratio.
    const QPixmap viaIcon = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(viaIcon.deviceIndependentSize(), QSizeF(24, 24));
    EXPECT_GE(viaIcon.width(), 48);
    // An empty size still gives a pixmap of one pixel, not a null one.
    EXPECT_EQ(engine.scaledPixmap(QSize(0, 0), QIcon::Normal, QIcon::Off, 1.0).size(), QSize(1, 1));
    EXPECT_EQ(engine.pixmap(QSize(20, 20), QIcon::Normal, QIcon::Off).size(), QSize(20, 20));
}

TEST_F(IconsTest, OneIconFollowsAThemeSwitch)
{
    // Made once, before the themes are applied, so a colour stored at creation would fail in at
    // least one case.
    const QIcon icon = icons::make(Id::New);
    struct Case
    {
        theme::Kind kind;
        QColor ink;
        QColor accent;
    };
    // The expected ink and accent colours are written out, so a change of these palette entries
    // has to be repeated here.
    const Case cases[] = {
        {theme::Kind::Light, QColor(0x2a, 0x33, 0x3d), QColor(0x0b, 0x78, 0xc0)},
        {theme::Kind::Dark, QColor(0xd6, 0xdd, 0xe4), QColor(0x38, 0xc7, 0xff)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(theme::kindKey(c.kind).toStdString());
        theme::apply(app, c.kind);
        // At 96 pixels a pen of 1.7 units is 6.8 pixels wide, which leaves fully covered pixels
        // for the exact colour match.
        const QImage img = imageOf(icon, QSize(96, 96));
        EXPECT_TRUE(hasOpaque(img, c.ink));
        EXPECT_TRUE(hasOpaque(img, c.accent));
    }
}

TEST_F(IconsTest, DisabledModeIsGreyedAndOtherModesAreTheSame)
{
    const QIcon icon = icons::make(Id::Open);
    const QImage normal = imageOf(icon, QSize(24, 24));
    EXPECT_EQ(imageOf(icon, QSize(24, 24), QIcon::Active), normal);
    EXPECT_EQ(imageOf(icon, QSize(24, 24), QIcon::Selected), normal);
    const QImage disabled = imageOf(icon, QSize(24, 24), QIcon::Disabled);
    EXPECT_NE(disabled, normal);
    EXPECT_GT(paintedPixels(disabled), 0);
}

TEST_F(IconsTest, EngineKeyCloneAndPaint)
{
    // The function holds a reference to this counter, so it is declared before the icon and
    // outlives it.
    int calls = 0;
    const QIcon own = icons::fromPainter(
        [&calls](QPainter& p) {
            ++calls;
            p.setPen(QPen(Qt::red, 2));
            p.drawLine(QPointF(0, 8), QPointF(16, 8));
        },
        16);
    EXPECT_EQ(own.pixmap(QSize(32, 32)).size(), QSize(32, 32));
    EXPECT_EQ(calls, 1);
    (void)own.pixmap(QSize(32, 32));
    EXPECT_EQ(calls, 2); // painted afresh, no cache

    DrawnIcon engine([](QPainter& p) { icons::draw(p, Id::Cut); }, 24);
    EXPECT_EQ(engine.key(), QStringLiteral("talvora-desenhado"));
    std::unique_ptr<QIconEngine> copy(engine.clone());
    EXPECT_EQ(copy->key(), QStringLiteral("talvora-desenhado"));
    EXPECT_EQ(copy->pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off).toImage(),
              engine.pixmap(QSize(24, 24), QIcon::Normal, QIcon::Off).toImage());

    // paint() draws into the given rectangle only.
    QImage canvas(40, 40, QImage::Format_ARGB32);
    // A new QImage has undefined contents; without the fill the count of painted pixels would mean
    // nothing.
    canvas.fill(Qt::transparent);
    {
        // The painter is destroyed at the end of the block, before the image is read.
        QPainter p(&canvas);
        engine.paint(&p, QRect(20, 20, 20, 20), QIcon::Normal, QIcon::Off);
    }
    EXPECT_EQ(paintedPixels(canvas, QRect(0, 0, 40, 20)), 0);
    EXPECT_GT(paintedPixels(canvas, QRect(20, 20, 20, 20)), 0);
}

TEST(IconNames, OneNamePerIconUpToPhoto)
{
    ASSERT_EQ(icons::names().size(), 64);
    EXPECT_EQ(icons::names().front(), QStringLiteral("New"));
    // Checks in the middle of the list, not only at its ends, that a name's position equals its
    // id.
    EXPECT_EQ(icons::names()[static_cast<int>(Id::Widths)], QStringLiteral("Widths"));
    EXPECT_EQ(icons::names().back(), QStringLiteral("Photo"));
}

} // namespace
