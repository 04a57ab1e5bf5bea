// The digitize dialog's camera hand-off, watched folder and busy state.
#include "digitize/window/digitize_dialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"
#include "digitize/window/camera_choice.h"
#include "digitize/window/camera_dialog.h"
#include "digitize/window/photo_preview.h"
#include "digitize/window/testing/dialog_testing.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"

using namespace digitize::fixtures;
using digitize::testing::jpegBytes;
using digitize::testing::writeFile;
using testing_support::answerNext;
using testing_support::answerNextBox;
using testing_support::waitFor;
using testing_support::withText;

namespace {

// The JPEG is encoded through cached and returned by reference, so the tests that write this photo
// to disk share the same bytes.
const QByteArray& panelJpeg()
{
    return cached<QByteArray>("panel.jpg", [] { return jpegBytes(sharedPanelScene().photo); });
}

// A new empty folder for one test.
QString freshFolder(const char* name)
{
    // Leftovers must go first: an IMG_0001.JPG from an earlier run would be there when watchFolder
    // lists the folder, count as known, and never open when the test writes it again.
    const QString folder = digitize::testing::scratchFolder() + "/" + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// findChild without a name returns the first QLabel it reaches, so these tests rely on the caption
// coming before the dialog's other labels.
QLabel* caption(const DigitizeDialog& d)
{
    return d.findChild<QLabel*>();
}

// The photo point where the preview puts the number of piece i.
QPointF insidePiece(const DigitizeDialog& d, std::size_t i)
{
    // at() throws when detect found fewer pieces than i + 1, instead of reading past the end.
    return digitize::labelPoint(d.digitizeResult().outlines.at(i));
}

// Gives a file an older date, which decides its place in the newest-first list that a poll walks.
// ReadWrite opens the file without truncating it, so its size stays as it was.
void setModified(const QString& path, int secondsAgo)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                              QFileDevice::FileModificationTime));
}

class DigitizeSourcesTest : public digitize::testing::DialogTest
{
};

} // namespace

// A file counts as old when watchFolder lists it and as new when a later poll finds it. A new one
// is taken on the second look that sees the same size.
TEST_F(DigitizeSourcesTest, ANewPhotoInTheWatchedFolderOpensOnceAndOldOnesNever)
{
    const QString folder = freshFolder("vigiada");
    writeFile(folder + "/antiga.jpg", panelJpeg());
    DigitizeDialog d;
    ASSERT_TRUE(d.watchFolder(folder));
    auto* button = withText<QPushButton>(&d, "Parar de vigiar");
    EXPECT_TRUE(button->isChecked());
    const QString native = QDir::toNativeSeparators(folder);
    EXPECT_EQ(caption(d)->text(), "Vigiando " + native + ": tire a foto e ela abre aqui sozinha.");
    // Two polls, because even an unknown photo would not open on the first one.
    d.pollWatchedFolder();
    d.pollWatchedFolder();
    EXPECT_TRUE(d.digitizeResult().image.isNull()) << "a photo there before never opens";

    writeFile(folder + "/IMG_0001.JPG", panelJpeg());
    // Nothing is stored for this file yet, so the lookup gives -1, which differs from its size;
    // the size is noted and the photo left alone.
    d.pollWatchedFolder(); // its size is seen once
    EXPECT_TRUE(d.digitizeResult().image.isNull());
    d.pollWatchedFolder(); // and again the same: taken
    EXPECT_EQ(caption(d)->text(), "Foto nova: IMG_0001.JPG (vigiando " + native + ")");
    // The poll that loads the photo also calls detect, so the pieces are there without a click.
    ASSERT_EQ(d.digitizeResult().outlines.size(), 2u) << "digitized at once";
    EXPECT_EQ(d.patternPieces()[0].name, "IMG_0001 1");

    // With one of the two pieces removed, opening the photo again would show as a count of 2.
    ASSERT_TRUE(d.removeAt(insidePiece(d, 0)));
    d.pollWatchedFolder();
    d.pollWatchedFolder();
    EXPECT_EQ(d.digitizeResult().outlines.size(), 1u) << "not opened a second time";
}

