/*
 * Exercises the marker properties dialog as a user would: a Document is filled, the dialog is
 * opened on it, tree items are made current, and fields are found by label, text or object name
 * and edited. Making another item current stores the page left behind in the dialog's working
 * tables; OK and a file import store the last one. Many tests then call apply() on the same
 * Document and compare the lines it returns with the pieces, counts and renames found there. Until
 * that call the Document must stay as it was, and several tests check this. The last test saves a
 * picture of each page.
 */
#include "ui/marker/properties_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

#include "core/settings/settings_store.h"
#include "core/units/testing/qt_printers.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/marker/mold_preview.h"
#include "ui/marker/piece_matrix.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

using marker_testing::place;
using marker_testing::rectangle;

class PropertiesDialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // importFiles writes "lastDir" to the settings, so a value left by an earlier run could
        // make the import test pass wrongly. The theme is fixed because several tests compare item
        // colours with the current palette.
        testing_support::clearSettings();
        theme::apply(&app, theme::Kind::Light);
    }

    // CAMISA: FRENTE in M and G (two per garment), GOLA in M (one); CALCA: FRENTE in M. One
    // garment per size; every copy laid on the fabric.
    void makeShirt()
    {
        // The order matters: tests address pieces by index, GOLA being pieces()[4] and the CALCA
        // front pieces()[5]. The third and fourth numbers are the centre, so the front at 900 with
        // a width of 200 ends at 1000 mm, the length the summary test expects.
        place(doc, {rectangle(200, 150, 150, 100, "FRENTE", "CAMISA", "M"),
                    rectangle(200, 150, 400, 100, "FRENTE", "CAMISA", "M"),
                    rectangle(200, 150, 650, 100, "FRENTE", "CAMISA", "G"),
                    rectangle(200, 150, 900, 100, "FRENTE", "CAMISA", "G"),
                    rectangle(80, 40, 150, 400, "GOLA", "CAMISA", "M"),
                    rectangle(200, 300, 400, 500, "FRENTE", "CALCA", "M")});
        // The counts agree with the six pieces placed above (2 + 2 + 1 + 1 at one garment per
        // size), so a dialog opened on this marker starts with nothing to change. The final false
        // replaces the Document's tables; tests that pass true add to them.
        doc.setMolds({}, {{"CAMISA", {{"M", 1}, {"G", 1}}}, {"CALCA", {{"M", 1}}}},
                     {{{"CAMISA", "FRENTE", "M"}, 2},
                      {{"CAMISA", "FRENTE", "G"}, 2},
                      {{"CAMISA", "GOLA", "M"}, 1},
                      {{"CALCA", "FRENTE", "M"}, 1}},
                     {}, false);
    }

    // Opening again builds the new dialog and then destroys the old one, so widget and item
    // pointers taken from an earlier dialog must not be used afterwards.
    PropertiesDialog& open(int sense = 0)
    {
        dialog = std::make_unique<PropertiesDialog>(&doc, QStringLiteral("Encaixe 1"), sense);
        return *dialog;
    }

    QTreeWidget* tree() const { return dialog->findChild<QTreeWidget*>(); }
    QTreeWidgetItem* root() const { return tree()->topLevelItem(0); }
    int stackPage() const { return dialog->findChild<QStackedWidget*>()->currentIndex(); }

    // The tree item of a kind, model and piece or size (empty: the first of the kind).
    QTreeWidgetItem* item(int kind, const QString& model = {}, const QString& name = {}) const
    {
        // Searches level by level: items are taken from the front and their children added at the
        // back, so the match nearest the root wins, and among equals the one listed first.
        QList<QTreeWidgetItem*> todo{root()};
        while (!todo.isEmpty()) {
            QTreeWidgetItem* it = todo.takeFirst();
            const int role = kind == PropertiesDialog::SizeItem ? PropertiesDialog::SizeRole
                                                                : PropertiesDialog::PieceRole;
            if (it->data(0, PropertiesDialog::KindRole).toInt() == kind &&
                (model.isEmpty() || it->data(0, PropertiesDialog::ModelRole).toString() == model) &&
                (name.isNull() || it->data(0, role).toString() == name))
                return it;
            for (int i = 0; i < it->childCount(); ++i)
                todo << it->child(i);
        }
        ADD_FAILURE() << "no tree item " << kind << " " << model.toStdString();
        return nullptr;
    }
    // Changing the current item makes the dialog store the page being left and show the next one.
    // Tests therefore end an edit with go(root()) before they read the working tables. Naming the
    // item that is already current changes nothing.
    void go(QTreeWidgetItem* it) const { tree()->setCurrentItem(it); }
    void goMold(const QString& model, const QString& piece) const
    {
        go(item(PropertiesDialog::MoldItem, model, piece));
    }

    // The field of the form row labelled `label` on the current page.
    template <typename T> T* field(const QString& label) const
    {
        // Only the page on top of the stack is searched, so a test has to go to the right tree
        // item before it asks for a field.
        return testing_support::formField<T>(dialog->findChild<QStackedWidget*>()->currentWidget(),
                                             label);
    }
    template <typename T> T* named(const char* name) const
    {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QCheckBox* check(const QString& start) const
    {
        // The last argument asks for a match on the beginning of the text, so "Par:" or "Casar
        // com" is enough to find a box with a longer caption.
        return testing_support::withText<QCheckBox>(dialog.get(), start, true);
    }
    QPushButton* button(const QString& text) const
    {
        return testing_support::withText<QPushButton>(dialog.get(), text);
    }
    QLabel* labelStartingWith(const QString& start) const
    {
        for (QLabel* l : dialog->findChildren<QLabel*>())
            if (l->text().startsWith(start))
                return l;
        return nullptr;
    }
    // The count boxes of a table (grade or mould sizes), top to bottom.
    static std::vector<QSpinBox*> spins(QTableWidget* table)
    {
        std::vector<QSpinBox*> out;
        for (int r = 0; r < table->rowCount(); ++r)
            out.push_back(qobject_cast<QSpinBox*>(table->cellWidget(r, 1)));
        return out;
    }
    static std::vector<int> values(QTableWidget* table)
    {
        std::vector<int> out;
        for (QSpinBox* s : spins(table))
            out.push_back(s->value());
        return out;
    }
    void clickOk() const
    {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    int count(const std::string& model, const std::string& piece, const std::string& size) const
    {
        int n = 0;
        // Each comparison adds 0 or 1. Suppressed copies are kept in doc.suppressed(), not in
        // pieces(), so a copy that was taken out is not counted.
        for (const MarkerPiece& p : doc.pieces())
            n += p.model == model && p.piece == piece && p.size == size;
        return n;
    }

    QApplication& app = testing_support::glApp();
    // Must be declared before the dialog: members are destroyed in reverse order, and the dialog
    // holds a pointer to the Document, which has to outlive it.
    Document doc;
    std::unique_ptr<PropertiesDialog> dialog;
};

// --- tree, pages and navigation ----------------------------------------------------------------

TEST_F(PropertiesDialogTest, NewMarkerHasOnlyTheRootAndTheHint)
{
    open();
    EXPECT_EQ(tree()->topLevelItemCount(), 1);
    EXPECT_EQ(root()->text(0), "Encaixe: Encaixe 1");
    EXPECT_EQ(root()->childCount(), 0);
    EXPECT_NE(labelStartingWith(QStringLiteral("Nenhum modelo neste encaixe ainda.")), nullptr);
    // Includes 2 and 5, which showPage does not name. Without a model there is no grade or mould
    // to go to, so each number must end on the marker page.
    for (int page : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(page);
        dialog->showPage(page);
        EXPECT_EQ(tree()->currentItem(), root());
        EXPECT_EQ(stackPage(), 0);
    }
}

TEST_F(PropertiesDialogTest, TreeListsModelsWithTheirSizesAndMoulds)
{
    makeShirt();
    // Adds a third mould to the shirt. FORRO gets no properties here, yet its item is expected to
    // show fabric 2, while FRENTE, on fabric 1, shows no fabric at all.
    doc.setMolds({}, {}, {{{"CAMISA", "FORRO", "M"}, 1}}, {{{"CAMISA", "GOLA"}, {}}}, true);
    open();
    EXPECT_EQ(labelStartingWith(QStringLiteral("Nenhum modelo")), nullptr);
    ASSERT_EQ(root()->childCount(), 2);
    QTreeWidgetItem* camisa = root()->child(1);
    // Models are listed by name, so CALCA comes first although it was placed last. Sizes follow
    // garment order instead, M before G, where sorting by name would turn them round.
    EXPECT_EQ(root()->child(0)->text(0), "CALCA");
    EXPECT_EQ(camisa->text(0), "CAMISA");
    QTreeWidgetItem* gradeNode = camisa->child(0);
    EXPECT_EQ(gradeNode->text(0), "Grade de tamanhos");
    ASSERT_EQ(gradeNode->childCount(), 2);
    EXPECT_EQ(gradeNode->child(0)->text(0), QStringLiteral("M \u2026 1"));
    EXPECT_EQ(gradeNode->child(1)->text(0), QStringLiteral("G \u2026 1"));
    for (int i = 0; i < gradeNode->childCount(); ++i) {
        // The yellow of the first size on a white tree: darkened until it reads, with the size
        // colour itself as the item's swatch.
        QTreeWidgetItem* size = gradeNode->child(i);
        EXPECT_GE(
            theme::contrastRatio(size->foreground(0).color(), theme::palette()[theme::RaisedBg]),
            4.5);
        EXPECT_FALSE(size->icon(0).isNull());
    }
    QTreeWidgetItem* molds = camisa->child(1);
    EXPECT_EQ(molds->text(0), "Moldes");
    ASSERT_EQ(molds->childCount(), 3);
    EXPECT_EQ(molds->child(0)->text(0), QStringLiteral("\u2714 FORRO  · tecido 2"));
    EXPECT_EQ(molds->child(1)->text(0), QStringLiteral("\u2714 FRENTE"));
    EXPECT_EQ(molds->child(0)->foreground(0).color(), theme::palette()[theme::OkText]);

    struct Case
    {
        int page;
        QTreeWidgetItem* current;
        int stack;
    };
    // The first model is CALCA and the last CAMISA, which is why the expected items switch
    // branches. The stack index is the PageKind less one: GradePage is 3 and lies at index 2,
    // MoldPage is 5 and lies at index 4.
    const std::vector<Case> cases = {
        {0, root(), 0},
        {1, root()->child(0)->child(0), 2},
        {3, root()->child(0)->child(1)->child(0), 4},
        {4, camisa, 1},
        {2, root()->child(0)->child(1), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        dialog->showPage(c.page);
        EXPECT_EQ(tree()->currentItem(), c.current);
        EXPECT_EQ(stackPage(), c.stack);
    }
    EXPECT_TRUE(camisa->isExpanded());
}

TEST_F(PropertiesDialogTest, SizeItemOpensTheGradePageOnItsRow)
{
    makeShirt();
    open();
    // A size has no page of its own. Its item opens the grade page of the model and selects the
    // size's row, here row 1, since G comes after M.
    go(item(PropertiesDialog::SizeItem, "CAMISA", "G"));
    EXPECT_EQ(stackPage(), 2);
    auto* table = named<QTableWidget>("gradeTable");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->item(0, 0)->text(), "M");
    EXPECT_EQ(table->item(0, 3)->text(), "3"); // M: FRENTE twice and GOLA once
    EXPECT_TRUE(table->item(1, 0)->isSelected());
    EXPECT_EQ(labelStartingWith(QStringLiteral("Grade de tamanhos ·"))->text(),
              "Grade de tamanhos · CAMISA");
}

// --- the marker page ---------------------------------------------------------------------------

TEST_F(PropertiesDialogTest, MarkerPageShowsTheDocumentAndTheSummary)
{
    doc.setFabricWidth(1000);
    makeShirt();
    doc.setMargins({10, 20, 5, 6, 2.5});
    open(2);
    EXPECT_EQ(dialog->fabricWidth(), 1000);
    EXPECT_EQ(dialog->sense(), 2);
    EXPECT_EQ(dialog->markerName(), "Encaixe 1");
    EXPECT_EQ(dialog->margins(), (MarkerMargins{10, 20, 5, 6, 2.5}));
    field<QLineEdit>("Nome")->setText(QStringLiteral("  Risco A  "));
    EXPECT_EQ(dialog->markerName(), "Risco A");
    // The grade has 3 garments: CAMISA in M and G, CALCA in M. The efficiency is taken from the
    // Document and formatted by the locale, so the expected text follows the decimal sign in use.
    const QString summary = QStringLiteral("6 peça(s) no encaixe · 0 suprimida(s) · 3 roupa(s) "
                                           "na grade · comprimento 1,00 m · aproveitamento %1%")
                                .arg(QLocale().toString(doc.efficiency() * 100, 'f', 1));
    EXPECT_NE(labelStartingWith(summary), nullptr) << summary.toStdString();

    // 7 lies outside 0..3, so the first entry is chosen, and sense() then returns 0 and not the
    // number passed in.
    open(7);
    EXPECT_EQ(dialog->sense(), 0);
    EXPECT_EQ(field<QComboBox>("Sentido do tecido")->currentText(),
              "Sentido duplo (as peças podem girar 180°)");
}

// Under the summary, the marker page says which pieces keep the marker from being cut as it lies.
TEST_F(PropertiesDialogTest, MarkerPageWarnsOfPiecesOffTheFabric)
{
    doc.setFabricWidth(1000);
    makeShirt();
    open();
    EXPECT_EQ(labelStartingWith(QStringLiteral("Atenção")), nullptr);
    // GOLA spans 380 to 420 mm across the fabric and the CALCA front 350 to 650, both beyond 300.
    // The shirt fronts span 25 to 175 and stay on it, which gives the 2 in the warning.
    doc.setFabricWidth(300); // the collar and the trouser front now lie off the fabric
    open();
    const QLabel* warning = labelStartingWith(QStringLiteral("Atenção"));
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->text(), "Atenção: 2 peças fora do tecido");
    EXPECT_EQ(warning->property("role").toString(), "warn");
}

