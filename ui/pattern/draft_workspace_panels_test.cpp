// The option panels of the side panel: shapes and typed sizes, magnets, the piece panel with its
// merge keys and rules, the edge table, the selection texts and the line tool panels.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>

#include "core/settings/settings_store.h"
#include "ui/drafting/tools/parallel_tool.h"
#include "ui/drafting/tools/pleat_tool.h"
#include "ui/drafting/tools/rectangle_tool.h"
#include "ui/foundation/length_spin.h"
#include "ui/foundation/theme.h"
#include "ui/pattern/testing/collar_draft.h"
#include "ui/testing/text_fit.h"

namespace {

using pattern_page::PageActionId;
using testing_support::WorkspaceTest;

class Panels : public WorkspaceTest
{
  protected:
    QGroupBox* group(const QString& title) const
    {
        for (QGroupBox* g : ws->findChildren<QGroupBox*>())
            if (g->title() == title)
                return g;
        ADD_FAILURE() << "no group " << title.toStdString();
        return nullptr;
    }
    template <typename T> T* in(const QString& title, int index = 0) const
    {
        const QList<T*> found = group(title)->findChildren<T*>();
        return index < found.size() ? found[index] : nullptr;
    }
    QCheckBox* check(const QString& title, const QString& text) const
    {
        for (QCheckBox* c : group(title)->findChildren<QCheckBox*>())
            if (c->text() == text)
                return c;
        ADD_FAILURE() << "no check box " << text.toStdString();
        return nullptr;
    }
    bool shown(const QString& title) const { return group(title)->isVisibleTo(ws.get()); }
    // The piece's name field (the spin boxes of the group have line edits of their own).
    QLineEdit* nameField() const
    {
        for (QLineEdit* e : group(QStringLiteral("Molde"))->findChildren<QLineEdit*>())
            if (!qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                return e;
        return nullptr;
    }
    void key(QWidget* w, int k) { QTest::keyClick(w, static_cast<Qt::Key>(k)); }
    // The canvas's clock, moved by hand.
    void useClock()
    {
        canvas().document()->setClock([this] { return now; });
    }
    // The side panel's widths that its texts must fit: beside the window's fixed size on a wide
    // screen, on a narrow screen and with the panel dragged to its narrowest.
    struct PanelWidth
    {
        const char* what;
        int page;
        int screen;
        bool narrowest;
    };
    static constexpr PanelWidth kPanelWidths[] = {{"1440 on 1920", 1440, 1920, false},
                                                  {"1280 on 1280", 1280, 1280, false},
                                                  {"panel at its minimum", 1440, 1920, true}};
    void showAt(const PanelWidth& w)
    {
        ws->resize(w.page, 860);
        ws->fitToWidth(w.screen);
        if (w.narrowest)
            ws->findChild<QSplitter*>()->setSizes({200, w.page, 0});
        settle();
    }
    // The layouts done, as they are when the user looks.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    qint64 now = 1000000;
};

TEST_F(Panels, ShapePanelsStartFromDefaultsAndFollowTheTool)
{
    auto* width = named<units::LengthSpin>("rectLargura");
    auto* height = named<units::LengthSpin>("rectAltura");
    EXPECT_DOUBLE_EQ(width->value(), 500);
    EXPECT_DOUBLE_EQ(height->value(), 500);
    EXPECT_TRUE(
        check(QStringLiteral("Retângulo"), QStringLiteral("Usar estas medidas"))->isChecked());
    EXPECT_FALSE(
        check(QStringLiteral("Retângulo"), QStringLiteral("Criar o molde junto"))->isChecked());
    EXPECT_DOUBLE_EQ(in<units::LengthSpin>(QStringLiteral("Círculo"))->value(), 100);
    EXPECT_DOUBLE_EQ(in<units::LengthSpin>(QStringLiteral("Paralela"))->value(), 10);
    EXPECT_EQ(in<units::LengthSpin>(QStringLiteral("Canto"))->text(), QStringLiteral("canto vivo"));

    action(PageActionId::Rectangle)->trigger();
    EXPECT_TRUE(shown(QStringLiteral("Retângulo")));
    EXPECT_FALSE(shown(QStringLiteral("Círculo")));
    action(PageActionId::Line)->trigger();
    for (const char* title : {"Retângulo", "Círculo", "Paralela", "Canto"})
        EXPECT_FALSE(shown(QString::fromUtf8(title))) << title;

    // Fixed size off disables both fields and is kept for the next run.
    check(QStringLiteral("Retângulo"), QStringLiteral("Usar estas medidas"))->setChecked(false);
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(height->isEnabled());
    EXPECT_FALSE(canvas().tool<drafting::RectangleTool>()->options().fixed);
    make();
    EXPECT_FALSE(named<units::LengthSpin>("rectLargura")->isEnabled());
}

TEST_F(Panels, ATypedRectangleCommitsOnEnterAndCancelsOnEscape)
{
    units::setCurrent(units::Unit::Mm);
    auto* width = named<units::LengthSpin>("rectLargura");
    auto* height = named<units::LengthSpin>("rectAltura");
    action(PageActionId::Rectangle)->trigger();
    canvas().hoverAt({100, 100});
    canvas().clickAt({0, 0});
    ASSERT_EQ(canvas().step(), 1);
    EXPECT_TRUE(width->hasFocus());
    EXPECT_EQ(width->findChild<QLineEdit*>()->selectedText(), width->cleanText());
    key(width, Qt::Key_Escape);
    EXPECT_EQ(canvas().step(), 0);
    EXPECT_TRUE(canvas().hasFocus());
    EXPECT_TRUE(draft().lines.empty());

    canvas().clickAt({0, 0});
    width->findChild<QLineEdit*>()->setText(QStringLiteral("300"));
    height->setFocus();
    height->findChild<QLineEdit*>()->setText(QStringLiteral("200"));
    key(height, Qt::Key_Return);
    EXPECT_EQ(draft().lines.size(), 4u);
    EXPECT_DOUBLE_EQ(canvas().tool<drafting::RectangleTool>()->options().width, 300);
    const core::geom::Bounds box = draft().bounds();
    EXPECT_NEAR(box.maxX, 300, 1e-9); // towards the cursor's side of the anchor
    EXPECT_NEAR(box.maxY, 200, 1e-9);
    EXPECT_DOUBLE_EQ(settings::value(QStringLiteral("modelagem/retAltura")).toDouble(), 200);
}

TEST_F(Panels, DistancesFromTheCanvasAreShownNotSentBack)
{
    emit canvas().parallelDistChanged(25);
    EXPECT_DOUBLE_EQ(in<units::LengthSpin>(QStringLiteral("Paralela"))->value(), 25);
    EXPECT_DOUBLE_EQ(settings::value(QStringLiteral("modelagem/paralela")).toDouble(), 25);
    EXPECT_DOUBLE_EQ(canvas().tool<drafting::ParallelTool>()->options().distance,
                     10); // the canvas's own value stays
    emit canvas().cornerRadiusChanged(6);
    EXPECT_DOUBLE_EQ(settings::value(QStringLiteral("modelagem/raioCanto")).toDouble(), 6);
}

TEST_F(Panels, LineLengthAdjustment)
{
    pattern::Draft d;
    const int a = d.addPoint({0, 0});
    const int straight = d.addLine(a, d.addPoint({100, 0}));
    const int curve = d.addCurve(a, d.addPoint({0, 100}), {-30, 30}, {-30, 70});
    canvas().setDraft(d);
    const QString title = QStringLiteral("Ajustar comprimento");
    EXPECT_FALSE(shown(title));
    auto* mode = in<QComboBox>(title);
    canvas().select(curve, -1);
    ASSERT_TRUE(shown(title));
    ASSERT_EQ(mode->count(), 3);
    EXPECT_EQ(mode->itemData(0).toInt(), 0);
    canvas().select(straight, -1);
    ASSERT_EQ(mode->count(), 2); // the curve's mode falls back to the first offered
    EXPECT_EQ(mode->currentData().toInt(), 1);
    EXPECT_DOUBLE_EQ(in<units::LengthSpin>(title)->value(), 100);
    in<units::LengthSpin>(title)->setValue(150);
    in<QPushButton>(title)->click();
    EXPECT_NEAR(draft().lineLength(*draft().findLine(straight)), 150, 1e-6);
    canvas().select(-1, -1);
    EXPECT_FALSE(shown(title));
}

TEST_F(Panels, MagnetSettingsAreLoadedWithoutWritingAndKept)
{
    EXPECT_FALSE(settings::contains(QStringLiteral("modelagem/ima/ponta")));
    EXPECT_TRUE(action(PageActionId::Magnet)->isChecked());
    EXPECT_TRUE(canvas().snapEnabled());
    const QString title = QStringLiteral("Ímãs (alcance de 8 px)");
    check(title, QStringLiteral("Grade"))->setChecked(false);
    EXPECT_FALSE(canvas().snapOptions().grid);
    QTest::keyClick(&canvas(), Qt::Key_F9);
    EXPECT_FALSE(canvas().snapEnabled());
    make();
    EXPECT_FALSE(check(title, QStringLiteral("Grade"))->isChecked());
    EXPECT_TRUE(check(title, QStringLiteral("Ponta"))->isChecked());
    EXPECT_FALSE(action(PageActionId::Magnet)->isChecked());
    EXPECT_FALSE(canvas().snapEnabled());
    EXPECT_FALSE(canvas().snapOptions().grid);
    auto* step = in<units::LengthSpin>(title);
    EXPECT_DOUBLE_EQ(step->minimum(), 0.5);
    EXPECT_DOUBLE_EQ(step->maximum(), 500);
}

TEST_F(Panels, StoredValuesAreClampedAndStoredBack)
{
    settings::setValues({{QStringLiteral("modelagem/pregaFundo"), 0.5},
                         {QStringLiteral("modelagem/penceIntAngulo"), 200},
                         {QStringLiteral("modelagem/piqueLargura"), 25},
                         {QStringLiteral("modelagem/piqueTipo"), 2}});
    make();
    EXPECT_DOUBLE_EQ(settings::value(QStringLiteral("modelagem/pregaFundo")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(canvas().tool<drafting::PleatTool>()->options().depth, 1);
    EXPECT_DOUBLE_EQ(settings::value(QStringLiteral("modelagem/penceIntAngulo")).toDouble(), 180);
    EXPECT_DOUBLE_EQ(settings::value(QStringLiteral("modelagem/piqueLargura")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(canvas().notchStyle().width, 20);
    EXPECT_EQ(canvas().notchStyle().type, static_cast<int>(pattern::NotchKind::V));
    in<QComboBox>(QStringLiteral("Prega"))->setCurrentIndex(1);
    EXPECT_TRUE(canvas().tool<drafting::PleatTool>()->options().box);
    EXPECT_TRUE(settings::value(QStringLiteral("modelagem/pregaMacho")).toBool());
}

TEST_F(Panels, PieceEditsMergeWithinOnePause)
{
    useClock();
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)),
               testing_support::namedPiece("Costas", testing_support::box(300, 0, 200, 300))});
    auto* allowance = in<units::LengthSpin>(QStringLiteral("Molde"));
    auto* quantity = in<QSpinBox>(QStringLiteral("Molde"));
    const std::size_t start = undoCount();
    for (double v : {11.0, 12.0, 13.0}) { // 1.4 s apart: one step
        allowance->setValue(v);
        now += 1400;
    }
    EXPECT_EQ(undoCount(), start + 1);
    now += 200; // a pause of 1.6 s starts a new step
    allowance->setValue(14);
    EXPECT_EQ(undoCount(), start + 2);
    quantity->setValue(2); // another key
    now += 100;
    allowance->setValue(15);
    EXPECT_EQ(undoCount(), start + 4);
    EXPECT_EQ(canvas().document()->history().undoEntries.back().label, "Margem do molde");

    // The edge's allowance in the "Aresta" group and in the table share one step.
    canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), 2);
    const std::size_t before = undoCount();
    in<units::LengthSpin>(QStringLiteral("Aresta"))->setValue(20);
    now += 1000;
    auto* table = named<QTableWidget>("tabelaArestas");
    static_cast<QDoubleSpinBox*>(table->cellWidget(2, 1))->setValue(25);
    EXPECT_EQ(undoCount(), before + 1);
    EXPECT_DOUBLE_EQ(draft().pieces[0].arestas[2].margem, 25);
}

