/*
 * Checks DraftDocument through its public calls: the tests make edits, then compare the undo
 * count, the newest label, the sentences reported and the number of changed signals. The base
 * fixture listens to its document, and because signals are emitted synchronously the results can
 * be read right after a call, with no event loop. A derived fixture loads three pieces for the
 * seam links, and the restore-point tests reuse the base one. Tests that depend on time put in
 * their own clock.
 */
#include "ui/drafting/model/draft_document.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>

#include <vector>

#include "core/units/testing/qt_printers.h"
#include "pattern/ops/testing/piece_fixture.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/model/testing/one_piece_draft.h"

namespace {

using testing_support::onePieceDraft;

// A document with what it says and how often it said changed.
class EditPipeline : public ::testing::Test
{
  protected:
    // Connects before the test body runs, so a setDraft at the start of a test already counts in
    // changes and may add to messages. Tests that compare totals have to allow for that.
    void SetUp() override
    {
        QObject::connect(&doc, &DraftDocument::reported,
                         [this](const QString& text) { messages << text; });
        QObject::connect(&doc, &DraftDocument::changed, [this] { ++changes; });
    }
    std::size_t undoCount() const { return doc.history().undoEntries.size(); }
    // The label of the newest step, which sits at the back of the list. An empty history gives an
    // empty string, since back() on an empty container is undefined.
    std::string lastLabel() const
    {
        return doc.history().undoEntries.empty() ? std::string()
                                                 : doc.history().undoEntries.back().label;
    }

    DraftDocument doc;
    QStringList messages;
    int changes = 0;
};

TEST_F(EditPipeline, AnEditIsOneLabelledStepAndAFailedOneLeavesNone)
{
    // The two addPoint calls are arguments of one call, so C++ leaves their order open. The test
    // therefore checks only that a line came about, not which point has which id.
    EXPECT_TRUE(doc.runEdit("Reta", [](pattern::Draft& d, std::string&) {
        return d.addLine(d.addPoint({0, 0}), d.addPoint({10, 0})) > 0;
    }));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(lastLabel(), "Reta");
    EXPECT_EQ(changes, 1);
    // A copy, because draft() returns a reference: a reference here would compare the draft with
    // itself after the failed edit.
    const pattern::Draft before = doc.draft();
    EXPECT_FALSE(doc.runEdit("Aparar", [](pattern::Draft& d, std::string& e) {
        d.points.clear(); // a trial change that must not survive
        e = "Clique no pedaço da linha que vai sair.";
        return false;
    }));
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(doc.draft().points.size(), before.points.size());
    EXPECT_EQ(messages, QStringList{"Clique no pedaço da linha que vai sair."});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc.editFailures(), 1);
}

// The window runs from the previous edit, not from the start of the run. Edits at 1,000,000 and
// 1,001,200 ms share a step; the one at 1,002,800 comes 1600 ms after its predecessor, beyond the
// 1500 ms limit, and opens the second.
TEST_F(EditPipeline, KeyedEditsOfAPieceMergeWithinTheWindow)
{
    doc.setDraft(onePieceDraft());
    qint64 clock = 1'000'000;
    // The lambda holds the local variable by reference, so raising clock moves the document's time
    // without waiting. The document must not read the clock after this test body ends.
    doc.setClock([&clock] { return clock; });
    auto margin = [this](double mm, const std::string& id = "m1") {
        doc.editPiece(
            "Margem", id, [mm](pattern::PatternPiece& p) { p.margem = mm; }, "margem");
    };
    margin(11);
    clock += 1200;
    margin(12);
    EXPECT_EQ(undoCount(), 1u) << "1.2 s later: the same step";
    clock += 1600;
    margin(13);
    EXPECT_EQ(undoCount(), 2u) << "1.6 s later: a new step";
    clock += 100;
    doc.editPiece(
        "Nome", "m1", [](pattern::PatternPiece& p) { p.nome = "Frente"; }, "");
    EXPECT_EQ(undoCount(), 3u) << "an empty key never merges";
    // Only 200 ms have passed since margin(13), so time alone would allow a merge. The unkeyed
    // edit in between is what forces the new step.
    clock += 100;
    margin(14);
    EXPECT_EQ(undoCount(), 4u) << "another edit in between ends the run";
    // Takes back only margin(14), so the value is 13 again and three steps remain, the count that
    // the two edits of unknown pieces below must leave alone.
    doc.undo();
    EXPECT_EQ(doc.draft().pieces[0].margem, 13);
    margin(20, "");
    margin(20, "m9");
    EXPECT_EQ(undoCount(), 3u) << "no such piece: nothing";
}

