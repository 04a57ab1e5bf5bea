/*
 * Drives the whole capture dialog on still pictures: setFrame() stands in for a camera, the real
 * board search runs on its thread, and clicks on the capture button store real files. The tests
 * wait for isSearching() to turn false before they judge the result, because it comes back through
 * the event loop. Between them they cover a computer without a camera, the board found, the board
 * not found, the search switched off, and closing in the middle of a search.
 */
#include "digitize/window/camera_dialog.h"

#include <QCameraDevice>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>

#include <gtest/gtest.h>

#include "core/settings/testing/settings_sandbox.h"
#include "digitize/board.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"
#include "digitize/window/camera_choice.h"
#include "digitize/window/camera_view.h"
#include "digitize/window/testing/dialog_testing.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"

using namespace digitize::fixtures;
using testing_support::answerNextBox;
using testing_support::waitFor;

namespace {

class CameraDialogTest : public digitize::testing::DialogTest
{
  protected:
    // GTEST_SKIP() in SetUp() keeps the test's body from running. With a camera connected, live
    // frames would take the still's place in the view and in capture().
    void SetUp() override
    {
        DialogTest::SetUp();
        if (!QMediaDevices::videoInputs().isEmpty())
            GTEST_SKIP() << "a camera is connected: these tests run on stills alone";
    }

    // Looks the button up by the object name the dialog's constructor gives it; the caption plays
    // no part.
    static QPushButton* captureButton(const CameraDialog& d)
    {
        return d.findChild<QPushButton*>("PrimaryButton");
    }
    // The dialog has two labels that wrap, the status and the tips; the tips carry the role
    // "hint", so the other one is the status.
    static QString status(const CameraDialog& d)
    {
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->wordWrap() && l->property("role").toString() != "hint")
                return l->text();
        return {};
    }
    static QStringList captures()
    {
        return QDir(digitize::cameraPhotoFolder()).entryList(QDir::Files);
    }
};

// A light photo without any board.
QImage noBoard()
{
    QImage grey(1200, 800, QImage::Format_RGB888);
    grey.fill(QColor(200, 200, 200));
    return grey;
}

} // namespace

TEST_F(CameraDialogTest, WithoutACameraNothingCanBeCapturedNorIsWritten)
{
    // Opening the dialog must not touch the settings: the combos are filled with their signals
    // blocked, and the handlers are what writes the camera keys.
    const QByteArray before = testing_support::settingsFileBytes();
    QApplication& app = testing_support::guiApp();
    for (const auto& t : digitize::testing::kThemes) {
        theme::apply(&app, t.kind);
        CameraDialog d(digitize::Options{});
        d.show();
        EXPECT_EQ(d.windowTitle(), "Capturar pela câmera");
        // The view paints this text itself, so it is read from the view and not from a label.
        EXPECT_TRUE(d.view()->text().startsWith("Nenhuma câmera encontrada.\n\nLigue a webcam"));
        EXPECT_FALSE(captureButton(d)->isEnabled());
        EXPECT_TRUE(status(d).isEmpty());
        EXPECT_TRUE(testing_support::withText<QPushButton>(&d, "Cancelar"));
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(
            digitize::testing::picturePath(QString("camera_sem_camera_%1.png").arg(t.name))));
    }
    EXPECT_EQ(testing_support::settingsFileBytes(), before);
    EXPECT_TRUE(captures().isEmpty());
}

