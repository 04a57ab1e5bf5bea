// The piece panel on its own, without a canvas: each field announces one edit of the piece and
// edge it shows, keyed so that a run of one field's changes is one step of that piece and edge,
// and a refresh announces nothing.
#include "ui/pattern/piece_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "core/units/units.h"
#include "ui/drafting/testing/piece_scenes.h"
#include "ui/foundation/length_spin.h"
#include "ui/testing/gui_app.h"

namespace {

using pattern_page::PieceEdit;
using pattern_page::PiecePanel;

// A panel in a bare widget, with one piece to show. The fixture stands in for the owner but only
// records the announced edits; `piece` stays unchanged until a test runs an edit or assigns to it.
class PiecePanelTest : public ::testing::Test
{
  public:
    void SetUp() override
    {
        // The application must exist before the first widget, and the settings must be cleared
        // before the panel is built, because it reads the new pieces' allowance from them.
        testing_support::guiApp();
        testing_support::clearSettings();
        units::setCurrent(units::Unit::Cm);
        side = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(side.get());
        // `side` is the parent of both the panel and the action, so they are deleted with it and
        // `panel` stays a plain pointer.
        panel = new PiecePanel(layout, new QAction(side.get()), side.get(), side.get());
        QObject::connect(panel, &PiecePanel::pieceEdited,
                         [this](const PieceEdit& edit) { edits.push_back(edit); });
        piece = testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300));
        // A fixed id makes the expected merge keys predictable, such as "qtd:m7".
        piece.id = "m7";
    }

    // Stands in for the owner's refresh, with one piece selected and the select tool on. The panel
    // is given the address of the fixture's own piece, so a test changes what is shown by writing
    // to `piece` and calling this again.
    void showPiece(int edge)
    {
        pattern_page::PieceSelection s;
        s.piece = &piece;
        s.edge = edge;
        s.count = 1;
        panel->showSelection(s);
    }
    // Returns the first T inside the group with that title. The type tells the fields apart: in
    // "Molde" a QSpinBox is the quantity, since a LengthSpin is a QDoubleSpinBox.
    template <typename T> T* in(const char* title) const
    {
        for (QGroupBox* g : side->findChildren<QGroupBox*>())
            if (g->title() == QString::fromUtf8(title))
                return g->findChild<T*>();
        ADD_FAILURE() << "no group " << title;
        return nullptr;
    }
    QCheckBox* check(const char* text) const
    {
        for (QCheckBox* c : side->findChildren<QCheckBox*>())
            if (c->text() == QString::fromUtf8(text))
                return c;
        ADD_FAILURE() << "no check box " << text;
        return nullptr;
    }
    // Columns 1, 2 and 3 hold the allowance, corner and hem fields; column 0 has a text item and
    // no widget.
    QWidget* tableCell(int row, int column) const
    {
        return side->findChild<QTableWidget*>(QStringLiteral("tabelaArestas"))
            ->cellWidget(row, column);
    }

    std::unique_ptr<QWidget> side;
    PiecePanel* panel = nullptr;
    pattern::PatternPiece piece;
    std::vector<PieceEdit> edits;
};

