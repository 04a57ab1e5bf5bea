// Automatic nesting runs of the real window, with talvora-motor built in this tree and with
// the internal engine.
#include "app/shell/marker_metrics.h"
#include "app/shell/marker_page.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/nest_controller.h"
#include "app/shell/testing/window_fixture.h"
#include "core/nest/engine_client.h"
#include "core/units/testing/qt_printers.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/foundation/theme.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/side_panel.h"
#include "ui/marker/side_panel_texts.h"
#include "ui/pattern/draft_workspace.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"
#include "workflow/nest_job.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using marker_testing::place;
using marker_testing::rectangle;
using testing_support::WindowTest;

class Nesting : public WindowTest
{
  protected:
    // `n` rectangles of a few sizes beside the fabric.
    void fill(int n)
    {
        std::vector<MarkerPiece> pieces;
        for (int i = 0; i < n; ++i) {
            const double w = 120 + 40 * (i % 5);
            const double h = 90 + 30 * (i % 3);
            pieces.push_back(rectangle(w, h, 300 + 260.0 * i, 1800, "P" + std::to_string(i % 5)));
        }
        place(*window->currentDocument(), pieces);
    }
    // Starts a run and waits for its completion callback.
    bool nestAndWait(double seconds, int timeoutMs = 120000)
    {
        bool done = false;
        window->startNest(seconds, [&done] { done = true; });
        QElapsedTimer t;
        t.start();
        while (!done && t.elapsed() < timeoutMs)
            settle(20);
        return done;
    }
    static std::vector<PieceState> states(const Document& d)
    {
        std::vector<PieceState> s;
        for (const MarkerPiece& p : d.pieces())
            s.push_back(p.state);
        return s;
    }
};

TEST_F(Nesting, ThroughTalvoraMotorAsOneUndoStepWithoutOverlap)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(24);
    Document* d = window->currentDocument();
    const std::vector<PieceState> before = states(*d);
    const int steps = d->undoStack()->count();
    ASSERT_TRUE(window->currentSidePanel()->liveView());
    ASSERT_TRUE(nestAndWait(3));
    EXPECT_FALSE(window->nestRunning());
    EXPECT_TRUE(d->lastNest().externalEngine) << d->lastNest().message;
    EXPECT_EQ(d->conflictCount(), 0);
    for (const MarkerPiece& p : d->pieces())
        EXPECT_TRUE(d->isPieceOk(p)) << p.name;
    EXPECT_EQ(d->undoStack()->count(), steps + 1);
    EXPECT_EQ(d->undoStack()->undoText(), "Encaixe automático");
    EXPECT_TRUE(statusText().startsWith("Encaixe: aproveitamento ")) << statusText().toStdString();
    EXPECT_FALSE(window->nest()->liveShown());
    EXPECT_EQ(window->currentCanvas()->displayLength(), -1);
    EXPECT_TRUE(window->currentCanvas()->animatedPieces().empty());
    // One undo brings every piece back where it was before the run (the live view's moves
    // left no trace).
    window->actions()->action(ActionId::Undo)->trigger();
    EXPECT_EQ(states(*d), before);
}

TEST_F(Nesting, TheInternalEngineWhenZQMotorIsZero)
{
    QProcessEnvironment env;
    env.insert("ZQ_MOTOR", "0");
    EXPECT_TRUE(app::useEngineBesideProgram(QFileInfo(TALVORA_MOTOR_PATH).path(), env).isEmpty());
    env.insert("ZQ_MOTOR", TALVORA_MOTOR_PATH);
    EXPECT_EQ(app::enginePathFor(QString(), env), TALVORA_MOTOR_PATH);
    fill(12);
    Document* d = window->currentDocument();
    ASSERT_TRUE(nestAndWait(2));
    EXPECT_FALSE(d->lastNest().externalEngine);
    EXPECT_EQ(d->conflictCount(), 0);
    EXPECT_EQ(d->undoStack()->undoText(), "Encaixe automático");
}