TEST_F(CameraDialogTest, AStillOfTheBoardIsSearchedShownAndCapturedAtFullSize)
{
    // A 3840 px frame: shown 1600 px wide, searched 1400 px wide.
    const QImage& photo = sharedSemicircleScene().photo;
    const QImage frame = photo.scaledToWidth(3840, Qt::SmoothTransformation);
    CameraDialog d(digitize::Options{});
    d.resize(1180, 820);
    d.show();
    QString stored;
    QObject::connect(&d, &CameraDialog::captureStored, [&stored, &d](const QString& path) {
        // capture() emits the signal before it calls accept(), so the result cannot be Accepted
        // yet.
        EXPECT_FALSE(d.result() == QDialog::Accepted) << "sent before the dialog closes";
        stored = path;
    });
    d.setFrame(frame);
    // The view holds a reduced picture but remembers the full size, in whose pixels the outline is
    // given.
    EXPECT_EQ(d.view()->image().width(), 1600);
    EXPECT_EQ(d.view()->frameSize(), frame.size());
    EXPECT_TRUE(captureButton(d)->isEnabled());
    EXPECT_EQ(status(d), QString("Imagem de 3840 × %1. Procurando o quadro…").arg(frame.height()));
    // This holds however fast the worker is: detecting_ is cleared by a queued call, which cannot
    // run before events are processed.
    ASSERT_TRUE(d.isSearching());
    ASSERT_TRUE(waitFor([&d] { return !d.isSearching(); }));
    ASSERT_TRUE(d.boardFound());
    EXPECT_TRUE(status(d).startsWith("<span style='color:#2e9e5b'><b>Quadro achado.</b></span> "));

    // The outline lands on the board's corners of the full frame.
    const digitize::Result full = digitize::detectBoard(photo, digitize::Options{});
    // The reference is a separate search on the unscaled photo; its corners are brought to the
    // 3840 px frame by toFrame below.
    const QPolygonF& outline = d.view()->boardOutline();
    ASSERT_EQ(outline.size(), 4);
    ASSERT_EQ(full.boardOutline.size(), 4);
    const double toFrame = 3840.0 / photo.width();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // The dialog searched at 1400 px, where one pixel covers 3840 / 1400 = 2.74 frame pixels,
        // so 12 allows a difference of a little over four searched pixels.
        EXPECT_LT(QLineF(outline[i], full.boardOutline[i] * toFrame).length(), 12.0);
    }
    EXPECT_TRUE(d.grab().save(digitize::testing::picturePath("camera_quadro_achado.png")));

    captureButton(d)->click(); // no question: the board was found
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // The capture comes from lastImage_ at full size, not from the 1600 px picture in the view.
    EXPECT_EQ(d.capturedImage().size(), frame.size());
    EXPECT_EQ(d.capturedImage().format(), QImage::Format_RGB888);
    EXPECT_EQ(stored, d.savedPath());
    EXPECT_TRUE(QFileInfo(d.savedPath()).fileName().startsWith("camera_"));
    EXPECT_EQ(QImageReader(d.savedPath()).size(), frame.size());
}

TEST_F(CameraDialogTest, WithoutTheBoardFoundCapturingAsksFirst)
{
    CameraDialog d(digitize::Options{});
    d.show();
    d.setFrame(noBoard());
    ASSERT_TRUE(waitFor([&d] { return !d.isSearching(); }));
    EXPECT_FALSE(d.boardFound());
    EXPECT_TRUE(status(d).contains("<b>Quadro não achado.</b></span> Enquadre o quadro inteiro"));

    QString asked;
    // Arranged before the click, because click() runs capture() directly and does not return until
    // the question is answered.
    answerNextBox(QMessageBox::No, &asked);
    captureButton(d)->click();
    EXPECT_EQ(asked, "O quadro não foi achado nesta imagem. Usar a foto assim mesmo?");
    // After No the dialog stays open with the still in place, so the same picture can be captured
    // again below.
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(captures().size(), 1) << "the file stays in the folder";

    answerNextBox(QMessageBox::Yes);
    captureButton(d)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Both captures may fall within the same second; the second then gets a name ending in "_2".
    EXPECT_EQ(captures().size(), 2) << "the second capture did not replace the first";
}

TEST_F(CameraDialogTest, WithoutTheBoardOptionNothingIsSearchedNorAsked)
{
    digitize::Options options;
    options.useBoard = false;
    CameraDialog d(options);
    d.show();
    d.setFrame(noBoard());
    // startBoardSearch() returns before it sets detecting_. boardFound_ stays false too, so it is
    // the option alone that spares the question at the click below.
    EXPECT_FALSE(d.isSearching());
    EXPECT_EQ(status(d), "Imagem de 1200 × 800. Procurando o quadro…");
    captureButton(d)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.capturedImage().size(), QSize(1200, 800));
}

TEST_F(CameraDialogTest, ClosingDuringASearchWaitsForItAndDropsItsResult)
{
    // Created with new so that the test decides when the destructor runs, here while the search is
    // still marked as running.
    auto* d = new CameraDialog(digitize::Options{});
    d->setFrame(sharedSemicircleScene().photo);
    ASSERT_TRUE(d->isSearching());
    delete d;                      // joins the search
    QApplication::processEvents(); // a result posted before the stop is dropped
    SUCCEED();
}