TEST_F(EditPipeline, UndoGoesBackThreeHundredSteps)
{
    // runNamed has no merge key, so each of the 301 calls pushes its own snapshot, one more than
    // the history holds.
    for (int i = 0; i < 301; ++i)
        doc.runNamed("Ponto", [i](pattern::Draft& d) { d.addPoint({double(i), 0}); });
    EXPECT_EQ(undoCount(), 300u);
    int undone = 0;
    while (doc.canUndo()) {
        doc.undo();
        ++undone;
    }
    EXPECT_EQ(undone, 300);
    // The first snapshot, the empty draft, fell out when the 301st was pushed. The oldest one left
    // was taken before the second call, when the draft had one point.
    EXPECT_EQ(doc.draft().points.size(), 1u) << "the oldest snapshot was dropped";
}

TEST_F(EditPipeline, RedoPutsTheStepBackAndANewEditClearsIt)
{
    doc.runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({1, 1}); });
    doc.undo();
    EXPECT_TRUE(doc.draft().points.empty());
    doc.redo();
    EXPECT_EQ(doc.draft().points.size(), 1u);
    EXPECT_EQ(lastLabel(), "Ponto");
    doc.undo();
    // A new edit after an undo starts another branch, so the undone step can no longer be redone.
    doc.runNamed("Outro", [](pattern::Draft& d) { d.addPoint({2, 2}); });
    EXPECT_FALSE(doc.canRedo());
}

// A drag changes the draft without steps and ends in one step with the draft of its start.
TEST_F(EditPipeline, ALiveChangeIsOneStepWhenRecorded)
{
    doc.runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({0, 0}); });
    // Must be a copy taken before the drag: recordLive makes this draft the snapshot, and a
    // reference would already show the moved point.
    const pattern::Draft before = doc.draft();
    const int id = before.points.front().id;
    const qint64 revision = doc.revision();
    // Three moves that each change something give three derived passes, so the revision grows by 3
    // while the undo count and the changed count stay at 1.
    for (double x : {1.0, 2.0, 3.0})
        EXPECT_TRUE(doc.changeLive([&](pattern::Draft& d) { return d.movePoint(id, {x, 0}); }));
    EXPECT_FALSE(doc.changeLive([](pattern::Draft&) { return false; }));
    EXPECT_EQ(doc.revision(), revision + 3) << "a change that did nothing has no derived pass";
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(changes, 1);
    doc.recordLive(before, "Mover ponto");
    EXPECT_EQ(undoCount(), 2u);
    EXPECT_EQ(changes, 2);
    // One undo jumps from x = 3 straight back to 0, the draft from before the drag, without
    // stopping at 1 or 2.
    doc.undo();
    EXPECT_EQ(doc.draft().pointPos(id).x, 0);
}

TEST_F(EditPipeline, ALinkFailureIsToldOnceUntilTheFailuresChange)
{
    pattern::Draft d = onePieceDraft();
    pattern::SeamLink link;
    link.nome = "Gola";
    link.origem = {{"m1", "a1", false}};
    // No piece has this id, so the link fails in each derived pass and there is a lasting failure
    // to report.
    link.destinoMolde = "nada";
    link.destinoLados = {"a1"};
    d.addLink(link);
    doc.setDraft(d);
    const QString told = QString::fromUtf8(
        "Vínculo de costura não ajustado — Gola: o molde de destino não existe mais");
    EXPECT_EQ(messages, QStringList{told});
    // An unrelated edit runs the derived pass again. The link still fails in the same way, so the
    // message count must stay at 1.
    doc.runNamed("Ponto", [](pattern::Draft& x) { x.addPoint({5, 5}); });
    EXPECT_EQ(messages.size(), 1) << "the same failure is not told again";
    doc.setDraft(d);
    EXPECT_EQ(messages.size(), 2) << "a draft opened afresh tells its failures";
    doc.syncAfresh();
    EXPECT_EQ(messages.size(), 3) << "a draft shown afresh tells them too";
}

