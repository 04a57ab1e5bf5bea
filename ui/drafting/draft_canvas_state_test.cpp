#include "ui/drafting/testing/canvas_fixture.h"

#include <QDateTime>
#include <QSignalSpy>

#include "pattern/ops/testing/piece_fixture.h"

namespace {

using testing_support::CanvasTest;

// A draft with one free 100 × 60 piece "m1".
pattern::Draft onePiece()
{
    pattern::Draft d;
    pattern::PatternPiece p =
        pattern::testing::polygonPiece({{0, 0}, {100, 0}, {100, 60}, {0, 60}});
    p.id = "m1";
    d.addPiece(p);
    return d;
}

using EditPipeline = CanvasTest;

TEST_F(EditPipeline, AnEditIsOneLabelledStepAndAFailedOneLeavesNone)
{
    QSignalSpy changed(canvas.get(), &DraftCanvas::changed);
    EXPECT_TRUE(canvas->runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    }));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(lastLabel(), "Reta");
    EXPECT_EQ(changed.count(), 1);
    const pattern::Draft before = draft();
    EXPECT_FALSE(canvas->runEdit("Aparar", [](pattern::Draft& d, std::string& e) {
        d.points.clear(); // a trial change that must not survive
        e = "Clique no pedaço da linha que vai sair.";
        return false;
    }));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(draft().points.size(), before.points.size());
    EXPECT_EQ(messages, QStringList{"Clique no pedaço da linha que vai sair."});
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(EditPipeline, KeyedEditsOfAPieceMergeWithinTheWindow)
{
    canvas->setDraft(onePiece());
    canvas->selectPiece("m1", -1);
    qint64 clock = 1'000'000;
    canvas->setClock([&clock] { return clock; });
    auto margin = [this](double mm) {
        canvas->editSelectedPiece(
            "Margem", [mm](pattern::PatternPiece& p) { p.margem = mm; }, "margem");
    };
    margin(11);
    clock += 1200;
    margin(12);
    EXPECT_EQ(undoCount(), 1u) << "1.2 s later: the same step";
    clock += 1600;
    margin(13);
    EXPECT_EQ(undoCount(), 2u) << "1.6 s later: a new step";
    clock += 100;
    canvas->editSelectedPiece(
        "Nome", [](pattern::PatternPiece& p) { p.nome = "Frente"; }, "");
    EXPECT_EQ(undoCount(), 3u) << "an empty key never merges";
    clock += 100;
    margin(14);
    EXPECT_EQ(undoCount(), 4u) << "another edit in between ends the run";
    canvas->undo();
    EXPECT_EQ(draft().pieces[0].margem, 13);
    canvas->selectPiece("", -1);
    margin(20);
    EXPECT_EQ(undoCount(), 3u) << "no selected piece: nothing";
}

TEST_F(EditPipeline, UndoGoesBackThreeHundredSteps)
{
    for (int i = 0; i < 301; ++i)
        canvas->runNamed("Ponto", [i](pattern::Draft& d) { d.addPoint({double(i), 0}); });
    EXPECT_EQ(undoCount(), 300u);
    int undone = 0;
    while (canvas->canUndo()) {
        canvas->undo();
        ++undone;
    }
    EXPECT_EQ(undone, 300);
    EXPECT_EQ(draft().points.size(), 1u) << "the oldest snapshot was dropped";
}

TEST_F(EditPipeline, RedoPutsTheStepBackAndANewEditClearsIt)
{
    canvas->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({1, 1}); });
    canvas->undo();
    EXPECT_TRUE(draft().points.empty());
    canvas->redo();
    EXPECT_EQ(draft().points.size(), 1u);
    EXPECT_EQ(lastLabel(), "Ponto");
    canvas->undo();
    canvas->runNamed("Outro", [](pattern::Draft& d) { d.addPoint({2, 2}); });
    EXPECT_FALSE(canvas->canRedo());
}

TEST_F(EditPipeline, UndoDropsASelectedLineThatIsGone)
{
    canvas->runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    });
    canvas->select(draft().lines[0].id, -1);
    canvas->undo();
    EXPECT_EQ(canvas->selectedLine(), -1);
}

