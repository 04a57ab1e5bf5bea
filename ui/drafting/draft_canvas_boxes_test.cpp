/*
 * Drives the boxes that float over the drafting canvas with synthetic mouse and key events and
 * changes to their controls, then checks what reaches the tools, the canvas and the settings
 * store. Controls are found by object name, so the tests depend on those names and on each
 * control's place in its row. Some tests go the other way, setting options on a tool and reading
 * them back from the rows. Persistence is checked by building a second canvas, which starts from
 * the stored settings. The last test saves pictures and compares them with nothing.
 */
#include "ui/drafting/testing/canvas_fixture.h"
#include "ui/drafting/testing/piece_scenes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/settings/settings_store.h"
#include "ui/drafting/testing/theme_pictures.h"
#include "ui/drafting/tools/dart_tool.h"
#include "ui/drafting/tools/fan_tool.h"
#include "ui/drafting/tools/hem_tool.h"
#include "ui/drafting/tools/seam_allowance_tool.h"
#include "ui/drafting/tools/text_notch_tool.h"

namespace {

using testing_support::CanvasTest;
using Tool = DraftCanvas::Tool;

// Helpers shared by the box tests. Points are given in canvas coordinates, and events are
// delivered straight to the target widget, so they arrive whatever lies under the point or holds
// the focus.
class Boxes : public CanvasTest
{
  protected:
    template <typename T> T* child(const char* name) const
    {
        // EXPECT and not ASSERT, because a function that returns a value cannot use the fatal
        // form. An unknown name or a wrong type T is therefore reported here, and the caller gets
        // null.
        T* w = canvas->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(w) << name;
        return w;
    }
    // Whether the row of the named control of the piece box shows.
    bool rowShown(const char* control) const
    {
        // The row is the control's direct parent, so a control nested one level deeper would test
        // the wrong widget. isVisibleTo asks about hiding below the canvas only, which works
        // without the canvas being on screen, and a hidden box makes its rows count as hidden too.
        return child<QWidget>(control)->parentWidget()->isVisibleTo(canvas.get());
    }
    // A mouse event on a widget at a point of the canvas, in global coordinates.
    void mouseOn(QWidget* w, QEvent::Type type, QPoint canvasPoint)
    {
        // Going through global coordinates lets one canvas point serve for a widget that moves
        // during the drag: its local position is worked out afresh for each event.
        const QPoint global = canvas->mapToGlobal(canvasPoint);
        // Qt reports the buttons still down after the event, so a release of the only button
        // carries none, while a press or a move carries the left one.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
        QMouseEvent e(type, QPointF(w->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                      held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    // Drags the box by its header from a point inside it by `by` pixels.
    void dragHeader(QFrame* box, QPoint by)
    {
        // Takes the first label found in the box, which has to be the header for the drag to work.
        auto* header = box->findChild<QLabel*>();
        // The start is fixed before the press. The box moves under the pointer afterwards, so
        // reading its position again between the moves would add the distance twice.
        const QPoint from = box->pos() + QPoint(20, 10);
        mouseOn(header, QEvent::MouseButtonPress, from);
        // Two moves, half way and then the whole way, check that the box follows the pointer from
        // the start point and does not add up each event's full offset.
        mouseOn(header, QEvent::MouseMove, from + by / 2);
        mouseOn(header, QEvent::MouseMove, from + by);
        mouseOn(header, QEvent::MouseButtonRelease, from + by);
    }
    void keyOn(QWidget* w, int k)
    {
        // Only the press is sent, with no text and no release. sendEvent returns after the handler
        // has run, so callers can check the result at once.
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Boxes, PlacedTopRightThenWhereTheUserLeftThemAsAFraction)
{
    canvas->setTool(Tool::Notch);
    QFrame* box = canvas->pieceBox();
    ASSERT_TRUE(box->isVisibleTo(canvas.get()));
    // The first place leaves 10 pixels to the right edge of a canvas 1000 wide and starts 30 below
    // the top.
    EXPECT_EQ(box->pos(), QPoint(1000 - box->width() - 10, 30));
    // Far more than the canvas size, so the box must stop at the limits: x 0 and y 20 here, then
    // the right and bottom edges of the 1000 by 700 canvas in the next drag.
    dragHeader(box, QPoint(-2000, -2000));
    EXPECT_EQ(box->pos(), QPoint(0, 20));
    dragHeader(box, QPoint(3000, 3000));
    EXPECT_EQ(box->pos(), QPoint(1000 - box->width(), 700 - box->height()));
    // The offset is the target minus the current position, so the box lands exactly on (500, 200)
    // wherever the last drag left it.
    dragHeader(box, QPoint(500, 200) - box->pos());
    EXPECT_EQ(box->pos(), QPoint(500, 200));
    // The place is stored as a fraction of the canvas: 500 / 1000 = 0.5. At a width of 1200 the
    // same fraction gives x = 600.
    const QPointF stored = settings::value(QStringLiteral("modelagem/caixaMolde")).toPointF();
    EXPECT_DOUBLE_EQ(stored.x(), 0.5);
    canvas->resize(1200, 700);
    // Lets queued layout and resize work finish before the position is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(box->pos().x(), 600);
    canvas->setTool(Tool::Select);
    EXPECT_FALSE(box->isVisibleTo(canvas.get()));
    canvas->setTool(Tool::Hem); // back where it was left
    EXPECT_EQ(box->pos().x(), 600);
}

TEST_F(Boxes, CoordinateFieldsLockWhenTypedAndTheirKeys)
{
    canvas->setTool(Tool::PointByCoord);
    canvas->clickAt({10, 10}); // the reference
    ASSERT_TRUE(canvas->coordBox()->isVisibleTo(canvas.get()));
    auto* dx = canvas->coordBox()->findChildren<QDoubleSpinBox*>().at(0);
    auto* edit = dx->findChild<QLineEdit*>();
    // setText does not emit textEdited, the signal that stands for typing, so it is emitted by
    // hand. The lock and the cursor must follow from it: the reference at x 10 plus 25 gives 35.
    edit->setText(QStringLiteral("25"));
    emit edit->textEdited(edit->text());
    EXPECT_TRUE(canvas->coordLocks().lockDx);
    EXPECT_DOUBLE_EQ(canvas->coordLocks().dx, 25);
    EXPECT_DOUBLE_EQ(canvas->cursorPos().x, 35) << "the cursor obeys at once";
    canvas->setCoordValues(5, NAN, NAN, NAN); // written by the program: locks by itself
    EXPECT_EQ(dx->value(), 5);
    // This time no textEdited follows, so the 40 is still uncommitted text when Return arrives. If
    // the key placed the point first, it would use the earlier 5 and give x 15 instead of 10 + 40
    // = 50.
    edit->setText(QStringLiteral("40"));
    keyOn(dx, Qt::Key_Return); // commits the text, then places the point
    // One point only: the click that set the reference added none to the draft.
    EXPECT_EQ(draft().points.size(), 1u);
    EXPECT_EQ(draft().points[0].pos, (core::Vec2{50, 10}));
    // Tab goes on to the next value, not to its lock.
    QApplication::setActiveWindow(canvas.get());
    // The focus checks need an active window, since QApplication::focusWidget reports the focus of
    // that window.
    dx->setFocus();
    keyOn(dx, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(),
              canvas->coordBox()->findChildren<QDoubleSpinBox*>().at(1));
    // Two values are given, so that Escape has more than the focused field's lock to release.
    canvas->setCoordValues(1, 2, NAN, NAN);
    keyOn(dx, Qt::Key_Escape);
    EXPECT_FALSE(canvas->anyLockOn());
    EXPECT_EQ(dx->value(), 0);
}

TEST_F(Boxes, FanAndDartFieldsKeepTheirValuesAndWhatIsGiven)
{
    canvas->setTool(Tool::Fan);
    auto* angle = child<QDoubleSpinBox>("lequeAngulo");
    auto* opening = child<QDoubleSpinBox>("lequeAbertura");
    // The field changed last decides how the fan is given: the opening switches it to measuring,
    // and the angle below switches it back.
    opening->setValue(80);
    EXPECT_TRUE(canvas->tool<drafting::FanTool>()->options().byMeasure);
    EXPECT_TRUE(settings::value(QStringLiteral("modelagem/lequePorMedida")).toBool());
    EXPECT_EQ(settings::value(QStringLiteral("modelagem/lequeAbertura")).toDouble(), 80);
    angle->setValue(12.5);
    EXPECT_FALSE(canvas->tool<drafting::FanTool>()->options().byMeasure);
    EXPECT_EQ(canvas->tool<drafting::FanTool>()->options().fanAngle, 12.5);
    child<QDoubleSpinBox>("penceComprimento")->setValue(150);
    // That the length was typed belongs to this canvas alone. The second canvas below gets the 150
    // from the settings but starts with the flag off.
    EXPECT_TRUE(canvas->tool<drafting::DartTool>()->options().lengthTyped);
    // A new canvas starts from the stored values.
    DraftCanvas other;
    EXPECT_EQ(other.tool<drafting::FanTool>()->options().fanAngle, 12.5);
    EXPECT_EQ(other.tool<drafting::DartTool>()->options().dartLength, 150);
    EXPECT_FALSE(other.tool<drafting::DartTool>()->options().lengthTyped);
}

TEST_F(Boxes, EscInAFanFieldEndsTheStepAndGivesTheCanvasTheKeys)
{
    canvas->setDraft(testing_support::garment());
    canvas->setTool(Tool::Fan);
    // This click on the garment has to start a step. Without the check that follows, the test
    // would pass with nothing for Escape to end.
    canvas->clickAt({130, 420});
    ASSERT_NE(canvas->step(), 0);
    auto* angle = child<QDoubleSpinBox>("lequeAngulo");
    QApplication::setActiveWindow(canvas.get());
    angle->setFocus();
    // Sent to the field, not to the canvas, so the field itself has to pass the key on and give up
    // the focus.
    keyOn(angle, Qt::Key_Escape);
    EXPECT_EQ(canvas->step(), 0);
    EXPECT_EQ(QApplication::focusWidget(), canvas.get());
}

TEST_F(Boxes, TheGradingGripStretchesAndForgets)
{
    canvas->setSizes({"P", "M", "G"}, "M");
    canvas->setTool(Tool::Grade);
    // Asks for less than the least size, so 200 by 120 must come out at the least, in the kept
    // size and in the width of the box itself.
    canvas->resizeGradingBox(QSize(50, 50));
    EXPECT_GE(canvas->gradingBoxSize().width(), 200);
    EXPECT_GE(canvas->gradingBoxSize().height(), 120);
    EXPECT_GE(canvas->gradingBox()->width(), 200);
    auto* grip = child<QLabel>("gradeEsticar");
    // Mapped once before the press, because the grip moves with the box as it stretches.
    const QPoint at = grip->mapTo(canvas.get(), QPoint(2, 2));
    const QSize before = canvas->gradingBox()->size();
    mouseOn(grip, QEvent::MouseButtonPress, at);
    mouseOn(grip, QEvent::MouseMove, at + QPoint(-30, 60));
    mouseOn(grip, QEvent::MouseButtonRelease, at + QPoint(-30, 60));
    // The pointer went down by 60, so the height grows by 60: from 150, for instance, it would
    // become 210. The least height of 120 still holds.
    EXPECT_EQ(canvas->gradingBoxSize().height(), std::max(120, before.height() + 60));
    EXPECT_TRUE(settings::value(QStringLiteral("modelagem/caixaGradacaoTam")).toSize().isValid());
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2),
                      QPointF(grip->mapToGlobal(QPoint(2, 2))), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grip, &twice);
    // A double click drops the chosen size. The invalid QSize means that none is set, and the
    // settings key must be gone too, or the next canvas would bring the old size back.
    EXPECT_FALSE(canvas->gradingBoxSize().isValid());
    EXPECT_FALSE(settings::value(QStringLiteral("modelagem/caixaGradacaoTam")).isValid());
}

TEST_F(Boxes, EachToolShowsItsOwnRows)
{
    struct Case
    {
        const char* what;
        std::function<void(DraftCanvas&)> set;
        // Names of controls whose rows must show or be hidden after `set`. The lists are samples,
        // not the full set of rows of the tool.
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {"allowance",
         [](DraftCanvas& c) { c.setTool(Tool::SeamAllowance); },
         {"fMargem", "fDobra", "fConverter"},
         {"fBarra", "fPiqueForma", "lequeAngulo"}},
        {"allowance as fold",
         [](DraftCanvas& c) {
             c.setTool(Tool::SeamAllowance);
             c.tool<drafting::SeamAllowanceTool>()->setFold(true);
         },
         {"fDobra"},
         {"fMargem"}},
        {"hem of one fold",
         [](DraftCanvas& c) {
             c.setTool(Tool::Hem);
             // With one fold there is no turn, so that row goes although a turn of 10 is given.
             c.tool<drafting::HemTool>()->setHem(30, 1, 10, true);
         },
         {"fBarraDobras", "fBarra", "fBarraPiques"},
         {"fBarraVirada"}},
        {"notch X",
         [](DraftCanvas& c) {
             // The doubled flag is on here as well, yet kind 3 hides the rows for doubling and
             // distance: the shape decides before the flag does.
             c.setNotchStyle(3, 6, 5, true, 5);
             c.setTool(Tool::Notch);
         },
         {"fPiqueForma", "fPiqueLargura", "fPiqueDentro", "fApagarPiques"},
         {"fPiqueProf", "fPiqueDuplo", "fPiqueDist"}},
        {"notch I doubled",
         [](DraftCanvas& c) {
             c.setNotchStyle(2, 2, 5, true, 5);
             c.setTool(Tool::Notch);
         },
         {"fPiqueProf", "fPiqueDuplo", "fPiqueDist"},
         {"fPiqueDentro"}},
        {"text notch",
         [](DraftCanvas& c) { c.setTool(Tool::TextNotch); },
         {"fTexto", "fTextoAltura", "fTextoDentro", "fApagarPiques"},
         {"fMargem"}},
        {"fan",
         [](DraftCanvas& c) { c.setTool(Tool::Fan); },
         {"lequeAngulo", "lequeAbertura"},
         {"penceAbertura", "caixaInfo"}},
        {"compare",
         [](DraftCanvas& c) { c.setTool(Tool::CompareMeasures); },
         {"caixaInfo", "vincularCostura"},
         {"lequeAngulo", "fMargem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Select hides the piece box, so each case has to bring up its own rows and cannot pass on
        // those left by the case before.
        canvas->setTool(Tool::Select);
        c.set(*canvas);
        // These two names are checked as widgets themselves and not through a parent row.
        // std::string makes the comparison one of text, where two char pointers would compare
        // addresses.
        for (const char* name : c.shown)
            EXPECT_TRUE(name == std::string("caixaInfo") || name == std::string("vincularCostura")
                            ? child<QWidget>(name)->isVisibleTo(canvas.get())
                            : rowShown(name))
                << name;
        for (const char* name : c.hidden)
            EXPECT_FALSE(name == std::string("caixaInfo")
                             ? child<QWidget>(name)->isVisibleTo(canvas.get())
                             : rowShown(name))
                << name;
    }
    EXPECT_FALSE(child<QPushButton>("vincularCostura")->isEnabled()) << "both groups empty";
    canvas->setTool(Tool::Line);
    EXPECT_FALSE(canvas->pieceBox()->isVisibleTo(canvas.get()));
}

TEST_F(Boxes, NotchShapesTakeTheirSizes)
{
    canvas->setTool(Tool::Notch);
    auto* shape = child<QComboBox>("fPiqueForma");
    auto* width = child<QDoubleSpinBox>("fPiqueLargura");
    struct Step
    {
        int index;
        double widthBefore, widthAfter;
        int kind;
    };
    // Index is the place in the list and kind is the canvas's own number, and they differ: index 0
    // is kind 2 and index 2 is kind 0. The first step picks index 3 with a width of 2 and must end
    // with 6, while the last begins and ends with 4.
    const Step steps[] = {{3, 2, 6, 3}, {4, 6, 12, 4}, {0, 12, 2, 2}, {2, 4, 4, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        width->setValue(s.widthBefore);
        shape->setCurrentIndex(s.index);
        EXPECT_EQ(width->value(), s.widthAfter);
        EXPECT_EQ(canvas->notchStyle().type, s.kind);
        // The settings keep the list index, not the kind, so the third step stores 0 although the
        // style's type is 2.
        EXPECT_EQ(settings::value(QStringLiteral("modelagem/piqueTipo")).toInt(), s.index);
    }
    // A style set from outside shows at the next refresh and writes nothing.
    settings::setValue(QStringLiteral("modelagem/piqueTipo"), 9);
    canvas->setNotchStyle(3, 6, 5, false, 5);
    canvas->setTool(Tool::Select);
    canvas->setTool(Tool::Notch);
    EXPECT_EQ(shape->currentText(), QString::fromUtf8("X — marca dentro"));
    EXPECT_EQ(settings::value(QStringLiteral("modelagem/piqueTipo")).toInt(), 9);
    // The draft has no marks, so the button must answer with the message for a count of zero.
    child<QPushButton>("fApagarPiques")->click();
    EXPECT_EQ(messages.last(), QString::fromUtf8("Nenhum pique para apagar."));
}

TEST_F(Boxes, FinishingValuesAreSavedAndReadBack)
{
    canvas->setTool(Tool::Hem);
    child<QDoubleSpinBox>("fBarra")->setValue(45);
    // The list starts at one fold, so index 0 is read back as 1.
    child<QComboBox>("fBarraDobras")->setCurrentIndex(0);
    canvas->setTool(Tool::TextNotch);
    child<QLineEdit>("fTexto")->setText(QStringLiteral("costas"));
    child<QCheckBox>("fDobra")->setChecked(true); // not kept
    DraftCanvas other;
    EXPECT_EQ(other.tool<drafting::HemTool>()->options().hemWidth, 45);
    EXPECT_EQ(other.tool<drafting::HemTool>()->options().hemFolds, 1);
    EXPECT_EQ(other.tool<drafting::TextNotchTool>()->options().text, QStringLiteral("costas"));
    EXPECT_FALSE(other.tool<drafting::SeamAllowanceTool>()->options().fold);
}

TEST_F(Boxes, RowsShowTheOptionsSetOnTheTools)
{
    // In millimetres the number given to a tool and the one its field shows can be compared
    // directly, 15 with 15.
    units::setCurrent(units::Unit::Mm);
    struct Case
    {
        const char* what;
        Tool tool;
        std::function<void(DraftCanvas&)> set;
        const char* field;
        double value;
    };
    const Case cases[] = {
        {"allowance", Tool::SeamAllowance,
         [](DraftCanvas& c) { c.tool<drafting::SeamAllowanceTool>()->setAllowance(15); }, "fMargem",
         15},
        {"hem width", Tool::Hem,
         [](DraftCanvas& c) { c.tool<drafting::HemTool>()->setHem(45, 2, 12, false); }, "fBarra",
         45},
        {"hem turn", Tool::Hem,
         [](DraftCanvas& c) { c.tool<drafting::HemTool>()->setHem(45, 2, 12, false); },
         "fBarraVirada", 12},
        {"fan angle", Tool::Fan, [](DraftCanvas& c) { c.tool<drafting::FanTool>()->setAngle(20); },
         "lequeAngulo", 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set while the tool is up and while another one is: the row shows it either way.
        for (bool current : {true, false}) {
            canvas->setTool(current ? c.tool : Tool::Select);
            c.set(*canvas);
            canvas->setTool(c.tool);
            EXPECT_EQ(child<QDoubleSpinBox>(c.field)->value(), c.value);
            // It also leaves the field at 1 for the second pass, which could otherwise succeed on
            // a stale value without the row being refreshed.
            child<QDoubleSpinBox>(c.field)->setValue(1); // the user's value goes back to the tool
        }
    }
    canvas->setTool(Tool::Hem);
    // The tool is already up and setTool is not called again, so the rows have to follow the
    // change of options at once.
    canvas->tool<drafting::HemTool>()->setHem(30, 1, 10, false);
    EXPECT_EQ(child<QComboBox>("fBarraDobras")->currentIndex(), 0);
    EXPECT_FALSE(child<QCheckBox>("fBarraPiques")->isChecked());
    canvas->setTool(Tool::TextNotch);
    canvas->tool<drafting::TextNotchTool>()->setText(QStringLiteral("frente"));
    EXPECT_EQ(child<QLineEdit>("fTexto")->text(), QStringLiteral("frente"));
    // The opposite direction on the same field: the edit must replace the text that was set on the
    // tool.
    child<QLineEdit>("fTexto")->setText(QStringLiteral("costas"));
    EXPECT_EQ(canvas->tool<drafting::TextNotchTool>()->options().text, QStringLiteral("costas"));
}

} // namespace

namespace {

TEST_F(Boxes, PicturesOfTheBoxesInTheThreeThemes)
{
    units::setCurrent(units::Unit::Cm);
    canvas->setDraft(testing_support::garment());
    const struct
    {
        const char* name;
        std::function<void(DraftCanvas&)> set;
    } views[] = {
        {"notch", [](DraftCanvas& c) { c.setTool(Tool::Notch); }},
        {"hem", [](DraftCanvas& c) { c.setTool(Tool::Hem); }},
        {"fan",
         [](DraftCanvas& c) {
             c.setTool(Tool::Fan);
             // Starts the fan's step, so the picture shows the box in the middle of the work.
             c.clickAt({130, 420});
         }},
        {"coord",
         [](DraftCanvas& c) {
             c.setTool(Tool::Line);
             c.clickAt({700, 100});
             // The pointer rests 60 across and 80 along y from the click, a distance of 100, which
             // gives the coordinate box round values to show.
             c.hoverAt({760, 180});
         }},
    };
    for (const auto& t : testing_support::kPictureThemes) {
        testing_support::applyPictureTheme(t.kind);
        for (const auto& v : views) {
            // Leaves the previous view's tool first, so that each picture starts from the same
            // one.
            canvas->setTool(Tool::Select);
            v.set(*canvas);
            // Fails only when the file cannot be written. How the boxes look is left to whoever
            // opens the pictures.
            EXPECT_TRUE(picture().save(testing_support::themedPicturePath(
                QStringLiteral("box_%1").arg(QLatin1String(v.name)), t)));
        }
    }
    // The theme belongs to the whole application, so it is put back for the tests that run later
    // in the process.
    theme::apply(qApp, theme::Kind::Light);
}

} // namespace