// Every kind of length field of the page: a spin box of a panel, a cell of the edge table and
// the field of a dialog, in every unit. A click into the field and Enter, with nothing typed,
// leaves the draft as it was saved (no undo step, no modified mark, no side with a margin of its
// own); a number typed is kept as typed.
TEST_F(Panels, ALengthFieldConfirmedUnchangedChangesNothing)
{
    enum class Kind { PieceAllowance, EdgeAllowance, EdgeTableCell, Dialog };
    const std::pair<Kind, const char*> kinds[] = {{Kind::PieceAllowance, "piece allowance"},
                                                  {Kind::EdgeAllowance, "edge allowance"},
                                                  {Kind::EdgeTableCell, "edge table cell"},
                                                  {Kind::Dialog, "length dialog"}};
    struct Typed
    {
        units::Unit unit;
        const char* text; // nullptr: Enter without typing
        double mm;
    };
    const Typed typings[] = {
        {units::Unit::Mm, nullptr, 10},      {units::Unit::Cm, nullptr, 10},
        {units::Unit::Inch, nullptr, 10},    {units::Unit::Mm, "12,5", 12.5},
        {units::Unit::Cm, "1,5875", 15.875}, {units::Unit::Inch, "0,4", 10.16},
    };
    QTemporaryDir dir;
    for (const auto& [kind, what] : kinds) {
        for (const Typed& t : typings) {
            SCOPED_TRACE(testing::Message() << what << ", unit " << static_cast<int>(t.unit) << ", "
                                            << (t.text ? t.text : "Enter"));
            units::setCurrent(t.unit);
            putPieces(
                {testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300))});
            canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), 0);
            ASSERT_TRUE(ws->saveTo(dir.filePath(QStringLiteral("frente.mod"))));
            const std::size_t steps = undoCount();
            const auto confirm = [&t](QAbstractSpinBox* field) {
                QTest::mouseClick(field->findChild<QLineEdit*>(), Qt::LeftButton);
                if (t.text) {
                    field->selectAll();
                    QTest::keyClicks(field, QString::fromUtf8(t.text));
                }
                QTest::keyClick(field, Qt::Key_Return);
            };
            if (kind == Kind::Dialog) {
                double length = 10;
                QTimer::singleShot(0, [&] {
                    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                    ASSERT_TRUE(dialog);
                    confirm(dialog->findChild<units::LengthSpin*>());
                    if (dialog->isVisible())
                        dialog->reject();
                });
                EXPECT_TRUE(DraftWorkspace::askLength(ws.get(),
                                                      QStringLiteral("Converter em costura"),
                                                      QStringLiteral("Margem de costura"), length));
                EXPECT_EQ(length, t.mm);
                continue;
            }
            QAbstractSpinBox* field =
                kind == Kind::PieceAllowance ? in<units::LengthSpin>(QStringLiteral("Molde"))
                : kind == Kind::EdgeAllowance
                    ? in<units::LengthSpin>(QStringLiteral("Aresta"))
                    : static_cast<QAbstractSpinBox*>(
                          named<QTableWidget>("tabelaArestas")->cellWidget(0, 1));
            confirm(field);
            QCoreApplication::processEvents();
            const pattern::PatternPiece& piece = draft().pieces[0];
            if (!t.text) {
                EXPECT_FALSE(ws->isModified());
                EXPECT_EQ(undoCount(), steps);
                EXPECT_EQ(piece.margem, 10);
                EXPECT_EQ(piece.arestas[0].margem, -1); // still follows the piece's allowance
                continue;
            }
            EXPECT_TRUE(ws->isModified());
            EXPECT_EQ(kind == Kind::PieceAllowance ? piece.margem : piece.arestas[0].margem, t.mm);
        }
    }
}

