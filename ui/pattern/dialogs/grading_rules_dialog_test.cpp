/*
 * Drives the real grading rules dialog through its buttons and checks both sides of each action:
 * the rules in the settings and the grading on the canvas. Since showGradingRules blocks until the
 * dialog closes, each test first hands a handler to onNextDialog and then makes the call. Boxes
 * that open from inside a handler are armed the same way, before the click that raises them. The
 * tests find widgets by their visible text, so a changed label breaks them.
 */
#include "ui/pattern/dialogs/grading_rules_dialog.h"

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>

#include "core/units/units.h"

#include "ui/drafting/testing/piece_scenes.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/pattern/dialogs/testing/dialog_test.h"
#include "ui/pattern/model/grading_rules.h"

namespace {

using testing_support::withText;

// Starts each test with a graded garment on the canvas and keeps the id of its second piece, the
// sleeve, for choosing grading points. The base SetUp has to run first, because the canvas used
// here comes from it.
class GradingRulesDialog : public testing_support::DialogTest
{
  protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        canvas->setDraft(testing_support::garment()); // "Manga" graded in P, G and GG, base M
        sleeve = QString::fromStdString(draft().pieces[1].id);
    }
    static QListWidget* list(QDialog* d) { return d->findChild<QListWidget*>(); }
    static void press(QDialog* d, const char* text)
    {
        withText<QPushButton>(d, QString::fromUtf8(text))->click();
    }
    // Stores the current point's table under `name`, typed into the name box.
    static void store(QDialog* d, const QString& name)
    {
        // Armed before the click: the click does not return until the name box has closed, so an
        // answer set up afterwards would come too late.
        testing_support::answerNext<QInputDialog>([name](QInputDialog* input) {
            EXPECT_EQ(input->labelText(), QStringLiteral("Nome da regra (ex.: Cintura frente)"));
            input->setTextValue(name);
            input->accept();
        });
        press(d, "Guardar a do ponto…");
    }

    QString sleeve;
};

TEST_F(GradingRulesDialog, WithoutAPointOnlyDeleteWorks)
{
    // The rule is saved before the dialog opens, as the list is filled while it is being built.
    QJsonObject rules;
    rules.insert(QStringLiteral("Ombro"), pattern_page::gradingRuleOf({{"G", {2, 0}}}));
    pattern_page::saveGradingRules(rules);
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Regras de gradação"));
        EXPECT_TRUE(withText<QLabel>(d, QStringLiteral("Escolha um ponto com a ferramenta Graduar (Y)"),
                                     true));
        EXPECT_FALSE(withText<QPushButton>(d, QString::fromUtf8("Guardar a do ponto…"))->isEnabled());
        EXPECT_FALSE(withText<QPushButton>(d, QStringLiteral("Aplicar no ponto"))->isEnabled());
        ASSERT_EQ(list(d)->count(), 1);
        // Delete does nothing without a current item, so the row is chosen first.
        list(d)->setCurrentRow(0);
        press(d, "Apagar");
        EXPECT_EQ(list(d)->count(), 0);
        press(d, "Fechar");
    });
    EXPECT_EQ(pattern_page::showGradingRules(nullptr, *canvas), QString());
    EXPECT_TRUE(pattern_page::loadGradingRules().isEmpty());
}

TEST_F(GradingRulesDialog, StoresThePointsTableUnderAName)
{
    // Vertex 0 is the lowest valid index and must count as a chosen point; the label then reads 1.
    canvas->tool<drafting::GradeTool>()->selectGradingPoint(sleeve, 0);
    onNextDialog([this](QDialog* d) {
        EXPECT_TRUE(withText<QLabel>(d, QStringLiteral("Ponto atual: 1 do molde escolhido"), true));
        // The outer blanks must go: the rule is looked up below as "Manga base".
        store(d, QStringLiteral("  Manga base "));
        store(d, QStringLiteral("   ")); // blank: nothing stored
        ASSERT_EQ(list(d)->count(), 1);
        // The sizes come in the alphabetical order of their names (G, GG, P), not from small to
        // large.
        EXPECT_TRUE(list(d)->item(0)->text().startsWith(QString::fromUtf8("Manga base — G (")));
        EXPECT_TRUE(list(d)->item(0)->text().contains(QStringLiteral("), GG (")));
        EXPECT_TRUE(list(d)->item(0)->text().contains(QStringLiteral("), P (")));
        d->resize(520, 320);
        picture(d, "regras_gradacao.png");
        EXPECT_EQ(pattern_page::loadGradingRules().value(QStringLiteral("Manga base")).toObject(),
                  pattern_page::gradingRuleOf(canvas->pointGrading(sleeve, 0)));
        // The same name again keeps one rule, the later one.
        (void)canvas->setPointGrading(sleeve, 0, {{"G", {7, 0}}});
        // The grading was changed while the dialog was open, so this passes only if the table is
        // read at the click. The stored rule must then be G (7, 0) alone, with nothing left of the
        // earlier P and GG.
        store(d, QStringLiteral("Manga base"));
        press(d, "Fechar");
    });
    (void)pattern_page::showGradingRules(nullptr, *canvas);
    const QJsonObject rules = pattern_page::loadGradingRules();
    ASSERT_EQ(rules.size(), 1);
    EXPECT_EQ(rules.value(QStringLiteral("Manga base")).toObject(),
              pattern_page::gradingRuleOf({{"G", {7, 0}}}));
}

