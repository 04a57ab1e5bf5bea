#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/settings/settings_store.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/foundation/length_spin.h"
#include "ui/testing/widget_lookup.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using Tool = DraftCanvas::Tool;

class Grading : public CanvasTest
{
  protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        pattern::Draft d;
        d.addPiece(namedPiece("Saia <curta>", box(0, 0, 200, 300)));
        d.setSizes({"P", "M", "G", "GG"}, "M");
        canvas->setDraft(d);
        canvas->setTool(Tool::Grade);
        messages.clear();
    }
    QString piece() const { return QString::fromStdString(draft().pieces[0].id); }
    QTableWidget* table() const
    {
        return canvas->findChild<QTableWidget*>(QStringLiteral("tabelaGradacao"));
    }
    QString header() const { return canvas->gradingBox()->findChild<QLabel*>()->text(); }
    drafting::GradeTool& grade() const { return *canvas->tool<drafting::GradeTool>(); }
};

TEST_F(Grading, EditsAreStepsThatMergeOnlyWithAKey)
{
    qint64 clock = 1000000;
    canvas->setClock([&] { return clock; });
    EXPECT_FALSE(canvas->setPointGrading(QStringLiteral("none"), 0, {{"G", {1, 0}}}));
    EXPECT_FALSE(canvas->setPointGrading(piece(), 4, {{"G", {1, 0}}}));
    EXPECT_EQ(undoCount(), 0u);
    ASSERT_TRUE(canvas->setPointGrading(piece(), 2, {{"G", {5, 5}}, {"M", {1, 1}}}));
    EXPECT_EQ(lastLabel(), "Gradação");
    EXPECT_EQ(canvas->pointGrading(piece(), 2), (PointGrading{{"G", {5, 5}}}));
    canvas->setPointGrading(piece(), 2, {{"G", {6, 5}}}, QStringLiteral("k"));
    clock += 1400;
    canvas->setPointGrading(piece(), 2, {{"G", {7, 5}}}, QStringLiteral("k"));
    EXPECT_EQ(undoCount(), 2u) << "the same key within 1500 ms";
    clock += 1500;
    canvas->setPointGrading(piece(), 2, {{"G", {8, 5}}}, QStringLiteral("k"));
    canvas->setPointGrading(piece(), 2, {{"G", {9, 5}}});
    EXPECT_EQ(undoCount(), 4u);
}

TEST_F(Grading, TheBoxFillsCopiesAndPastes)
{
    units::setCurrent(units::Unit::Cm);
    grade().selectGradingPoint(piece(), 2);
    EXPECT_TRUE(canvas->gradingBox()->isVisibleTo(canvas.get()));
    EXPECT_TRUE(header().contains(QStringLiteral("Saia &lt;curta&gt; · ponto 3")))
        << header().toStdString();
    canvas->fillGradingByIncrement(0, 5);
    EXPECT_EQ(canvas->pointGrading(piece(), 2),
              (PointGrading{{"P", {-5, 0}}, {"G", {5, 0}}, {"GG", {10, 0}}}));
    ASSERT_EQ(table()->rowCount(), 4);
    EXPECT_EQ(table()->item(1, 0)->text(), QStringLiteral("M (base)"));
    EXPECT_FALSE(table()->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table()->item(2, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_EQ(table()->item(3, 1)->text(), QStringLiteral("1,00"));
    // Copied from a point without grading, pasted over this one: every size becomes 0.
    grade().selectGradingPoint(piece(), 0);
    canvas->copyPointGrading();
    grade().selectGradingPoint(piece(), 2);
    canvas->pastePointGrading(2);
    EXPECT_TRUE(canvas->pointGrading(piece(), 2).empty());
    canvas->negatePointGrading(0); // nothing to invert, still a step
    EXPECT_EQ(lastLabel(), "Gradação");
}

TEST_F(Grading, CellsAreTypedInTheDisplayUnit)
{
    units::setCurrent(units::Unit::Cm);
    grade().selectGradingPoint(piece(), 1);
    table()->item(2, 2)->setText(QStringLiteral("1,5"));
    EXPECT_EQ(canvas->pointGrading(piece(), 1), (PointGrading{{"G", {0, 15}}}));
    table()->item(2, 2)->setText(QStringLiteral("abc"));
    EXPECT_EQ(messages.last(), QString::fromUtf8("Digite um número (cm)."));
    EXPECT_EQ(table()->item(2, 2)->text(), QStringLiteral("1,50")) << "the stored value again";
    table()->item(2, 2)->setText(QString());
    EXPECT_TRUE(canvas->pointGrading(piece(), 1).empty()) << "both components 0: no entry";
}

TEST_F(Grading, WithoutSizesOrWithoutAPointTheBoxSaysWhatItNeeds)
{
    auto* sizes = testing_support::withText<QPushButton>(canvas->gradingBox(),
                                                         QStringLiteral("Tamanhos:"), true);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->text(), QString::fromUtf8("Tamanhos: P M G GG (base M)…"));
    EXPECT_TRUE(header().contains(QStringLiteral("clique num ponto numerado")));
    EXPECT_FALSE(table()->isVisibleTo(canvas.get()));
    canvas->setSizes({}, {});
    EXPECT_EQ(sizes->text(), QString::fromUtf8("Definir os tamanhos…"));
    EXPECT_TRUE(header().contains(QStringLiteral("primeiro diga quais são os tamanhos")));
    auto* increment = canvas->findChild<units::LengthSpin*>(QStringLiteral("gradeIncremento"));
    increment->setValue(7);
    EXPECT_EQ(settings::value(QStringLiteral("modelagem/gradeIncremento")).toDouble(), 7);
    canvas->setTool(Tool::Select);
    EXPECT_FALSE(canvas->gradingBox()->isVisibleTo(canvas.get()));
}

} // namespace