// Enter in a text field of a panel gives the keys back to the canvas once the field has taken
// what was typed: the next letter is a shortcut (H: "Comparar medidas"), not part of the name.
TEST_F(Panels, EnterInAPanelFieldGivesTheKeysBackToTheCanvas)
{
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300))});
    canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), 0);
    const std::pair<const char*, std::function<QWidget*()>> fields[] = {
        {"name", [this] { return nameField(); }},
        {"piece allowance", [this] { return in<units::LengthSpin>(QStringLiteral("Molde")); }},
        {"quantity", [this] { return in<QSpinBox>(QStringLiteral("Molde")); }},
        {"edge table cell",
         [this] { return named<QTableWidget>("tabelaArestas")->cellWidget(1, 1); }},
        {"grid step",
         [this] { return in<units::LengthSpin>(QStringLiteral("Ímãs (alcance de 8 px)")); }},
    };
    for (const auto& [what, find] : fields) {
        SCOPED_TRACE(what);
        action(PageActionId::Select)->trigger();
        QWidget* field = find();
        ASSERT_TRUE(field);
        field->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(field->hasFocus());
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(canvas().hasFocus());
    }

    // The name is taken first, and the next key goes to the canvas.
    QLineEdit* name = nameField();
    name->setFocus(Qt::MouseFocusReason);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("CÓS"));
    QTest::keyClick(name, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(draft().pieces[0].nome, "CÓS");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_H);
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::CompareMeasures);
    EXPECT_EQ(draft().pieces[0].nome, "CÓS");
    EXPECT_EQ(name->text(), QStringLiteral("CÓS"));
}