TEST_F(PropertiesDialogTest, StripeKindDecidesTheRowsAndTheReturnedRepeat)
{
    struct Case
    {
        const char* what;
        StripeRepeat document;
        int kind;
        double shownWidthRepeat;
        StripeRepeat returned;
    };
    // The second number of a StripeRepeat is the repeat across the width, the first the one along
    // the length. The expected kind works as two bits, 1 for width and 2 for length, so a check is
    // 3. Without a usable repeat in the Document the width field starts at 50, which must not be
    // returned while the kind is 0.
    const std::vector<Case> cases = {
        {"plain", {}, 0, 50, {}},
        {"0.4 mm counts as none", {0.4, 0.4, 7, 8}, 0, 50, {}},
        {"across the width", {0, 60, 0, 12}, 1, 60, {0, 60, 0, 12}},
        {"check", {80, 60, 3, 12}, 3, 60, {80, 60, 3, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc.setStripeRepeat(c.document);
        open();
        auto* kind = field<QComboBox>("Desenho");
        EXPECT_EQ(kind->currentIndex(), c.kind);
        EXPECT_EQ(dialog->stripes(), c.returned);
        QLabel* widthRow = labelStartingWith(QStringLiteral("Repetição na largura"));
        QLabel* lengthRow = labelStartingWith(QStringLiteral("Repetição no comprimento"));
        EXPECT_EQ(widthRow->isVisibleTo(dialog.get()), (c.kind & 1) != 0);
        EXPECT_EQ(lengthRow->isVisibleTo(dialog.get()), (c.kind & 2) != 0);
        EXPECT_EQ(button("Casar todos os moldes")->isVisibleTo(dialog.get()), c.kind != 0);
        // The hidden rows still hold values, but are not returned.
        kind->setCurrentIndex(0);
        EXPECT_EQ(dialog->stripes(), StripeRepeat{});
        EXPECT_FALSE(widthRow->isVisibleTo(dialog.get()));
        // Back to stripes across the width only: the width field must still hold its value, 50 in
        // the first two cases and 60 in the others. In the check case the Document's 80 along the
        // length must come back as 0.
        kind->setCurrentIndex(1);
        EXPECT_EQ(dialog->stripes().repeatWidth, c.shownWidthRepeat);
        EXPECT_EQ(dialog->stripes().repeatLength, 0);
    }
}

TEST_F(PropertiesDialogTest, MatchAllMarksTheMouldsOfPiecesInTheMarker)
{
    makeShirt();
    doc.setMolds({}, {}, {{{"CAMISA", "BOLSO", "M"}, 1}}, {}, true); // no copy in the marker
    open();
    // The button is hidden while the marker has no stripes, so a kind is chosen first, as a user
    // would have to.
    field<QComboBox>("Desenho")->setCurrentIndex(1);
    button("Casar todos os moldes")->click();
    const PropertiesMap& props = dialog->moldProperties();
    EXPECT_TRUE(props.at({"CAMISA", "FRENTE"}).matchStripe);
    EXPECT_TRUE(props.at({"CALCA", "FRENTE"}).matchStripe);
    EXPECT_TRUE(props.at({"CAMISA", "GOLA"}).matchStripe);
    // BOLSO has a count in the table but no piece in the marker, so it must not even get an entry
    // with default values.
    EXPECT_FALSE(props.contains({"CAMISA", "BOLSO"}));
    EXPECT_TRUE(props.at({"CAMISA", "GOLA"}).use); // the rest stays at the defaults
}

// --- seeding and apply -------------------------------------------------------------------------

// A marker without grade information: every piece as often as it is in the marker, and a plain
// OK leaves the marker, its suppressed copies and its undo history alone.
TEST_F(PropertiesDialogTest, MarkerWithoutCountsIsSeededFromThePiecesInTheMarker)
{
    place(doc, {rectangle(200, 150, 150, 100, "FRENTE", "CAMISA", "M"),
                rectangle(200, 150, 400, 100, "FRENTE", "CAMISA", "M"),
                rectangle(80, 40, 150, 400, "GOLA", "CAMISA", "M")});
    // The higher index goes first, so that removing it does not shift the pieces still to be
    // selected.
    doc.select(2);
    doc.suppressSelection(); // GOLA out
    doc.select(1);
    doc.suppressSelection(); // one FRENTE out
    doc.select(0);
    // The move comes after the suppressions because a change in the set of pieces clears the
    // history. It leaves exactly one undo step, which a plain OK must not lose.
    doc.moveSelection({5, 0});
    ASSERT_EQ(doc.undoStack()->count(), 1);

    open();
    // One of the two fronts is still in the marker, so FRENTE counts 1. GOLA keeps an entry with 0
    // although its only copy is suppressed; without it the mould could not be switched on again
    // below.
    const CopiesPerGarment seeded = {{{"CAMISA", "FRENTE", "M"}, 1}, {{"CAMISA", "GOLA", "M"}, 0}};
    EXPECT_EQ(dialog->copiesPerGarment(), seeded);
    EXPECT_EQ(dialog->grade(), (GarmentGrade{{"CAMISA", {{"M", 1}}}}));
    dialog->showPage(2); // the moulds page, as the user would look at it
    clickOk();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->apply(&doc).isEmpty());
    EXPECT_EQ(doc.pieces().size(), 1u);
    EXPECT_EQ(doc.suppressed().size(), 2u);
    EXPECT_EQ(doc.undoStack()->count(), 1);
    // The seeded counts stay inside the dialog. They equal what it started with, so apply does not
    // hand them over, and the Document still has no counts of its own.
    EXPECT_TRUE(doc.copiesPerGarment().empty());

    // Switching GOLA on in the matrix brings its copy back.
    open();
    go(item(PropertiesDialog::MoldsItem, "CAMISA"));
    dialog->findChild<PieceMatrix*>()->toggleRow(1); // rows FRENTE, GOLA
    clickOk();
    // GOLA goes from 0 to 1 copy, so one piece changes and the marker holds 2. The suppressed
    // FRENTE must stay out, since its count is still 1.
    EXPECT_EQ(dialog->apply(&doc),
              (QStringList{"1 peça(s) mudaram (agora 2 no encaixe)",
                           "as novas estão depois do fim: encaixe de novo (N)"}));
    EXPECT_EQ(count("CAMISA", "GOLA", "M"), 1);
    EXPECT_EQ(count("CAMISA", "FRENTE", "M"), 1);
}

// The moulds page's total counts the model's pieces in the marker: copies per garment times the
// grade, none of a mould that is not used.
TEST_F(PropertiesDialogTest, MouldsTotalIsThePiecesOfTheMarker)
{
    doc.setMolds({{"CAMISA", "FRENTE", "M", {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, {}},
                  {"CAMISA", "FRENTE", "G", {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}}, {}},
                  {"CAMISA", "GOLA", "M", {{-30, -10}, {30, -10}, {30, 10}, {-30, 10}}, {}}},
                 {}, {}, {}, false);
    // FRENTE needs 2 copies for each of 2 garments in M and for 1 in G, so 4 + 2 = 6. GOLA would
    // add 2 more, but its properties say it is not used.
    doc.applyGrade({{"CAMISA", {{"M", 2}, {"G", 1}}}},
                   {{{"CAMISA", "FRENTE", "M"}, 2},
                    {{"CAMISA", "FRENTE", "G"}, 2},
                    {{"CAMISA", "GOLA", "M"}, 1}},
                   {{{"CAMISA", "GOLA"}, MoldProperties{false}}});
    ASSERT_EQ(doc.pieces().size(), 6u);
    open();
    go(item(PropertiesDialog::MoldsItem, "CAMISA"));
    QLabel* total = nullptr;
    for (QLabel* l : dialog->findChild<PieceMatrix*>()->findChildren<QLabel*>())
        if (l->text().startsWith(QStringLiteral("Total")))
            total = l;
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->text(), QStringLiteral("Total: <b>6</b> peça(s)"));
}

