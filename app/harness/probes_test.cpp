/*
 * Feeds the probes with small plotter texts, a failing export, a tree of widgets with actions and
 * real modal dialogs. Tests that build widgets call guiApp() first, since a QWidget needs an
 * application object. The link-list test has to run its probe from a timer inside dialog.exec(),
 * because the probe looks for the active modal widget and exec() does not return until the dialog
 * closes.
 */
#include "app/harness/probes.h"

#include "ui/testing/gui_app.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// 200 plotter units are 5 mm; (80, 240) units are the (2, 6) mm leg of a V notch.
TEST(NotchStrokes, CountsStrokesDrawnWithThePenDown)
{
    // In the V case the pen goes from (1000, 1000) to (1080, 1240) to (1160, 1000): two moves of
    // 80 by 240 units, each 6.325 mm. In the PA case the pen lowered by a bare PD stays down for
    // two strokes of 200 units.
    const struct
    {
        const char* name;
        const char* plot;
        int straight;
        int legs;
    } cases[] = {
        {"a stroke after PD in one command", "IN;PU0,0;PD200,0;", 1, 0},
        {"pen-up moves count nothing", "IN;PU0,0;PA200,0;PU400,0;", 0, 0},
        {"PA keeps the pen down", "IN;PU0,0;PD;PA200,0,400,0;", 2, 0},
        {"the two legs of a V", "PU1000,1000;PD1080,1240,1160,1000;", 0, 2},
        {"a lone coordinate waits for its pair", "PU0,0;PD200;", 0, 0},
        {"longer lines are outlines", "PU0,0;PD4000,0;", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::NotchStrokes s = harness::countNotchStrokes(c.plot);
        EXPECT_EQ(s.straight, c.straight);
        EXPECT_EQ(s.vLegs, c.legs);
        // Holds for the rows that count nothing as well: ok speaks of a text that is not empty,
        // not of strokes found.
        EXPECT_TRUE(s.ok);
    }
    EXPECT_FALSE(harness::countNotchStrokes(QByteArray()).ok);
}

TEST(NotchStrokes, AFailedExportIsNotOk)
{
    // The folder does not exist either, so the false result and the unreadable file each suffice
    // to clear ok. The callback writes through its error pointer, so the probe has to pass a valid
    // one.
    const harness::NotchStrokes s =
        harness::pltStrokeCount("/nonexistent/x.plt", [](const QString&, QString* error) {
            *error = "não";
            return false;
        });
    EXPECT_FALSE(s.ok);
}

// The text is matched exactly, on actions at any depth below the workspace, the first in
// order winning.
TEST(WorkspaceAction, FoundByItsExactText)
{
    testing_support::guiApp();
    QWidget workspace;
    // The first "Margem…" sits two levels down, inside the panel, and the second directly on the
    // workspace. The panel becomes a child before the second action does, and the deeper action is
    // the one expected: child order decides, not closeness to the root.
    auto* panel = new QWidget(&workspace);
    auto* deep = new QWidget(panel);
    auto* first = new QAction(QStringLiteral("Margem…"), deep);
    new QAction(QStringLiteral("Margem…"), &workspace);
    auto* menu = new QAction(QStringLiteral("&Piques"), panel);
    const struct
    {
        const char* text;
        QAction* found;
    } cases[] = {
        {"Margem…", first},   {"Margem...", nullptr}, // three dots are not the ellipsis character
        {"margem…", nullptr}, {"&Piques", menu},      {"Piques", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(harness::findWorkspaceAction(&workspace, QString::fromUtf8(c.text)), c.found);
    }
    EXPECT_EQ(harness::findWorkspaceAction(nullptr, QStringLiteral("Margem…")), nullptr);
}

// The link list passes with one link whose situation reads "ok…"; whatever the verdict the open
// dialog is pictured and accepted. Without a modal dialog nothing happens.
TEST(LinkList, OneLinkInGoodStanding)
{
    testing_support::guiApp();
    QTemporaryDir dir;
    const QString picture = dir.filePath("vinculos_lista.png");
    // Starts above zero so that a probe which reset the count would be noticed.
    int failures = 2;
    harness::checkLinkList(failures, dir.path());
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(QFileInfo::exists(picture));

    const struct
    {
        const char* name;
        const char* table; // null: no table of that name
        QStringList situations;
        bool ok;
    } cases[] = {
        {"one good link", "tabelaVinculos", {"ok (diferença 0,0 mm)"}, true},
        {"situation in capitals", "tabelaVinculos", {"OK"}, false},
        {"situation not ok", "tabelaVinculos", {"diferença 3,2 mm"}, false},
        {"two links", "tabelaVinculos", {"ok", "ok"}, false},
        {"no link", "tabelaVinculos", {}, false},
        {"another table", "outraTabela", {"ok"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's picture, so the image check at the end proves that this case
        // saved its own.
        QFile::remove(picture);
        QDialog dialog;
        // Five columns, so that column 4, the one the probe reads, exists. The dialog as parent
        // lets the probe find the table by its object name.
        auto* table = new QTableWidget(static_cast<int>(c.situations.size()), 5, &dialog);
        table->setObjectName(QString::fromLatin1(c.table));
        for (int row = 0; row < c.situations.size(); ++row)
            table->setItem(row, 4, new QTableWidgetItem(c.situations[row]));
        (new QVBoxLayout(&dialog))->addWidget(table);
        const int before = failures;
        std::string line;
        // Queued now but run only once exec() below spins its event loop, when the dialog is the
        // active modal widget. The captured locals outlive the call because exec() returns before
        // they go out of scope.
        QTimer::singleShot(0, &dialog, [&] {
            ::testing::internal::CaptureStdout();
            // Accepts the dialog, which lets exec() return once this callback is done.
            harness::checkLinkList(failures, dir.path());
            std::fflush(stdout);
            line = ::testing::internal::GetCapturedStdout();
        });
        // If the probe fails to close the dialog, this ends exec() with Rejected and the next
        // expectation fails. Otherwise the timer goes away with the dialog at the end of the case.
        QTimer::singleShot(60000, &dialog, [&dialog] { dialog.reject(); }); // no hang
        EXPECT_EQ(dialog.exec(), QDialog::Accepted);
        // The count runs on through all cases, so each is judged by its own increase.
        EXPECT_EQ(failures, before + (c.ok ? 0 : 1));
        // Compares the whole captured text, so a second line or a missing line feed would fail
        // too.
        EXPECT_EQ(line, std::string(c.ok ? "OK   " : "FALHA ") + "lista: 1 vínculo, situação ok\n");
        EXPECT_FALSE(QImage(picture).isNull());
    }
}

} // namespace