TEST_F(Nesting, StopKeepsTheBestLayoutSoon)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(30);
    Document* d = window->currentDocument();
    bool done = false;
    window->startNest(120, [&done] { done = true; });
    ASSERT_TRUE(window->nestRunning());
    // Once a first complete layout exists, "Parar" ends the run with it.
    testing_support::waitFor([&] { return window->nest()->job()->bestEfficiency() > 0; });
    QElapsedTimer t;
    t.start();
    window->status()->nestStopButton()->click();
    while (!done && t.elapsed() < 30000)
        settle(20);
    ASSERT_TRUE(done);
    // The engine sees the stop within a second or two; the last pieces land within one more.
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_EQ(d->undoStack()->undoText(), "Encaixe automático");
    EXPECT_TRUE(d->lastNest().stopped);
    EXPECT_EQ(d->conflictCount(), 0);
}

// After "Parar" the result goes in as soon as the engine hands it back: the pieces of the live
// view still flying are not waited for, as they are at the end of a whole run.
TEST_F(Nesting, AfterAStopTheResultIsNotHeldForTheFlyingPieces)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(30);
    ASSERT_TRUE(window->currentSidePanel()->liveView());
    bool pending = false;
    bool appliedAtOnce = false;
    QObject::connect(window->nest(), &NestController::resultPending, window.get(), [&] {
        pending = true;
        // The result waits for nothing but the event loop: it is in after two turns of it.
        QTimer::singleShot(0, window.get(), [&] {
            QTimer::singleShot(0, window.get(), [&] { appliedAtOnce = !window->nestRunning(); });
        });
    });
    window->startNest(120, {});
    ASSERT_TRUE(window->nestRunning());
    testing_support::waitFor([&] { return window->nest()->job()->bestEfficiency() > 0; });
    window->status()->nestStopButton()->click();
    ASSERT_TRUE(testing_support::waitFor([&] { return pending && !window->nestRunning(); }));
    settle(50);
    EXPECT_TRUE(appliedAtOnce);
    EXPECT_TRUE(window->currentDocument()->lastNest().stopped);
}

// While a run is in progress, from its start until its result is applied, every command leaves
// the marker and its file alone.
TEST_F(Nesting, EveryCommandWaitsForTheRun)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(20);
    Document* d = window->currentDocument();
    d->select(0);
    const QString file = dir.filePath("x.tlx");
    const QString other = dir.filePath("outro.tlx");
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d->toJson({}));
    }
    // A piece on the pattern page that could be sent.
    window->draftWorkspace()->canvas()->runEdit("Molde", [](pattern::Draft& draft, std::string&) {
        draft.addPiece(testing_support::namedPiece("GOLA", testing_support::box(0, 0, 90, 40)));
        return true;
    });
    bool done = false;
    window->startNest(60, [&done] { done = true; });
    ASSERT_TRUE(window->nestRunning());
    const size_t pieces = d->pieces().size();
    const int steps = d->undoStack()->count();
    QTabWidget* tabs = window->markerTabs()->tabWidget();

    nextSave = file;
    nextOpen = {other};
    EXPECT_FALSE(window->saveMarker(false));
    EXPECT_FALSE(window->saveMarker(true));
    EXPECT_FALSE(window->openMarkerFile(other));
    window->mergeMarker();
    EXPECT_FALSE(window->importPieces({other}, true, {}, false));
    window->exportMarker();
    window->toggleFixed();
    window->removeSelectionFromMarker();
    window->closeMarkerTab(0);
    EXPECT_EQ(statusText(), "Espere o encaixe automático terminar (ou clique em Parar) antes de "
                            "fechar abas.");
    const std::map<std::string, int> oneGarment{{"", 1}};
    EXPECT_EQ(window->sendPiecesToMarker(false, 2, &oneGarment), 0);
    EXPECT_EQ(statusText(), "Espere o encaixe automático terminar para enviar os moldes.");
    window->showProperties(0);
    window->printMarker();
    window->splitByFabric(false);
    window->compareWidths();
    window->placeManually("M", "P0", "", {100, 100});
    for (ActionId id : {ActionId::Open, ActionId::Save, ActionId::Rotate, ActionId::Mirror,
                        ActionId::PushLeft, ActionId::Test200, ActionId::New, ActionId::CloseTab,
                        ActionId::RestoreDeleted, ActionId::UnfixedOffFabric, ActionId::Undo,
                        ActionId::Redo, ActionId::Properties, ActionId::Export})
        window->actions()->action(id)->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(titles.isEmpty());
    EXPECT_EQ(tabs->count(), 1);
    EXPECT_EQ(d->pieces().size(), pieces);
    EXPECT_EQ(d->undoStack()->count(), steps);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(window->markerTabs()->fabricPages(0).size(), 1u);
    window->startNest(1, {}); // a second run does not start
    // Between the engine's end and the result, the marker holds the live view's layout: the
    // run still counts, so saving waits for the applied result.
    bool refused = false;
    QObject::connect(window->nest(), &NestController::resultPending, [&] {
        refused = window->nestRunning() && !window->saveMarker(false) && !QFileInfo::exists(file);
    });
    window->nest()->stop();
    testing_support::waitFor([&] { return done; });
    ASSERT_TRUE(done);
    EXPECT_TRUE(refused);
    EXPECT_EQ(d->undoStack()->count(), steps + 1);
    EXPECT_TRUE(window->saveMarker(false));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// Closing the window during a run stops it and waits; the result is in the marker before the
