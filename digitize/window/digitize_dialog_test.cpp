/*
 * Drives the digitize dialog as a user would, through its boxes, buttons and mouse clicks on the
 * preview, and checks the result, the texts and the stored settings. The usual path is setPhoto,
 * which looks for the board and straightens the photo, then detect or the wand, which add
 * outlines, then patternPieces, which hands them over at the current scale. Options come from the
 * settings store when a dialog is built, so tests that need another start write the store first.
 * Widgets are found by their visible Portuguese text, by object name or by type, so renaming a
 * label can break a test.
 */
#include "digitize/window/digitize_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include "core/geometry/geom.h"
#include "core/settings/settings_store.h"
#include "digitize/testing/photos.h"
#include "digitize/testing/printers.h"
#include "digitize/window/photo_preview.h"
#include "digitize/window/testing/dialog_testing.h"
#include "pattern/ops/polyline_import.h"
#include "ui/testing/widget_lookup.h"

using namespace digitize::fixtures;
using testing_support::formField;
using testing_support::withText;

namespace {

// Image pixel (0, 0) of the rectified semicircle board lies at board point (1.36, 1.36) cm.
QPointF onSemicircleBoard(double xCm, double yCm)
{
    // At 20 px per cm, board point (72, 34) becomes pixel (70.64 × 20, 32.64 × 20) = (1412.8,
    // 652.8).
    return (QPointF(xCm, yCm) - QPointF(1.36, 1.36)) * 20.0;
}

// A board-less photo 1980 px wide of a 30 × 20 cm rectangle and a disc, at 20 px/cm.
const Scene& boardlessScene()
{
    return cached<Scene>("boardless", [] {
        // A width of 99 cm at 20 px/cm gives the 1980 px; the scale test below works from these
        // two numbers.
        return flatScene(99, 60, {rectanglePiece(10, 10, 30, 20), discPiece(QPointF(70, 30), 12)});
    });
}

// The status line is recognised by its rich text format, not by a name, so another rich text label
// ahead of it would be returned instead.
QLabel* statusLabel(const QWidget& d)
{
    for (QLabel* l : d.findChildren<QLabel*>())
        if (l->textFormat() == Qt::RichText)
            return l;
    ADD_FAILURE() << "no status label";
    return nullptr;
}

// Many tests read whether this button is enabled as the sign that there are pieces to hand over.
QPushButton* acceptButton(const QWidget& d)
{
    return withText<QPushButton>(&d, "Trazer para a modelagem");
}

// Presses the mouse on the dialog's preview at a point of the straightened photo.
void pressOnPhoto(DigitizeDialog& d, QPointF photoPoint, Qt::MouseButton button)
{
    // The preview scales the photo to fit, so the point is converted with the image and widget
    // sizes of this moment. A click worked out before a resize or a new photo would land
    // elsewhere.
    auto* preview = d.findChild<PhotoPreview*>();
    const digitize::PhotoFit fit =
        digitize::PhotoFit::of(d.digitizeResult().image.size(), preview->size());
    QTest::mouseClick(preview, button, {}, fit.toWidget(photoPoint).toPoint());
}

// Chooses `text` in the next popup menu that opens; its texts go to *seen.
void chooseInNextMenu(const QString& text, QStringList* seen)
{
    // An open menu blocks the code that opened it, so the choice is made from a timer set going
    // beforehand. It keeps waiting until some popup appears, even over clicks that open none.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, text, seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the key press, so that one call answers one menu only. deleteLater keeps
        // the timer alive while its own callback is still running.
        timer->stop();
        timer->deleteLater();
        for (QAction* a : menu->actions()) {
            *seen << a->text();
            if (a->text() == text)
                menu->setActiveAction(a);
        }
        // Return triggers the action made active above; when no text matched and none is active,
        // Escape closes the menu without a choice.
        QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
    timer->start(10);
}

class DigitizeDialogTest : public digitize::testing::DialogTest
{
};

} // namespace

