/*
 * Shows a popup where typing narrows a list of actions and choosing an entry triggers one. popup
 * stores the actions, and refill rebuilds the list from them each time the filter text changes.
 * Each list item carries its action's index in actions_, which run needs to get from the current
 * row back to the action. popup gives the filter field the focus, so eventFilter catches the keys
 * that steer the list or close the palette there.
 */
#include "ui/foundation/command_palette.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr int kDropFromTop = 70;

} // namespace

CommandPalette::CommandPalette(QWidget* parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), filter_(new QLineEdit(this)),
      list_(new QListWidget(this))
{
    setObjectName(QStringLiteral("CommandPalette"));
    setAttribute(Qt::WA_StyledBackground, true);
    resize(560, 380);
    filter_->setPlaceholderText(QStringLiteral("Digite um comando…"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(8);
    layout->addWidget(filter_);
    layout->addWidget(list_);

    connect(filter_, &QLineEdit::textChanged, this, &CommandPalette::refill);
    connect(list_, &QListWidget::itemActivated, this, &CommandPalette::run);
    // The filter sees each key before the line edit does; returning true from eventFilter keeps
    // the key from reaching the field.
    filter_->installEventFilter(this);
}

QString CommandPalette::plainName(QAction* action)
{
    return action->text().remove(QLatin1Char('&'));
}

QString CommandPalette::shownName(QAction* action)
{
    const QVariant name = action->property(kPaletteName);
    return name.isValid() && !name.toString().isEmpty() ? name.toString() : plainName(action);
}

QString CommandPalette::foldKey(const QString& text)
{
    // Decomposition splits "ç" into "c" and a combining cedilla, so the loop can drop the mark and
    // keep the letter.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key += c.toLower();
    }
    return key;
}

void CommandPalette::refill()
{
    const QStringList words =
        foldKey(filter_->text()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // With no words typed all_of is true, so an empty filter lists every action that still exists.
    const auto hasEvery = [&words](const QString& key) {
        return std::all_of(words.begin(), words.end(),
                           [&key](const QString& w) { return key.contains(w); });
    };
    // The commands found by their name, then those found by their tooltip, each in the given
    // order.
    std::vector<qsizetype> byName;
    std::vector<qsizetype> byTip;
    for (qsizetype i = 0; i < actions_.size(); ++i) {
        QAction* action = actions_[i];
        if (!action)
            continue;
        const QString name = foldKey(shownName(action));
        if (hasEvery(name))
            byName.push_back(i);
        else if (hasEvery(name + QLatin1Char(' ') + foldKey(action->toolTip())))
            byTip.push_back(i);
    }
    byName.insert(byName.end(), byTip.begin(), byTip.end());
    list_->clear();
    for (const qsizetype i : byName) {
        QAction* action = actions_[i];
        const QString name = shownName(action);
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        auto* item = new QListWidgetItem(
            shortcut.isEmpty() ? name : QStringLiteral("%1      %2").arg(name, shortcut), list_);
        // The row differs from the index once entries are filtered out or moved behind the name
        // matches, so the item keeps the index.
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (!action->isEnabled())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
    // If no entry is enabled, the current row stays -1 and run has nothing to trigger.
    list_->setCurrentRow(-1);
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->flags() & Qt::ItemIsEnabled) {
            list_->setCurrentRow(row);
            break;
        }
    }
}

void CommandPalette::popup(const QList<QAction*>& actions)
{
    actions_.clear();
    for (QAction* a : actions)
        actions_ << a;
    filter_->clear();
    // clear() emits textChanged only when there was text to remove. Opening with an already empty
    // filter would otherwise keep the list of the previous actions.
    refill();
    if (QWidget* owner = parentWidget()) {
        const QPoint anchor = owner->mapToGlobal(QPoint(owner->width() / 2, kDropFromTop));
        // With a parent 900 wide whose left edge is at x = 100, the anchor is at 550 and the
        // 560-wide palette starts at 550 - 280 = 270.
        move(anchor.x() - width() / 2, anchor.y());
    }
    show();
    filter_->setFocus();
}

void CommandPalette::run()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const int index = item->data(Qt::UserRole).toInt();
    QPointer<QAction> action = index >= 0 && index < actions_.size() ? actions_[index] : nullptr;
    hide();
    // The lambda holds its own QPointer, which becomes null if the action is deleted before the
    // timer fires. With this as the context object, the call is dropped if the palette is
    // destroyed first.
    QTimer::singleShot(0, this, [action] {
        if (action)
            action->trigger();
    });
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == filter_ && event->type() == QEvent::KeyPress) {
        const int last = list_->count() - 1;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            hide();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            run();
            return true;
        case Qt::Key_Up:
            list_->setCurrentRow(std::max(0, list_->currentRow() - 1));
            return true;
        case Qt::Key_Down:
            // In an empty list last is -1, so the result is -1, no current row. Disabled entries
            // are not skipped here; run refuses them.
            list_->setCurrentRow(std::min(last, list_->currentRow() + 1));
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