// unsaved question is asked, so answering Salvar saves the applied layout.
TEST_F(Nesting, ClosingTheWindowStopsTheRunFirst)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(20);
    Document* d = window->currentDocument();
    window->startNest(120, {});
    testing_support::waitFor([&] { return window->nest()->job()->bestEfficiency() > 0; });
    bool appliedFirst = false;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        appliedFirst = !window->nestRunning() && d->undoStack()->undoText() == "Encaixe automático";
        box->button(QMessageBox::Discard)->click();
    });
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(window->close());
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_TRUE(appliedFirst);
    EXPECT_FALSE(window->nest()->workerRunning());
}

TEST_F(Nesting, RunsThatDoNotStart)
{
    bool called = false;
    window->startNest(1, [&called] { called = true; }); // an empty marker
    EXPECT_FALSE(window->nestRunning());
    fill(3);
    Document* d = window->currentDocument();
    // Only the pieces lying on the fabric take part, and none does.
    window->currentSidePanel()->setPinnedMode(2);
    window->startNest(1, [&called] { called = true; });
    EXPECT_FALSE(window->nestRunning());
    EXPECT_EQ(statusText(), "Nenhuma peça no tecido para reencaixar.");
    settle(100);
    EXPECT_FALSE(called);
    // An interactive start asks about deleted pieces; a start from a script does not.
    window->currentSidePanel()->setPinnedMode(0);
    d->select(0);
    d->suppressSelection();
    QString question;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        box->button(QMessageBox::No)->click();
    });
    window->startNest(-1, {});
    EXPECT_EQ(question, "1 peça(s) deste encaixe foram apagadas e estão fora dele. Incluir no "
                        "encaixe automático?");
    window->nest()->stop();
    testing_support::waitFor([this] { return !window->nestRunning(); });
    EXPECT_EQ(d->suppressed().size(), 1u);
}

// A quantity of 0 leaves a piece out without a question; only pieces the user deleted are asked
// about, and the run's clock starts once the question is answered.
TEST_F(Nesting, OnlyDeletedPiecesAreAskedAboutAndTheClockStartsWithTheRun)
{
    Document* d = window->currentDocument();
    const std::vector<core::Vec2> box = {{-60, -40}, {60, -40}, {60, 40}, {-60, 40}};
    d->setMolds({{"TEE", "FRENTE", "M", box, {}}, {"TEE", "MANGA", "M", box, {}},
                 {"TEE", "BOLSO", "M", box, {}}},
                {}, {}, {}, false);
    const GarmentGrade grade{{"TEE", {{"M", 3}}}};
    CopiesPerGarment copies{{{"TEE", "FRENTE", "M"}, 1},
                            {{"TEE", "MANGA", "M"}, 2},
                            {{"TEE", "BOLSO", "M"}, 1}};
    ASSERT_EQ(d->applyGrade(grade, copies, {}), 12);
    copies[{"TEE", "BOLSO", "M"}] = 0;
    ASSERT_EQ(d->applyGrade(grade, copies, {}), 3);
    // The one question of the test: the one about the sleeve deleted below.
    QString question;
    qint64 answeredMs = 0;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        question = box->text();
        settle(300); // the user thinks it over
        answeredMs = QDateTime::currentMSecsSinceEpoch();
        box->button(QMessageBox::Yes)->click();
    });
    ASSERT_TRUE(nestAndWait(0));
    window->startNest(-1, {});
    EXPECT_EQ(question, QString());
    ASSERT_TRUE(window->nestRunning());
    window->nest()->stop();
    testing_support::waitFor([this] { return !window->nestRunning(); });
    EXPECT_EQ(d->suppressed().size(), 3u);

    // One sleeve deleted by hand: the question counts it alone, and Sim brings it alone back.
    for (const MarkerPiece& p : d->pieces()) {
        if (p.piece == "MANGA") {
            d->select(p.index);
            break;
        }
    }
    d->suppressSelection();
    window->startNest(-1, {});
    EXPECT_EQ(question, "1 peça(s) deste encaixe foram apagadas e estão fora dele. Incluir no "
                        "encaixe automático?");
    ASSERT_TRUE(window->nestRunning());
    EXPECT_GE(window->nest()->startMs(), answeredMs);
    window->nest()->stop();
    testing_support::waitFor([this] { return !window->nestRunning(); });
    EXPECT_EQ(d->suppressed().size(), 3u);
    for (const MarkerPiece& p : d->suppressed())
        EXPECT_EQ(p.piece, "BOLSO");
}