TEST_F(PropertiesDialogTest, NumberedMouldsInNaturalOrder)
{
    CopiesPerGarment copies;
    // The counts are a sorted map, so the order of insertion is lost, and plain text order would
    // put "#10" before "#2". The tree has to compare the numbers themselves.
    for (const char* n : {"10", "2", "1"})
        copies[{"GEMINI", std::string("GEMINI #") + n, ""}] = 1;
    doc.setMolds({}, {{"GEMINI", {{"", 1}}}}, copies, {}, false);
    open();
    QTreeWidgetItem* molds = item(PropertiesDialog::MoldsItem, "GEMINI");
    ASSERT_NE(molds, nullptr);
    ASSERT_EQ(molds->childCount(), 3);
    EXPECT_EQ(molds->child(0)->text(0), QStringLiteral("\u2714 GEMINI #1"));
    EXPECT_EQ(molds->child(1)->text(0), QStringLiteral("\u2714 GEMINI #2"));
    EXPECT_EQ(molds->child(2)->text(0), QStringLiteral("\u2714 GEMINI #10"));
}

TEST_F(PropertiesDialogTest, BrowsingEveryPageAndOkChangeNothing)
{
    makeShirt();
    doc.select(0);
    doc.moveSelection({5, 0});
    const CopiesPerGarment copies = doc.copiesPerGarment();
    const GarmentGrade grade = doc.garments();
    open();
    // Visits every item, so each page is filled from the tables and stored back when it is left.
    // Filling and storing must cancel out exactly, and properties that are all at their defaults
    // must not count as a change, as the Document's property table has to stay empty.
    for (QTreeWidgetItem* it :
         tree()->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive))
        go(it);
    clickOk();
    EXPECT_TRUE(dialog->apply(&doc).isEmpty());
    EXPECT_EQ(doc.copiesPerGarment(), copies);
    EXPECT_EQ(doc.garments(), grade);
    EXPECT_TRUE(doc.properties().empty());
    EXPECT_EQ(doc.undoStack()->count(), 1);
}

