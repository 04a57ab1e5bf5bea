// The wheel over a spin box or a combo box that the user has not clicked into scrolls the panel
// that holds it and changes nothing; once the box has the focus, the wheel changes its value.
#include "ui/foundation/wheel_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include "ui/foundation/theme.h"
#include "ui/testing/gui_app.h"

namespace {

// One notch of the wheel, turned towards the user (down the page), as the window system
// delivers it: to the widget under the pointer, which passes it up to its parents.
void wheelDownOver(QWidget* w)
{
    QWidget* window = w->window();
    const QPoint inWindow = w->mapTo(window, w->rect().center());
    QWidget* under = window->childAt(inWindow);
    ASSERT_NE(under, nullptr);
    const QPoint local = under->mapFrom(window, inWindow);
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As the window's own delivery does it: sendEvent would make the event a synthetic one,
    // which Qt neither passes up nor lets give the focus.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(under, &wheel);
}

// A side panel: a short scroll area over a tall column with a spin box and a combo box in the
// middle and a field that has the focus first.
struct Panel
{
    Panel()
    {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addSpacing(150);
        layout->addWidget(other);
        layout->addWidget(spin);
        layout->addWidget(combo);
        layout->addSpacing(600);
        spin->setRange(0, 100);
        spin->setValue(30);
        combo->addItems({QStringLiteral("Não é barra"), QStringLiteral("Barra com 1 dobra"),
                         QStringLiteral("Barra com 2 dobras")});
        area.setWidget(column);
        area.setWidgetResizable(true);
        area.resize(240, 300);
        area.show();
        QApplication::setActiveWindow(&area);
        other->setFocus();
        QCoreApplication::processEvents();
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
    QSpinBox* other = new QSpinBox;
    QSpinBox* spin = new QSpinBox;
    QComboBox* combo = new QComboBox;
};

class WheelGuardTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::guiApp();
        theme::apply(qApp, theme::Kind::Light);
    }
};

TEST_F(WheelGuardTest, OverABoxWithoutFocusTheWheelScrollsThePanel)
{
    const struct
    {
        const char* what;
        bool combo;
    } cases[] = {{"spin box", false}, {"combo box", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Panel panel;
        QWidget* box = c.combo ? static_cast<QWidget*>(panel.combo) : panel.spin;
        const int before = panel.scrolled();
        wheelDownOver(box);
        EXPECT_GT(panel.scrolled(), before);
        EXPECT_EQ(panel.spin->value(), 30);
        EXPECT_EQ(panel.combo->currentIndex(), 0);
        EXPECT_FALSE(box->hasFocus()) << "the wheel gave it the focus";
        EXPECT_TRUE(panel.other->hasFocus());
    }
}

TEST_F(WheelGuardTest, ABoxWithTheFocusTakesTheWheel)
{
    Panel spinPanel;
    spinPanel.spin->setFocus();
    wheelDownOver(spinPanel.spin);
    EXPECT_EQ(spinPanel.spin->value(), 29);
    EXPECT_EQ(spinPanel.scrolled(), 0);

    Panel comboPanel;
    comboPanel.combo->setFocus();
    wheelDownOver(comboPanel.combo);
    EXPECT_EQ(comboPanel.combo->currentIndex(), 1);
    EXPECT_EQ(comboPanel.scrolled(), 0);
}

// In a dialog without a scroll area the wheel over a box ends there: the box keeps its value
// and the dialog behind it does nothing with the wheel either.
TEST_F(WheelGuardTest, OutsideAScrollAreaTheWheelChangesNothing)
{
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* first = new QSpinBox;
    auto* spin = new QSpinBox;
    spin->setValue(5);
    layout->addWidget(first);
    layout->addWidget(spin);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    first->setFocus();
    QCoreApplication::processEvents();
    wheelDownOver(spin);
    EXPECT_EQ(spin->value(), 5);
    EXPECT_TRUE(first->hasFocus());
}

} // namespace