// Clicking "Encaixar" or "Parar" leaves the keys to the window's commands, and the canvas has
// them again once the result is in; "Parar" reads "Parando…" at once, in the side panel and in
// the status bar, and both progress bars stand still until the result is in.
TEST_F(Nesting, TheButtonsLeaveTheFocusAndParandoShowsAtOnce)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(30);
    SidePanel* panel = window->currentSidePanel();
    auto* nestButton = panel->findChild<QPushButton*>("PrimaryButton");
    QPushButton* stopButton = nullptr;
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->text() == "Parar e ficar com o melhor")
            stopButton = b;
    ASSERT_TRUE(nestButton && stopButton);
    window->activateWindow();
    QTest::mouseClick(nestButton, Qt::LeftButton);
    ASSERT_TRUE(window->nestRunning());
    const auto inPanel = [&] {
        QWidget* f = window->focusWidget();
        return f && panel->isAncestorOf(f);
    };
    EXPECT_FALSE(inPanel());
    testing_support::waitFor([&] { return window->nest()->job()->bestEfficiency() > 0; });
    QTest::mouseClick(stopButton, Qt::LeftButton);
    EXPECT_EQ(stopButton->text(), "Parando…");
    EXPECT_FALSE(stopButton->isEnabled());
    EXPECT_EQ(window->status()->nestStopButton()->text(), "Parando…");
    EXPECT_EQ(statusText(), "Parando…");
    EXPECT_TRUE(panel->stopping());
    EXPECT_FALSE(inPanel());
    QProgressBar* statusBar = window->status()->nestProgressBar();
    auto* panelBar = panel->findChild<QProgressBar*>("nestBar");
    ASSERT_TRUE(panelBar);
    const int shown = statusBar->value();
    EXPECT_EQ(panelBar->value(), shown);
    std::set<int> whileStopping;
    ASSERT_TRUE(testing_support::waitFor([&] {
        whileStopping.insert(statusBar->value());
        whileStopping.insert(panelBar->value());
        return !window->nestRunning();
    }));
    EXPECT_EQ(whileStopping, std::set<int>{shown});
    EXPECT_EQ(window->focusWidget(), window->currentCanvas());
    EXPECT_EQ(window->status()->nestStopButton()->text(), "Parar");
    EXPECT_TRUE(window->status()->nestStopButton()->isEnabled());
    EXPECT_EQ(stopButton->text(), "Parar e ficar com o melhor");
}

// What a run does on the window's own thread when it starts and when it ends (the pieces lined
// up for the live view, put back, and the result taken in) works out the marker's figures the
// same few times whatever the number of pieces: on a marker of thousands of pieces, once per
// piece kept the window from repainting for minutes. The engine's own preparation runs on the
// run's thread.
TEST_F(Nesting, StartingAndEndingARunWorkOutTheFiguresOnceWhateverThePieces)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    std::map<std::string, std::vector<int>> counts; // start or end -> per marker size
    for (const int n : {6, 40}) {
        window->currentDocument()->resetPieces();
        fill(n);
        Document* d = window->currentDocument();
        ASSERT_TRUE(window->currentSidePanel()->liveView());
        int figures = 0;
        const QMetaObject::Connection c =
            QObject::connect(d, &Document::metricsChanged, [&figures] { ++figures; });
        bool done = false;
        window->startNest(2, [&done] { done = true; });
        ASSERT_TRUE(window->nestRunning());
        counts["start"].push_back(figures);
        QObject::connect(
            window->nest(), &NestController::resultPending, d, [&figures] { figures = 0; },
            Qt::SingleShotConnection);
        ASSERT_TRUE(testing_support::waitFor([&] { return done; }));
        counts["end"].push_back(figures);
        QObject::disconnect(c);
        EXPECT_EQ(d->undoStack()->undoText(), "Encaixe automático");
    }
    for (const auto& [when, perSize] : counts) {
        SCOPED_TRACE(when);
        EXPECT_EQ(perSize.front(), perSize.back()) << "6 pieces against 40";
    }
}