TEST_F(PropertiesDialogTest, GradeChangesReportTheCopiesThatChanged)
{
    makeShirt();
    open();
    go(item(PropertiesDialog::GradeItem, "CAMISA"));
    auto* table = named<QTableWidget>("gradeTable");
    spins(table)[1]->setValue(2); // G: 2 garments
    EXPECT_EQ(item(PropertiesDialog::SizeItem, "CAMISA", "G")->text(0),
              QStringLiteral("G \u2026 2")); // at once
    EXPECT_EQ(doc.pieces().size(), 6u);      // nothing reaches the document before apply
    clickOk();
    // G now needs 2 copies for each of 2 garments, 4 in all. It had 2, so 2 pieces are added and 6
    // become 8. The second line appears because there are new pieces to lay.
    EXPECT_EQ(dialog->apply(&doc),
              (QStringList{"2 peça(s) mudaram (agora 8 no encaixe)",
                           "as novas estão depois do fim: encaixe de novo (N)"}));
    EXPECT_EQ(count("CAMISA", "FRENTE", "G"), 4);
}

TEST_F(PropertiesDialogTest, ApplyToAllSizesAndFewerCopies)
{
    makeShirt();
    open();
    go(item(PropertiesDialog::GradeItem, "CAMISA"));
    auto* table = named<QTableWidget>("gradeTable");
    QSpinBox* quantity = nullptr;
    // The spin boxes inside the table's cells are found too. Only the box for all sizes is a
    // direct child of the page, so the parent tells it apart.
    for (QSpinBox* s : table->parentWidget()->findChildren<QSpinBox*>())
        if (s->parentWidget() == table->parentWidget())
            quantity = s;
    ASSERT_NE(quantity, nullptr);
    quantity->setValue(0);
    button("Aplicar a todos os tamanhos")->click();
    EXPECT_EQ(values(table), (std::vector<int>{0, 0}));
    EXPECT_EQ(item(PropertiesDialog::SizeItem, "CAMISA", "M")->text(0),
              QStringLiteral("M \u2026 0"));
    clickOk();
    // CAMISA loses 2 + 2 + 1 = 5 copies and CALCA keeps its one. The copies are suppressed, not
    // deleted, and as none is added there is no line about laying them out again.
    EXPECT_EQ(dialog->apply(&doc), QStringList{"5 peça(s) mudaram (agora 1 no encaixe)"});
    EXPECT_EQ(doc.suppressed().size(), 5u);
}