TEST_F(PiecePanelTest, EachFieldAnnouncesOneEditOfThePieceAndEdgeShown)
{
    // One user action and the edit it must announce. `done` judges a piece the edit was run on; an
    // empty `mergeKey` means the change must be an undo step of its own.
    struct Case
    {
        const char* what;
        std::function<void(PiecePanelTest&)> act;
        const char* label;
        const char* mergeKey;
        std::function<bool(const pattern::PatternPiece&)> done;
        bool relink = false;
    };
    using P = const pattern::PatternPiece&;
    // Each action has to set a value other than the one shown, as Qt's fields signal only a real
    // change. The two allowance cases also check that a neighbouring edge keeps its negative
    // value, so an edit that hit the wrong edge would fail.
    const Case cases[] = {
        {"piece allowance",
         [](PiecePanelTest& t) { t.in<units::LengthSpin>("Molde")->setValue(12); },
         "Margem do molde", "margem-molde:m7", [](P p) { return p.margem == 12; }},
        {"quantity", [](PiecePanelTest& t) { t.in<QSpinBox>("Molde")->setValue(3); }, "Quantidade",
         "qtd:m7", [](P p) { return p.quantidade == 3; }},
        {"pair", [](PiecePanelTest& t) { t.check("Cortar em par (espelhado)")->setChecked(true); },
         "Par espelhado", "", [](P p) { return p.par; }},
        {"linked again", [](PiecePanelTest& t) { t.check("Ligado ao desenho")->setChecked(true); },
         "Ligar ao desenho", "", [](P p) { return p.ligado && !p.detached; }, true},
        {"grain", [](PiecePanelTest& t) { t.in<QComboBox>("Molde")->setCurrentIndex(1); }, "Fio",
         "", [](P p) { return p.fio.modo == pattern::GrainMode::Vies45; }},
        {"edge allowance",
         [](PiecePanelTest& t) { t.in<units::LengthSpin>("Aresta")->setValue(20); },
         "Margem da aresta", "margem-aresta:m7:1",
         [](P p) { return p.arestas[1].margem == 20 && p.arestas[2].margem < 0; }},
        {"edge fold", [](PiecePanelTest& t) { t.check("Dobra (sem costura)")->setChecked(true); },
         "Dobra", "", [](P p) { return !p.arestas[1].costura; }},
        {"table allowance of another edge",
         [](PiecePanelTest& t) { static_cast<QDoubleSpinBox*>(t.tableCell(2, 1))->setValue(25); },
         "Margem do lado", "margem-aresta:m7:2",
         [](P p) { return p.arestas[2].margem == 25 && p.arestas[1].margem < 0; }},
        {"table hem",
         [](PiecePanelTest& t) { static_cast<QComboBox*>(t.tableCell(0, 3))->setCurrentIndex(2); },
         "Barra", "", [](P p) { return p.arestas[0].barraDobras == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the untouched piece back over what the previous case typed, so the cases do not
        // depend on each other. The list is cleared afterwards, leaving only what the action
        // itself announces.
        showPiece(1);
        edits.clear();
        c.act(*this);
        // Stops the test here when nothing was announced, because edits[0] is read next.
        ASSERT_EQ(edits.size(), 1u);
        EXPECT_STREQ(edits[0].label, c.label);
        EXPECT_EQ(edits[0].mergeKey, QString::fromUtf8(c.mergeKey));
        EXPECT_EQ(edits[0].relink, c.relink);
        // The edit runs on a copy, so `piece` is the same for the next case.
        pattern::PatternPiece changed = piece;
        edits[0].change(changed);
        EXPECT_TRUE(c.done(changed));
    }
}

// Showing another piece, another edge or the same piece changed writes every field without a
// word: an announced edit would be an undo step the user never made.
TEST_F(PiecePanelTest, ARefreshAnnouncesNothing)
{
    // Fills the fields from the first piece, so the refreshes below have old values to overwrite.
    showPiece(1);
    pattern::PatternPiece other =
        testing_support::namedPiece("Costas", testing_support::box(0, 0, 150, 100), 15);
    other.id = "m8";
    other.quantidade = 2;
    other.par = true;
    other.ligado = true;
    other.fio.modo = pattern::GrainMode::Vies45;
    other.arestas[0].margem = 7;
    other.arestas[0].canto = pattern::CornerKind::Esquadro;
    other.arestas[0].barraDobras = 2;
    other.arestas[2].costura = false;
    // The panel sees the same address with another id and other values, so its edge rows are
    // rebuilt because of the id and not the pointer.
    piece = other;
    // Edge 0 has its own allowance, corner and hem, edge 2 is a fold, and -1 selects no edge, so
    // the refresh takes a different way through the edge fields each time.
    for (int edge : {0, 2, -1}) {
        SCOPED_TRACE(edge);
        showPiece(edge);
        EXPECT_TRUE(edits.empty());
    }
    // Without these checks, a panel that wrote nothing at all would pass too.
    EXPECT_EQ(in<QSpinBox>("Molde")->value(), 2);
    EXPECT_TRUE(check("Cortar em par (espelhado)")->isChecked());
    EXPECT_EQ(static_cast<QComboBox*>(tableCell(0, 2))->currentIndex(),
              static_cast<int>(pattern::CornerKind::Esquadro));
}

} // namespace