// Takes both kinds of board from photo to draft and checks at each stage that the counts agree:
// outlines, notches, status text and imported pieces.
TEST_F(DigitizeDialogTest, BoardPhotosGiveTheirPiecesInTheDraft)
{
    struct Case
    {
        const char* name;
        // A reference, so the shared scenes are not copied; they have to outlive the table.
        const Scene& scene;
        std::size_t pieces;
        int notches;
    };
    const Case cases[] = {
        {"semicircle board", sharedSemicircleScene(), 3, 2},
        {"plain panel", sharedPanelScene(), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DigitizeDialog d;
        // The board is searched for here already, before detect, which is why the resolution can
        // be checked before there are pieces.
        d.setPhoto(c.scene.photo, "Foto");
        EXPECT_TRUE(d.digitizeResult().boardFound);
        EXPECT_EQ(formField<QDoubleSpinBox>(&d, "Resolução")->text(), "20,00 px/cm");
        EXPECT_FALSE(acceptButton(d)->isEnabled());
        d.detect();
        EXPECT_EQ(d.digitizeResult().outlines.size(), c.pieces);
        EXPECT_EQ(d.notchCount(), c.notches);
        // The scale is measured on the photo, so it is compared with a small tolerance and not
        // exactly.
        EXPECT_NEAR(d.pixelsPerCm(), 20.0, 0.005);
        // For the semicircle board the text begins "3 molde(s) e 2 pique(s). Os números".
        EXPECT_TRUE(statusLabel(d)->text().startsWith(
            QString("%1 molde(s) e %2 pique(s). Os números").arg(c.pieces).arg(c.notches)));
        EXPECT_TRUE(acceptButton(d)->isEnabled());

        // The pieces go into a draft through the import of traced outlines.
        const std::vector<pattern::PieceOutline> pieces = d.patternPieces();
        ASSERT_EQ(pieces.size(), c.pieces);
        // Pieces are named after the photo, followed by a number that starts at 1.
        EXPECT_EQ(pieces[0].name, "Foto 1");
        pattern::Draft draft;
        pattern::ImportStats stats;
        const std::vector<std::string> ids =
            pattern::importPolylines(draft, pieces, {0, 0}, &stats);
        EXPECT_EQ(ids.size(), c.pieces);
        EXPECT_EQ(draft.pieces.size(), c.pieces);
        EXPECT_EQ(stats.notches, c.notches);
        // Each outline has to come through as a closed one, or the import would list it here.
        EXPECT_TRUE(stats.notClosed.empty());
    }
}

// Without a board, width and resolution are two views of one scale: pixels across = width in cm ×
// px/cm. Typing either must update the other.
TEST_F(DigitizeDialogTest, WithoutTheBoardTheTypedPhotoWidthSetsTheScale)
{
    // Set before the dialog exists, because the box takes its starting state from the store.
    settings::setValue("digitalizar/quadro", false);
    DigitizeDialog d;
    auto* resolution = formField<QDoubleSpinBox>(&d, "Resolução");
    auto* width = formField<QDoubleSpinBox>(&d, "Largura da foto");
    EXPECT_FALSE(resolution->isEnabled());
    d.setPhoto(boardlessScene().photo, "mesa");
    ASSERT_EQ(d.digitizeResult().image.width(), 1980);
    // The photo is taken to span the board's reference width, 132.02 cm.
    EXPECT_EQ(resolution->text(), "15,00 px/cm");
    // 1980 px / 132.02 cm = 14.998 px/cm, which the boxes round to 15,00 and 132,0.
    EXPECT_EQ(width->text(), "132,0 cm");
    EXPECT_TRUE(resolution->isEnabled());
    EXPECT_TRUE(withText<QLabel>(&d, "Quadro não achado. Escala estimada:", true));

    d.detect();
    ASSERT_EQ(d.digitizeResult().outlines.size(), 2u);
    const std::vector<digitize::Notch> notches = d.digitizeResult().notches[0];

    // 1980 px / 99 cm = 20 px/cm, the scale the scene was drawn at.
    width->setValue(99);
    EXPECT_DOUBLE_EQ(d.pixelsPerCm(), 20.0);
    EXPECT_EQ(resolution->text(), "20,00 px/cm");
    EXPECT_EQ(d.digitizeResult().outlines.size(), 2u) << "the pieces found stay";
    // Now the rectangle comes out at its real size.
    const std::vector<pattern::PieceOutline> pieces = d.patternPieces();
    ASSERT_EQ(pieces.size(), 2u);
    // The points are in millimetres, so the 30 × 20 cm rectangle should measure 300 × 200, give or
    // take 3 mm.
    const core::geom::Bounds box = core::geom::bbox(pieces[0].points);
    EXPECT_NEAR(box.maxX - box.minX, 300, 3);
    EXPECT_NEAR(box.maxY - box.minY, 200, 3);

    // Typing px/cm gives the width back, without the two boxes feeding each other.
    resolution->setValue(10);
    // 1980 px / 10 px/cm = 198 cm.
    EXPECT_EQ(width->text(), "198,0 cm");
    EXPECT_DOUBLE_EQ(d.pixelsPerCm(), 10.0);
}

// A piece cut by the edge has no complete outline, so it is left out of the result but counted,
// and the user is told.
TEST_F(DigitizeDialogTest, PiecesOverTheEdgeOfThePhotoAreCountedOut)
{
    settings::setValue("digitalizar/quadro", false);
    DigitizeDialog d;
    // A 20 × 15 cm piece that runs off the photo's left edge.
    d.setPhoto(flatScene(60, 40, {rectanglePiece(-1, 10, 20, 15)}).photo, "borda");
    // The rectangle starts at x = -1 cm and is 20 cm wide, so it reaches 19 cm and its first
    // centimetre lies outside the photo.
    d.detect();
    EXPECT_EQ(d.digitizeResult().dropped, 1);
    const QString text = statusLabel(d)->text();
    EXPECT_TRUE(text.startsWith("Nenhum molde inteiro na área útil.<br><span style='color:#C0392B'>"
                                "<b>1 molde(s) ficaram de fora</b>"))
        << text.toStdString();
    EXPECT_FALSE(acceptButton(d)->isEnabled());
}

// Two kinds of setting: the board type is written as soon as it changes, the outline settings only
// when the dialog is accepted.
TEST_F(DigitizeDialogTest, OutlineSettingsAreStoredOnlyWhenAccepted)
{
    settings::setValue("digitalizar/tipoQuadro", 7); // not a board type
    {
        DigitizeDialog d;
        // The stored 7 matches no entry of the list, and the dialog falls back to the automatic
        // one.
        EXPECT_EQ(d.findChild<QComboBox*>()->currentText(), "Automático");
        formField<QDoubleSpinBox>(&d, "Precisão")->setValue(2.5);
        d.findChild<QComboBox*>()->setCurrentIndex(2); // stored at once
        // Rejected with one change of each kind made: the precision must be lost and the board
        // type kept.
        d.reject();
    }
    EXPECT_FALSE(settings::contains("digitalizar/precisaoMm"));
    EXPECT_EQ(settings::value("digitalizar/tipoQuadro").toInt(), 2);

    // A second dialog shows what the first one really left in the store: the default precision of
    // 1.8 mm and the plain board.
    DigitizeDialog d;
    auto* precision = formField<QDoubleSpinBox>(&d, "Precisão");
    EXPECT_DOUBLE_EQ(precision->value(), 1.8);
    EXPECT_EQ(d.findChild<QComboBox*>()->currentText(), "Liso (só o painel preto)");
    d.setPhoto(sharedPanelScene().photo, "Foto");
    // The accept button stays disabled without pieces, and a click on a disabled button does
    // nothing.
    d.detect();
    precision->setValue(2.5);
    formField<QDoubleSpinBox>(&d, "Molde a partir de")->setValue(40);
    withText<QCheckBox>(&d, "Achar os piques")->setChecked(false);
    // The box is in millimetres and the option in centimetres: 2.5 mm = 0.25 cm.
    EXPECT_DOUBLE_EQ(d.options().precisionCm, 0.25);
    acceptButton(d)->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(settings::value("digitalizar/precisaoMm").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(settings::value("digitalizar/perimetroMin").toDouble(), 40);
    EXPECT_FALSE(settings::value("digitalizar/piques").toBool());
    EXPECT_TRUE(settings::value("digitalizar/quadro").toBool());
}

// A change to the board options straightens the photo anew. Outlines found before belong to the
// former image, so they are dropped and the user has to search again.
TEST_F(DigitizeDialogTest, BoardOptionsSearchAgainAndDropThePieces)
{
    DigitizeDialog d;
    auto* useBoard = withText<QCheckBox>(&d, "Foto no quadro (endireitar e calibrar)");
    auto* type = d.findChild<QComboBox*>();
    // The buddy of this label is the widget that holds the plain board's two size boxes, so one
    // check covers both.
    auto* plainWidth = withText<QLabel>(&d, "Quadro liso")->buddy();
    ASSERT_NE(plainWidth, nullptr);
    // In automatic mode the board may turn out to be the plain one, so its size can still be
    // typed.
    EXPECT_TRUE(plainWidth->isEnabled());

    d.setPhoto(sharedSemicircleScene().photo, "Foto");
    d.detect();
    ASSERT_EQ(d.digitizeResult().outlines.size(), 3u);

    type->setCurrentIndex(1); // "Com semicírculos"
    EXPECT_EQ(settings::value("digitalizar/tipoQuadro").toInt(), 1);
    EXPECT_FALSE(plainWidth->isEnabled());
    EXPECT_TRUE(d.digitizeResult().semicirclesOk);
    EXPECT_TRUE(d.digitizeResult().outlines.empty());
    EXPECT_FALSE(acceptButton(d)->isEnabled());
    EXPECT_TRUE(statusLabel(d)->text().startsWith("Clique em Achar moldes ou use a varinha."));

    // Finds pieces again first; otherwise the check for an empty result after the next change
    // would hold anyway.
    d.detect();
    useBoard->setChecked(false);
    EXPECT_FALSE(type->isEnabled());
    EXPECT_FALSE(plainWidth->isEnabled());
    EXPECT_FALSE(d.digitizeResult().boardFound);
    EXPECT_TRUE(d.digitizeResult().outlines.empty());
    // With the board off the photo is used as it came, not straightened, so it keeps its own size.
    EXPECT_EQ(d.digitizeResult().image.size(), sharedSemicircleScene().photo.size());

    // The size boxes need both: the board in use and a type that can be the plain one.
    useBoard->setChecked(true);
    type->setCurrentIndex(2);
    EXPECT_TRUE(plainWidth->isEnabled());
}

// The board list tells on each board what it looks like, and the "?" beside it shows both
// boards drawn with their measures, the plain panel at the size typed.
TEST_F(DigitizeDialogTest, BoardHelpShowsEachBoardWithItsMeasures)
{
    DigitizeDialog d;
    d.show();
    auto* type = d.findChild<QComboBox*>();
    EXPECT_TRUE(type->toolTip().startsWith("Automático: procura a faixa de semicírculos"));
    // The list's own tool tip is that of the chosen entry, here the first.
    EXPECT_EQ(type->itemData(0, Qt::ToolTipRole).toString(), type->toolTip());
    EXPECT_TRUE(type->itemData(1, Qt::ToolTipRole).toString().contains("2,4 cm de diâmetro"));
    EXPECT_TRUE(type->itemData(2, Qt::ToolTipRole).toString().contains("141,0 × 83,5 cm"));

    const auto plain =
        withText<QLabel>(&d, "Quadro liso")->buddy()->findChildren<QDoubleSpinBox*>();
    ASSERT_EQ(plain.size(), 2);
    plain[0]->setValue(150);
    plain[1]->setValue(90);
    // setValue does not emit editingFinished, which normally comes when the user leaves the box or
    // presses Enter, so it is sent by hand. One signal is enough for both values to be taken over.
    emit plain[1]->editingFinished();
    EXPECT_TRUE(type->itemData(2, Qt::ToolTipRole).toString().contains("150,0 × 90,0 cm"));

    auto* help = d.findChild<QToolButton*>("botaoQuadroAjuda");
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->toolTip().isEmpty());
    help->click();
    // The second click must bring back the window of the first and not make another. Both clicks
    // return at once, so the help does not block the dialog.
    help->click();
    const auto guides = d.findChildren<QDialog*>("QuadroAjuda");
    ASSERT_EQ(guides.size(), 1) << "one help window";
    QDialog* guide = guides.front();
    EXPECT_TRUE(guide->isVisible());
    QStringList texts;
    int pictures = 0;
    for (const QLabel* label : guide->findChildren<QLabel*>()) {
        texts << label->text();
        // Labels that show text have a null pixmap, so this counts just the pictures, one for each
        // board.
        pictures += label->pixmap().isNull() ? 0 : 1;
    }
    EXPECT_EQ(pictures, 2);
    // Joined into one text, so a phrase is found whichever label holds it.
    const QString all = texts.join('\n');
    for (const char* phrase :
         {"Quadro com semicírculos", "Quadro liso (só o painel preto)", "132,02 × 74,4 cm",
          "de 150,0 × 90,0 cm de fora a fora", "pelo menos 5 cm"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(phrase))) << phrase;
    // Lets pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    EXPECT_TRUE(
        guide->grab().save(digitize::testing::picturePath("digitalizar_quadros_ajuda.png")));
}