TEST_F(GradingRulesDialog, PointWithoutGradingHasNoRuleToStore)
{
    // The first piece carries no grading at this point. A point is still chosen, so the store
    // button is enabled and the empty table is caught by its handler.
    canvas->tool<drafting::GradeTool>()->selectGradingPoint(QString::fromStdString(draft().pieces[0].id), 0);
    QString text;
    onNextDialog([&](QDialog* d) {
        // Only a message box is armed, no name box: the handler must stop before it asks for a
        // name.
        testing_support::answerNextBox(QMessageBox::Ok, &text);
        press(d, "Guardar a do ponto…");
        press(d, "Fechar");
    });
    (void)pattern_page::showGradingRules(nullptr, *canvas);
    EXPECT_EQ(text, QStringLiteral("Esse ponto ainda não tem regra."));
    EXPECT_TRUE(pattern_page::loadGradingRules().isEmpty());
}

TEST_F(GradingRulesDialog, AppliedRuleCountsTheSizesItLacksAndUndoesInOneStep)
{
    // Done before the undo steps are counted, so that only the rule's own step shows up in the
    // difference.
    canvas->setSizes({"PP", "P", "M", "G", "GG"}, "M");
    QJsonObject rules;
    // M is the base size and its (9, 9) must not reach the point. The rule lacks PP and GG, which
    // makes the 2 in the expected report.
    rules.insert(QStringLiteral("Cintura"),
                 pattern_page::gradingRuleOf({{"P", {-4, 0}}, {"M", {9, 9}}, {"G", {4, 0}}}));
    rules.insert(QStringLiteral("Infantil"), pattern_page::gradingRuleOf({{"2", {1, 1}}}));
    pattern_page::saveGradingRules(rules);
    canvas->tool<drafting::GradeTool>()->selectGradingPoint(sleeve, 2);
    const drafting::PointGrading before = canvas->pointGrading(sleeve, 2);
    const std::size_t steps = undoCount();

    // A rule without any of the draft's sizes changes nothing and the dialog stays.
    QString text;
    onNextDialog([&](QDialog* d) {
        // Rules are listed by name, so "Cintura" is row 0 and "Infantil", whose only size is 2, is
        // row 1.
        list(d)->setCurrentRow(1);
        testing_support::answerNextBox(QMessageBox::Ok, &text);
        press(d, "Aplicar no ponto");
        EXPECT_TRUE(d->isVisible());
        press(d, "Fechar");
    });
    EXPECT_EQ(pattern_page::showGradingRules(nullptr, *canvas), QString());
    EXPECT_EQ(text, QString::fromUtf8("Os tamanhos da regra não batem com os desta modelagem."));
    EXPECT_EQ(undoCount(), steps);

    onNextDialog([](QDialog* d) {
        list(d)->setCurrentRow(0);
        press(d, "Aplicar no ponto");
        // Already hidden inside the handler, because a successful application accepts the dialog
        // within the click.
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(pattern_page::showGradingRules(nullptr, *canvas),
              QString::fromUtf8("Regra aplicada; 2 tamanho(s) desta modelagem não estavam na regra."));
    // G and P come from the rule; the base M and the missing PP and GG have no entry.
    EXPECT_EQ(canvas->pointGrading(sleeve, 2),
              (drafting::PointGrading{{"G", {4, 0}}, {"P", {-4, 0}}}));
    EXPECT_EQ(undoCount(), steps + 1);
    EXPECT_EQ(lastLabel(), "Gradação");
    // One undo must bring back the whole earlier table, not just one size of it.
    canvas->undo();
    EXPECT_EQ(canvas->pointGrading(sleeve, 2), before);
}

// A rule whose offsets would take the point beyond what the pattern file holds is refused in
// the dialog, in the canvas's words, and the point keeps its grading.
TEST_F(GradingRulesDialog, ARuleBeyondTheFilesBoundsIsRefusedAndTheDialogStays)
{
    // The expected message gives its lengths in millimetres, so the unit is fixed first.
    units::setCurrent(units::Unit::Mm);
    QJsonObject rules;
    // The offset adds to the point's own position: at x = 600 the largest accepted ΔX is
    // 10,000,000 − 600 = 9,999,400 mm, the figure in the message. An offset of 1e7 would end at
    // 10,000,600.
    rules.insert(QStringLiteral("Longe"), pattern_page::gradingRuleOf({{"G", {1e7, 0}}}));
    pattern_page::saveGradingRules(rules);
    canvas->tool<drafting::GradeTool>()->selectGradingPoint(sleeve, 2); // at (600, 300)
    const drafting::PointGrading before = canvas->pointGrading(sleeve, 2);
    const std::size_t steps = undoCount();
    QString shown;
    onNextDialog([&](QDialog* d) {
        list(d)->setCurrentRow(0);
        press(d, "Aplicar no ponto");
        EXPECT_TRUE(d->isVisible());
        auto* refusal = d->findChild<QLabel*>(QStringLiteral("regraRecusada"));
        ASSERT_NE(refusal, nullptr);
        EXPECT_TRUE(refusal->isVisible());
        // Copied out because the dialog and its label are gone once showGradingRules returns.
        shown = refusal->text();
        picture(d, "regras_gradacao_recusada.png");
        press(d, "Fechar");
    });
    // Empty although a rule was tried: the report is set only when the canvas has not refused.
    EXPECT_EQ(pattern_page::showGradingRules(nullptr, *canvas), QString());
    EXPECT_EQ(shown, QString::fromUtf8("Medida grande demais: ΔX de G: 10.000.000,0 mm. A maior "
                                       "aceita é 9.999.400,0 mm."));
    EXPECT_EQ(canvas->pointGrading(sleeve, 2), before);
    EXPECT_EQ(undoCount(), steps);
}

} // namespace
