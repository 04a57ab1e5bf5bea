// The window's frame as the user meets it: mode buttons, context toolbar, title, tabs and the
// pictures of the window in each theme.
#include "app/shell/action_table.h"
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_page.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/page_stack.h"
#include "app/shell/status_bar.h"
#include "app/shell/testing/window_fixture.h"
#include "app/shell/top_bar.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/foundation/context_toolbar.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>

namespace {

using testing_support::WindowTest;

using Frame = WindowTest;

TEST_F(Frame, StartsOnThePatternPageWithOneEmptyMarkerTab)
{
    QButtonGroup* modes = window->topBar()->modeButtons();
    // Stops the test here if the count is wrong, since the loop below indexes three buttons.
    ASSERT_EQ(modes->buttons().size(), 3);
    const QString names[] = {"Modelagem", "Encaixe", "Ficha técnica"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(modes->buttons()[i]->text(), names[i]);
    EXPECT_EQ(startMode, 0);
    // button() looks up by id, not by position: the three buttons answer to the ids 0, 2 and 3,
    // while modeActions() is indexed from 0.
    EXPECT_TRUE(modes->button(0)->isEnabled());
    EXPECT_TRUE(window->actions()->modeActions()[1]->isEnabled());
    EXPECT_TRUE(modes->button(3)->isEnabled());
    EXPECT_TRUE(modes->button(2)->isChecked());

    QTabWidget* tabs = window->markerTabs()->tabWidget();
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Encaixe 1");
    EXPECT_EQ(window->windowTitle(),
              "Talvora - Sistema de Desenvolvimento de Vestuário — Encaixe 1");
    EXPECT_NE(window->currentDocument(), nullptr);
    EXPECT_NE(window->currentCanvas(), nullptr);
    EXPECT_NE(window->currentSidePanel(), nullptr);
    EXPECT_EQ(window->markerPage()->metricsLabels()->widthLabel->text(), "Largura 150 cm");
}

TEST_F(Frame, ContextToolbarFollowsTheSelection)
{
    Document* doc = window->currentDocument();
    // Two pieces are placed so that the selection can go from none to one to several.
    marker_testing::place(
        *doc, {marker_testing::square(100, 60, 60), marker_testing::square(100, 200, 60)});
    const MarkerPage* tabs = window->markerPage();
    EXPECT_EQ(tabs->contextTitle(), "Encaixe");
    // The counts 19 and 14 pin the contents of the two toolbars; adding or removing a context
    // action means changing them here.
    EXPECT_EQ(tabs->contextActions().size(), 19);
    EXPECT_FALSE(window->actions()->action(ActionId::Rotate)->isEnabled());
    EXPECT_EQ(window->contextToolbar()->titleLabel()->text(), "Encaixe");
    doc->select(1);
    EXPECT_EQ(tabs->contextTitle(), "Peça");
    EXPECT_EQ(tabs->contextActions().size(), 14);
    EXPECT_EQ(window->contextToolbar()->titleLabel()->text(), "Peça");
    for (ActionId id : {ActionId::Rotate, ActionId::Mirror, ActionId::PushLeft, ActionId::PushRight,
                        ActionId::PushUp, ActionId::PushDown, ActionId::ClearSelection,
                        ActionId::RemoveFromMarker})
        EXPECT_TRUE(window->actions()->action(id)->isEnabled());
    EXPECT_EQ(window->actions()->action(ActionId::RemoveFromMarker)->text(), "Suprimir peça");
    doc->selectAll();
    // The action's text follows the size of the selection: one piece has no number, two give
    // "Suprimir 2 peças".
    EXPECT_EQ(window->actions()->action(ActionId::RemoveFromMarker)->text(), "Suprimir 2 peças");
    // Clearing goes through the action and not through the document, so the action's handler is
    // tested as well.
    window->actions()->action(ActionId::ClearSelection)->trigger();
    EXPECT_EQ(tabs->contextTitle(), "Encaixe");
    EXPECT_FALSE(window->actions()->action(ActionId::Mirror)->isEnabled());
}

TEST_F(Frame, TabsAreNumberedForTheWindowsLifetime)
{
    QTabWidget* tabs = window->markerTabs()->tabWidget();
    window->actions()->action(ActionId::New)->trigger();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Encaixe 2");
    EXPECT_EQ(tabs->currentIndex(), 1);
    window->closeMarkerTab(1); // empty: no question
    // This closes the last tab, yet one remains: a fresh one takes its place. It is number 3, not
    // 1, because the numbers 1 and 2 are not given out again after their tabs have closed.
    window->closeMarkerTab(0);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "Encaixe 3");
    EXPECT_NE(window->currentDocument(), nullptr);
    window->actions()->action(ActionId::New)->trigger();
    EXPECT_EQ(tabs->tabText(1), "Encaixe 4");
}

TEST_F(Frame, UnsavedTabsAsk)
{
    QTabWidget* tabs = window->markerTabs()->tabWidget();
    marker_testing::place(*window->currentDocument(), {marker_testing::square(100, 60, 60)});
    window->actions()->action(ActionId::New)->trigger();
    marker_testing::place(*window->currentDocument(), {marker_testing::square(100, 60, 60)});
    QStringList texts;
    QString saveText;
    // The answer has to be set up before closeMarkerTab is called, since that call doesn't return
    // until the box is closed.
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        texts << box->text();
        saveText = box->button(QMessageBox::Save)->text();
        box->button(QMessageBox::Cancel)->click();
    });
    window->closeMarkerTab(0);
    // Cancel keeps the tab, so both are still there for the closing of the window below.
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(texts, QStringList{"O encaixe \"Encaixe 1\" tem alterações que não foram salvas. "
                                 "Salvar antes de fechar?"});
    // The button's text may hold an '&' that marks its shortcut key; it is removed before
    // comparing.
    EXPECT_EQ(saveText.remove('&'), "Salvar");

    // Closing the window asks for both tabs in order; cancelling the second keeps it open.
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        texts << box->text();
        box->button(QMessageBox::Discard)->click();
        // The second answer is set up inside the first handler. The first box has been answered by
        // then, but its exec() can't return before the handler does, so the answer is ready when
        // the second box opens.
        testing_support::answerNext<QMessageBox>([&](QMessageBox* second) {
            texts << second->text();
            second->button(QMessageBox::Cancel)->click();
        });
    });
    // close() returns false when the window refuses to close, here because of the Cancel in the
    // second box.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // One text comes from closing the tab and two from closing the window. A wrong count stops the
    // test before texts[2] is read.
    ASSERT_EQ(texts.size(), 3) << texts.join("|").toStdString();
    EXPECT_TRUE(texts[2].contains("Encaixe 2"));
    // One answer for each of the two unsaved tabs; without them close() would stay waiting in a
    // box.
    testing_support::answerNext<QMessageBox>(
        [](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
    testing_support::answerNext<QMessageBox>(
        [](QMessageBox* box) { box->button(QMessageBox::Discard)->click(); });
    EXPECT_TRUE(window->close());
}

// A message longer than the room the figures leave goes on over another line of the bar: it is
// never cut and the figures stay, also when the window changes size after the message was shown
// (as the command line's import does before the window has its final size).
TEST_F(Frame, StatusMessagesKeepTheirRoomAsTheWindowChangesSize)
{
    marker_testing::place(*window->currentDocument(), {marker_testing::square(100, 60, 60)});
    // Brings the figures up to date first, because their widths are measured below.
    window->updateMetrics();
    const QString text = QStringLiteral("107 peça(s) importada(s) de MEN_CLASSIC_TEE.DXF para o "
                                        "encaixe; 2 peça(s) mais altas que o tecido");
    const QList<QWidget*> figures = window->markerPage()->metrics();
    const auto figuresShown = [&] {
        return std::all_of(figures.begin(), figures.end(),
                           [&](QWidget* w) { return w->isVisibleTo(window.get()); });
    };
    QLabel* message = window->status()->messageLabel();
    // The height the text needs at the label's width: the whole text fits in it, over one line
    // or more.
    const auto needed = [&] {
        // The rectangle is as wide as the label and in practice unlimited in height, so the result
        // is the height of the text once wrapped, even where the label itself is lower.
        return message->fontMetrics()
            .boundingRect(0, 0, message->contentsRect().width(), 1 << 20,
                          Qt::AlignLeft | Qt::TextWordWrap, message->text())
            .height();
    };
    const auto whole = [&] {
        return message->text() == text && message->contentsRect().height() >= needed();
    };
    // Two line heights or more mean that the text doesn't fit on one line at the label's present
    // width.
    const auto wrapped = [&] { return needed() >= 2 * message->fontMetrics().height(); };
    int figuresWidth = 0;
    for (QWidget* w : figures)
        figuresWidth += std::max(w->minimumWidth(), w->sizeHint().width());
    const int messageWidth = message->fontMetrics().horizontalAdvance(text);
    // The widths are derived from the font in use, not fixed. With figures of 400 pixels and a
    // message of 600, wide is 1300 and the message fits on one line; narrow is 700, which leaves
    // about 300, so the message has to wrap.
    const int wide = figuresWidth + messageWidth + 300;
    const int narrow = figuresWidth + messageWidth / 2;
    window->resize(wide, 900);
    // The window system may apply a new size later than resize() returns, so the test waits for it
    // before going on.
    ASSERT_TRUE(testing_support::waitFor([&] { return window->width() == wide; }));
    window->status()->showMessage(text, 0);
    QApplication::processEvents();
    struct Case
    {
        int width;
        bool wrapped;
    };
    // The message was shown once, before the loop. Going from wide to narrow and back checks that
    // the bar lays out the same message again in both directions.
    for (const Case c : {Case{wide, false}, Case{narrow, true}, Case{wide, false}}) {
        window->resize(c.width, 900);
        // The new layout may need several rounds of the event loop, so all the conditions are
        // waited for together; they have to hold at the same moment.
        ASSERT_TRUE(testing_support::waitFor([&] {
            return window->statusBar()->width() == c.width && figuresShown() && whole() &&
                   wrapped() == c.wrapped;
        })) << c.width << " px: figures shown " << figuresShown() << ", whole " << whole()
            << ", wrapped " << wrapped();
        EXPECT_EQ(window->status()->currentMessage(), text);
    }
    // At the narrow width, cleared, the message line is one line high again.
    window->resize(narrow, 900);
    // Waits for the wrapped state, so that the minimum height read next belongs to the narrow
    // layout.
    ASSERT_TRUE(testing_support::waitFor([&] { return wrapped(); }));
    const int line = message->fontMetrics().height();
    EXPECT_GE(message->minimumHeight(), 2 * line);
    window->status()->showMessage(QString(), 0);
    // There is no wait before this check: clearing the message has to give the extra lines back
    // within showMessage itself.
    EXPECT_LT(message->minimumHeight(), 2 * line);
    EXPECT_TRUE(testing_support::waitFor(figuresShown));
}

TEST_F(Frame, OnANarrowWindowTheFiguresGiveWayFromTheRightAndTheMessageKeepsItsRoom)
{
    marker_testing::place(*window->currentDocument(), {marker_testing::square(100, 60, 60)});
    window->updateMetrics();
    const QList<QWidget*> figures = window->markerPage()->metrics();
    QLabel* message = window->status()->messageLabel();
    // The room the message is expected to keep, thirty average characters of its own font.
    const int room = message->fontMetrics().averageCharWidth() * 30;
    int figuresWidth = 0;
    for (QWidget* w : figures)
        figuresWidth += std::max(w->minimumWidth(), w->sizeHint().width());
    window->status()->showMessage(QStringLiteral("107 peça(s) importada(s) de MEN_CLASSIC_TEE.DXF "
                                                 "para o encaixe"),
                                  0);
    const auto shown = [&] {
        QList<bool> out;
        for (QWidget* w : figures)
            out << w->isVisibleTo(window.get());
        return out;
    };
    // Narrower than the figures alone: the first ones stay, the last ones go, none in between.
    window->resize(figuresWidth * 2 / 3, 900);
    ASSERT_TRUE(testing_support::waitFor([&] {
        return message->width() >= room && shown().first() && !shown().last();
    })) << message->width() << " px for the message";
    // One snapshot for the order check below; the wait above looked at the first and last figures
    // only.
    const QList<bool> narrow = shown();
    // Read from the right, the hidden figures have to come before the shown ones, and false sorts
    // before true. Shown, shown, hidden reads false, true, true and passes; shown, hidden, shown
    // reads true, false, true and fails.
    EXPECT_TRUE(std::is_sorted(narrow.rbegin(), narrow.rend())) << "a figure gave way before one "
                                                                    "to its right";
    EXPECT_LT(message->height(), 4 * message->fontMetrics().height());
    // Wide again: every figure is back.
    window->resize(figuresWidth + room * 3, 900);
    EXPECT_TRUE(testing_support::waitFor([&] { return !shown().contains(false); }));
}

TEST_F(Frame, UnitAndThemeButtonsFollowChangesMadeElsewhere)
{
    TopBar* bar = window->topBar();
    // The unit and the theme are set directly, not through the buttons, so a button that changed
    // its text only on its own click would fail here.
    units::setCurrent(units::Unit::Mm);
    EXPECT_EQ(bar->unitButton()->text(), "mm  ▾");
    units::setCurrent(units::Unit::Cm);
    EXPECT_EQ(bar->unitButton()->text(), "cm  ▾");
    theme::setTheme(theme::Kind::Dark);
    EXPECT_EQ(bar->themeButton()->text(), "Escuro  ▾");
    theme::setTheme(theme::Kind::Light);
    EXPECT_EQ(bar->themeButton()->text(), "Claro  ▾");
}

// Pictures of the window with the example marker in each theme, for a person to look at.
TEST_F(Frame, PicturesInEachTheme)
{
    ASSERT_TRUE(window->openMarkerFile(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx")));
    // A selected piece makes the pictures show the selection's colours and the piece toolbar in
    // each theme.
    window->currentDocument()->select(3);
    const std::pair<theme::Kind, const char*> themes[] = {
        {theme::Kind::Light, "janela_claro.png"},
        {theme::Kind::Dark, "janela_escuro.png"},
        {theme::Kind::Navy, "janela_marinho.png"}};
    for (const auto& [kind, name] : themes) {
        theme::setTheme(kind);
        // Gives the window time to repaint in the new theme before it is grabbed.
        settle(300);
        EXPECT_TRUE(window->grab().save(testing_support::shellPicture(name)));
    }
    // The theme is set outside the window, so the loop would otherwise leave the last one, Navy,
    // in force.
    theme::setTheme(theme::Kind::Light);
}

// Pictures of the live view in the middle of a run, of the unsaved question and of the help
// menu, for a person to look at.
TEST_F(Frame, PicturesOfALiveRunAQuestionAndTheHelpMenu)
{
    ASSERT_TRUE(window->openMarkerFile(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx")));
    window->currentDocument()->select(0);
    // The move makes the document differ from the opened file, which the question about unsaved
    // changes further down depends on.
    window->currentDocument()->moveSelection({40, 0});
    settle(300); // the mould list catches up
    bool done = false;
    window->startNest(3, [&done] { done = true; });
    settle(1500);
    EXPECT_TRUE(window->grab().save(testing_support::shellPicture("janela_encaixando.png")));
    // Lets the run finish before the tab is asked to close.
    testing_support::waitFor([&] { return done; });
    testing_support::answerNext<QMessageBox>([](QMessageBox* box) {
        box->grab().save(testing_support::shellPicture("pergunta_nao_salvo.png"));
        box->button(QMessageBox::Cancel)->click();
    });
    // The Cancel given in the handler comes back as false.
    EXPECT_FALSE(window->confirmCloseMarkerTab(0));
    QMenu* help = window->topBar()->helpMenu();
    // popup() returns at once, unlike exec(), so the test can grab the open menu and hide it
    // afterwards.
    help->popup(window->topBar()->helpButton()->mapToGlobal(QPoint(0, 30)));
    settle(200);
    EXPECT_TRUE(help->grab().save(testing_support::shellPicture("menu_ajuda.png")));
    help->hide();
}

} // namespace