// Setting equal model data is skipped, so two calls leave one step. Equal sizes still make a step
// each, which brings the count to 3.
TEST_F(EditPipeline, ModelInfoOnlyWhenItChangesSizesAlways)
{
    doc.setModelInfo({{"referencia", "123"}});
    doc.setModelInfo({{"referencia", "123"}});
    EXPECT_EQ(undoCount(), 1u);
    EXPECT_EQ(lastLabel(), "Dados do modelo");
    doc.setSizes({"P", "M", "G"}, "M");
    doc.setSizes({"P", "M", "G"}, "M");
    EXPECT_EQ(undoCount(), 3u);
    EXPECT_EQ(lastLabel(), "Tamanhos");
}

// A neckline of two pieces (120 + 80 mm along their tops) and a collar 150 mm long, and the
// link by which the collar follows both tops.
class SeamLinks : public EditPipeline
{
  protected:
    void SetUp() override
    {
        // Needed because this override hides the base one: without the call nothing would be
        // connected, and messages and changes would stay empty.
        EditPipeline::SetUp();
        pattern::Draft d;
        d.addPiece(named("Frente", {{0, 0}, {120, 0}, {120, 200}, {0, 200}}));
        d.addPiece(named("Costas", {{200, 0}, {280, 0}, {280, 200}, {200, 200}}));
        d.addPiece(named("Gola", {{0, 300}, {150, 300}, {150, 340}, {0, 340}}));
        // setDraft starts the history afresh, so building the three pieces leaves no undo steps.
        doc.setDraft(d);
    }
    static pattern::PatternPiece named(const char* name, const std::vector<core::Vec2>& corners)
    {
        pattern::PatternPiece p = pattern::testing::polygonPiece(corners);
        p.nome = name;
        return p;
    }
    // Reads the id from the draft instead of assuming one. Indexes follow the order of adding: 0
    // is Frente, 1 Costas, 2 Gola.
    std::string id(int i) const { return doc.draft().pieces[size_t(i)].id; }
    // Corners are listed from the lower left, so side a3 is the top edge of the two neckline
    // pieces and a1 the lower edge of the collar. The id is a made-up one that addSeamLink has to
    // replace, and the name is left empty so that an automatic one is given.
    pattern::SeamLink collarLink() const
    {
        pattern::SeamLink link;
        link.id = "v999";
        link.origem = {{id(0), "a3", false}, {id(1), "a3", false}};
        link.destinoMolde = id(2);
        link.destinoLados = {"a1"};
        return link;
    }
};

