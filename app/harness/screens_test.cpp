/*
 * Runs the screen-fit check on a bare window resized around the available area of its screen, and
 * compares the printed line, the failure count and the saved picture. The sizes are taken from the
 * real screen, so the test does not depend on a particular resolution.
 */
#include "app/harness/screens.h"

#include "ui/testing/gui_app.h"

#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A window as large as the available area fits; one pixel more either way does not. The
// picture is saved in every case, and each failed check adds one to the caller's count.
TEST(FitsScreen, WindowAgainstTheAvailableArea)
{
    testing_support::guiApp();
    QTemporaryDir dir;
    QWidget window;
    ASSERT_NE(window.screen(), nullptr);
    const QSize available = window.screen()->availableGeometry().size();
    // Width and height are exceeded in separate rows, so a check that looked at only one side
    // would fail here.
    const struct
    {
        const char* name;
        int wider;
        int taller;
        bool ok;
    } cases[] = {
        {"exactly.png", 0, 0, true},
        {"smaller.png", -100, -100, true},
        {"wider.png", 1, 0, false},
        {"taller.png", 0, 1, false},
    };
    int failures = 3; // counted on, never reset
    int expected = failures;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is not shown, so no window manager can cut the oversized cases back to the
        // screen.
        window.resize(available.width() + c.wider, available.height() + c.taller);
        ::testing::internal::CaptureStdout();
        harness::checkFitsScreen(&window, dir.path(), failures, QString::fromLatin1(c.name));
        std::fflush(stdout);
        const std::string line = ::testing::internal::GetCapturedStdout();
        expected += c.ok ? 0 : 1;
        EXPECT_EQ(failures, expected);
        const std::string head = c.ok ? "OK   tela " : "FALHA tela ";
        // rfind with position 0 looks only at the start of the line, so this is a prefix test.
        EXPECT_EQ(line.rfind(head, 0), 0u) << line;
        // Stops before the minimum size, which depends on the widget style.
        const std::string sizes = QStringLiteral("tela %1x%2 janela %3x%4 ")
                                      .arg(available.width())
                                      .arg(available.height())
                                      .arg(window.width())
                                      .arg(window.height())
                                      .toStdString();
        EXPECT_NE(line.find(sizes), std::string::npos) << line;
        // The line feed right after the name shows that the name closes the line.
        EXPECT_NE(line.find(std::string(c.name) + "\n"), std::string::npos) << line;
        // Holds at a device pixel ratio of 1, since grab() renders in device pixels.
        EXPECT_EQ(QImage(dir.filePath(QString::fromLatin1(c.name))).size(), window.size());
    }
}

} // namespace
