#include "ui/foundation/command_palette.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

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
    filter_->installEventFilter(this);
}

QString CommandPalette::plainName(QAction* action)
{
    return action->text().remove(QLatin1Char('&'));
}

QString CommandPalette::foldKey(const QString& text)
{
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
    const QString key = foldKey(filter_->text().trimmed());
    list_->clear();
    for (qsizetype i = 0; i < actions_.size(); ++i) {
        QAction* action = actions_[i];
        if (!action)
            continue;
        const QString name = plainName(action);
        if (!key.isEmpty() && !foldKey(name).contains(key))
            continue;
        const QString shortcut = action->shortcut().toString(QKeySequence::NativeText);
        auto* item = new QListWidgetItem(
            shortcut.isEmpty() ? name : QStringLiteral("%1      %2").arg(name, shortcut), list_);
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (!action->isEnabled())
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
    }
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
    refill();
    if (QWidget* owner = parentWidget()) {
        const QPoint anchor = owner->mapToGlobal(QPoint(owner->width() / 2, kDropFromTop));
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
            list_->setCurrentRow(std::min(last, list_->currentRow() + 1));
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
