/*
 * Switches a panel column between a result card and a live card with its progress bar and stop
 * button. setRunning picks the visible set and clears stopping_, so it has to come before the
 * ticks of a new run. showProgress redraws the live card and keeps its figures, which setStopping
 * replays to show the stopping state without waiting for a tick. A click on the button just emits
 * stopRequested; the owner answers by calling setStopping.
 */
#include "ui/marker/nest_result_card.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "marker/document.h"
#include "marker/figures.h"
#include "ui/foundation/theme.h"
#include "ui/marker/internal/panel_parts.h"
#include "ui/marker/side_panel_texts.h"

NestResultCard::NestResultCard(QVBoxLayout* column, QWidget* parent) : QObject(parent)
{
    liveCard_ = panel_parts::valueLabel(QString(), parent);
    liveCard_->setObjectName(QStringLiteral("nestLiveCard"));
    liveCard_->setTextFormat(Qt::RichText);
    liveCard_->hide();
    column->addWidget(liveCard_);
    progressBar_ = new QProgressBar(parent);
    progressBar_->setObjectName(QStringLiteral("nestBar"));
    // The range matches the per mille values of showProgress, while %p shows whole percent: 437
    // reads 43%.
    progressBar_->setRange(0, 1000);
    progressBar_->setTextVisible(true);
    progressBar_->setFormat(QStringLiteral("%p%"));
    progressBar_->setMinimumHeight(22);
    progressBar_->hide();
    column->addWidget(progressBar_);
    stopButton_ = new QPushButton(tr("Parar e ficar com o melhor"), parent);
    stopButton_->hide();
    column->addWidget(stopButton_);
    (new panel_parts::WholeText(this))->watch(stopButton_);
    resultCard_ = panel_parts::valueLabel(
        theme::recolor(tr("Defina a largura e clique em Encaixar.")), parent);
    resultCard_->setObjectName(QStringLiteral("nestCard"));
    resultCard_->setTextFormat(Qt::RichText);
    column->addWidget(resultCard_);
    connect(stopButton_, &QPushButton::clicked, this, &NestResultCard::stopRequested);
}

void NestResultCard::setResultAccent(const QString& accent)
{
    resultCard_->setStyleSheet(
        theme::recolor(side_panel::cardStyleSheet(resultCard_->objectName(), accent)));
}

void NestResultCard::showResult(const Document& document)
{
    const LastNestInfo& nest = document.lastNest();
    setResultAccent(nest.valid ? side_panel::efficiencyAccent(nest.efficiency)
                               : QStringLiteral("#3a4350"));
    // The pieces a nest could not fit are named by the card already.
    const marker_figures::FabricProblems problems = marker_figures::fabricProblems(document);
    // The warning is dropped when it would repeat the card: with 18 of 20 placed, 2 off the fabric
    // and no overlap add nothing, but a third one off the fabric brings it back.
    const bool onlyUnfitted =
        nest.valid && problems.overlapping == 0 && problems.offFabric == nest.total - nest.placed;
    resultCard_->setText(theme::recolor(side_panel::resultCardText(
        nest, document.madeGarmentCount(), document.consumptionPerGarment(),
        document.spreadLength(), onlyUnfitted ? QString() : marker_figures::fabricWarning(problems),
        document.fabricWidth())));
}

void NestResultCard::setRunning(bool running, double seconds, int threads)
{
    progressBar_->setVisible(running);
    liveCard_->setVisible(running);
    // Cleared before showProgress below, which would otherwise keep the previous run's countdown
    // and leave the bar alone.
    stopping_ = false;
    stopButton_->setText(tr("Parar e ficar com o melhor"));
    stopButton_->setEnabled(true);
    stopButton_->setVisible(running);
    resultCard_->setVisible(!running);
    if (running) {
        progressBar_->setValue(0);
        showProgress(0, 0, 0, seconds, threads);
    }
}

void NestResultCard::showProgress(int progressPermille, int bestPermille, int combinations,
                                  double remainingSeconds, int threads)
{
    // Replaced before it is stored again, so late ticks cannot move the frozen countdown.
    if (stopping_)
        remainingSeconds = lastRemaining_;
    lastBest_ = bestPermille;
    lastCombinations_ = combinations;
    lastRemaining_ = remainingSeconds;
    lastThreads_ = threads;
    // While the run stops the bar stands where the stop found it, as the countdown does.
    if (!stopping_)
        progressBar_->setValue(progressPermille);
    liveCard_->setStyleSheet(theme::recolor(side_panel::cardStyleSheet(
        liveCard_->objectName(), side_panel::remainingAccent(remainingSeconds))));
    liveCard_->setText(theme::recolor(side_panel::liveCardText(
        bestPermille, combinations, remainingSeconds, threads, stopping_)));
}

void NestResultCard::setStopping()
{
    // isHidden tells whether the button itself was hidden, as it is when idle; isVisible would
    // also be false while the panel around it is not shown.
    if (stopping_ || stopButton_->isHidden())
        return;
    stopping_ = true;
    stopButton_->setText(tr("Parando…"));
    stopButton_->setEnabled(false);
    showProgress(progressBar_->value(), lastBest_, lastCombinations_, lastRemaining_, lastThreads_);
}