// An empty name is refused in words under the field, which shows the kept name again; the words
// go as soon as the name is typed into again or another piece is shown.
TEST_F(Panels, AnEmptyNameIsRefusedInWords)
{
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)),
               testing_support::namedPiece("Costas", testing_support::box(300, 0, 200, 300))});
    QLineEdit* name = nameField();
    QLabel* refusal = named<QLabel>("nomeRecusado");
    ASSERT_TRUE(refusal);
    EXPECT_FALSE(refusal->isVisibleTo(ws.get()));
    const std::size_t steps = undoCount();
    for (const char* typed : {"", "   "}) {
        SCOPED_TRACE(typed);
        name->setText(QString::fromUtf8(typed));
        emit name->editingFinished();
        EXPECT_EQ(draft().pieces[0].nome, "Frente");
        EXPECT_EQ(undoCount(), steps);
        EXPECT_EQ(name->text(), QStringLiteral("Frente"));
        EXPECT_TRUE(refusal->isVisibleTo(ws.get()));
        EXPECT_EQ(refusal->text(),
                  QStringLiteral("O nome não pode ficar vazio: o molde continua “Frente”."));
        EXPECT_EQ(refusal->property("role").toString(), QStringLiteral("error"));
    }
    QTest::keyClick(name, Qt::Key_X);
    EXPECT_FALSE(refusal->isVisibleTo(ws.get()));

    name->setText(QString());
    emit name->editingFinished();
    ASSERT_TRUE(refusal->isVisibleTo(ws.get()));
    canvas().selectPiece(QString::fromStdString(draft().pieces[1].id), -1);
    EXPECT_FALSE(refusal->isVisibleTo(ws.get()));
}