TEST_F(PropertiesDialogTest, SizeRenameIsOneTableForTheWholeMarker)
{
    makeShirt();
    doc.renameSize("M", "1");
    open();
    go(item(PropertiesDialog::GradeItem, "CAMISA"));
    auto* table = named<QTableWidget>("gradeTable");
    ASSERT_EQ(table->item(1, 0)->text(), "1"); // G, then the number 1 after the ladder
    table->item(1, 0)->setText(QStringLiteral("  36 "));
    table->item(0, 0)->setText(QStringLiteral("xg"));
    go(item(PropertiesDialog::GradeItem, "CALCA"));
    // Keys are the names the Document has, values the trimmed, upper-cased new ones. Moving to
    // CALCA's grade stored the edits of CAMISA's, and the renames hold for both models.
    EXPECT_EQ(dialog->sizeRenames(),
              (std::map<std::string, std::string>{{"1", "36"}, {"G", "XG"}}));
    EXPECT_EQ(table->item(0, 0)->text(), "36"); // CALCA's own grade page shows the new name
    // The tree goes on showing the Document's name until apply, unlike the table, which already
    // shows the new one.
    EXPECT_EQ(item(PropertiesDialog::SizeItem, "CAMISA", "1")->text(0),
              QStringLiteral("1 \u2026 1"));
    clickOk();
    EXPECT_EQ(dialog->apply(&doc), (QStringList{"tamanho 1 → 36", "tamanho G → XG"}));
    EXPECT_EQ(count("CAMISA", "FRENTE", "36"), 2);
    EXPECT_EQ(count("CALCA", "FRENTE", "36"), 1);
    EXPECT_EQ(count("CAMISA", "FRENTE", "XG"), 2);
}