// Covers the two ways a file is held back: a size of zero, and a size that differs from the look
// before.
TEST_F(DigitizeSourcesTest, APhotoOpensOnlyOnceItStopsGrowing)
{
    const QString folder = freshFolder("crescendo");
    DigitizeDialog d;
    d.watchFolder(folder);
    const QString empty = writeFile(folder + "/vazia.jpg", {});
    // A poll handles only the newest unknown photo. Dated a minute back, the empty file sorts
    // behind the growing one; as the newest it would be looked at each time and the other never
    // reached.
    setModified(empty, 60);
    // From the second look on, the stored size 0 equals the size read, so only the test for a
    // non-zero size keeps the file out.
    for (int i = 0; i < 3; ++i)
        d.pollWatchedFolder();
    EXPECT_TRUE(d.digitizeResult().image.isNull()) << "an empty file never opens";

    const QByteArray& bytes = panelJpeg();
    // The first half alone is on disk for the next poll, which notes that size.
    const QString growing = writeFile(folder + "/crescendo.jpg", bytes.left(bytes.size() / 2));
    d.pollWatchedFolder();
    {
        // The file object is closed at the end of this block, so the whole photo is on disk before
        // the next poll reads its size.
        QFile f(growing);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(bytes.mid(bytes.size() / 2));
    }
    d.pollWatchedFolder(); // another size than the look before
    EXPECT_TRUE(d.digitizeResult().image.isNull());
    d.pollWatchedFolder();
    EXPECT_EQ(d.digitizeResult().outlines.size(), 2u);
    EXPECT_TRUE(caption(d)->text().startsWith("Foto nova: crescendo.jpg"));

    // The finished photo is known by now, so this look gets as far as the empty file and must
    // leave the caption alone.
    d.pollWatchedFolder(); // the empty one still waits
    EXPECT_TRUE(caption(d)->text().startsWith("Foto nova: crescendo.jpg"));
}

// Goes through both ways into watching, the button and a direct call, and checks that stopping
// leaves nothing behind that could open a photo.
TEST_F(DigitizeSourcesTest, StoppingAndStartingAgain)
{
    const QString folder = freshFolder("parar");
    DigitizeDialog d;
    d.show();
    auto* button = withText<QPushButton>(&d, "Vigiar pasta…");

    // A cancelled folder dialog unchecks the button again.
    answerNext<QFileDialog>([](QFileDialog* f) { f->reject(); });
    // The click blocks inside the folder dialog, so the answer has to be arranged before it.
    button->click();
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(d.watchedFolder().isEmpty());

    // watchFolder checks the button with its signals blocked, so the next click unchecks it and
    // stops the watching.
    d.watchFolder(folder);
    button->click();
    EXPECT_EQ(button->text(), "Vigiar pasta…");
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(d.watchedFolder().isEmpty());
    writeFile(folder + "/IMG_0002.JPG", panelJpeg());
    // stopWatching has cleared the folder name, and a poll returns at once when that is empty.
    d.pollWatchedFolder(); // as a poll already scheduled would
    d.pollWatchedFolder();
    EXPECT_TRUE(d.digitizeResult().image.isNull());

    // Starting again lists the folder afresh, so the photo written in between is taken as old.
    d.watchFolder(folder); // what is there now counts as known
    d.pollWatchedFolder();
    d.pollWatchedFolder();
    EXPECT_TRUE(d.digitizeResult().image.isNull());
}

// No poll is called by hand here. With the folder's change signal the photo opens after about 300
// + 700 ms; without it the timer needs about 2000 + 700 ms.
TEST_F(DigitizeSourcesTest, TheFolderIsWatchedByItsTimers)
{
    const QString folder = freshFolder("timers");
    DigitizeDialog d;
    d.watchFolder(folder);
    writeFile(folder + "/IMG_0003.JPG", panelJpeg());
    ASSERT_TRUE(waitFor([&d] { return !d.digitizeResult().outlines.empty(); }));
    EXPECT_TRUE(caption(d)->text().startsWith("Foto nova: IMG_0003.JPG"));
    EXPECT_EQ(d.digitizeResult().outlines.size(), 2u);
}