TEST_F(Panels, PieceRules)
{
    pattern::PatternPiece p =
        testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300));
    p.arestas[1].margem = 15;
    p.fio = {{100, 100}, {100, 105}, pattern::GrainMode::Reto};
    putPieces({p});
    const QString piece = QStringLiteral("Molde");
    QCheckBox* none = check(piece, QStringLiteral("Sem margem"));
    none->setChecked(true); // every edge back to the piece's allowance, which is 0
    EXPECT_DOUBLE_EQ(draft().pieces[0].margem, 0);
    EXPECT_DOUBLE_EQ(draft().pieces[0].arestas[1].margem, -1);
    none->setChecked(false); // the "Molde novo" allowance, 10
    EXPECT_DOUBLE_EQ(draft().pieces[0].margem, 10);

    in<QComboBox>(piece)->setCurrentIndex(2); // "Atravessado (horizontal)"
    const pattern::GrainLine& g = draft().pieces[0].fio;
    EXPECT_NEAR((g.b - g.a).length(), 20, 1e-9);
    EXPECT_NEAR(g.a.y, g.b.y, 1e-9);
    EXPECT_EQ(g.modo, pattern::GrainMode::Livre);

    // "Barra com 1 dobra" on an edge that uses the piece's allowance of 10 gives it 30.
    canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), 0);
    in<QComboBox>(QStringLiteral("Aresta"), 1)->setCurrentIndex(1);
    EXPECT_DOUBLE_EQ(draft().pieces[0].arestas[0].margem, 30);
    EXPECT_EQ(draft().pieces[0].arestas[0].barraDobras, 1);

    // "Sem margem" of "Molde novo" off brings back at least 0.5 mm.
    settings::setValue(QStringLiteral("modelagem/margemAntes"), 0.2);
    QCheckBox* newNone = check(QStringLiteral("Molde novo"), QStringLiteral("Sem margem"));
    newNone->setChecked(true);
    EXPECT_DOUBLE_EQ(canvas().newPieceAllowance(), 0);
    settings::setValue(QStringLiteral("modelagem/margemAntes"), 0.2);
    newNone->setChecked(false);
    EXPECT_DOUBLE_EQ(canvas().newPieceAllowance(), 0.5);
}

