/*
 * Builds the row of buttons along the top of the window and keeps their texts, tooltips and check
 * marks in step with the program's state. The constructor fills one horizontal layout from left to
 * right, so the order of the build calls is the order on screen. Mode clicks leave as modeClicked,
 * and the mark is set from outside through checkMode. The unit and theme buttons share choiceMenu
 * and showChoice: picking an entry only sets the unit or theme, and the notifier's signal then
 * refreshes the button.
 */
#include "app/shell/top_bar.h"

#include "app/shell/action_table.h"
#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "ui/foundation/command_palette.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

const QString kArrow = QStringLiteral("  ▾");

// The pen is set inside the painter function, not beforehand, so the palette is read each time the
// function runs. The drawing function is captured by copy and does not depend on the argument's
// lifetime.
QIcon drawn(std::function<void(QPainter&)> draw)
{
    return icons::fromPainter(
        [draw](QPainter& p) {
            TopBar::setTopIconPen(p);
            draw(p);
        },
        24);
}

QIcon rulerIcon()
{
    return drawn([](QPainter& p) {
        p.drawRoundedRect(QRectF(2.5, 8, 19, 8), 1.5, 1.5);
        // Five ticks at x = 6, 9.2, 12.4, 15.6 and 18.8, hanging from the ruler's top edge at y =
        // 8. Even ones reach 12.5 and odd ones 11, so long and short alternate and both ends are
        // long.
        for (int i = 0; i < 5; ++i) {
            const double x = 6 + 3.2 * i;
            p.drawLine(QPointF(x, 8), QPointF(x, i % 2 ? 11 : 12.5));
        }
    });
}

QIcon contrastIcon()
{
    return drawn([](QPainter& p) {
        const QRectF box(4, 4, 16, 16);
        p.drawEllipse(box);
        QPainterPath half;
        half.moveTo(12, 4);
        // Qt counts angles counterclockwise from three o'clock: 90 is the top of the circle, the
        // point moveTo chose, and a sweep of 180 runs down the left side to (12, 20). Closing the
        // path adds the vertical diameter, so the left half is filled.
        half.arcTo(box, 90, 180);
        half.closeSubpath();
        p.fillPath(half, theme::palette()[theme::IconInk]);
    });
}

QIcon questionIcon()
{
    return drawn([](QPainter& p) {
        p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
        QPainterPath hook;
        hook.moveTo(9.2, 9.6);
        // The first curve arches from the left end over to (14.8, 9.6); the second brings the
        // stroke back to the middle, x = 12, above the dot.
        hook.cubicTo(9.2, 6.6, 14.8, 6.6, 14.8, 9.6);
        hook.cubicTo(14.8, 11.8, 12, 11.8, 12, 14.2);
        p.drawPath(hook);
        // The brush is set only after the hook is drawn, because drawPath would fill the open
        // curve with it. Only the dot is meant to be solid.
        p.setBrush(theme::palette()[theme::IconInk]);
        p.drawEllipse(QPointF(12, 17), 0.9, 0.9);
    });
}

QIcon magnifierIcon()
{
    return drawn([](QPainter& p) {
        p.drawEllipse(QRectF(4, 4, 11, 11));
        // The lens has its centre at 9.5 and a radius of 5.5, so its rim at 45 degrees lies near
        // 13.4 on both axes; the handle starts there.
        p.drawLine(QPointF(13.5, 13.5), QPointF(19.5, 19.5));
    });
}

} // namespace

void TopBar::setTopIconPen(QPainter& p)
{
    QPen pen(theme::palette()[theme::IconInk], 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

TopBar::TopBar(ActionTable* actions, QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("TopBar"));
    // Without this attribute a QWidget subclass does not paint the background a style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground, true);
    // Has to exist before the first build call, since the build methods add their widgets through
    // layout().
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 10, 0);
    row->setSpacing(0);
    buildModeButtons(actions);
    // Takes up the spare width, which keeps the mode buttons at the left and the rest at the right
    // edge.
    row->addStretch(1);
    buildUnitButton();
    buildThemeButton();
    addTopSeparator();
    buildHelpButton(actions);
    addTopSeparator();
    buildPaletteButton(actions);
}

// The cast holds because the constructor installs a QHBoxLayout. Inserting at the help button's
// own index moves that button and what follows one place right, and the layout makes the bar the
// new button's parent.
void TopBar::setCloudButton(QToolButton* button)
{
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->indexOf(helpButton_), button);
}

