#include "app/shell/status_bar.h"

#include "app/shell/page.h"

#include <QEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <algorithm>

StatusBar::StatusBar(QMainWindow* window) : QObject(window), bar_(window->statusBar())
{
    // The update button: shown by the updater when a newer version is announced.
    updateButton_ = new QToolButton(bar_);
    updateButton_->setObjectName(QStringLiteral("botaoAtualizacao"));
    updateButton_->setAutoRaise(true);
    updateButton_->setStyleSheet(QStringLiteral(
        "QToolButton { color: #ffffff; background: #e8590c; border-radius: 4px; padding: 1px "
        "8px; font-weight: 600; }"));
    updateButton_->hide();
    bar_->addPermanentWidget(updateButton_);
    bar_->setSizeGripEnabled(false);

    nestProgressBar_ = new QProgressBar(bar_);
    nestProgressBar_->setRange(0, 1000);
    nestProgressBar_->setTextVisible(false);
    nestProgressBar_->setFixedWidth(180);
    nestProgressBar_->hide();
    nestStopButton_ = new QPushButton(tr("Parar"), bar_);
    nestStopButton_->setObjectName(QStringLiteral("StopButton"));
    nestStopButton_->setToolTip(
        tr("Para a busca e fica com o melhor encaixe encontrado até agora"));
    nestStopButton_->hide();
    bar_->addWidget(nestProgressBar_);
    bar_->addWidget(nestStopButton_);
    connect(bar_, &QStatusBar::messageChanged, this, &StatusBar::makeRoomFor);
    bar_->installEventFilter(this);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // Showing or hiding the figures lays the bar out again and weighs the same sizes, so the
    // second look changes nothing.
    if (watched == bar_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        makeRoomFor(bar_->currentMessage());
    return false;
}

void StatusBar::makeRoomFor(const QString& message)
{
    if (!current_)
        return;
    const QList<QWidget*> figures = current_->metrics();
    int room = bar_->width() - 24;
    for (QWidget* w : figures)
        room -= std::max(w->minimumWidth(), w->sizeHint().width());
    QList<QWidget*> others = permanent_;
    others << updateButton_ << nestProgressBar_ << nestStopButton_;
    // What they ask for, not what they got: figures shown beside a message may have squeezed them.
    for (QWidget* w : others)
        room -= w->isVisible() ? std::max(w->width(), w->sizeHint().width()) : 0;
    const bool fits = message.isEmpty() || bar_->fontMetrics().horizontalAdvance(message) <= room;
    for (QWidget* w : figures)
        w->setVisible(fits);
}

void StatusBar::addPage(Page* page)
{
    pages_ << page;
    for (QWidget* w : page->metrics()) {
        bar_->addPermanentWidget(w);
        w->hide();
    }
}

void StatusBar::addPermanent(QWidget* widget)
{
    bar_->addPermanentWidget(widget, 0);
    permanent_ << widget;
}

void StatusBar::showPage(const Page* current)
{
    current_ = current;
    for (Page* p : pages_) {
        for (QWidget* w : p->metrics())
            w->setVisible(p == current);
    }
}

void StatusBar::showMessage(const QString& text, int ms)
{
    bar_->showMessage(text, ms);
}

QString StatusBar::currentMessage() const
{
    return bar_->currentMessage();
}
