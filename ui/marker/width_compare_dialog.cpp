/*
 * Runs one nest per typed width, strictly one after another, and tabulates the results for the
 * user to choose from. The width helpers come first and touch no widgets; the dialog builds on
 * them. start() sizes the row-indexed vectors and launches the first job, then each finished
 * signal stores a row, advances nextRow and launches the next width until the list ends or a stop
 * is asked. Widths, results, done flags and table rows share one index, so they must be reset
 * together. Choosing a finished row copies its width, layout and parameters out before the dialog
 * accepts.
 */
#include "ui/marker/width_compare_dialog.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/nest/dispatcher.h"
#include "core/settings/settings_store.h"
#include "core/units/units.h"
#include "marker/figures.h"
#include "ui/foundation/button_width.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"

namespace width_compare {

std::vector<double> parseWidths(const QString& text, std::span<const double> shown)
{
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    const QLocale locale;
    std::vector<double> out;
    for (const QString& part : text.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        // The user's locale goes first so that its own notation wins. The fallback covers the
        // other decimal sign: where the locale refuses "1437,5", the comma becomes a point and the
        // C locale reads 1437.5.
        double v = locale.toDouble(part, &ok);
        if (!ok)
            v = QLocale::c().toDouble(QString(part).replace(QLatin1Char(','), QLatin1Char('.')),
                                      &ok);
        if (!ok || !std::isfinite(v))
            continue;
        // Typed numbers are rounded to 0.1 mm, but an untouched entry keeps its held value. In
        // inches, 1500 mm is shown as 59.1, which would convert back to 1501.1 mm and drift from
        // the width it came from.
        const double mm =
            units::heldLengthShownAs(v, shown, 1).value_or(std::round(units::toMm(v) * 10) / 10);
        // The range is tested after conversion and rounding, so the limits apply to the value that
        // will actually be nested, whatever the display unit.
        if (mm >= kMinWidthMm && mm <= kMaxWidthMm)
            out.push_back(mm);
    }
    // std::unique drops only neighbouring duplicates, so the sort has to come first. The ascending
    // order also becomes the row order of the table.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString storedWidthList(const std::vector<double>& widths)
{
    QStringList parts;
    // QString::number ignores the locale, which lets the constructor read the list back with the C
    // locale. Six digits hold any width up to 5000 mm at 0.1 mm steps without loss.
    for (const double w : widths)
        parts << QString::number(w, 'g', 6);
    return parts.join(QLatin1Char(';'));
}

namespace {

bool everyPieceFits(const core::nest::Result& r)
{
    // A result without placements passes this test with nothing placed, so callers must check the
    // done flag as well.
    return r.placed >= static_cast<int>(r.placements.size());
}

} // namespace

BestRows bestRows(const std::vector<double>& widths, const std::vector<core::nest::Result>& results,
                  const std::vector<bool>& done)
{
    BestRows best;
    // The shortest of the three vectors bounds the loop, so no index can run past any of them.
    const size_t n = std::min({widths.size(), results.size(), done.size()});
    for (size_t i = 0; i < n; ++i) {
        if (!done[i] || !everyPieceFits(results[i]))
            continue;
        const auto row = static_cast<int>(i);
        // Area and length can favour different rows: 1400 mm by 5000 mm is 7.0 m², 1600 mm by 4500
        // mm is 7.2 m², so the first has the least area and the second is the shortest. The strict
        // comparisons below keep the earlier row on a tie.
        const double area = widths[i] * results[i].length;
        if (best.leastArea < 0 || area < widths[static_cast<size_t>(best.leastArea)] *
                                             results[static_cast<size_t>(best.leastArea)].length)
            best.leastArea = row;
        // The first candidate sets both fields, so they are either both -1 or both valid rows;
        // markBest relies on this.
        if (best.shortest < 0 ||
            results[i].length < results[static_cast<size_t>(best.shortest)].length)
            best.shortest = row;
    }
    return best;
}

} // namespace width_compare

namespace {

// The order must match the header labels and the column count given to the table in the
// constructor.
enum Column {
    WidthColumn,
    LengthColumn,
    EfficiencyColumn,
    AreaColumn,
    ConsumptionColumn,
    StateColumn
};

QString widthText(double mm)
{
    return units::format(mm);
}

} // namespace

WidthCompareDialog::WidthCompareDialog(std::vector<core::nest::Item>&& items_,
                                       const core::nest::Params& params_, double currentWidthMm,
                                       int garments_, QWidget* parent)
    : QDialog(parent), items(std::move(items_)), params(params_), garments(std::max(garments_, 0))
{
    setWindowTitle(tr("Comparar larguras de tecido"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(tr("As mesmas peças são encaixadas em cada largura, uma de cada vez. "
                                "Compare o comprimento (metros lineares) e a área (m²) e use a "
                                "largura que gasta menos tecido."));
    intro->setWordWrap(true);
    intro->setProperty("role", QStringLiteral("hint"));
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    const QString unit = units::unitName(units::current());
    QString stored = settings::value(QStringLiteral("larguras/listaMm")).toString();
    // Without a stored list, the suggestion is the current width and 100 mm either side: 1500
    // gives "1400;1500;1600". Near the lower limit, a suggested width below 100 mm is later
    // dropped by parseWidths.
    if (stored.isEmpty()) {
        const double w = std::round(currentWidthMm);
        stored = QStringLiteral("%1;%2;%3").arg(w - 100).arg(w).arg(w + 100);
    }
    QStringList shown;
    for (const QString& part : stored.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double mm = QLocale::c().toDouble(part.trimmed(), &ok);
        if (ok) {
            shown << units::toText(mm, 1);
            // Keeps the exact millimetres behind each rounded text, for start() to pass to
            // parseWidths. Only entries that were readable, and so shown, are kept.
            shownWidths.push_back(mm);
        }
    }
    widthEdit = new QLineEdit(shown.join(QStringLiteral("; ")));
    widthEdit->setToolTip(tr("Larguras úteis em %1, separadas por ponto e vírgula (ex.: %2).")
                              .arg(unit, QStringList{units::toText(1400, 1), units::toText(1500, 1),
                                                     units::toText(1600, 1)}
                                             .join(QStringLiteral("; "))));
    form->addRow(tr("Larguras (%1)").arg(unit), widthEdit);
    secondsSpin = new QSpinBox;
    // The range is set before the value because a new spin box stops at 99, which would cut a
    // longer stored time. A stored value outside 2 to 600 is clamped.
    secondsSpin->setRange(2, 600);
    secondsSpin->setSuffix(tr(" s por largura"));
    secondsSpin->setValue(settings::value(QStringLiteral("larguras/segundos"), 20).toInt());
    form->addRow(tr("Tempo"), secondsSpin);
    layout->addLayout(form);

    table = new QTableWidget(0, 6);
    table->setHorizontalHeaderLabels({tr("Largura"), tr("Comprimento"), tr("Aproveitamento"),
                                      tr("Área do risco"), tr("Consumo por roupa"),
                                      tr("Situação")});
    // The figures take the width of their headers (longer than any figure), the state column the
    // rest: equal stretched columns cut "Consumo por roupa" and "Aproveitamento" at 760 pixels.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow the call for the whole header, which sets the mode of every section and would
    // undo this one.
    table->horizontalHeader()->setSectionResizeMode(StateColumn, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(table, 1);

    status = new QLabel;
    status->setObjectName(QStringLiteral("status"));
    // The verdict wraps instead of widening the window when it appears.
    status->setWordWrap(true);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    compareButton = new QPushButton(tr("Comparar"));
    widenForTexts(compareButton, {tr("Parar"), tr("Comparar de novo")});
    useButton = new QPushButton(tr("Usar esta largura"));
    useButton->setEnabled(false);
    useButton->setToolTip(tr("Troca a largura do tecido e aplica o encaixe calculado para ela "
                             "(dá para desfazer)."));
    auto* closeButton = new QPushButton(tr("Fechar"));
    buttons->addWidget(compareButton);
    buttons->addStretch();
    buttons->addWidget(useButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    // One button serves both actions; the job's state, not the button's text, decides which.
    connect(compareButton, &QPushButton::clicked, this, [this] {
        if (job.isRunning())
            stop();
        else
            start();
    });
    connect(closeButton, &QPushButton::clicked, this, &WidthCompareDialog::reject);
    connect(table, &QTableWidget::itemSelectionChanged, this, &WidthCompareDialog::updateUseButton);
    connect(useButton, &QPushButton::clicked, this, &WidthCompareDialog::useSelectedWidth);
    // The signal carries no row, so nextRow must keep naming the running width until its result
    // has been shown.
    connect(&job, &workflow::NestJob::started, this,
            [this] { setRowState(static_cast<int>(nextRow), tr("encaixando…")); });
    connect(&job, &workflow::NestJob::finished, this, &WidthCompareDialog::widthFinished);

    // 760 x 480, or wider where the headers need more (measured with the fonts and paddings of
    // the style sheet, hence polished first).
    ensurePolished();
    int headers = 2 * table->frameWidth();
    for (int c = 0; c < table->columnCount(); ++c)
        headers += table->horizontalHeader()->sectionSizeHint(c);
    const QMargins m = layout->contentsMargins();
    resize(std::max(760, headers + m.left() + m.right()), 480);
}

// The job stops the running width and waits for it.
WidthCompareDialog::~WidthCompareDialog() = default;

// Only stores the values. showResult reads them as each width ends, so rows already filled are not
// recalculated.
void WidthCompareDialog::setMargins(const MarkerMargins& m)
{
    margins = m;
}

void WidthCompareDialog::stop()
{
    // Set before the job is told to stop, so that widthFinished already sees the flag when it
    // handles the result and no further width is started.
    stopping = true;
    job.stop();
    status->setText(tr("Parando…"));
}

void WidthCompareDialog::reject()
{
    // Stopping first keeps the wait from lasting for the rest of the width's time, and the
    // stopping flag keeps the result handed back from starting another width while the dialog
    // closes.
    if (job.isRunning()) {
        stop();
        job.wait(); // hands the stopped width's best layout back before the dialog closes
    }
    QDialog::reject();
}

void WidthCompareDialog::start()
{
    std::vector<double> list = width_compare::parseWidths(widthEdit->text(), shownWidths);
    // Refused before anything is changed, so the table and results of an earlier comparison stay
    // usable after the warning.
    if (list.empty() || list.size() > static_cast<size_t>(width_compare::kMaxWidths)) {
        localize::warning(this, windowTitle(),
                          tr("Informe de 1 a 12 larguras entre %1 e %2.")
                              .arg(units::format(width_compare::kMinWidthMm),
                                   units::format(width_compare::kMaxWidthMm)));
        return;
    }
    widths = std::move(list);
    const int seconds = secondsSpin->value();
    // Saved before the run begins, so the list and time are remembered even if the comparison is
    // stopped.
    settings::setValues(
        {{QStringLiteral("larguras/listaMm"), width_compare::storedWidthList(widths)},
         {QStringLiteral("larguras/segundos"), seconds}});

    results.assign(widths.size(), core::nest::Result{});
    done.assign(widths.size(), false);
    table->clearContents();
    table->setRowCount(static_cast<int>(widths.size()));
    for (int row = 0; row < table->rowCount(); ++row) {
        // Every cell gets an item here because showResult writes to them without a null check.
        // Fresh items also drop the bold and green of an earlier run.
        for (int col = 0; col < table->columnCount(); ++col)
            table->setItem(row, col, new QTableWidgetItem);
        table->item(row, WidthColumn)->setText(widthText(widths[static_cast<size_t>(row)]));
        setRowState(row, tr("na fila"));
    }

    // Has to be cleared before startNextWidth, which would otherwise end the new comparison at
    // once after an earlier stop.
    stopping = false;
    compareButton->setText(tr("Parar"));
    useButton->setEnabled(false);
    widthEdit->setEnabled(false);
    secondsSpin->setEnabled(false);

    // The per-width time goes into a copy; params keeps its own seconds for the parameters handed
    // to the caller.
    runParams = params;
    runParams.seconds = seconds;
    nextRow = 0;
    startNextWidth();
    status->setText(tr("Encaixando %1 largura(s), %2 s cada…")
                        .arg(static_cast<qsizetype>(widths.size()))
                        .arg(seconds));
}

void WidthCompareDialog::startNextWidth()
{
    // The single way out of the chain, for both a stop and the end of the list. After a stop, the
    // remaining rows are never started.
    if (stopping || nextRow >= widths.size()) {
        runFinished();
        return;
    }
    core::nest::Params run = runParams;
    run.width = widths[nextRow];
    job.start(items, run);
}

void WidthCompareDialog::widthFinished()
{
    // This refers to the job's own result, so showResult copies it into results before the job is
    // started again.
    const core::nest::Result& result = job.result();
    // A width stopped before its first complete layout has nothing to show: its row ends as
    // "não calculada" with the ones never run.
    if (!(stopping && !result.ok))
        showResult(static_cast<int>(nextRow), result);
    ++nextRow;
    startNextWidth();
}

void WidthCompareDialog::setRowState(int row, const QString& text)
{
    if (QTableWidgetItem* item = table->item(row, StateColumn))
        item->setText(text);
}

void WidthCompareDialog::showResult(int row, const core::nest::Result& result)
{
    if (row < 0 || static_cast<size_t>(row) >= results.size())
        return;
    const auto i = static_cast<size_t>(row);
    results[i] = result;
    // A run that is not ok still counts when it placed something; its row can be selected, but
    // bestRows passes over it if pieces are missing.
    done[i] = result.ok || result.placed > 0;
    const QLocale locale;
    const double width = widths[i];
    table->item(row, LengthColumn)
        ->setText(tr("%1 m").arg(locale.toString(result.length / 1000, 'f', 3)));
    table->item(row, EfficiencyColumn)
        ->setText(tr("%1%").arg(locale.toString(result.efficiency * 100, 'f', 1)));
    // Square millimetres to square metres: 1500 mm by 4200 mm is 6,300,000 mm², or 6.30 m².
    table->item(row, AreaColumn)
        ->setText(tr("%1 m²").arg(locale.toString(width * result.length / 1e6, 'f', 2)));
    // With no garments there is nothing to divide by, so a dash is shown.
    table->item(row, ConsumptionColumn)
        ->setText(garments > 0
                      ? tr("%1 m").arg(marker_figures::length(
                            consumptionPerGarmentFor(result.length, margins, garments), 1000, 3))
                      : QStringLiteral("—"));
    const auto total = static_cast<int>(result.placements.size());
    if (!done[i]) // a run that failed: nothing of it can be used
        setRowState(row, tr("não calculada"));
    else if (result.placed < total)
        setRowState(row, tr("%1 de %2 peças couberam").arg(result.placed).arg(total));
    else if (result.stopped)
        setRowState(row, tr("parado (melhor até então)"));
    else
        setRowState(row, tr("pronto"));
    markBest();
}

// Runs after each shown result and restyles all rows, because a later width can take the mark from
// an earlier one.
void WidthCompareDialog::markBest()
{
    const width_compare::BestRows best = width_compare::bestRows(widths, results, done);
    const theme::Palette& palette = theme::palette();
    for (int row = 0; row < table->rowCount(); ++row) {
        const bool marked = row == best.leastArea;
        for (int col = 0; col < table->columnCount(); ++col) {
            QTableWidgetItem* item = table->item(row, col);
            if (!item)
                continue;
            QFont font = item->font();
            font.setWeight(marked ? QFont::Bold : QFont::Normal);
            item->setFont(font);
            item->setForeground(palette[marked ? theme::OkText : theme::Text]);
        }
    }
    // Without a candidate the status is left as it was. With one, the verdict also replaces
    // "Parando…", which runFinished checks for.
    if (best.leastArea >= 0)
        status->setText(tr("Menos tecido em m²: %1 (verde). Menor comprimento: %2. Selecione "
                           "uma "
                           "linha e clique em \"Usar esta largura\".")
                            .arg(widthText(widths[static_cast<size_t>(best.leastArea)]),
                                 widthText(widths[static_cast<size_t>(best.shortest)])));
}

void WidthCompareDialog::runFinished()
{
    compareButton->setText(tr("Comparar de novo"));
    widthEdit->setEnabled(true);
    secondsSpin->setEnabled(true);
    // Covers widths never started as well as those that ended with nothing usable.
    for (size_t i = 0; i < done.size(); ++i)
        if (!done[i])
            setRowState(static_cast<int>(i), tr("não calculada"));
    // A row selected during the run left the button disabled, and no new selection signal will
    // come, so it is evaluated again here.
    updateUseButton();
    // Replaces the text only if it still says "Parando…"; a verdict written by markBest for the
    // finished widths stays visible.
    if (stopping && status->text() == tr("Parando…"))
        status->setText(tr("Comparação interrompida."));
}

bool WidthCompareDialog::currentRowDone() const
{
    const int row = table->currentRow();
    // The current row is -1 when there is none, and done is empty before the first comparison;
    // both give false.
    return row >= 0 && static_cast<size_t>(row) < done.size() && done[static_cast<size_t>(row)];
}

void WidthCompareDialog::updateUseButton()
{
    // A finished row can be selected while other widths are still being nested, but it cannot be
    // used until the job is idle.
    useButton->setEnabled(!job.isRunning() && currentRowDone());
}

void WidthCompareDialog::useSelectedWidth()
{
    if (!currentRowDone())
        return;
    const auto i = static_cast<size_t>(table->currentRow());
    chosenWidth = widths[i];
    chosenResult = results[i];
    // Taken from params rather than runParams, so the caller gets the original time budget with
    // only the width changed. All three fields must be filled before accept(), after which the
    // caller reads them.
    chosenParams = params;
    chosenParams.width = chosenWidth;
    accept();
}
