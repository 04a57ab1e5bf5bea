/*
 * Drives the help menu's boxes without a person or a PDF reader. Lambdas stand in for the reader
 * and the status line and record what they are given, while answerNextBox presses the button of a
 * warning and keeps its text.
 */
#include "app/help/window/help_window.h"

#include "app/help/help.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

} // namespace

TEST(HelpWindow, ManualOpensInTheReaderOrWarns)
{
    testing_support::guiApp();
    QTemporaryDir tree;
    const QString program = tree.filePath(QStringLiteral("bin"));
    QDir().mkpath(program);
    QStringList statuses;
    QList<QUrl> opened;
    auto status = [&](const QString& text, int) { statuses.append(text); };

    QString warning;
    // Arranged before the call, because the box opens and is answered inside openManual.
    testing_support::answerNextBox(QMessageBox::Ok, &warning);
    help::openManual(nullptr, status, program, [&](const QUrl& u) {
        opened.append(u);
        return true;
    });
    // With no manual the reader must not be asked at all.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(warning, help::missingManualMessage(program));

    const QString manual = program + QStringLiteral("/manual/") + help::kManualFileName;
    touch(manual);
    help::openManual(nullptr, status, program, [&](const QUrl& u) {
        opened.append(u);
        return true;
    });
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(manual).absoluteFilePath())});
    // Exactly one entry: the earlier call, which ended in a warning, sent no status.
    EXPECT_EQ(statuses, QStringList{"Manual aberto no leitor de PDF."});

    testing_support::answerNextBox(QMessageBox::Ok, &warning);
    // The manual exists now, so a reader that returns false leads to the other warning.
    help::openManual(nullptr, status, program, [](const QUrl&) { return false; });
    EXPECT_TRUE(warning.startsWith(QStringLiteral("Não foi possível abrir o PDF.")));
    // Still the one status from the call that succeeded.
    EXPECT_EQ(statuses.size(), 1);
}

TEST(HelpWindow, AboutBoxNamesVersionComputerAndQt)
{
    testing_support::guiApp();
    // Set before the box is built, since aboutBox reads the version at that moment.
    QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
    QMessageBox* box = help::aboutBox(nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Sobre o Talvora"));
    EXPECT_TRUE(box->text().contains(QStringLiteral("Talvora 2026")));
    EXPECT_TRUE(
        box->informativeText().contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    box->show();
    testing_support::savePicture(*box, QStringLiteral("sobre_o_talvora.png"));
    // Closing also frees the box, so nothing may use it below.
    box->close();
}