TEST_F(Panels, ARenamedPieceRenamesTheLinksNamedAfterIt)
{
    pattern::Draft d = testing_support::collarDraft();
    pattern::SeamLink link = testing_support::collarLink();
    link.nome = pattern::describeLink(d, link); // "Gola ← Frente + Costas", as the canvas names it
    d.addLink(link);
    canvas().setDraft(d);
    canvas().selectPiece(QStringLiteral("gola"), -1);
    auto* name = group(QStringLiteral("Molde"))->findChild<QLineEdit*>();
    name->setText(QStringLiteral("Cós"));
    emit name->editingFinished();
    EXPECT_EQ(draft().findPiece("gola")->nome, "Cós");
    EXPECT_EQ(draft().links.front().nome, "Cós ← Frente + Costas");
    EXPECT_EQ(canvas().document()->history().undoEntries.back().label, "Nome do molde");
    EXPECT_TRUE(in<QLabel>(QStringLiteral("Seleção"))
                    ->text()
                    .contains(QStringLiteral("Cós ← Frente + Costas")));
    canvas().undo();
    EXPECT_EQ(draft().links.front().nome, "Gola ← Frente + Costas");
}

TEST_F(Panels, PanelsShowForTheSelectionAndTool)
{
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)),
               testing_support::namedPiece("Costas", testing_support::box(300, 0, 200, 300))});
    EXPECT_TRUE(shown(QStringLiteral("Molde")));
    EXPECT_TRUE(shown(QStringLiteral("Girar e espelhar")));
    EXPECT_FALSE(shown(QStringLiteral("Aresta")));
    canvas().selectPieces({QString::fromStdString(draft().pieces[0].id),
                           QString::fromStdString(draft().pieces[1].id)});
    EXPECT_FALSE(shown(QStringLiteral("Molde")));
    EXPECT_FALSE(shown(QStringLiteral("Lados do molde")));
    EXPECT_EQ(named<QTableWidget>("tabelaArestas")->rowCount(), 0);
    EXPECT_TRUE(in<QLabel>(QStringLiteral("Girar e espelhar"))
                    ->text()
                    .startsWith(QStringLiteral("<b>2 moldes selecionados</b>")));
    action(PageActionId::Piece)->trigger();
    EXPECT_FALSE(shown(QStringLiteral("Girar e espelhar")));
    EXPECT_TRUE(shown(QStringLiteral("Molde novo")));

    // A name being typed is not overwritten by a refresh.
    action(PageActionId::Select)->trigger();
    canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), -1);
    QLineEdit* name = in<QLineEdit>(QStringLiteral("Molde"));
    name->setFocus();
    name->setText(QStringLiteral("Fren"));
    in<QSpinBox>(QStringLiteral("Molde"))->setValue(3); // an edit refreshes the panel
    EXPECT_EQ(name->text(), QStringLiteral("Fren"));
}