// Appends the button at the current end of the row. For the unit and theme buttons the tooltip has
// to be final here, because choiceMenu copies it to its entries.
QToolButton* TopBar::makeTopButton(const QIcon& icon, const QString& tooltip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("TopButton"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(icon);
    b->setIconSize(QSize(16, 16));
    b->setToolTip(tooltip);
    b->setCursor(Qt::PointingHandCursor);
    layout()->addWidget(b);
    return b;
}

void TopBar::addTopSeparator()
{
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("TopSep"));
    line->setFrameShape(QFrame::VLine);
    layout()->addWidget(line);
}

void TopBar::buildModeButtons(ActionTable* actions)
{
    modeButtons_ = new QButtonGroup(parent());
    modeButtons_->setExclusive(true);
    for (int i = 0; i < Mode::Count; ++i) {
        // The tooltip is kept for each mode, with or without a button, so that setPageAvailable
        // can put it back after showing the missing-page text.
        modeTips_[i] = actions->modeActions()[i]->toolTip();
        if (i == Mode::Gradacao)
            continue;
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("ModeButton"));
        b->setText(ActionTable::modeNames()[static_cast<size_t>(i)]);
        b->setToolTip(modeTips_[i]);
        b->setCheckable(true);
        // The button's id is its mode number; idClicked reports it, and checkMode and
        // setPageAvailable look buttons up by it.
        modeButtons_->addButton(b, i);
        layout()->addWidget(b);
    }
    // idClicked comes from clicks and not from setChecked, so checkMode can follow a mode change
    // without sending modeClicked again.
    connect(modeButtons_, &QButtonGroup::idClicked, this, &TopBar::modeClicked);
}

void TopBar::checkMode(int m)
{
    // The group is exclusive, so checking one button unchecks the previous one. A mode without a
    // button finds null here and leaves the earlier mark as it was.
    if (QAbstractButton* b = modeButtons_->button(m == Mode::Gradacao ? Mode::Modelagem : m))
        b->setChecked(true);
}

void TopBar::setPageAvailable(int mode, bool available)
{
    QAbstractButton* b = modeButtons_->button(mode);
    // Returns before modeTips_ is indexed, so a number that belongs to no button never reaches the
    // array.
    if (!b)
        return;
    b->setEnabled(available);
    b->setToolTip(available ? modeTips_[mode]
                            : tr("%1: esta página ainda não faz parte desta versão do programa.")
                                  .arg(ActionTable::modeNames()[static_cast<size_t>(mode)]));
}

