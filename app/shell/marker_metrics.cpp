/*
 * Formats a marker document's figures as locale-aware texts and shows them on status-bar labels.
 * markerMetricTexts builds the strings without touching a widget, and update copies them to six of
 * the labels. Once follow has been called, a change of tab refreshes at once, while changes within
 * a document go through requestRefresh, which merges a burst into one refresh. The cursor, zoom
 * and frame labels bypass that path: the tabs' signals write them directly. Until follow is
 * called, refresh does nothing.
 */
#include "app/shell/marker_metrics.h"

#include "app/shell/marker_tabs.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "ui/marker/canvas_widget.h"

#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QTimer>

#include <algorithm>

namespace {

QString fixed(double v, int decimals)
{
    return QLocale().toString(v, 'f', decimals);
}

} // namespace

MarkerMetricTexts markerMetricTexts(const Document& d, bool liveShown)
{
    MarkerMetricTexts t;
    const double used = d.usedLength();
    t.efficiency =
        QObject::tr("Aproveitamento %1%").arg(marker_figures::efficiencyPercent(d.efficiency(), 2));
    t.length = QObject::tr("Comprimento %1 cm").arg(marker_figures::length(used, 10, 2));
    t.width = QObject::tr("Largura %1 cm").arg(fixed(d.fabricWidth() / 10, 0));
    // Millimetres squared to square metres. Pieces that overlap still count: two of 200 x 100 mm
    // and one of 91.2 x 100 mm give 49120 mm², shown as 0,05.
    t.area = QObject::tr("Área %1 m²").arg(fixed(d.totalArea() / 1e6, 2));
    int ok = 0;
    for (const MarkerPiece& p : d.pieces())
        ok += d.isPieceOk(p) ? 1 : 0;
    t.placed = QObject::tr("Encaixadas %1/%2").arg(ok).arg(d.pieces().size());
    // A live view leaves the warning empty, which also keeps `warned` false, so update drops the
    // warning style as well as the text.
    const QString warning = liveShown ? QString() : marker_figures::fabricWarning(d);
    t.warned = !warning.isEmpty();
    if (t.warned)
        t.placed += QStringLiteral(" · ") + warning;
    const int garments = d.madeGarmentCount();
    // Without garments or used length both consumption texts stay empty, and update then clears
    // the label and its tooltip.
    if (garments > 0 && used > 0) {
        t.consumption = QObject::tr("Consumo %1 cm/roupa")
                            .arg(marker_figures::length(d.consumptionPerGarment(), 10, 2));
        const MarkerMargins& m = d.margins();
        // Margins are summed in millimetres and shown in centimetres: 10 + 20 becomes 3,0. With
        // 1000 mm used, 3 % losses and 4 garments, the consumption above is 1030 x 1.03 / 4 =
        // 265.225 mm, shown as 26,52 cm. A negative loss reads as 0,0.
        t.consumptionTip =
            QObject::tr("Consumo por roupa com as margens e as perdas: enfesto de %1 m "
                        "(comprimento %2 m, margens %3 cm, perdas %4%) para %5 roupa(s).")
                .arg(marker_figures::length(d.spreadLength(), 1000, 3),
                     marker_figures::length(used, 1000, 3), fixed((m.start + m.end) / 10, 1),
                     fixed(std::max(m.lossPercent, 0.0), 1))
                .arg(garments);
    }
    return t;
}

MarkerMetrics::MarkerMetrics(QObject* parent) : QObject(parent)
{
    // Loops over the addresses of the member pointers, so each new label lands in its own member.
    // The labels start without a parent; whoever never adds them to a bar must delete them.
    for (QLabel** l : {&efficiencyLabel, &placedLabel, &lengthLabel, &widthLabel, &areaLabel,
                       &consumptionLabel, &cursorLabel, &zoomLabel, &frameLabel})
        *l = new QLabel;
    efficiencyLabel->setObjectName(QStringLiteral("Utilization"));
    // update never widens the cursor and frame labels, so they get a fixed minimum here.
    cursorLabel->setMinimumWidth(190);
    frameLabel->setMinimumWidth(150);
}

QList<QWidget*> MarkerMetrics::widgets() const
{
    return {efficiencyLabel,  placedLabel, lengthLabel, widthLabel, areaLabel,
            consumptionLabel, cursorLabel, zoomLabel,   frameLabel};
}

// Call it once: a second call would add a second set of connections. It shows nothing by itself;
// the labels fill on the next signal or refresh.
void MarkerMetrics::follow(MarkerTabs* tabs, std::function<bool()> liveShown)
{
    tabs_ = tabs;
    liveShown_ = std::move(liveShown);
    connect(tabs, &MarkerTabs::currentChanged, this, &MarkerMetrics::refresh);
    connect(tabs, &MarkerTabs::currentMetricsChanged, this, &MarkerMetrics::requestRefresh);
    connect(tabs, &MarkerTabs::currentFrameStats, this, &MarkerMetrics::showFrameTime);
    connect(tabs, &MarkerTabs::currentCursorMoved, this, &MarkerMetrics::showCursor);
    connect(tabs, &MarkerTabs::currentZoomChanged, this, &MarkerMetrics::showZoom);
}

void MarkerMetrics::refresh()
{
    // Without a current document the labels keep their last texts. An empty liveShown_ counts as
    // no live view.
    if (const Document* d = tabs_ ? tabs_->currentDocument() : nullptr)
        update(*d, liveShown_ && liveShown_());
}

void MarkerMetrics::requestRefresh()
{
    if (refreshPending_)
        return;
    refreshPending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change signalled while it runs can queue another one.
        refreshPending_ = false;
        refresh();
    });
}

void MarkerMetrics::update(const Document& document, bool liveShown)
{
    const MarkerMetricTexts t = markerMetricTexts(document, liveShown);
    const std::pair<QLabel*, const QString*> rows[] = {{efficiencyLabel, &t.efficiency},
                                                       {placedLabel, &t.placed},
                                                       {lengthLabel, &t.length},
                                                       {widthLabel, &t.width},
                                                       {areaLabel, &t.area},
                                                       {consumptionLabel, &t.consumption}};
    // Setting a property does not restyle a widget by itself, hence the unpolish and polish, done
    // only when the role changes. They come before the loop so that the width is measured in the
    // new style.
    if (placedLabel->property("role").toString() != (t.warned ? "warn" : "")) {
        placedLabel->setProperty("role", t.warned ? QStringLiteral("warn") : QString());
        placedLabel->style()->unpolish(placedLabel);
        placedLabel->style()->polish(placedLabel);
    }
    consumptionLabel->setToolTip(t.consumptionTip);
    for (const auto& [label, text] : rows) {
        label->setText(*text);
        // sizeHint needs the new text and the final font, so both are settled first. The maximum
        // with the present minimum lets the width grow but not shrink.
        label->ensurePolished();
        label->setMinimumWidth(std::max(label->minimumWidth(), label->sizeHint().width()));
    }
}

void MarkerMetrics::showCursor(double xMm, double yMm)
{
    cursorLabel->setText(tr("X %1  Y %2").arg(units::toText(xMm), units::format(yMm)));
}

void MarkerMetrics::showZoom(double pxPerMm)
{
    zoomLabel->setText(tr("Zoom %1 px/mm").arg(fixed(pxPerMm, 3)));
}

void MarkerMetrics::showFrameTime(const RenderStats& stats)
{
    frameLabel->setText(tr("Quadro %1 ms").arg(fixed(stats.frameMs, 2)));
}
