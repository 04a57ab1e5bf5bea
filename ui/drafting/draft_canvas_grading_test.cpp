/*
 * Exercises point grading through the canvas's public calls and through the table cells, on a
 * draft whose sizes are P M G GG with base M. A test chooses a vertex with the grade tool, makes
 * an edit, then compares the stored grading, the undo count, the messages and what the box shows.
 * Stored gradings are in millimetres while cells and messages use the display unit, so "1,5" typed
 * in centimetres is expected as 15. Vertex indices start at 0, and table rows follow the order of
 * the sizes.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "core/settings/settings_store.h"
#include "pattern/file/draft_file.h"
#include "ui/drafting/tools/grade_tool.h"
#include "ui/foundation/length_spin.h"
#include "ui/testing/widget_lookup.h"

namespace {

using testing_support::box;
using testing_support::CanvasTest;
using testing_support::namedPiece;
using Tool = DraftCanvas::Tool;

// The piece is a 200 by 300 box whose name contains angle brackets, so the header test also covers
// escaping.
class Grading : public CanvasTest
{
  protected:
    void SetUp() override
    {
        // Runs first because the canvas used below comes from the base fixture.
        CanvasTest::SetUp();
        pattern::Draft d;
        d.addPiece(namedPiece("Saia <curta>", box(0, 0, 200, 300)));
        d.setSizes({"P", "M", "G", "GG"}, "M");
        canvas->setDraft(d);
        canvas->setTool(Tool::Grade);
        // Drops whatever the setup reported, so tests see only messages from their own edits.
        messages.clear();
    }
    QString piece() const { return QString::fromStdString(draft().pieces[0].id); }
    QTableWidget* table() const
    {
        return canvas->findChild<QTableWidget*>(QStringLiteral("tabelaGradacao"));
    }
    // Takes the first label found in the box, which relies on the header being built before the
    // other labels.
    QString header() const { return canvas->gradingBox()->findChild<QLabel*>()->text(); }
    drafting::GradeTool& grade() const { return *canvas->tool<drafting::GradeTool>(); }
};

TEST_F(Grading, EditsAreStepsThatMergeOnlyWithAKey)
{
    qint64 clock = 1000000;
    // Replaces the canvas's time source, so the gaps between edits are exact and do not depend on
    // how fast the test runs.
    canvas->setClock([&] { return clock; });
    EXPECT_FALSE(canvas->setPointGrading(QStringLiteral("none"), 0, {{"G", {1, 0}}}));
    // The box has four corners, so 4 is the first index out of range.
    EXPECT_FALSE(canvas->setPointGrading(piece(), 4, {{"G", {1, 0}}}));
    EXPECT_EQ(undoCount(), 0u);
    // M is the base size, so its offset is dropped and only G is read back.
    ASSERT_TRUE(canvas->setPointGrading(piece(), 2, {{"G", {5, 5}}, {"M", {1, 1}}}));
    EXPECT_EQ(lastLabel(), "Gradação");
    EXPECT_EQ(canvas->pointGrading(piece(), 2), (PointGrading{{"G", {5, 5}}}));
    // The key differs from the previous edit's, so this opens step 2; the same key 1400 ms later
    // joins it.
    canvas->setPointGrading(piece(), 2, {{"G", {6, 5}}}, QStringLiteral("k"));
    clock += 1400;
    canvas->setPointGrading(piece(), 2, {{"G", {7, 5}}}, QStringLiteral("k"));
    EXPECT_EQ(undoCount(), 2u) << "the same key within 1500 ms";
    // A gap of 1500 ms is already too long to merge, which makes step 3, and the edit without a
    // key makes step 4.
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
    // The name must arrive escaped, and vertex 2 is shown as point 3.
    EXPECT_TRUE(header().contains(QStringLiteral("Saia &lt;curta&gt; · ponto 3")))
        << header().toStdString();
    // Increments are in millimetres whatever the display unit. M is the base, so P is one step
    // below it and GG two above.
    canvas->fillGradingByIncrement(0, 5);
    EXPECT_EQ(canvas->pointGrading(piece(), 2),
              (PointGrading{{"P", {-5, 0}}, {"G", {5, 0}}, {"GG", {10, 0}}}));
    ASSERT_EQ(table()->rowCount(), 4);
    EXPECT_EQ(table()->item(1, 0)->text(), QStringLiteral("M (base)"));
    EXPECT_FALSE(table()->item(1, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(table()->item(2, 1)->flags() & Qt::ItemIsEditable);
    // Row 3 is GG, whose 10 mm read as 1,00 in centimetres.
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
    // Setting an item's text raises itemChanged, the same signal a finished cell edit gives. Row 2
    // is G and column 2 is ΔY.
    table()->item(2, 2)->setText(QStringLiteral("1,5"));
    EXPECT_EQ(canvas->pointGrading(piece(), 1), (PointGrading{{"G", {0, 15}}}));
    table()->item(2, 2)->setText(QStringLiteral("abc"));
    EXPECT_EQ(messages.last(), QString::fromUtf8("Digite um número (cm)."));
    EXPECT_EQ(table()->item(2, 2)->text(), QStringLiteral("1,50")) << "the stored value again";
    // Empty text counts as 0, and a size with both components 0 loses its entry.
    table()->item(2, 2)->setText(QString());
    EXPECT_TRUE(canvas->pointGrading(piece(), 1).empty()) << "both components 0: no entry";
}

// Every field that writes a point's grading refuses a value the pattern file cannot hold (the
// offset, or the point graded by it, beyond 10 000 000 mm) in the words of a typed length beyond
// the bound, and leaves the draft as it was and savable; at the bound and under it the value is
// taken.
TEST_F(Grading, ValuesBeyondWhatTheFileHoldsAreRefusedInEveryField)
{
    units::setCurrent(units::Unit::Cm);
    // Saia's point 2 is at (200, 0); Longe's point 2 at (9 999 950, 0), 50 mm from the bound.
    pattern::Draft base = draft();
    base.addPiece(namedPiece("Longe", box(9999900, 0, 50, 300)));
    const std::string saia = base.pieces[0].id;
    const std::string longe = base.pieces[1].id;
    // Returns the edit instead of making it, because the draft and the chosen point are set later,
    // in the loop. The arguments are captured by value so they outlive this call.
    const auto cell = [this](int row, int column, const char* text) {
        return [=, this] { table()->item(row, column)->setText(QString::fromUtf8(text)); };
    };
    // One edit with its starting state and expected outcome; the edited vertex has index 1 in
    // every case.
    struct Case
    {
        const char* name;
        std::string piece;
        PointGrading start;     // the point's grading, as a file may hold it
        PointGrading clipboard; // copied before the edit, when not empty
        std::function<void()> edit;
        const char* refusal; // empty: taken
        PointGrading after;  // when taken
    };
    // At x = 200 the largest ΔX is 10 000 000 - 200 = 9 999 800 mm, or 999 980 cm; at x = 9 999
    // 950 it is 50 mm, or 5 cm. ΔY is measured from y = 0 and may use the full 1 000 000 cm.
    // Filling by 30 mm gives G 30, which fits, and GG 60, which does not, so the message names GG.
    const Case cases[] = {
        {"cell at the bound", saia, {}, {}, cell(2, 1, "999980"), "", {{"G", {9999800, 0}}}},
        {"cell just under", saia, {}, {}, cell(2, 1, "999979,99"), "", {{"G", {9999799.9, 0}}}},
        {"cell beyond",
         saia,
         {},
         {},
         cell(2, 1, "999980,01"),
         "Medida grande demais: 999980,01. A maior aceita é 999.980,00 cm.",
         {}},
        {"the review's value",
         saia,
         {},
         {},
         cell(2, 1, "2000000"),
         "Medida grande demais: 2000000. A maior aceita é 999.980,00 cm.",
         {}},
        {"cell beyond below",
         saia,
         {},
         {},
         cell(3, 2, "-1000000,5"),
         "Medida grande demais: -1000000,5. A maior aceita é 1.000.000,00 cm.",
         {}},
        {"point and grading at the bound", longe, {}, {}, cell(2, 1, "5"), "", {{"G", {50, 0}}}},
        {"point and grading beyond",
         longe,
         {},
         {},
         cell(2, 1, "5,01"),
         "Medida grande demais: 5,01. A maior aceita é 5,00 cm.",
         {}},
        {"paste at the bound",
         saia,
         {},
         {{"G", {9999800, 0}}},
         [this] { canvas->pastePointGrading(2); },
         "",
         {{"G", {9999800, 0}}}},
        {"paste beyond",
         saia,
         {},
         {{"G", {1e7, 0}}},
         [this] { canvas->pastePointGrading(0); },
         "Medida grande demais: ΔX de G: 1.000.000,00 cm. A maior aceita é 999.980,00 cm.",
         {}},
        {"inverted beyond",
         saia,
         {{"G", {-1e7, 5}}},
         {},
         [this] { canvas->negatePointGrading(0); },
         "Medida grande demais: ΔX de G: 1.000.000,00 cm. A maior aceita é 999.980,00 cm.",
         {}},
        {"inverted within",
         saia,
         {{"G", {-1e7, 5}}},
         {},
         [this] { canvas->negatePointGrading(1); },
         "",
         {{"G", {-1e7, -5}}}},
        {"filled beyond",
         longe,
         {},
         {},
         [this] { canvas->fillGradingByIncrement(0, 30); },
         "Medida grande demais: ΔX de GG: 6,00 cm. A maior aceita é 5,00 cm.",
         {}},
        // A value beyond that came with the draft does not block the point's other values.
        {"an old value kept",
         longe,
         {{"G", {1e6, 0}}},
         {},
         cell(2, 2, "1"),
         "",
         {{"G", {1e6, 10}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pattern::Draft d = base;
        // Written straight into the piece because the canvas would refuse some of these values,
        // such as 1e6 on Longe. The id "v2" belongs to the vertex with index 1.
        if (!c.start.empty())
            d.findPiece(c.piece)->graduacao.push_back({"v2", c.start});
        canvas->setDraft(d);
        if (!c.clipboard.empty()) {
            // The clipboard is loaded through another vertex, one where even 1e7 is within the
            // bound, so the refusal can come only from the paste.
            ASSERT_TRUE(canvas->setPointGrading(QString::fromStdString(saia), 3, c.clipboard));
            grade().selectGradingPoint(QString::fromStdString(saia), 3);
            canvas->copyPointGrading();
        }
        const QString id = QString::fromStdString(c.piece);
        grade().selectGradingPoint(id, 1);
        // Counted after the preparation, since loading the clipboard adds a step of its own.
        const std::size_t steps = undoCount();
        messages.clear();
        c.edit();
        auto* note = canvas->gradingBox()->findChild<QLabel*>(QStringLiteral("gradeRecusa"));
        QString why;
        // Checked before the outcomes part: taken or refused, the edit must leave a draft that can
        // be saved.
        EXPECT_TRUE(pattern::checkDraftForSave(draft(), &why)) << why.toStdString();
        if (std::string(c.refusal).empty()) {
            EXPECT_EQ(canvas->pointGrading(id, 1), c.after);
            EXPECT_EQ(undoCount(), steps + 1);
            EXPECT_FALSE(note->isVisibleTo(canvas.get()));
            continue;
        }
        // A refusal keeps the starting grading, adds no undo step, and gives the same words in the
        // message and in the note.
        EXPECT_EQ(canvas->pointGrading(id, 1), c.start);
        EXPECT_EQ(undoCount(), steps);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.refusal));
        EXPECT_TRUE(note->isVisibleTo(canvas.get()));
        EXPECT_EQ(note->text(), QString::fromUtf8(c.refusal));
    }
    // A refused cell shows the stored value again; the note stays with its point until a value
    // is taken.
    canvas->setDraft(base);
    grade().selectGradingPoint(QString::fromStdString(longe), 1);
    table()->item(2, 1)->setText(QStringLiteral("2000000"));
    EXPECT_EQ(table()->item(2, 1)->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(picture().save(testing_support::draftingPicturePath("gradacao_recusada.png")));
    auto* note = canvas->gradingBox()->findChild<QLabel*>(QStringLiteral("gradeRecusa"));
    // Choosing another point only hides the note; the refusal is still remembered and shows again
    // when its point is chosen.
    grade().selectGradingPoint(QString::fromStdString(saia), 0);
    EXPECT_FALSE(note->isVisibleTo(canvas.get()));
    grade().selectGradingPoint(QString::fromStdString(longe), 1);
    EXPECT_TRUE(note->isVisibleTo(canvas.get()));
    // 1 cm fits in the 5 cm left at this point, and the accepted write clears the refusal.
    table()->item(2, 1)->setText(QStringLiteral("1"));
    EXPECT_FALSE(note->isVisibleTo(canvas.get()));
}

TEST_F(Grading, WithoutSizesOrWithoutAPointTheBoxSaysWhatItNeeds)
{
    // The button is found by part of its text. The pointer stays usable afterwards because a
    // refresh changes the text in place.
    auto* sizes = testing_support::withText<QPushButton>(canvas->gradingBox(),
                                                         QStringLiteral("Tamanhos:"), true);
    ASSERT_TRUE(sizes);
    EXPECT_EQ(sizes->text(), QString::fromUtf8("Tamanhos: P M G GG (base M)…"));
    // The setup chose the tool but no point, so the box asks for one and hides the table.
    EXPECT_TRUE(header().contains(QStringLiteral("clique num ponto numerado")));
    EXPECT_FALSE(table()->isVisibleTo(canvas.get()));
    canvas->setSizes({}, {});
    EXPECT_EQ(sizes->text(), QString::fromUtf8("Definir os tamanhos…"));
    EXPECT_TRUE(header().contains(QStringLiteral("primeiro diga quais são os tamanhos")));
    auto* increment = canvas->findChild<units::LengthSpin*>(QStringLiteral("gradeIncremento"));
    // The spin box is hidden while there are no sizes, yet a change of its value still reaches the
    // settings.
    increment->setValue(7);
    EXPECT_EQ(settings::value(QStringLiteral("modelagem/gradeIncremento")).toDouble(), 7);
    canvas->setTool(Tool::Select);
    EXPECT_FALSE(canvas->gradingBox()->isVisibleTo(canvas.get()));
}

} // namespace
