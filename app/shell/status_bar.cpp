#include "app/shell/status_bar.h"

#include "app/shell/nest_controller.h"
#include "app/shell/page.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// The message line. Its height is set from outside (StatusBar::fitMessage) to what its text
// needs at its width; the label's own height-for-width, which the status bar's layout would
// ask at any width it tries, is left out, and it asks for no width of its own.
class MessageLabel : public QLabel
{
  public:
    explicit MessageLabel(QWidget* parent) : QLabel(parent) {}
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return minimumSizeHint(); }
    QSize minimumSizeHint() const override
    {
        const QMargins m = contentsMargins();
        return {m.left() + m.right(), fontMetrics().height() + m.top() + m.bottom()};
    }
};

} // namespace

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

    // The messages: the bar's own temporary message would hide the run's progress and stop
    // button, and is cut at the first figure.
    message_ = new MessageLabel(bar_);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    message_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    message_->setMinimumWidth(message_->fontMetrics().averageCharWidth() * 30);
    bar_->addWidget(message_, 1);
    message_->installEventFilter(this);
    bar_->installEventFilter(this);
    clearTimer_ = new QTimer(this);
    clearTimer_->setSingleShot(true);
    connect(clearTimer_, &QTimer::timeout, this, [this] { showMessage(QString(), 0); });
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    // A new width (the window resized, figures that grew) may need another number of lines;
    // the height set here changes no width, so this settles at once.
    if (watched == message_ && event->type() == QEvent::Resize)
        fitMessage();
    // The bar's width, or a widget's width in it (figures that grew, the run's progress shown),
    // changed: the figures that fit are worked out again.
    if (watched == bar_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        fitFigures();
    return false;
}

void StatusBar::fitMessage()
{
    // Measured with the label's font at its own width: the label's height for a width would
    // include the minimum height set here and never let the bar shrink back.
    const QFontMetrics metrics = message_->fontMetrics();
    const QRect inside = message_->contentsRect();
    int height = metrics.height();
    if (!message_->text().isEmpty() && inside.width() > 0)
        height =
            std::max(height, metrics
                                 .boundingRect(0, 0, inside.width(), 1 << 20,
                                               Qt::AlignLeft | Qt::TextWordWrap, message_->text())
                                 .height());
    height += message_->height() - inside.height();
    if (message_->minimumHeight() != height)
        message_->setMinimumHeight(height);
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
    extras_ << widget;
}

void StatusBar::showPage(const Page* current)
{
    current_ = current;
    for (Page* p : pages_) {
        if (p != current)
            for (QWidget* w : p->metrics())
                w->hide();
    }
    fitFigures();
}

void StatusBar::fitFigures()
{
    if (!current_)
        return;
    const QLayout* layout = bar_->layout();
    const int spacing = std::max(layout ? layout->spacing() : 0, 6);
    const auto width = [](const QWidget* w) {
        return std::max(w->minimumWidth(), w->sizeHint().width());
    };
    int room = bar_->contentsRect().width() - message_->minimumWidth() - 2 * spacing;
    QList<QWidget*> others = extras_;
    others << updateButton_ << nestProgressBar_ << nestStopButton_;
    for (const QWidget* w : others)
        if (!w->isHidden())
            room -= width(w) + spacing;
    bool fits = true;
    for (QWidget* w : current_->metrics()) {
        room -= width(w) + spacing;
        fits = fits && room >= 0;
        if (w->isHidden() == fits)
            w->setVisible(fits);
    }
}

void StatusBar::showMessage(const QString& text, int ms)
{
    message_->setText(text);
    if (ms > 0 && !text.isEmpty())
        clearTimer_->start(ms);
    else
        clearTimer_->stop();
    fitMessage();
}

QString StatusBar::currentMessage() const
{
    return message_->text();
}

void StatusBar::withdrawMessage(const QString& text)
{
    if (currentMessage() == text)
        showMessage(QString(), 0);
}

// --- a nesting run -----------------------------------------------------------------------------

void StatusBar::followNest(NestController* nest)
{
    connect(nest, &NestController::started, this, &StatusBar::nestStarted);
    connect(nest, &NestController::progressed, this, &StatusBar::showNestProgress);
    connect(nest, &NestController::stopping, this, &StatusBar::nestStopping);
    connect(nest, &NestController::finished, this, &StatusBar::nestFinished);
    connect(nest, &NestController::messageWithdrawn, this, &StatusBar::withdrawMessage);
    connect(nestStopButton_, &QPushButton::clicked, nest, &NestController::stop);
}

void StatusBar::releaseFocus()
{
    QWidget* focus = bar_->window()->focusWidget();
    if (focus && bar_->isAncestorOf(focus))
        focus->clearFocus();
}

void StatusBar::nestStarted()
{
    releaseFocus();
    nestStopping_ = false;
    nestProgressBar_->setValue(0);
    nestProgressBar_->show();
    nestStopButton_->show();
}

void StatusBar::showNestProgress(int permille)
{
    // Once stopping, the bar stands where the stop found it until the result is in.
    if (!nestStopping_)
        nestProgressBar_->setValue(permille);
}

void StatusBar::nestStopping()
{
    nestStopping_ = true;
    nestStopButton_->setText(tr("Parando…"));
    nestStopButton_->setEnabled(false);
    releaseFocus();
}

void StatusBar::nestFinished()
{
    nestStopping_ = false;
    nestProgressBar_->hide();
    nestStopButton_->hide();
    nestStopButton_->setText(tr("Parar"));
    nestStopButton_->setEnabled(true);
}
