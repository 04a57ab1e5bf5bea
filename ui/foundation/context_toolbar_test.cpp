/*
 * Checks how the toolbar picks a density from its width, what each density changes, and how
 * titles, separators and button names behave. Most layout tests use a bar that is really shown,
 * because the fit depends on size hints and on resize events. setActions queues its fit, so a test
 * must process events before it reads the density. The settings are cleared before each test,
 * since the bar reads and writes the names choice there.
 */
#include "ui/foundation/context_toolbar.h"

#include "core/settings/settings_store.h"
#include "core/units/testing/qt_printers.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/theme.h"
#include "ui/testing/gui_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace {

class ContextToolbarTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A names choice left by an earlier test would change the style the constructor gives the
        // buttons, and with it their widths and the density.
        testing_support::clearSettings();
        // The icon sizes come from the bar's own code, but the spacings checked below come from
        // the style, so the theme must be applied before a bar is made.
        theme::apply(&app, theme::Kind::Light);
    }

    // n actions with icons and names, owned by the test.
    QList<QAction*> makeActions(int n)
    {
        QList<QAction*> list;
        for (int i = 0; i < n; ++i) {
            // The index is cast straight to an icon id, so n must stay within the ids that exist;
            // the largest request here is 30.
            owned.push_back(std::make_unique<QAction>(icons::make(static_cast<icons::Id>(i)),
                                                      QStringLiteral("Comando %1").arg(i)));
            list << owned.back().get();
        }
        return list;
    }

    static QToolButton* buttonOf(ContextToolbar& bar, QAction* a)
    {
        return qobject_cast<QToolButton*>(bar.widgetForAction(a));
    }

    // A shown bar of width with n commands.
    std::unique_ptr<ContextToolbar> shownBar(int n, int width)
    {
        // The bar is a child of host but is owned by the returned pointer, which has to be
        // destroyed first. As a local of the test it is, since host belongs to the fixture.
        auto bar = std::make_unique<ContextToolbar>(&host);
        bar->setActions(QStringLiteral("Encaixe"), makeActions(n));
        bar->resize(width, 48);
        host.show();
        // Runs the fit that setActions queued, now at the requested width.
        QApplication::processEvents();
        return bar;
    }

    static void resizeTo(ContextToolbar& bar, int width)
    {
        bar.resize(width, bar.height());
        QApplication::processEvents();
    }

    QApplication& app = testing_support::guiApp(); // before any widget
    std::vector<std::unique_ptr<QAction>> owned;
    // A plain parent, so the bar can be made narrower than its own minimum (a top-level window
    // would keep it at its layout's minimum).
    QWidget host;
};

TEST_F(ContextToolbarTest, DensityFollowsTheWidth)
{
    const auto owner = shownBar(10, 1600);
    ContextToolbar& bar = *owner;
    EXPECT_EQ(bar.density(), 0);
    EXPECT_EQ(bar.property("densidade").toString(), QStringLiteral("normal"));
    EXPECT_EQ(bar.iconSize(), QSize(24, 24));

    // Narrowing steps through the densities in order and never back.
    std::vector<int> seen;
    // The last width, 60, stays above the 50 pixels under which the bar no longer fits itself.
    for (int w = 1600; w >= 60; w -= 10) {
        resizeTo(bar, w);
        SCOPED_TRACE(w);
        ASSERT_GE(bar.density(), seen.empty() ? 0 : seen.back());
        EXPECT_EQ(bar.titleLabel()->isVisible(), bar.density() < 2);
        // Only changes are recorded, so the expected {0, 1, 2} means that each density was entered
        // once and none was skipped.
        if (seen.empty() || seen.back() != bar.density())
            seen.push_back(bar.density());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(bar.property("densidade").toString(), QStringLiteral("minima"));
    EXPECT_EQ(bar.iconSize(), QSize(18, 18));

    // What does not fit goes behind the overflow button.
    auto* more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    // The bar is now 60 pixels wide, while ten icons of 18 pixels need 180 for themselves, so some
    // must be hidden.
    ASSERT_NE(more, nullptr);
    EXPECT_TRUE(more->isVisible());
    EXPECT_EQ(more->toolTip(), QStringLiteral("Mais ferramentas (não couberam na tela)"));
    EXPECT_FALSE(more->icon().pixmap(QSize(16, 16)).toImage().isNull());

    // A fit tries normal first whatever the current density is, so a wide bar returns from minima
    // to normal in one step.
    resizeTo(bar, 1600);
    EXPECT_EQ(bar.density(), 0);
    EXPECT_TRUE(bar.titleLabel()->isVisible());
}

TEST_F(ContextToolbarTest, EachDensityReachesTheStyleAndTheLayout)
{
    const auto owner = shownBar(3, 800);
    ContextToolbar& bar = *owner;
    struct Case
    {
        int density;
        const char* name;
        int icon;
        int spacing;
    };
    // setDensity does nothing for the density it already holds. Normal therefore comes last, after
    // minima, so that it is a real change too.
    const Case cases[] = {{1, "compacta", 20, 2}, {2, "minima", 18, 1}, {0, "normal", 24, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.setDensity(c.density);
        EXPECT_EQ(bar.property("densidade").toString(), QString::fromLatin1(c.name));
        EXPECT_EQ(bar.iconSize(), QSize(c.icon, c.icon));
        // The layout takes up the new spacing through the StyleChange event that setDensity sends;
        // without it, an old value would remain.
        EXPECT_EQ(bar.layout()->spacing(), c.spacing);
    }
}

// A context with few commands fits the normal density and one with many a denser one; the
// page under the bar stays where it is either way.
TEST_F(ContextToolbarTest, ThePageBelowKeepsItsPlaceInEveryDensity)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new ContextToolbar(&window);
    auto* page = new QWidget(&window);
    layout->addWidget(bar);
    layout->addWidget(page, 1);
    window.resize(800, 400);
    window.show();
    const QList<QAction*> many = makeActions(30);
    const QList<QAction*> few = many.mid(0, 5);
    struct Case
    {
        const char* name;
        QList<QAction*> actions;
        int density;
    };
    // Many, few and many again crosses between minima and normal in both directions in the same
    // window.
    const Case cases[] = {{"muitos", many, 2}, {"poucos", few, 0}, {"muitos de novo", many, 2}};
    int top = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setActions(QStringLiteral("Modelagem"), c.actions);
        // The first pass runs the queued fit. That may change sizes and so ask the window for a
        // new layout, for which the second pass leaves room.
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_EQ(bar->density(), c.density);
        // The first case sets the reference, as the height depends on style and font. With no
        // margins or spacing in the window, the page's y is also the bar's height.
        if (top < 0)
            top = page->y();
        EXPECT_EQ(page->y(), top);
        EXPECT_EQ(bar->height(), top);
    }
}