// Follows one session with the wand: off, on, a miss, two hits, then removal by menu and by call.
// Each step builds on the outlines left by the one before.
TEST_F(DigitizeDialogTest, WandPicksAndTheMenuRemoves)
{
    DigitizeDialog d;
    d.resize(1100, 680);
    d.show();
    d.setPhoto(sharedSemicircleScene().photo, "Foto");
    const QPointF disc = onSemicircleBoard(72, 34);
    const QPointF board = onSemicircleBoard(50, 55); // dark board between the pieces

    // With the wand off a left click on a piece has no effect, so later hits are due to the button
    // alone.
    pressOnPhoto(d, disc, Qt::LeftButton);
    EXPECT_TRUE(d.digitizeResult().outlines.empty()) << "the wand is off";

    d.findChild<QPushButton*>("botaoVarinha")->click();
    EXPECT_EQ(d.findChild<QPushButton*>("botaoVarinha")->text(),
              "✔ Varinha ligada: clique no molde");
    EXPECT_TRUE(statusLabel(d)->text().contains("<b>Varinha ligada:</b>"));
    // The dark board gives no shape that stands out from its surroundings: no outline is added and
    // the status line says why.
    pressOnPhoto(d, board, Qt::LeftButton);
    EXPECT_TRUE(d.digitizeResult().outlines.empty());
    EXPECT_TRUE(statusLabel(d)->text().contains("Não deu para separar o molde do fundo"));

    pressOnPhoto(d, disc, Qt::LeftButton);
    ASSERT_EQ(d.digitizeResult().outlines.size(), 1u);
    EXPECT_TRUE(acceptButton(d)->isEnabled());
    EXPECT_TRUE(statusLabel(d)->text().startsWith("1 molde(s) e 0 pique(s)."));
    EXPECT_EQ(d.wandAt(onSemicircleBoard(20, 20)), 1); // the notched rectangle
    // The disc is already there, so picking it again must not add a third outline; the count of 2
    // after the menus confirms it.
    EXPECT_EQ(d.wandAt(disc), 0) << "a click inside a piece replaces its outline";

    QStringList menu;
    // An empty text matches no entry. The timer waits through the right click on the bare board,
    // which opens no menu, and answers the one that opens over the disc.
    chooseInNextMenu(QString(), &menu); // Escape on the next menu
    pressOnPhoto(d, board, Qt::RightButton);
    EXPECT_TRUE(menu.isEmpty()) << "no menu beside the pieces";
    pressOnPhoto(d, disc, Qt::RightButton);
    EXPECT_EQ(menu, QStringList{"Tirar este molde"});
    EXPECT_EQ(d.digitizeResult().outlines.size(), 2u) << "the menu was closed";

    // Set up anew, because the helper answered its one menu and deleted its timer.
    chooseInNextMenu("Tirar este molde", &menu);
    pressOnPhoto(d, disc, Qt::RightButton);
    EXPECT_EQ(d.digitizeResult().outlines.size(), 1u);
    // (20, 20) lies in the rectangle picked above, the last piece left, so the result is empty
    // afterwards.
    EXPECT_TRUE(d.removeAt(onSemicircleBoard(20, 20)));
    EXPECT_FALSE(d.removeAt(board));
    EXPECT_FALSE(acceptButton(d)->isEnabled());
    EXPECT_TRUE(statusLabel(d)->text().startsWith("Clique em Achar moldes ou use a varinha."));
}