TEST_F(PropertiesDialogTest, RenamesRunPiecesThenSizesThenModels)
{
    makeShirt();
    open();
    go(item(PropertiesDialog::ModelItem, "CAMISA"));
    EXPECT_EQ(labelStartingWith(QStringLiteral("2 molde(s)"))->text(),
              "2 molde(s) · 2 roupa(s) na grade");
    field<QLineEdit>("Nome do modelo")->setText(QStringLiteral(" camisa polo "));
    go(item(PropertiesDialog::ModelItem, "CALCA"));
    field<QLineEdit>("Nome do modelo")->setText(QStringLiteral("CALCA")); // unchanged
    go(item(PropertiesDialog::GradeItem, "CAMISA"));
    named<QTableWidget>("gradeTable")->item(1, 0)->setText(QStringLiteral("GG"));
    goMold("CAMISA", "GOLA");
    field<QLineEdit>("Molde")->setText(QStringLiteral("gola alta"));
    go(root());
    EXPECT_EQ(doc.pieces()[4].piece, "GOLA"); // nothing renamed before apply
    clickOk();
    // Pieces and sizes come before models because the piece table is keyed by the old model name:
    // with CAMISA renamed first, the entry for its GOLA would no longer match. CALCA, typed again
    // unchanged, gives no line.
    EXPECT_EQ(dialog->apply(&doc),
              (QStringList{"GOLA → GOLA ALTA", "tamanho G → GG", "modelo CAMISA → CAMISA POLO"}));
    EXPECT_EQ(count("CAMISA POLO", "GOLA ALTA", "M"), 1);
    EXPECT_EQ(count("CAMISA POLO", "FRENTE", "GG"), 2);
    EXPECT_EQ(count("CALCA", "FRENTE", "M"), 1);
    // The Document's count table has to follow the renames as well, or the counts would no longer
    // belong to any piece in the marker.
    EXPECT_TRUE(doc.copiesPerGarment().contains({"CAMISA POLO", "GOLA ALTA", "M"}));
}

// "Cancelar" closes without storing the page being edited; the opener applies nothing.
TEST_F(PropertiesDialogTest, CancelStoresNothing)
{
    makeShirt();
    open();
    go(item(PropertiesDialog::ModelItem, "CALCA"));
    field<QLineEdit>("Nome do modelo")->setText(QStringLiteral("BERMUDA"));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text(),
              "Cancelar");
    // An opener would not call apply after a cancel. It is called here to show that "BERMUDA" did
    // not reach the rename table.
    EXPECT_TRUE(dialog->apply(&doc).isEmpty());
    EXPECT_EQ(count("CALCA", "FRENTE", "M"), 1);
}

TEST_F(PropertiesDialogTest, TypingTheModelNameBackCancelsItsRename)
{
    makeShirt();
    open();
    go(item(PropertiesDialog::ModelItem, "CALCA"));
    field<QLineEdit>("Nome do modelo")->setText(QStringLiteral("BERMUDA"));
    go(root());
    go(item(PropertiesDialog::ModelItem, "CALCA"));
    // Coming back to the page shows the pending name, not the Document's.
    EXPECT_EQ(field<QLineEdit>("Nome do modelo")->text(), "BERMUDA");
    // Upper-cased, this is the name the Document has, so the entry for "BERMUDA" must be removed
    // and not replaced by a rename of CALCA to itself.
    field<QLineEdit>("Nome do modelo")->setText(QStringLiteral("calca"));
    go(root());
    EXPECT_TRUE(dialog->apply(&doc).isEmpty());
    EXPECT_EQ(count("CALCA", "FRENTE", "M"), 1);
}

// --- the mould page ----------------------------------------------------------------------------

TEST_F(PropertiesDialogTest, ModelQuantityIsTheMostCommonCount)
{
    struct Case
    {
        std::vector<int> counts;
        int quantity;
    };
    // On a tie the smaller count wins: 1 and 2 give 1, and 3, 1, 3, 1 also gives 1. The mixed
    // counts must still be in the table after opening, so filling in the common quantity must not
    // spread it to the sizes.
    const std::vector<Case> cases = {{{2, 2, 1}, 2}, {{1, 2}, 1}, {{3, 1, 3, 1}, 1}, {{0}, 0}};
    const std::vector<std::string> sizes = {"P", "M", "G", "GG"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        CopiesPerGarment copies;
        for (size_t i = 0; i < c.counts.size(); ++i)
            copies[{"A", "X", sizes[i]}] = c.counts[i];
        doc.setMolds({}, {}, copies, {}, false);
        open();
        goMold("A", "X");
        auto* quantity = field<QSpinBox>("Quantidade por modelo");
        EXPECT_EQ(quantity->value(), c.quantity);
        EXPECT_EQ(values(named<QTableWidget>("moldSizesTable")), c.counts);
    }
}