TEST_F(SeamLinks, AddApplyChangeAndRemoveEachOneStep)
{
    QString error, made;
    ASSERT_TRUE(doc.addSeamLink(collarLink(), &error, &made)) << error.toStdString();
    EXPECT_NE(made, QStringLiteral("v999")) << "always a fresh id";
    EXPECT_EQ(lastLabel(), "Vincular costura");
    // Edge index 0 is side a1. It starts at 150 mm and must become 120 + 80 = 200 mm.
    EXPECT_NEAR(pattern::edgeLength(doc.draft().pieces[2], 0), 200, 0.05) << "the collar follows";
    EXPECT_EQ(doc.draft().links[0].nome, "Gola ← Frente + Costas");

    const std::size_t steps = undoCount();
    EXPECT_FALSE(doc.applySeamLink(QStringLiteral("nenhum")));
    EXPECT_EQ(undoCount(), steps);
    // Starts with text so that the check below proves a successful run empties the message, not
    // merely that nobody wrote to it.
    QString message = QStringLiteral("untouched");
    EXPECT_TRUE(doc.applySeamLink(made, &message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(lastLabel(), "Ajustar vínculo de costura");

    // A copy of the link, so changing its fields leaves the draft alone until editSeamLink is
    // called.
    pattern::SeamLink changed = doc.draft().links[0];
    changed.folga = 10;
    ASSERT_TRUE(doc.editSeamLink(changed, &error));
    EXPECT_EQ(lastLabel(), "Mudar vínculo de costura");
    // The sources still measure 200 mm, and the folga of 10 is added on top: 210 mm.
    EXPECT_NEAR(pattern::edgeLength(doc.draft().pieces[2], 0), 210, 0.05);
    changed.id = "gone";
    EXPECT_FALSE(doc.editSeamLink(changed, &error));
    EXPECT_EQ(error, QString::fromUtf8("Esse vínculo não existe mais."));
    // Fetches the link again to get a valid id back. With the id "gone" the call would fail as
    // unknown and never reach the check of the factor.
    changed = doc.draft().links[0];
    changed.fator = 0;
    EXPECT_FALSE(doc.editSeamLink(changed, &error));
    EXPECT_EQ(error, QString::fromUtf8("o fator precisa ser maior que zero"));

    EXPECT_TRUE(doc.removeSeamLink(made));
    EXPECT_EQ(lastLabel(), "Apagar vínculo de costura");
    EXPECT_FALSE(doc.removeSeamLink(made));
    pattern::SeamLink none = collarLink();
    none.origem.clear();
    EXPECT_FALSE(doc.addSeamLink(none, &error));
    EXPECT_EQ(error, QString::fromUtf8("escolha pelo menos um lado de origem"));
}

using RestorePoints = EditPipeline;

TEST_F(RestorePoints, NamedCopiesWithTheirTime)
{
    // Built from local date and time, so the expected "12:34" does not depend on the time zone of
    // the machine.
    const qint64 noon = QDateTime(QDate(2026, 3, 2), QTime(12, 34)).toMSecsSinceEpoch();
    doc.setClock([noon] { return noon; });
    doc.addRestorePoint("  Base ");
    doc.runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({1, 1}); });
    doc.addRestorePoint("");
    // A tab is blank once trimmed, so it gets an automatic name. The number counts all points in
    // the list, named ones too: after "Base" and one unnamed point this is "Ponto 3".
    doc.addRestorePoint("\t");
    ASSERT_EQ(doc.restorePoints().size(), 3u);
    EXPECT_EQ(doc.restorePoints()[0].name, QString("Base"));
    EXPECT_EQ(doc.restorePoints()[0].time, QString("12:34"));
    EXPECT_EQ(doc.restorePoints()[2].name, QString("Ponto 3"));
    EXPECT_EQ(messages.back(), QString::fromUtf8("Ponto de restauração \"Ponto 3\" guardado."));
    const std::size_t steps = undoCount();
    // Three points have indexes 0 to 2, so 3 is the first one out of range and must not leave a
    // step.
    EXPECT_FALSE(doc.revertToRestorePoint(3));
    EXPECT_EQ(undoCount(), steps);
    EXPECT_TRUE(doc.revertToRestorePoint(0));
    EXPECT_TRUE(doc.draft().points.empty());
    EXPECT_EQ(lastLabel(), "Voltar ao ponto de restauração");
    EXPECT_EQ(messages.back(), QString::fromUtf8("Voltou para \"Base\" (12:34). Ctrl+Z desfaz."));
    doc.setDraft({});
    EXPECT_EQ(doc.restorePoints().size(), 3u) << "restore points outlive the draft";
}

// The tabs of the pattern page share their restore points: one taken in a tab is there in the
// other, and going back to it is a step of the draft that goes back.
TEST_F(RestorePoints, DocumentsThatShareThemSeeEachOthers)
{
    DraftDocument other;
    other.shareRestorePoints(doc);
    doc.runNamed("Ponto", [](pattern::Draft& d) { d.addPoint({1, 1}); });
    doc.addRestorePoint("Um ponto");
    ASSERT_EQ(other.restorePoints().size(), 1u);
    EXPECT_TRUE(other.revertToRestorePoint(0));
    EXPECT_EQ(other.draft().points.size(), 1u);
    EXPECT_EQ(other.history().undoEntries.size(), 1u);
    // Its one step is the runNamed above: neither taking the restore point nor the other
    // document's return to it adds any here.
    EXPECT_EQ(undoCount(), 1u) << "the document that took it is unchanged";
    DraftDocument alone;
    EXPECT_TRUE(alone.restorePoints().empty());
}

} // namespace
