#include "ui/foundation/context_toolbar.h"

#include "core/settings/settings_store.h"
#include "ui/foundation/icons.h"
#include "ui/foundation/theme.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace {

const QString kNamesKey = QStringLiteral("ui/toolbarNames");

struct Density
{
    const char* name;
    int iconSide;
    bool showsTitle;
};

constexpr std::array<Density, 3> kDensities = {{
    {"normal", 24, true},
    {"compacta", 20, true},
    {"minima", 18, false},
}};

// Two chevrons pointing right, in a design box of 16.
void drawOverflow(QPainter& p)
{
    p.setPen(
        QPen(theme::palette()[theme::IconInk], 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF first[] = {{3, 4}, {7, 8}, {3, 12}};
    const QPointF second[] = {{8, 4}, {12, 8}, {8, 12}};
    p.drawPolyline(first, 3);
    p.drawPolyline(second, 3);
}

void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
    w->updateGeometry();
}

} // namespace

ContextToolbar::ContextToolbar(QWidget* parent) : QToolBar(parent), titleLabel_(new QLabel(this))
{
    setObjectName(QStringLiteral("ContextToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(24, 24));
    titleAction_ = addWidget(titleLabel_);

    setShowNames(settings::value(kNamesKey, false).toBool());
    setDensity(0);

    if (auto* more = findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
        more->setIcon(icons::fromPainter(drawOverflow, 16));
        more->setToolTip(QStringLiteral("Mais ferramentas (não couberam na tela)"));
    }
}

void ContextToolbar::styleButton(QAction* action)
{
    if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action)))
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                           : toolButtonStyle());
}

void ContextToolbar::setActions(const QString& title, const QList<QAction*>& actions)
{
    for (QAction* a : this->actions()) {
        if (a != titleAction_)
            removeAction(a);
    }
    qDeleteAll(separators_);
    separators_.clear();
    titleLabel_->setText(title);
    for (QAction* a : actions) {
        if (!a) {
            separators_ << addSeparator();
            continue;
        }
        addAction(a);
        styleButton(a);
    }
    // Once per pass of the event loop, however many contexts came in it (opening many files
    // sets one per file), since fitting restyles every button.
    if (!fitQueued_) {
        fitQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            fitQueued_ = false;
            fitDensity();
        });
    }
}

void ContextToolbar::setShowNames(bool on)
{
    setToolButtonStyle(on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    settings::setValue(kNamesKey, on);
    for (QAction* a : actions()) {
        if (a != titleAction_)
            styleButton(a);
    }
}

void ContextToolbar::setDensity(int index)
{
    if (index == density_ || index < 0 || index >= static_cast<int>(kDensities.size()))
        return;
    density_ = index;
    const Density& d = kDensities[static_cast<size_t>(index)];
    setProperty("densidade", QString::fromLatin1(d.name));
    setIconSize(QSize(d.iconSide, d.iconSide));
    titleAction_->setVisible(d.showsTitle);
    repolish(this);
    // The bar's layout keeps the padding and spacing it read at the last style change; without
    // one it would keep those of the bar before it had its name and density.
    QEvent styleChange(QEvent::StyleChange);
    QCoreApplication::sendEvent(this, &styleChange);
    for (QToolButton* button : findChildren<QToolButton*>())
        repolish(button);
    updateGeometry();
}

void ContextToolbar::fitDensity()
{
    if (fitting_ || width() < 50)
        return;
    fitting_ = true;
    int chosen = 2;
    int normalHeight = 0;
    for (int i = 0; i < 2 && chosen == 2; ++i) {
        setDensity(i);
        int sum = 0;
        int count = 0;
        for (QAction* a : actions()) {
            QWidget* w = widgetForAction(a);
            if (!a->isVisible() || !w)
                continue;
            sum += a->isSeparator() ? 10 : w->sizeHint().width();
            ++count;
        }
        const QMargins m = contentsMargins();
        if (width() >= m.left() + m.right() + sum + 4 * count + 24)
            chosen = i;
        if (i == 0)
            normalHeight = sizeHint().height();
    }
    setDensity(chosen);
    // The bar keeps the height of the normal density in all three, so that the page below it
    // does not move when a context with fewer commands takes larger icons.
    setMinimumHeight(normalHeight);
    fitting_ = false;
}

void ContextToolbar::resizeEvent(QResizeEvent* event)
{
    QToolBar::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitDensity();
}

void ContextToolbar::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* names = menu.addAction(QStringLiteral("Mostrar nomes nos botões"));
    names->setCheckable(true);
    names->setChecked(toolButtonStyle() == Qt::ToolButtonTextUnderIcon);
    if (menu.exec(event->globalPos()) == names)
        setShowNames(names->isChecked());
}