TEST_F(PropertiesDialogTest, ChangingTheModelQuantitySetsEverySize)
{
    doc.setMolds({}, {}, {{{"A", "X", "P"}, 2}, {{"A", "X", "M"}, 2}, {{"A", "X", "G"}, 1}}, {},
                 false);
    open();
    goMold("A", "X");
    // A change by the user does reach every size at once, including G, which had 1. The working
    // counts take the new numbers when the page is left.
    field<QSpinBox>("Quantidade por modelo")->setValue(3);
    EXPECT_EQ(values(named<QTableWidget>("moldSizesTable")), (std::vector<int>{3, 3, 3}));
    go(root());
    EXPECT_EQ(dialog->copiesPerGarment().at({"A", "X", "G"}), 3);
}

TEST_F(PropertiesDialogTest, PairDoublesOddCounts)
{
    struct Case
    {
        const char* what;
        std::vector<int> counts;
        bool storedPair;
        std::vector<int> after;
        int quantity;
        bool note;
    };
    // Ticking the pair doubles odd counts only: 1, 2, 3 becomes 2, 2, 6, whose most common count
    // is 2. Refreshing the quantity to 2 must not run back into the sizes, or the 6 would be lost.
    // A pair already stored is opened as it is, odd counts included, and the note appears only
    // when something was doubled.
    const std::vector<Case> cases = {
        {"odd counts", {1, 2, 3}, false, {2, 2, 6}, 2, true},
        {"even counts", {2, 4, 4}, false, {2, 4, 4}, 4, false},
        {"opening a pair", {1, 3, 3}, true, {1, 3, 3}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> sizes = {"P", "M", "G"};
        CopiesPerGarment copies;
        for (size_t i = 0; i < 3; ++i)
            copies[{"A", "X", sizes[i]}] = c.counts[i];
        MoldProperties p;
        p.pair = c.storedPair;
        doc.setMolds({}, {}, copies, {{{"A", "X"}, p}}, false);
        open();
        goMold("A", "X");
        if (!c.storedPair)
            check("Par:")->setChecked(true);
        EXPECT_EQ(values(named<QTableWidget>("moldSizesTable")), c.after);
        EXPECT_EQ(field<QSpinBox>("Quantidade por modelo")->value(), c.quantity);
        EXPECT_EQ(named<QLabel>("moldNote")->text(),
                  c.note ? "Quantidade dobrada para fazer o par (direito e esquerdo)." : "");
        check("Par:")->setChecked(false); // switching it off changes no count
        EXPECT_EQ(values(named<QTableWidget>("moldSizesTable")), c.after);
    }
}

TEST_F(PropertiesDialogTest, UnusedMouldShowsAtOnceAndLeavesTheMarkerAfterOk)
{
    makeShirt();
    open();
    goMold("CAMISA", "GOLA");
    QTreeWidgetItem* gola = item(PropertiesDialog::MoldItem, "CAMISA", "GOLA");
    check("Usar")->setChecked(false);
    EXPECT_EQ(gola->text(0), QStringLiteral("\u2716 GOLA"));
    EXPECT_EQ(gola->foreground(0).color(), theme::palette()[theme::WarnText]);
    EXPECT_FALSE(dialog->moldProperties().at({"CAMISA", "GOLA"}).use);
    EXPECT_EQ(dialog->copiesPerGarment().at({"CAMISA", "GOLA", "M"}), 1); // counts stay
    clickOk();
    // GOLA had one copy in the marker, so one piece changes and 6 become 5. Its count stays in the
    // table, ready for when the mould is used again.
    EXPECT_EQ(dialog->apply(&doc), QStringList{"1 peça(s) mudaram (agora 5 no encaixe)"});
    EXPECT_EQ(count("CAMISA", "GOLA", "M"), 0);
}

TEST_F(PropertiesDialogTest, MouldPropertiesAreStoredWhenLeavingThePage)
{
    makeShirt();
    // Stored without properties, so the page has to propose fabric 2 by itself. The plain FRENTE
    // below gets fabric 1.
    doc.setMolds({}, {}, {{{"CAMISA", "FORRO FRENTE", "M"}, 1}}, {}, true);
    open();
    goMold("CAMISA", "FORRO FRENTE");
    EXPECT_EQ(labelStartingWith(QStringLiteral("Molde ·"))->text(),
              "Molde · CAMISA · FORRO FRENTE");
    EXPECT_EQ(field<QComboBox>("Tecido")->currentText(), "Tecido 2");
    auto* gap = field<units::LengthSpin>("Espaçamento próprio");
    // -1 means no gap of its own: the field shows it as words, and the mould takes the marker's
    // gap.
    EXPECT_EQ(gap->value(), -1);
    EXPECT_EQ(gap->text(), "o do encaixe");
    field<QComboBox>("Giro")->setCurrentIndex(1);
    check("Casar com")->setChecked(true);
    go(root());
    // Only turn, fabric and stripe matching differ from the defaults. The other fields of the page
    // must come back at their default values.
    MoldProperties expected;
    expected.allow180 = false;
    expected.fabric = 2;
    expected.matchStripe = true;
    EXPECT_EQ(dialog->moldProperties().at({"CAMISA", "FORRO FRENTE"}), expected);

    goMold("CAMISA", "FRENTE");
    gap = field<units::LengthSpin>("Espaçamento próprio");
    gap->setValue(2.5);
    go(root());
    EXPECT_EQ(dialog->moldProperties().at({"CAMISA", "FRENTE"}).spacing, 2.5);
    EXPECT_EQ(dialog->moldProperties().at({"CAMISA", "FRENTE"}).fabric, 1);
    clickOk();
    dialog->apply(&doc);
    EXPECT_EQ(doc.properties().at({"CAMISA", "FORRO FRENTE"}), expected);
}

TEST_F(PropertiesDialogTest, MouldPageDrawsTheFirstMouldOfTheFirstSize)
{
    makeShirt();
    const std::vector<core::Vec2> tri = {{0, 0}, {100, 0}, {0, 60}};
    // G is given first on purpose: the drawing must take M, which comes first in garment order,
    // not the first mould in the list.
    doc.setMolds({{"CAMISA", "GOLA", "G", {{0, 0}, {10, 0}, {0, 10}}, {}},
                  {"CAMISA", "GOLA", "M", tri, {{{10, 10}, {20, 10}}}}},
                 {}, {}, {}, true);
    open();
    goMold("CAMISA", "GOLA");
    auto* preview = named<MoldPreview>("moldPreview");
    EXPECT_EQ(preview->contour, tri);
    EXPECT_EQ(preview->internals.size(), 1u);
    EXPECT_EQ(preview->caption, "GOLA · tamanho M");
    goMold("CALCA", "FRENTE"); // no mould: the first piece in the marker
    EXPECT_EQ(preview->contour, doc.pieces()[5].contour);
    EXPECT_EQ(preview->caption, "FRENTE · tamanho M");
}

TEST(MoldPreview, DrawsOnlyFrameAndBackgroundBelowThreePoints)
{
    testing_support::glApp();
    MoldPreview preview;
    preview.resize(300, 200);
    preview.colour = QColor(255, 209, 77);
    preview.caption = QStringLiteral("GOLA · tamanho M");
    // Two points enclose no area, so nothing but the background and the frame may be painted,
    // whatever the colour and caption say.
    preview.contour = {{0, 0}, {100, 0}};
    QImage image = preview.grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 90), QColor(245, 246, 248));
    EXPECT_EQ(image.pixelColor(150, 190), QColor(245, 246, 248)); // no caption
    EXPECT_NE(image.pixelColor(0, 100), QColor(245, 246, 248));   // the frame
    // With four points the same pixel lies inside the outline and takes the fill colour.
    preview.contour = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    image = preview.grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 90), QColor(255, 209, 77));
}