// Whatever ends a run, the status line then says how it ended, and never keeps a text of the
// run ("Encaixando…", the live view's, "Parando…").
TEST_F(Nesting, TheStatusLineAfterEachKindOfEnd)
{
    const QString interrupted = "Encaixe interrompido antes da primeira montagem completa: o "
                                "risco anterior foi mantido.";
    const QString tooLong = "as 24 peças precisam de pelo menos 1344 m de tecido nesta largura, "
                            "mais que os 1000 m que um risco pode ter";
    // An engine that gives up without a layout after a moment: the internal engine takes over.
    const QString failing = dir.filePath("motor_que_falha.sh");
    {
        QFile f(failing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 0.3\nexit 0\n");
    }
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    enum class Engine { Motor, Internal, Failing };
    struct Case
    {
        const char* what;
        Engine engine;
        bool tooLongPieces; // pieces a marker cannot keep: the run ends with a reason
        int stop;           // 0 none, 1 at once, 2 once a complete layout exists, 3 after 1 s
        QString status;     // what the status line says (its beginning)
        QString box;        // a part of the message box's text; empty: no box
    } cases[] = {
        {"a whole run (of 2 s)", Engine::Motor, false, 0, "Encaixe: aproveitamento ", ""},
        {"stopped with a layout", Engine::Motor, false, 2, "Encaixe: aproveitamento ", ""},
        {"stopped before the first layout", Engine::Internal, false, 1, interrupted, ""},
        // The first pass of the live view takes a second or more on 20 pieces: the stop comes
        // while the internal engine builds it.
        {"stopped before the internal engine's first layout, after the external one failed",
         Engine::Failing, false, 3, interrupted, ""},
        {"no layout, with a reason", Engine::Motor, true, 0, "", tooLong},
        {"no layout, with a reason, after Parar", Engine::Motor, true, 1, "", tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core::nest::setEnginePath(c.engine == Engine::Motor     ? TALVORA_MOTOR_PATH
                                  : c.engine == Engine::Failing ? failing.toStdString()
                                                                : std::string());
        Document* d = window->currentDocument();
        d->resetPieces();
        if (c.tooLongPieces) {
            // 60 m by 1.4 m each on the 1.5 m fabric: 1344 m of fabric at the least.
            std::vector<MarkerPiece> pieces;
            for (int i = 0; i < 24; ++i)
                pieces.push_back(rectangle(60000, 1400, 30000, 1500 + 1500.0 * (i + 1)));
            place(*d, pieces);
        } else {
            fill(20);
        }
        // Any box the run shows is answered, so that one that should not open fails the case
        // instead of holding the test.
        QString box;
        QTimer boxes;
        boxes.setInterval(10);
        QObject::connect(&boxes, &QTimer::timeout, [&box] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b || !b->isVisible())
                return;
            box = b->text();
            b->grab().save(testing_support::shellPicture("encaixe_sem_risco_caixa.png"));
            b->accept();
        });
        boxes.start();
        bool done = false;
        window->startNest(c.stop == 0 ? 2 : 60, [&done] { done = true; });
        ASSERT_TRUE(window->nestRunning());
        if (c.stop == 2)
            testing_support::waitFor([&] { return window->nest()->job()->bestEfficiency() > 0; });
        if (c.stop == 3)
            settle(1000);
        if (c.stop > 0) {
            window->status()->nestStopButton()->click();
            EXPECT_EQ(statusText(), "Parando…");
        }
        for (int k = 0; k < 6000 && !done; ++k)
            settle(20);
        ASSERT_TRUE(done);
        if (c.status.isEmpty())
            EXPECT_EQ(statusText(), "");
        else
            EXPECT_TRUE(statusText().startsWith(c.status)) << statusText().toStdString();
        EXPECT_TRUE(box.contains(c.box)) << box.toStdString();
        EXPECT_EQ(box.isEmpty(), c.box.isEmpty()) << box.toStdString();
        const QString picture = QStringLiteral("encaixe_fim_%1.png").arg(&c - cases + 1);
        EXPECT_TRUE(window->grab().save(testing_support::shellPicture(picture)));
    }
}