TEST_F(ContextToolbarTest, NarrowerThan50PixelsKeepsItsDensity)
{
    const auto owner = shownBar(10, 800);
    ContextToolbar& bar = *owner;
    bar.setDensity(1);
    // The resize does call fitDensity, which returns at once below 50 pixels. A fit at this width
    // would have given 2 for ten commands.
    resizeTo(bar, 40);
    EXPECT_EQ(bar.density(), 1);
}

TEST_F(ContextToolbarTest, SeparatorsAndTitleAcrossCalls)
{
    // The bar is neither shown nor given events: setActions changes its content at once and defers
    // only the fit.
    ContextToolbar bar;
    QList<QAction*> acts = makeActions(3);
    bar.setActions(QStringLiteral("Encaixe"), {acts[0], nullptr, acts[1]});
    QList<QAction*> content = bar.actions();
    // Four entries: the title's own action, two commands and the separator made for the null.
    ASSERT_EQ(content.size(), 4);
    EXPECT_EQ(bar.widgetForAction(content[0]), bar.titleLabel());
    EXPECT_EQ(content[1], acts[0]);
    EXPECT_TRUE(content[2]->isSeparator());
    EXPECT_EQ(content[3], acts[1]);
    EXPECT_EQ(bar.titleLabel()->text(), QStringLiteral("Encaixe"));
    QPointer<QAction> oldSeparator = content[2];

    bar.setActions(QStringLiteral("Modelagem"), {acts[2]});
    content = bar.actions();
    ASSERT_EQ(content.size(), 2);
    EXPECT_EQ(bar.widgetForAction(content[0]), bar.titleLabel());
    EXPECT_EQ(content[1], acts[2]);
    // The bar deletes the separators it made, while commands are only removed from it and stay
    // with their owner.
    EXPECT_TRUE(oldSeparator.isNull());
    EXPECT_EQ(bar.titleLabel()->text(), QStringLiteral("Modelagem"));
}

TEST_F(ContextToolbarTest, NamesOnAndOff)
{
    // Declared outside the block so that it outlives the first bar and its button.
    QAction textOnly(QStringLiteral("Sem ícone"));
    {
        // The block ends the first bar, so the second can learn the choice only from the settings.
        ContextToolbar bar;
        QList<QAction*> acts = makeActions(1);
        bar.setActions(QStringLiteral("Encaixe"), {acts[0], &textOnly});
        EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(buttonOf(bar, acts[0])->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(buttonOf(bar, &textOnly)->toolButtonStyle(), Qt::ToolButtonTextOnly);

        bar.setShowNames(true);
        EXPECT_EQ(buttonOf(bar, acts[0])->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(buttonOf(bar, &textOnly)->toolButtonStyle(), Qt::ToolButtonTextOnly);
        EXPECT_TRUE(settings::value(QStringLiteral("ui/toolbarNames")).toBool());
    }
    ContextToolbar next; // the next start restores the choice
    EXPECT_EQ(next.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

TEST_F(ContextToolbarTest, ContextMenuSwitchesNames)
{
    ContextToolbar bar;
    bar.setActions(QStringLiteral("Encaixe"), makeActions(2));
    bar.show();
    QString entry;
    // The menu's exec blocks inside sendEvent below, so this must be queued beforehand; it then
    // runs in the menu's own event loop and closes it.
    QTimer::singleShot(0, [&entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* names = menu->actions().value(0);
        ASSERT_NE(names, nullptr);
        entry = names->text();
        EXPECT_FALSE(names->isChecked());
        // Return acts on the menu's active entry. It toggles the check mark and makes exec return
        // that action, whose new state goes to setShowNames.
        menu->setActiveAction(names);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), bar.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&bar, &event);
    // The text is set only inside the lambda, so this also proves that the menu opened and the
    // lambda ran.
    EXPECT_EQ(entry, QStringLiteral("Mostrar nomes nos botões"));
    EXPECT_EQ(bar.toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_TRUE(settings::value(QStringLiteral("ui/toolbarNames")).toBool());
}

} // namespace
