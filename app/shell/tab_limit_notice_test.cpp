// The limit of the marker tabs and the tabs whose canvas cannot draw, through the real window.
#include "app/shell/tab_limit_notice.h"

#include "app/shell/marker_file_commands.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/start_steps.h"
#include "app/shell/testing/window_fixture.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSurfaceFormat>
#include <QTabWidget>

namespace {

using testing_support::WindowTest;

class MarkerTabLimit : public WindowTest
{
  protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window->markerTabs()->setTabLimit(3);
    }
    QTabWidget* tabs() const { return window->markerTabs()->tabWidget(); }
    // Copies of the example marker, each its own file.
    QStringList markers(int from, int count) const
    {
        QStringList paths;
        for (int k = from; k < from + count; ++k) {
            paths << dir.filePath(QStringLiteral("camisa%1.tlx").arg(k));
            EXPECT_TRUE(
                QFile::copy(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx"), paths.last()));
        }
        return paths;
    }
    static QMessageBox* shownBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible() ? box : nullptr;
    }
};

// Many files handed over at once fill the tabs up to their limit; the others are not opened and
// are named in one box, which takes in those refused while it shows. Nothing counts them as
// opened, and a file already open still only shows its tab.
TEST_F(MarkerTabLimit, FilesBeyondTheLimitAreNamedInOneBox)
{
    const QStringList first = markers(1, 6);
    app::openHandedOffFiles(*window, first);
    EXPECT_EQ(tabs()->count(), 3);
    QMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr) << "no box named the files not opened";
    EXPECT_EQ(box->windowTitle(), "Abrir encaixe");
    EXPECT_EQ(box->text(), filesNotOpenedText(first.mid(3), 3));
    EXPECT_TRUE(box->text().startsWith(
        "Estes 3 arquivos não foram abertos: o Talvora já tem 3 encaixes abertos. Feche alguns e "
        "abra-os de novo.\n\n" +
        QDir::toNativeSeparators(first[3])))
        << box->text().toStdString();

    // More come while it shows: the same box names them too.
    const QStringList more = markers(7, 12);
    app::openHandedOffFiles(*window, more);
    EXPECT_FALSE(window->openMarkerFile(more.last()));
    EXPECT_EQ(shownBox(), box);
    EXPECT_EQ(box->text(), filesNotOpenedText(first.mid(3) + more, 3));
    EXPECT_TRUE(box->text().endsWith("\n… e mais 5.")) << box->text().toStdString();
    EXPECT_EQ(tabs()->count(), 3);
    box->grab().save(testing_support::shellPicture(QStringLiteral("limite_de_encaixes.png")));
    box->button(QMessageBox::Ok)->click();
    settle();
    EXPECT_EQ(shownBox(), nullptr);

    // A file open already only shows its tab.
    EXPECT_TRUE(window->openMarkerFile(first[0]));
    EXPECT_EQ(tabs()->count(), 3);
    EXPECT_EQ(shownBox(), nullptr);
    // The box of a later refusal names that file alone.
    EXPECT_FALSE(window->openMarkerFile(first[4]));
    ASSERT_NE(shownBox(), nullptr);
    EXPECT_EQ(shownBox()->text(), filesNotOpenedText({first[4]}, 3));
    shownBox()->button(QMessageBox::Ok)->click();
    settle();

    // "Novo" says so too, and adds nothing.
    QString text;
    testing_support::answerNextBox(QMessageBox::Ok, &text);
    window->actions()->action(ActionId::New)->trigger();
    EXPECT_EQ(text, "Já há 3 encaixes abertos. Feche algum antes.");
    EXPECT_EQ(tabs()->count(), 3);
}

// A canvas that cannot draw (here its context is of a kind its shader programs are not written
// for, as when the system gives no proper context or memory any more) leaves its tab closed with
// a box that says why; the program and the other tabs go on.
TEST_F(MarkerTabLimit, ATabWhoseCanvasCannotDrawIsClosedWithAMessage)
{
    const QStringList files = markers(1, 2);
    ASSERT_TRUE(window->openMarkerFile(files[0]));
    const QSurfaceFormat usual = QSurfaceFormat::defaultFormat();
    QSurfaceFormat other = usual;
    other.setRenderableType(QSurfaceFormat::OpenGLES);
    other.setVersion(9, 0);
    QSurfaceFormat::setDefaultFormat(other);
    QString text;
    testing_support::answerNext<QMessageBox>([&text](QMessageBox* box) {
        text = box->text();
        box->grab().save(testing_support::shellPicture(QStringLiteral("encaixe_sem_desenho.png")));
        box->button(QMessageBox::Ok)->click();
    });
    ASSERT_TRUE(window->openMarkerFile(files[1]));
    QSurfaceFormat::setDefaultFormat(usual);
    ASSERT_TRUE(testing_support::waitFor([&] { return !text.isEmpty(); }));
    settle();
    EXPECT_TRUE(text.startsWith("O encaixe \"Camisa\" não pode ser mostrado: "))
        << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(". A aba dele vai ser fechada; feche outros encaixes e abra-o de novo."))
        << text.toStdString();
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_EQ(window->markerTabs()->currentRecord()->filePath, files[0]);
    EXPECT_TRUE(window->currentCanvas()->isGlReady());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
