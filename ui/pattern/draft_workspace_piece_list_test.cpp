// The piece list and the pieces the page hands on.
#include "ui/pattern/testing/workspace_fixture.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

#include "core/settings/settings_store.h"

namespace {

using pattern_page::PageActionId;
using testing_support::WorkspaceTest;

// Drives the real widgets of the page built by the fixture. The list is found by its object name
// and the button by its label, so changing either in buildPieceList breaks these tests.
class PieceList : public WorkspaceTest
{
  protected:
    QListWidget* list() const { return named<QListWidget>("listaMoldes"); }
    QPushButton* sendButton() const
    {
        for (QPushButton* b : list()->parentWidget()->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Enviar ao Encaixe"))
                return b;
        return nullptr;
    }
    // Sends a real mouse click to the viewport, so the list's own selection changes before
    // pieceListClicked runs. The modifiers matter twice: the list uses them to extend its
    // selection, and the handler reads them from QApplication.
    void click(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QListWidgetItem* item = list()->item(row);
        const QPoint at = list()->visualItemRect(item).center();
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, mods, at);
    }
    std::string id(int i) const { return draft().pieces[static_cast<size_t>(i)].id; }
};

TEST_F(PieceList, ItemsShowCountsAllowanceAndFollowTheUnit)
{
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(sendButton()->isEnabled());
    pattern::PatternPiece front =
        testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300), 0);
    // A count of 0 is listed as 1× below.
    front.quantidade = 0;
    pattern::PatternPiece back =
        testing_support::namedPiece("Costas", testing_support::box(300, 0, 200, 300));
    // A paired piece counts twice: 2 times 2 gives the 4× expected below.
    back.quantidade = 2;
    back.par = true;
    putPieces({front, back}, false);
    ASSERT_EQ(list()->count(), 2);
    EXPECT_TRUE(sendButton()->isEnabled());
    EXPECT_EQ(list()->item(0)->text(), QStringLiteral("Frente\n1× por roupa\nsem margem"));
    EXPECT_EQ(list()->item(1)->text(),
              QStringLiteral("Costas\n4× por roupa (par)\nmargem 1,00 cm"));
    EXPECT_FALSE(list()->item(1)->icon().isNull());
    units::setCurrent(units::Unit::Mm); // rebuilt, although no piece changed
    EXPECT_EQ(list()->item(1)->text(),
              QStringLiteral("Costas\n4× por roupa (par)\nmargem 10,0 mm"));
}

TEST_F(PieceList, SelectionBothWays)
{
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)),
               testing_support::namedPiece("Costas", testing_support::box(300, 0, 200, 300))},
              false);
    // The canvas's selection marks the items without going through the list's clicks.
    canvas().selectPiece(QString::fromStdString(id(1)), -1);
    EXPECT_TRUE(list()->item(1)->isSelected());
    EXPECT_FALSE(list()->item(0)->isSelected());
    EXPECT_EQ(list()->currentRow(), 1);

    // Leaves the Select tool on purpose, so that the click has to bring it back.
    action(PageActionId::Line)->trigger();
    click(0);
    EXPECT_EQ(canvas().tool(), DraftCanvas::Tool::Select);
    EXPECT_EQ(canvas().selectedPieces(), QStringList{QString::fromStdString(id(0))});
    // The Ctrl click adds the second piece to the first; the plain click after it leaves only the
    // second.
    click(1, Qt::ControlModifier);
    EXPECT_EQ(canvas().selectedPieces().size(), 2);
    click(1);
    EXPECT_EQ(canvas().selectedPieces(), QStringList{QString::fromStdString(id(1))});

    QSignalSpy send(ws.get(), &DraftWorkspace::sendToMarkerRequested);
    sendButton()->click();
    ASSERT_EQ(send.count(), 1);
    // The button sends false, which asks for all pieces, although one is selected at this point.
    EXPECT_FALSE(send.at(0).at(0).toBool());
}

TEST_F(PieceList, HidingThePaneIsKept)
{
    QAction* toggle = action(PageActionId::PieceList);
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(list()->isVisible());
    toggle->toggle();
    EXPECT_FALSE(list()->isVisible());
    // Builds the page anew, so the hidden state can only come from the stored setting.
    make();
    EXPECT_FALSE(action(PageActionId::PieceList)->isChecked());
    // isVisibleTo tells whether the list would show along with its page, so the check doesn't
    // depend on the new page being on screen.
    EXPECT_FALSE(list()->isVisibleTo(ws.get()));
}

TEST_F(PieceList, OppositeSideNamesItsSourceWhileItExists)
{
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300))});
    action(PageActionId::Opposite)->trigger();
    ASSERT_EQ(list()->count(), 2);
    EXPECT_TRUE(list()->item(1)->text().endsWith(QStringLiteral("\nlado oposto de Frente")));
    // Deletes the source, not the opposite side. The piece left moves up to row 0, and its text
    // must lose the link line although that piece was not edited itself.
    canvas().selectPiece(QString::fromStdString(id(0)), -1);
    canvas().deleteSelection();
    ASSERT_EQ(list()->count(), 1);
    EXPECT_FALSE(list()->item(0)->text().contains(QStringLiteral("lado oposto")));
}

TEST_F(PieceList, PiecesHandedOnFollowTheCanvasSelection)
{
    pattern::PatternPiece paired =
        testing_support::namedPiece("Manga", testing_support::box(0, 0, 100, 100), 0);
    paired.quantidade = 3;
    paired.par = true;
    putPieces({testing_support::namedPiece("Frente", testing_support::box(0, 0, 200, 300)),
               testing_support::namedPiece("Costas", testing_support::box(300, 0, 200, 300)),
               paired},
              false);
    // Asking for the selection with nothing selected gives no pieces; it does not fall back to all
    // of them.
    EXPECT_TRUE(ws->markerPieces(true).empty());
    // Selected in reverse on purpose: the result follows the order of the draft, so "Frente" still
    // comes first.
    canvas().selectPieces({QString::fromStdString(id(2)), QString::fromStdString(id(0))});
    const std::vector<MarkerPieceSpec> chosen = ws->markerPieces(true);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].name, "Frente");
    // The marker count includes the pairing: 3 times 2 is 6.
    EXPECT_EQ(chosen[1].count, 6);
    std::vector<MarkerPieceSpec> all;
    ws->markerPieces(all, false);
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(ws->markerPiecesOfSize(false, draft().baseSize).size(), 3u);
    const std::vector<TechSheetMould> sheet = ws->sheetPieces();
    ASSERT_EQ(sheet.size(), 3u);
    // The sleeve is a 100 by 100 box with no allowance, hence an area of 10000.
    EXPECT_NEAR(sheet[2].medidas.begin()->second.area, 10000, 1e-9);
    // Unlike the marker count, the sheet's count leaves the pairing out and stays at 3.
    EXPECT_EQ(sheet[2].porPeca, 3);
}

} // namespace