// Runs once with a folder that can be written and once with one that cannot. The first pass also
// watches that folder, to show that neither an accepted nor a declined capture comes back through
// a poll.
TEST_F(DigitizeSourcesTest, CameraCapturesAreDigitizedAndNeverOpenAgainFromTheFolder)
{
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "stored" : "not stored");
        const QString folder = digitize::cameraPhotoFolder();
        // Clears the parent as well, since the second pass puts a plain file in its place. It also
        // makes the later count of stored captures exact.
        QDir(QFileInfo(folder).path()).removeRecursively();
        if (!stored) // the folder cannot be made where a file stands
            writeFile(QFileInfo(folder).path(), "x");
        else
            QDir().mkpath(folder);

        DigitizeDialog d;
        d.show();
        if (stored)
            d.watchFolder(folder); // the default watched folder is the camera's
        QString saved;
        // Arranged before the button is clicked, because that click returns only when the camera
        // dialog has closed.
        answerNext<CameraDialog>([&saved](CameraDialog* camera) {
            camera->setFrame(sharedSemicircleScene().photo);
            // The search for the board goes on after setFrame returns; the capture is made once
            // its outcome is settled.
            ASSERT_TRUE(waitFor([camera] { return !camera->isSearching(); }));
            EXPECT_TRUE(camera->boardFound());
            camera->findChild<QPushButton*>("PrimaryButton")->click();
            // Read inside the callback: the camera dialog is a local of takeFromCamera and is gone
            // when the outer click returns.
            saved = camera->savedPath();
        });
        d.findChild<QPushButton*>("botaoCamera")->click();
        ASSERT_EQ(d.digitizeResult().outlines.size(), 3u);
        ASSERT_EQ(saved.isEmpty(), !stored);
        if (!stored) {
            EXPECT_EQ(d.patternPieces()[0].name, "Câmera 1");
            EXPECT_EQ(caption(d)->text(), "Foto da câmera (não foi possível guardar em " +
                                              QDir::toNativeSeparators(folder) + ")");
            // The rest needs a watched folder with stored captures, which this pass does not have.
            continue;
        }
        EXPECT_EQ(d.patternPieces()[0].name,
                  QFileInfo(saved).completeBaseName().toStdString() + " 1");
        EXPECT_TRUE(QFileInfo(saved).fileName().startsWith("camera_"));
        EXPECT_EQ(caption(d)->text(),
                  "Foto da câmera, guardada em " + QDir::toNativeSeparators(saved));

        // A capture declined at the question is written too, and known as well.
        QString question;
        // A plain grey picture holds no board, so the capture leads to the question, which is
        // answered No.
        answerNext<CameraDialog>([&question](CameraDialog* camera) {
            QImage grey(1200, 800, QImage::Format_RGB888);
            grey.fill(QColor(200, 200, 200));
            camera->setFrame(grey);
            ASSERT_TRUE(waitFor([camera] { return !camera->isSearching(); }));
            EXPECT_FALSE(camera->boardFound());
            answerNextBox(QMessageBox::No, &question);
            camera->findChild<QPushButton*>("PrimaryButton")->click();
            EXPECT_TRUE(camera->isVisible()) << "No keeps the camera dialog open";
            // Ends exec without an accepted result, so takeFromCamera returns early and the photo
            // before stays.
            camera->reject();
        });
        d.findChild<QPushButton*>("botaoCamera")->click();
        EXPECT_EQ(question, "O quadro não foi achado nesta imagem. Usar a foto assim mesmo?");
        // One file is the accepted capture, the other the declined one.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

        // Taking one of the three pieces away makes a reopened capture visible: it would bring the
        // count back to 3. Two looks are enough to open an unknown file, and three are made.
        ASSERT_TRUE(d.removeAt(insidePiece(d, 0)));
        for (int i = 0; i < 3; ++i)
            d.pollWatchedFolder();
        EXPECT_EQ(d.digitizeResult().outlines.size(), 2u) << "no capture opened from the folder";
    }
}

// detect lets events through while it works, so clicks and polls can arrive in the middle of it.
// The test sends some at that moment and checks what became of them afterwards.
TEST_F(DigitizeSourcesTest, WhileDetectRunsClicksAreIgnoredAndPollsWait)
{
    const QString folder = freshFolder("ocupado");
    DigitizeDialog d;
    d.show();
    d.watchFolder(folder);
    writeFile(folder + "/IMG_0004.JPG", panelJpeg());
    d.pollWatchedFolder(); // seen once: the next look takes it
    d.setPhoto(sharedSemicircleScene().photo, "Foto");
    d.findChild<QPushButton*>("botaoVarinha")->click();
    auto* useBoard = withText<QCheckBox>(&d, "Foto no quadro (endireitar e calibrar)");
    // Board point (72, 34) cm in pixels of the straightened photo: (72 - 1.36) × 20 = 1412.8 and
    // (34 - 1.36) × 20 = 652.8.
    const QPointF disc = (QPointF(72, 34) - QPointF(1.36, 1.36)) * 20.0;

    bool busy = false;
    int wand = 0;
    // Queued now, but run only when events are handled, which first happens inside detect below.
    // The locals it captures by reference outlive that call.
    QTimer::singleShot(0, &d, [&] {
        busy = d.isBusy();
        auto* preview = d.findChild<PhotoPreview*>();
        const auto fit = digitize::PhotoFit::of(d.digitizeResult().image.size(), preview->size());
        QTest::mouseClick(preview, Qt::LeftButton, {}, fit.toWidget(disc).toPoint());
        QTest::mouseClick(useBoard, Qt::LeftButton);
        wand = d.wandAt(disc);
        // The dialog is busy, so this poll only notes that it was held back.
        d.pollWatchedFolder();
    });
    d.detect();
    // busy starts as false and wand as 0, so true and -1 also prove that the callback ran during
    // detect.
    EXPECT_TRUE(busy);
    EXPECT_EQ(wand, -1);
    EXPECT_TRUE(useBoard->isChecked()) << "the click on the box was dropped";
    EXPECT_FALSE(d.isBusy());
    EXPECT_EQ(d.digitizeResult().outlines.size(), 3u);
    EXPECT_FALSE(caption(d)->text().startsWith("Foto nova"));

    // The poll held back runs once detect has returned.
    ASSERT_TRUE(waitFor([&d] { return caption(d)->text().startsWith("Foto nova: IMG_0004.JPG"); }));
    // The panel's two pieces have replaced the three of the semicircle board.
    EXPECT_EQ(d.digitizeResult().outlines.size(), 2u);
}
