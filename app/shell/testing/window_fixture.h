// The real main window in a test of its own: the application as the program makes it (names,
// Brazilian Portuguese, Qt's Portuguese texts, the light theme), the settings store in a
// temporary folder of the test process and the file dialogs answered by the test; modal
// dialogs are answered with ui/testing's answerNext. Each test runs in its own process (ctest
// runs the tests one by one), so each has its own settings folder too.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/shell/action_table.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/main_window.h"
#include "app/shell/status_bar.h"
#include "app/startup/start_up.h"
#include "ui/foundation/localize.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_pictures.h"

namespace testing_support {

// Where window tests leave pictures for a person to look at: build/app/shell/ under ctest.
inline QString shellPicture(const QString& name)
{
    return picturePath(name, QStringLiteral("app/shell"));
}

class WindowTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QApplication& app = glApp();
        TALVORA_REQUIRE_DISPLAY();
        static const bool named = [&app] {
            QCoreApplication::setApplicationName(QStringLiteral("Talvora"));
            QCoreApplication::setOrganizationName(QStringLiteral("Brelande"));
            QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
            localize::install(&app);
            return true;
        }();
        (void)named;
        clearSettings();
        FileDialogs& d = fileDialogs();
        d.openFiles = [this](QWidget*, const QString& title, const QString&, const QString&) {
            titles << title;
            return std::exchange(nextOpen, {});
        };
        d.openFile = [this](QWidget*, const QString& title, const QString&, const QString&) {
            titles << title;
            const QStringList files = std::exchange(nextOpen, {});
            return files.isEmpty() ? QString() : files.front();
        };
        d.saveFile = [this](QWidget*, const QString& title, const QString& suggestion,
                            const QString&) {
            titles << title;
            suggestions << suggestion;
            return std::exchange(nextSave, {});
        };
        window = std::make_unique<MainWindow>();
        window->resize(1440, 900);
        window->show();
        waitFor([this] { return window->isVisible(); });
        // The program starts on the pattern page; the marker tests start on the marker page.
        startMode = window->mode();
        window->setMode(2);
    }

    void TearDown() override { window.reset(); }

    QString statusText() const { return window->status()->currentMessage(); }
    void showStatus(const QString& text) const { window->showStatus(text, 0); }

    // Handles events for ms milliseconds.
    static void settle(int ms = 50)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    QStringList nextOpen; // the next open dialog's answer
    QString nextSave;     // the next save dialog's answer
    QStringList titles;   // the titles of the file dialogs shown
    QStringList suggestions;
    int startMode = -1; // the mode the window opened in
};

} // namespace testing_support