TEST_F(EditPipeline, ALinkFailureIsToldOnceUntilTheFailuresChange)
{
    pattern::Draft d = onePiece();
    pattern::SeamLink link;
    link.nome = "Gola";
    link.origem = {{"m1", "a1", false}};
    link.destinoMolde = "nada";
    link.destinoLados = {"a1"};
    d.addLink(link);
    canvas->setDraft(d);
    const QString told = QString::fromUtf8(
        "Vínculo de costura não ajustado — Gola: o molde de destino não existe mais");
    EXPECT_EQ(messages, QStringList{told});
    canvas->runNamed("Ponto", [](pattern::Draft& x) { x.addPoint({5, 5}); });
    EXPECT_EQ(messages.size(), 1) << "the same failure is not told again";
    canvas->setDraft(d);
    EXPECT_EQ(messages.size(), 2) << "a draft opened afresh tells its failures";
}

TEST_F(EditPipeline, ModelInfoOnlyWhenItChangesSizesAlways)
{
    canvas->setModelInfo({{"referencia", "123"}});
    canvas->setModelInfo({{"referencia", "123"}});
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(lastLabel(), "Dados do modelo");
    canvas->setSizes({"P", "M", "G"}, "M");
    canvas->setSizes({"P", "M", "G"}, "M");
    EXPECT_EQ(undoCount(), 3u);
    EXPECT_EQ(lastLabel(), "Tamanhos");
}

using TabState = CanvasTest;

TEST_F(TabState, AStoredViewComesBackExactlyAndANewOneFits)
{
    canvas->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({3, 4}); });
    canvas->setZoom(2.5, {100, 50});
    DraftTabState saved = canvas->saveState();
    EXPECT_TRUE(saved.viewStored);
    EXPECT_EQ(saved.undo.size(), 1u);
    canvas->setDraft({});
    canvas->loadState(saved);
    EXPECT_DOUBLE_EQ(canvas->scale(), 2.5);
    EXPECT_DOUBLE_EQ(canvas->originX(), saved.originX);
    EXPECT_DOUBLE_EQ(canvas->originY(), saved.originY);
    EXPECT_EQ(undoCount(), 1u);
    DraftTabState fresh;
    fresh.viewStored = false;
    canvas->loadState(fresh);
    EXPECT_NEAR(canvas->scale(), std::min(0.88 * 700 / 660, 0.88 * 1000 / 1020), 1e-12);
}

TEST_F(TabState, ANewDraftForgetsTheSelectedPiecesOfTheOld)
{
    pattern::Draft d = onePiece();
    pattern::PatternPiece second = d.pieces[0];
    second.id = "m2";
    d.addPiece(second);
    canvas->setDraft(d);
    canvas->selectPieces({"m1", "m2"});
    canvas->setDraft(d); // another file whose pieces have the same ids
    EXPECT_TRUE(canvas->selectedPieces().isEmpty());
    canvas->deleteSelection();
    EXPECT_EQ(draft().pieces.size(), 2u);
}

using RestorePoints = CanvasTest;

TEST_F(RestorePoints, NamedCopiesWithTheirTime)
{
    const qint64 noon = QDateTime(QDate(2026, 3, 2), QTime(12, 34)).toMSecsSinceEpoch();
    canvas->setClock([noon] { return noon; });
    canvas->addRestorePoint("  Base ");
    canvas->runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({1, 1}); });
    canvas->addRestorePoint("");
    canvas->addRestorePoint("\t");
    ASSERT_EQ(canvas->restorePoints().size(), 3u);
    EXPECT_EQ(canvas->restorePoints()[0].name, QString("Base"));
    EXPECT_EQ(canvas->restorePoints()[0].time, QString("12:34"));
    EXPECT_EQ(canvas->restorePoints()[2].name, QString("Ponto 3"));
    EXPECT_EQ(messages.back(), QString::fromUtf8("Ponto de restauração \"Ponto 3\" guardado."));
    const std::size_t steps = undoCount();
    EXPECT_FALSE(canvas->revertToRestorePoint(3));
    EXPECT_EQ(undoCount(), steps);
    EXPECT_TRUE(canvas->revertToRestorePoint(0));
    EXPECT_TRUE(draft().points.empty());
    EXPECT_EQ(lastLabel(), "Voltar ao ponto de restauração");
    EXPECT_EQ(messages.back(), QString::fromUtf8("Voltou para \"Base\" (12:34). Ctrl+Z desfaz."));
    canvas->setDraft({});
    EXPECT_EQ(canvas->restorePoints().size(), 3u) << "restore points belong to the canvas";
}

} // namespace