// --- import ------------------------------------------------------------------------------------

TEST_F(PropertiesDialogTest, ChosenFilesCloseTheDialogForTheImport)
{
    makeShirt();
    open();
    dialog->show();
    // An empty list stands for a file choice that was called off, so the dialog must stay open. It
    // is shown first because otherwise isVisible would tell nothing.
    dialog->importFiles({});
    EXPECT_TRUE(dialog->isVisible());
    goMold("CAMISA", "GOLA");
    check("Usar")->setChecked(false);
    // The two files lie in different folders to show that the first one decides what "lastDir"
    // becomes.
    dialog->importFiles({QStringLiteral("/tmp/moldes/camisa.dxf"), QStringLiteral("/tmp/b.plt")});
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), PropertiesDialog::ImportResult);
    EXPECT_EQ(dialog->filesToImport().size(), 2);
    EXPECT_EQ(settings::value(QStringLiteral("lastDir")).toString(), "/tmp/moldes");
    EXPECT_FALSE(dialog->moldProperties().at({"CAMISA", "GOLA"}).use); // committed
}

// --- pictures ----------------------------------------------------------------------------------

TEST_F(PropertiesDialogTest, PicturesOfEveryPage)
{
    makeShirt();
    // The stripe makes the width rows appear on the marker page, and the mould below gives the
    // drawing an outline with one inner line.
    doc.setStripeRepeat({0, 60, 0, 12});
    doc.setMolds({{"CAMISA",
                   "GOLA",
                   "M",
                   {{-40, -20}, {40, -20}, {30, 20}, {-30, 20}},
                   {{{-20, 0}, {20, 0}}}}},
                 {}, {}, {}, true);
    open();
    dialog->show();
    const auto shoot = [&](QTreeWidgetItem* it, const char* name) {
        go(it);
        // Lets pending layout and paint events run, so the picture shows the new page in its final
        // arrangement.
        QApplication::processEvents();
        EXPECT_TRUE(testing_support::savePicture(*dialog, QString::fromLatin1(name)));
    };
    shoot(root(), "properties_marker.png");
    shoot(item(PropertiesDialog::ModelItem, "CAMISA"), "properties_model.png");
    shoot(item(PropertiesDialog::GradeItem, "CAMISA"), "properties_grade.png");
    shoot(item(PropertiesDialog::MoldsItem, "CAMISA"), "properties_molds.png");
    shoot(item(PropertiesDialog::MoldItem, "CAMISA", "GOLA"), "properties_mold.png");
    auto* tabs = dialog->findChild<QStackedWidget*>()->currentWidget()->findChild<QTabWidget*>();
    tabs->setCurrentIndex(1);
    // The mould is already the current item, so the page is not loaded again and the tab chosen
    // above stays in front.
    shoot(item(PropertiesDialog::MoldItem, "CAMISA", "GOLA"), "properties_mold_properties.png");
    tabs->setCurrentIndex(2);
    shoot(item(PropertiesDialog::MoldItem, "CAMISA", "GOLA"), "properties_mold_sizes.png");
}

} // namespace
