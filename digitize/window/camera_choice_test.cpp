/*
 * Checks the rules behind the camera dialog on hand-made records, without a camera: which camera
 * and resolution are picked, and how captures are named and stored. The choice tests compare plain
 * function calls with fixed results. The WriteCaptureTest cases go through the file system: they
 * write JPEGs below cameraPhotoFolder(), read them back and check what a failed write returns.
 */
#include "digitize/window/camera_choice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <gtest/gtest.h>

#include "digitize/testing/printers.h"
#include "digitize/window/testing/dialog_testing.h"

using namespace digitize;

TEST(ChooseCamera, SavedCameraElseTheLargestPicture)
{
    const CameraEntry hd{"hd", {{{1280, 720}, 30}}};
    // The large format comes second on purpose: judged by its first format alone (307,200 pixels
    // against 921,600 for hd) this camera would lose to hd, while over all its formats it wins
    // with 8,294,400.
    const CameraEntry uhd{"uhd", {{{640, 480}, 30}, {{3840, 2160}, 30}}};
    const CameraEntry uhd2{"uhd2", {{{3840, 2160}, 60}}};
    const CameraEntry bare{"bare", {}};
    struct Case
    {
        const char* name;
        std::vector<CameraEntry> cameras;
        QByteArray saved;
        int chosen;
    };
    const Case cases[] = {
        {"the saved one", {uhd, hd}, "hd", 1},
        {"saved one unplugged: the largest picture", {hd, uhd}, "gone", 1},
        {"equal largest pictures: the earlier", {hd, uhd, uhd2}, "", 1},
        {"no formats at all: the first", {bare, bare}, "", 0},
        {"no camera", {}, "hd", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseCamera(c.cameras, c.saved), c.chosen);
    }
}

TEST(ResolutionItems, OnePerResolutionLargestFirstFastestKept)
{
    // Six formats make four resolutions. 1920 × 1080 occurs at indexes 1, 2 and 4 with 30, 60 and
    // 60 fps, so index 2 is kept; the largest picture comes last and is the slowest, yet must head
    // the list.
    const std::vector<VideoFormat> formats = {
        {{1280, 720}, 30}, {{1920, 1080}, 30}, {{1920, 1080}, 60},
        {{640, 480}, 30},  {{1920, 1080}, 60}, {{3840, 2160}, 15},
    };
    const std::vector<ResolutionItem> items = resolutionItems(formats);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "3840 × 2160 (8.3 MP)");
    EXPECT_EQ(items[1].text, "1920 × 1080 (2.1 MP)");
    EXPECT_EQ(items[1].format, 2); // 60 fps; the later equal rate does not replace it
    EXPECT_EQ(items[2].text, "1280 × 720 (0.9 MP)");
    EXPECT_EQ(items[3].text, "640 × 480 (0.3 MP)");

    // The result is a position in items, not in formats: 1280 × 720 is item 2 here but format 0.
    EXPECT_EQ(chooseResolution(items, "1280 × 720 (0.9 MP)"), 2);
    EXPECT_EQ(chooseResolution(items, "1024 × 768 (0.8 MP)"), 0); // no longer offered
    EXPECT_EQ(chooseResolution({}, ""), -1);
}

class WriteCaptureTest : public digitize::testing::DialogTest
{
};

TEST_F(WriteCaptureTest, CapturesWithinOneSecondGetFreeNames)
{
    EXPECT_TRUE(cameraPhotoFolder().endsWith("/Talvora/Fotos"));
    const QString folder = cameraPhotoFolder(); // made by the first capture
    const QDateTime when(QDate(2025, 3, 14), QTime(10, 15, 2));
    QImage image(64, 48, QImage::Format_RGB888);
    // Three different colours under one timestamp: had a later capture overwritten an earlier
    // file, the colours read back would not match.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    QStringList paths;
    for (const QColor& c : colours) {
        image.fill(c);
        paths << writeCapture(image, folder, when);
    }
    EXPECT_EQ(paths, QStringList({folder + "/camera_20250314_101502.jpg",
                                  folder + "/camera_20250314_101502_2.jpg",
                                  folder + "/camera_20250314_101502_3.jpg"}));
    // Each file holds its own capture.
    for (int i = 0; i < 3; ++i) {
        const QImage back = QImageReader(paths[i]).read();
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(back.size(), QSize(64, 48));
        const QColor got = back.pixelColor(10, 10);
        // JPEG is lossy, so a channel may be off by up to 8 of 255.
        EXPECT_NEAR(got.red(), colours[i].red(), 8);
        EXPECT_NEAR(got.green(), colours[i].green(), 8);
        EXPECT_NEAR(got.blue(), colours[i].blue(), 8);
    }
}

TEST_F(WriteCaptureTest, AFolderThatCannotBeMadeGivesNoPath)
{
    // A plain file stands where the parent folder would have to be, so "Fotos" cannot be created
    // below it.
    const QString blocker =
        digitize::testing::writeFile(digitize::testing::scratchFolder() + "/not_a_folder", "x");
    QImage image(8, 8, QImage::Format_RGB888);
    image.fill(Qt::white);
    EXPECT_EQ(writeCapture(image, blocker + "/Fotos", QDateTime::currentDateTime()), QString());
    // Here the folder is usable and the null image is what fails; the check below shows that no
    // file remains.
    EXPECT_EQ(writeCapture(QImage(), cameraPhotoFolder(), QDateTime::currentDateTime()), QString());
    EXPECT_TRUE(QDir(cameraPhotoFolder()).isEmpty());
}