TEST_F(Panels, EdgeTableRowsAndHeight)
{
    std::vector<core::Vec2> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({200 * std::cos(i * 0.5236), 200 * std::sin(i * 0.5236)});
    pattern::PatternPiece p =
        testing_support::namedPiece("Gola", testing_support::box(0, 0, 125, 50));
    p.arestas[1].costura = false;
    p.arestas[2].barraDobras = 5;
    putPieces({testing_support::namedPiece("Doze", twelve), p});
    auto* table = named<QTableWidget>("tabelaArestas");
    ASSERT_EQ(table->rowCount(), 12);
    const int row = table->rowHeight(0);
    const int header = table->horizontalHeader()->sizeHint().height();
    // Eight rows high (with header, frame and scroll bar); the others scroll.
    EXPECT_GE(table->height(), 8 * row + header);
    EXPECT_LT(table->height(), 9 * row + header);
    EXPECT_GT(table->verticalScrollBar()->maximum(), 0);

    canvas().selectPiece(QString::fromStdString(draft().pieces[1].id), -1);
    ASSERT_EQ(table->rowCount(), 4);
    EXPECT_LT(table->height(), 5 * row + header);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("1 · 12,50"));
    EXPECT_EQ(table->item(0, 0)->toolTip(), QStringLiteral("Lado 1 (reta): 12,50 cm"));
    auto* fold = static_cast<units::LengthSpin*>(table->cellWidget(1, 1));
    EXPECT_EQ(fold->text(), QStringLiteral("sem"));
    EXPECT_FALSE(fold->isEnabled());
    EXPECT_EQ(fold->toolTip(), QStringLiteral("Dobra: sem margem"));
    EXPECT_EQ(static_cast<QComboBox*>(table->cellWidget(2, 3))->currentText(),
              QStringLiteral("2 dobras"));
    static_cast<QComboBox*>(table->cellWidget(1, 3))->setCurrentIndex(1); // sewn again
    EXPECT_TRUE(draft().pieces[1].arestas[1].costura);
    EXPECT_DOUBLE_EQ(draft().pieces[1].arestas[1].margem, -1); // its allowance is untouched

    units::setCurrent(units::Unit::Mm); // the rows are rebuilt in the new unit
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("1 · 125,0"));

    // Focusing a row's field selects its edge on the canvas, after the focus event.
    QWidget* field = table->cellWidget(3, 1);
    field->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([this] { return canvas().selectedEdge() == 3; }, 5000));
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(Panels, SelectionTextAndPointButtons)
{
    pattern::Draft d;
    const int a = d.addPoint({0, 0});
    const int b = d.addPoint({0, 100});
    const int line = d.addLine(a, b);
    d.addLine(b, d.addPoint({50, 100}));
    canvas().setDraft(d);
    const QString title = QStringLiteral("Seleção");
    QLabel* label = in<QLabel>(title);
    EXPECT_EQ(label->text(), QStringLiteral("Nada selecionado."));
    canvas().select(line, -1);
    EXPECT_TRUE(label->text().contains(QStringLiteral("Ângulo: 90,0°")));
    EXPECT_TRUE(
        check(title, QStringLiteral("Linha auxiliar (não fecha molde)"))->isVisibleTo(ws.get()));
    canvas().select(-1, b);
    for (QPushButton* button : group(title)->findChildren<QPushButton*>())
        EXPECT_TRUE(button->isVisibleTo(ws.get()));
    canvas().select(-1, a);
    for (QPushButton* button : group(title)->findChildren<QPushButton*>())
        EXPECT_FALSE(button->isVisibleTo(ws.get()));
    units::setCurrent(units::Unit::Mm);
    EXPECT_TRUE(label->text().contains(QStringLiteral("X 0,0 mm")));
}