// Covers photos from a file and from memory, and what remains of the current photo when a file
// cannot be read.
TEST_F(DigitizeDialogTest, PhotoFiles)
{
    const QString folder = digitize::testing::scratchFolder();
    QImage landscape(300, 200, QImage::Format_RGB888);
    landscape.fill(QColor(40, 40, 40));
    // Stored on its side with the tag "turn a quarter clockwise to view".
    const QString turned = digitize::testing::writeFile(folder + "/de_lado.jpg",
                                                        digitize::testing::jpegBytes(landscape, 6));
    // Plain text under a .jpg name: the file is there and can be read, but it does not decode as
    // an image.
    const QString broken = digitize::testing::writeFile(folder + "/quebrada.jpg", "não é foto");

    // With the board off the image is not straightened, so its size shows the rotation alone.
    settings::setValue("digitalizar/quadro", false);
    DigitizeDialog d;
    auto* caption = d.findChild<QLabel*>(); // the first label
    EXPECT_EQ(caption->text(), "Nenhuma foto.");
    ASSERT_TRUE(d.loadPhoto(turned));
    // The 300 × 200 picture turned by a quarter is 200 wide and 300 high.
    EXPECT_EQ(d.digitizeResult().image.size(), QSize(200, 300)) << "shown upright";
    EXPECT_EQ(caption->text(), QDir::toNativeSeparators(turned));
    // Loading does not search for pieces; that takes detect or the wand.
    EXPECT_EQ(d.patternPieces().size(), 0u);

    // A failed load changes the caption only, so the work on the current photo is not lost.
    EXPECT_FALSE(d.loadPhoto(broken));
    EXPECT_TRUE(caption->text().startsWith("Não deu para abrir quebrada.jpg: "));
    EXPECT_EQ(d.digitizeResult().image.size(), QSize(200, 300)) << "the photo before stays";

    // A photo handed over without a file is named by the name it came with.
    d.setPhoto(landscape, "moldes_camisa");
    EXPECT_EQ(caption->text(), "moldes_camisa");
    d.setPhoto(landscape, "");
    EXPECT_EQ(caption->text(), "Molde");
}

// Saves pictures of the dialog in each theme for looking at; the test itself only checks that they
// could be written.
TEST_F(DigitizeDialogTest, Pictures)
{
    QApplication& app = testing_support::guiApp();
    for (const auto& t : digitize::testing::kThemes) {
        // Applied before the dialog is built, so its widgets start out in this theme.
        theme::apply(&app, t.kind);
        DigitizeDialog d;
        d.show();
        // The empty dialog is saved once, in the light theme.
        if (t.kind == theme::Kind::Light) {
            EXPECT_TRUE(d.grab().save(digitize::testing::picturePath("digitalizar_vazio.png")));
        }
        d.setPhoto(sharedSemicircleScene().photo, "moldes_camisa");
        d.detect();
        // Turned on so that the picture also shows the active wand button and its hint.
        d.findChild<QPushButton*>("botaoVarinha")->click();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().save(
            digitize::testing::picturePath(QString("digitalizar_moldes_%1.png").arg(t.name))));
    }
}