// A width typed into the side panel and Enter: the marker takes the width and the keys go back
// to the canvas, so that N starts a run. Enter with nothing typed, in inches, leaves the width
// exactly as it was.
TEST_F(Nesting, AfterAWidthTypedAndEnterNStartsARun)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    fill(6);
    Document* d = window->currentDocument();
    auto* width = testing_support::formField<QAbstractSpinBox>(window->currentSidePanel(),
                                                               "Largura do tecido");
    ASSERT_TRUE(width);
    window->activateWindow();
    units::setCurrent(units::Unit::Inch);
    width->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(width, Qt::Key_Return);
    settle();
    EXPECT_EQ(d->fabricWidth(), 1500);
    EXPECT_EQ(window->focusWidget(), window->currentCanvas());

    units::setCurrent(units::Unit::Cm);
    width->setFocus(Qt::MouseFocusReason);
    width->selectAll();
    QTest::keyClicks(width, "140");
    QTest::keyClick(width, Qt::Key_Return);
    settle();
    EXPECT_EQ(d->fabricWidth(), 1400);
    ASSERT_EQ(window->focusWidget(), window->currentCanvas());
    // The window's shortcuts answer only in the active window, and the tests beside this one
    // raise windows of their own on the same display: the application is told which it is.
    QApplication::setActiveWindow(window.get());
    QTest::keyClick(window->focusWidget(), Qt::Key_N);
    EXPECT_TRUE(window->nestRunning());
    window->nest()->stopAndWait();
}

// The card, the status message and the status bar give one figure of the marker; after undo
// the message goes, the card shows the record from before, and the marker is clean again.
TEST_F(Nesting, OneFigureEverywhereAndUndoGivesTheOpenedMarkerBack)
{
    core::nest::setEnginePath(TALVORA_MOTOR_PATH);
    ASSERT_TRUE(window->openMarkerFile(QStringLiteral(TALVORA_EXAMPLES_DIR "/camisa.tlx")));
    Document* d = window->currentDocument();
    const LastNestInfo opened = d->lastNest();
    const FabricPage* page = window->markerTabs()->currentRecord();
    ASSERT_FALSE(marker_tab_file::isModified(*page));
    window->currentSidePanel()->setNestOptions(2, 0, true); // a gap of 2 mm
    ASSERT_TRUE(nestAndWait(3));
    const QString efficiency = marker_figures::efficiencyPercent(d->efficiency(), 1);
    const QString length = marker_figures::length(d->usedLength(), 1000, 3);
    EXPECT_TRUE(statusText().startsWith(
        QStringLiteral("Encaixe: aproveitamento %1% · comprimento %2 m").arg(efficiency, length)))
        << statusText().toStdString();
    const QString card = window->currentSidePanel()->findChild<QLabel*>("nestCard")->text();
    EXPECT_TRUE(card.contains(efficiency + "%")) << card.toStdString();
    EXPECT_TRUE(card.contains(length + "&nbsp;m")) << card.toStdString();
    EXPECT_EQ(window->markerPage()->metricsLabels()->efficiencyLabel->text(),
              QStringLiteral("Aproveitamento %1%")
                  .arg(marker_figures::efficiencyPercent(d->efficiency(), 2)));
    EXPECT_TRUE(marker_tab_file::isModified(*page));

    window->actions()->action(ActionId::Undo)->trigger();
    EXPECT_EQ(statusText(), QString());
    EXPECT_EQ(d->lastNest(), opened);
    EXPECT_FALSE(marker_tab_file::isModified(*page));
    EXPECT_EQ(window->currentSidePanel()->findChild<QLabel*>("nestCard")->text(),
              theme::recolor(side_panel::resultCardText(opened, d->garmentCount(),
                                                        d->consumptionPerGarment(),
                                                        d->spreadLength())));
    bool asked = false;
    testing_support::answerNext<QMessageBox>([&](QMessageBox* box) {
        asked = true;
        box->button(QMessageBox::Cancel)->click();
    });
    window->closeMarkerTab(0);
    EXPECT_FALSE(asked);
}

} // namespace