TEST_F(Panels, LineToolsPanelAndCommands)
{
    canvas().setDraft(testing_support::rectangleOfLines());
    const QString title = QStringLiteral("Linhas selecionadas");
    EXPECT_FALSE(shown(title));
    EXPECT_FALSE(action(PageActionId::PasteLines)->isEnabled());
    canvas().select(draft().lines[0].id, -1);
    ASSERT_TRUE(shown(title));
    EXPECT_EQ(in<QLabel>(title)->text(),
              QStringLiteral("1 linha(s). Mova, gire, dimensione ou espelhe (Ctrl+Z desfaz)."));
    action(PageActionId::Line)->trigger();
    EXPECT_FALSE(shown(title));
    action(PageActionId::Select)->trigger();
    canvas().selectInRect({-10, -10}, {410, 10}, true, false);
    EXPECT_TRUE(in<QLabel>(title)->text().startsWith(QStringLiteral("3 linha(s).")));

    // "Girar" with a copy: one step, the copies selected.
    check(title, QStringLiteral("Fazer uma cópia (as originais ficam)"))->setChecked(true);
    const std::size_t steps = undoCount();
    for (QPushButton* b : group(title)->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Girar"))
            b->click();
    EXPECT_EQ(draft().lines.size(), 7u);
    EXPECT_EQ(undoCount(), steps + 1);
    action(PageActionId::CopyLines)->trigger();
    EXPECT_TRUE(action(PageActionId::PasteLines)->isEnabled());

    // "Separar tamanhos" needs two sizes; "Piques em série…" a side.
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300))});
    EXPECT_FALSE(action(PageActionId::SeparateSizes)->isEnabled());
    EXPECT_TRUE(action(PageActionId::RetypeNotches)->isEnabled());
    EXPECT_FALSE(action(PageActionId::RemoveDimensions)->isEnabled());
}

// The typed move, turn and scale of "Linhas selecionadas" keep their values and the words of
// their buttons whole, and the magnets' grid step its label: beside the window's fixed size on a
// wide screen, on a narrow screen and with the side panel dragged to its narrowest.
TEST_F(Panels, LineToolsFitTheSidePanel)
{
    theme::apply(qApp, theme::Kind::Light);
    make();
    canvas().setDraft(testing_support::rectangleOfLines());
    canvas().select(draft().lines[0].id, -1);
    for (const PanelWidth& w : kPanelWidths) {
        SCOPED_TRACE(w.what);
        showAt(w);
        EXPECT_EQ(testing_support::cutTexts(group(QStringLiteral("Linhas selecionadas"))),
                  QStringList());
        EXPECT_EQ(testing_support::cutTexts(group(QStringLiteral("Ímãs (alcance de 8 px)"))),
                  QStringList());
    }
}

// Every form label of the side panel stands on one line above its field where the panel has
// room for it ("Margem de costura (todas as arestas)", "Peças por roupa", "Virada (2ª dobra)",
// "Passo da grade" had been broken one word a line, which made the piece panel scroll): with a
// piece's edge selected and with the tools whose panels have fields, at every panel width.
TEST_F(Panels, FormLabelsStandOnOneLine)
{
    theme::apply(qApp, theme::Kind::Light);
    make();
    putPieces({testing_support::namedPiece("FRENTE SAIA", testing_support::box(0, 0, 260, 600))});
    const struct
    {
        const char* what;
        PageActionId tool;
    } states[] = {{"an edge of a piece", PageActionId::Select},
                  {"new pieces", PageActionId::Piece},
                  {"rectangle", PageActionId::Rectangle},
                  {"inner dart", PageActionId::InnerDart}};
    QWidget* panel = ws->findChild<QScrollArea*>()->widget();
    for (const PanelWidth& w : kPanelWidths) {
        SCOPED_TRACE(w.what);
        showAt(w);
        for (const auto& s : states) {
            SCOPED_TRACE(s.what);
            action(s.tool)->trigger();
            if (s.tool == PageActionId::Select) {
                canvas().selectPiece(QString::fromStdString(draft().pieces[0].id), 0);
                EXPECT_TRUE(shown(QStringLiteral("Aresta")));
            }
            settle();
            EXPECT_EQ(testing_support::wrappedFormLabels(panel), QStringList());
            EXPECT_EQ(testing_support::cutTexts(panel), QStringList());
        }
    }
}

} // namespace