namespace {

// An instant pop-up menu on the button with one checkable entry per (text, value), mutually
// exclusive; choosing one calls `choose` with its value. The command palette finds each entry
// as "<what>: <text>", with the button's tooltip.
QMenu* choiceMenu(QToolButton* button, const QString& what,
                  const std::vector<std::pair<QString, int>>& entries,
                  const std::function<void(int)>& choose)
{
    // The button owns the menu, and the menu owns the group and the entries, so they all go with
    // the button.
    auto* menu = new QMenu(button);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (const auto& [text, value] : entries) {
        QAction* a = menu->addAction(text);
        a->setProperty(CommandPalette::kPaletteName, QStringLiteral("%1: %2").arg(what, text));
        a->setToolTip(button->toolTip());
        a->setCheckable(true);
        // showChoice compares this value to find the entry to check.
        a->setData(value);
        group->addAction(a);
        // triggered is sent when the user picks an entry, not by setChecked, so the marks
        // showChoice sets do not call choose again. The init capture is there because a structured
        // binding cannot be captured by name before C++20.
        QObject::connect(a, &QAction::triggered, button,
                         [choose, value = value] { choose(value); });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

// The button reads the choice and "  ▾"; the entry of that value is checked.
void showChoice(QToolButton* button, QMenu* menu, const QString& text, int value)
{
    button->setText(text + kArrow);
    for (QAction* a : menu->actions())
        a->setChecked(a->data().toInt() == value);
}

} // namespace

void TopBar::buildUnitButton()
{
    unitButton_ = makeTopButton(
        rulerIcon(), tr("Unidade das medidas na tela e do que você digita.\nOs arquivos, o PLT e o "
                        "encaixe continuam exatos (por dentro tudo é em milímetro)."));
    unitMenu_ = choiceMenu(unitButton_, tr("Unidade"),
                           {{tr("Centímetro (cm)"), static_cast<int>(units::Unit::Cm)},
                            {tr("Milímetro (mm)"), static_cast<int>(units::Unit::Mm)},
                            {tr("Polegada (pol)"), static_cast<int>(units::Unit::Inch)}},
                           [](int u) { units::setCurrent(static_cast<units::Unit>(u)); });
    // Called once by hand, after the menu exists, because the notifier reports only later changes.
    refreshUnitButton();
    connect(units::Notifier::instance(), &units::Notifier::changed, this,
            &TopBar::refreshUnitButton);
}

QList<QAction*> TopBar::choiceActions() const
{
    return unitMenu_->actions() + themeMenu_->actions();
}

void TopBar::refreshUnitButton()
{
    const units::Unit u = units::current();
    showChoice(unitButton_, unitMenu_, units::unitName(u), static_cast<int>(u));
}

void TopBar::buildThemeButton()
{
    themeButton_ = makeTopButton(contrastIcon(),
                                 tr("Aparência do programa. O claro é bom em sala bem iluminada e "
                                    "para conferir antes de imprimir."));
    // The list of themes is read once, while the bar is built; refreshThemeButton only moves the
    // check mark among these entries.
    std::vector<std::pair<QString, int>> entries;
    for (int kind : theme::available())
        entries.emplace_back(theme::displayName(static_cast<theme::Kind>(kind)), kind);
    themeMenu_ = choiceMenu(themeButton_, tr("Tema"), entries,
                            [](int kind) { theme::setTheme(static_cast<theme::Kind>(kind)); });
    refreshThemeButton();
    connect(theme::Notifier::instance(), &theme::Notifier::changed, this,
            &TopBar::refreshThemeButton);
}

void TopBar::refreshThemeButton()
{
    const theme::Kind k = theme::current();
    showChoice(themeButton_, themeMenu_, theme::displayName(k), static_cast<int>(k));
}

void TopBar::buildHelpButton(ActionTable* actions)
{
    const QString version = QCoreApplication::applicationVersion();
    helpButton_ = makeTopButton(
        questionIcon(),
        tr("Manual passo a passo (F1), versão do programa e suporte · Talvora %1").arg(version));
    helpButton_->setText(tr("Ajuda") + kArrow);
    helpMenu_ = new QMenu(helpButton_);
    helpMenu_->addAction(actions->action(ActionId::Manual));
    helpMenu_->addSeparator();
    about_ = helpMenu_->addAction(tr("Sobre o Talvora (versão)…"));
    support_ = helpMenu_->addAction(tr("Enviar problema ao suporte…"));
    helpMenu_->addSeparator();
    checkUpdate_ = helpMenu_->addAction(tr("Procurar atualização agora…"));
    warnUpdates_ = helpMenu_->addAction(tr("Avisar quando houver versão nova"));
    warnUpdates_->setCheckable(true);
    helpMenu_->addSeparator();
    const QString address = settings::value(QStringLiteral("suporte/email")).toString();
    mail_ = helpMenu_->addAction(tr("Escrever para o suporte (%1)").arg(address));
    // These four have no handler yet. The manual entry is the table's own action, and warnUpdates_
    // stays enabled because its handler is connected below.
    for (QAction* a : {about_, support_, checkUpdate_, mail_})
        a->setEnabled(false);
    // The setting is read again at each opening, so the mark is right even after a change made
    // elsewhere. setChecked sends no triggered signal, so opening the menu never writes the
    // setting.
    connect(helpMenu_, &QMenu::aboutToShow, this, [this] {
        warnUpdates_->setChecked(
            settings::value(QStringLiteral("atualizacao/avisar"), true).toBool());
    });
    connect(warnUpdates_, &QAction::triggered, this,
            [](bool on) { settings::setValue(QStringLiteral("atualizacao/avisar"), on); });
    helpButton_->setMenu(helpMenu_);
    helpButton_->setPopupMode(QToolButton::InstantPopup);
}

void TopBar::buildPaletteButton(ActionTable* actions)
{
    QAction* palette = actions->action(ActionId::Palette);
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("PaletteButton"));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIconSize(QSize(15, 15));
    b->setIcon(magnifierIcon());
    // Eight spaces set the shortcut apart from the label. The shortcut is read once here, so a
    // later change of it would not show on the button.
    b->setText(tr("Buscar comando…") + QString(8, QLatin1Char(' ')) +
               palette->shortcut().toString(QKeySequence::NativeText));
    b->setToolTip(tr("Procura qualquer comando pelo nome e mostra o atalho"));
    b->setCursor(Qt::PointingHandCursor);
    // Triggers the action itself, so the button and the shortcut lead to the same handler.
    connect(b, &QToolButton::clicked, palette, &QAction::trigger);
    layout()->addWidget(b);
    paletteButton_ = b;
}
