/*
 * Builds the queue window and runs its files one at a time. start() copies the table into queue
 * and calls startNextFile(), which hands one file to job; when job reports the end, fileFinished()
 * shows the result, advances nextFile and calls startNextFile() again, until the list ends or
 * stopping is set and runFinished() restores the buttons. Queue entries refer to table rows by
 * number, so rows must not be removed or reordered during a run.
 */
#include "ui/marker/batch_nest_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/settings/settings_store.h"
#include "ui/foundation/button_width.h"
#include "ui/foundation/localize.h"

namespace {

// The values are table column numbers, in the order of the header labels set in the constructor.
enum Column { FileColumn, StateColumn, ResultColumn };

} // namespace

BatchNestDialog::BatchNestDialog(const core::nest::Params& params_, PltOptions&& pltOptions_,
                                 std::function<bool(const QString&)> isOpen_, QWidget* parent)
    : QDialog(parent), params(params_), pltOptions(std::move(pltOptions_)),
      isOpen(std::move(isOpen_))
{
    setWindowTitle(tr("Fila de encaixes"));
    resize(820, 480);
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(tr("Os encaixes da lista são feitos um depois do outro, em segundo "
                                "plano: dá para continuar trabalhando ou deixar rodando no fim do "
                                "dia. Cada arquivo usa o espaçamento, o sentido e a largura "
                                "salvos nele."));
    intro->setWordWrap(true);
    intro->setProperty("role", QStringLiteral("hint"));
    layout->addWidget(intro);

    table = new QTableWidget(0, 3);
    table->setHorizontalHeaderLabels({tr("Arquivo"), tr("Situação"), tr("Resultado")});
    table->horizontalHeader()->setSectionResizeMode(FileColumn, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(StateColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setSectionResizeMode(ResultColumn, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    // Cell texts must stay as the code wrote them, because runFinished() counts finished files by
    // reading them back.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole-row selection suits removeSelected(), which skips a row unless all its cells are
    // selected.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(table, 1);

    auto* listButtons = new QHBoxLayout;
    addButton = new QPushButton(tr("Adicionar encaixes…"));
    removeButton = new QPushButton(tr("Tirar da fila"));
    listButtons->addWidget(addButton);
    listButtons->addWidget(removeButton);
    listButtons->addStretch();
    layout->addLayout(listButtons);

    auto* form = new QFormLayout;
    secondsSpin = new QSpinBox;
    // The range comes before the value: a spin box starts with a maximum of 99 and would cut a
    // stored 600 down to that. A stored value outside 2 to 3600 is clamped to the nearer end.
    secondsSpin->setRange(2, 3600);
    secondsSpin->setSuffix(tr(" s por encaixe"));
    secondsSpin->setValue(settings::value(QStringLiteral("fila/segundos"), 60).toInt());
    form->addRow(tr("Tempo"), secondsSpin);
    saveMode = new QComboBox;
    // The item data is the overwrite flag that start() reads; the order of the two items also
    // matters, as the stored setting is restored by index.
    saveMode->addItem(tr("Em arquivo novo (nome - encaixado.tlx)"), false);
    saveMode->addItem(tr("No próprio arquivo"), true);
    saveMode->setCurrentIndex(
        settings::value(QStringLiteral("fila/sobrescrever"), false).toBool() ? 1 : 0);
    form->addRow(tr("Salvar o resultado"), saveMode);
    pltCheck = new QCheckBox(tr("Gerar também o PLT (com as opções da última Saída)"));
    pltCheck->setChecked(settings::value(QStringLiteral("fila/plt"), false).toBool());
    form->addRow(pltCheck);
    layout->addLayout(form);

    status = new QLabel;
    status->setObjectName(QStringLiteral("status"));
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    runButton = new QPushButton(tr("Encaixar a fila"));
    widenForTexts(runButton, {tr("Parar")});
    auto* closeButton = new QPushButton(tr("Fechar"));
    buttons->addWidget(runButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &BatchNestDialog::chooseFiles);
    connect(removeButton, &QPushButton::clicked, this, &BatchNestDialog::removeSelected);
    connect(runButton, &QPushButton::clicked, this, &BatchNestDialog::runClicked);
    connect(closeButton, &QPushButton::clicked, this, &BatchNestDialog::close);
    // Reads queue[nextFile], so nextFile has to keep pointing at the running file until
    // fileFinished() moves it on.
    connect(&job, &workflow::NestJob::started, this,
            [this] { setCell(queue[nextFile].row, StateColumn, tr("encaixando…")); });
    connect(&job, &workflow::NestJob::finished, this, &BatchNestDialog::fileFinished);
}

// The job stops the running file and waits for it.
BatchNestDialog::~BatchNestDialog() = default;

// Unlike the call in startNextFile(), this one is not wrapped in batch::guarded, so an exception
// from batch::nestFile reaches the caller.
BatchFileResult BatchNestDialog::nestFile(const QString& path, const core::nest::Params& params,
                                          bool overwrite, bool writePlt,
                                          const PltOptions& pltOptions)
{
    return batch::nestFile(path, params, overwrite, writePlt, pltOptions);
}

// A cell without an item is left alone; none is created here, which is why addFiles() fills all
// three columns.
void BatchNestDialog::setCell(int row, int column, const QString& text)
{
    if (QTableWidgetItem* item = table->item(row, column))
        item->setText(text);
}

void BatchNestDialog::chooseFiles()
{
    const QStringList files = QFileDialog::getOpenFileNames(
        this, tr("Encaixes para a fila"), settings::value(QStringLiteral("lastDir")).toString(),
        tr("Encaixe Talvora (*.tlx *.zqd)"));
    // Cancelling gives an empty list: the remembered folder stays and addFiles() only refreshes
    // the status.
    if (!files.isEmpty())
        settings::setValue(QStringLiteral("lastDir"), QFileInfo(files.front()).absolutePath());
    addFiles(files);
}

// Rows added during a run go to the end, so queued row numbers stay right, but they wait for the
// next start() because queue is already fixed.
void BatchNestDialog::addFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        bool queued = false;
        // Compares the stored path text, not the file it leads to, so "x/a.tlx" and "x/./a.tlx"
        // get two rows. A path repeated within one call is caught too, since its first row is
        // already in the table.
        for (int row = 0; row < table->rowCount() && !queued; ++row)
            queued = table->item(row, FileColumn)->data(Qt::UserRole).toString() == path;
        if (queued)
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        auto* name = new QTableWidgetItem(QFileInfo(path).fileName());
        // The cell shows only the file name; the full path kept here is what start() queues.
        name->setData(Qt::UserRole, path);
        name->setToolTip(QDir::toNativeSeparators(path));
        table->setItem(row, FileColumn, name);
        table->setItem(row, StateColumn, new QTableWidgetItem(tr("na fila")));
        // The empty item is needed: setCell() could not write a result without it, and
        // removeSelected() would never see the row as wholly selected.
        table->setItem(row, ResultColumn, new QTableWidgetItem);
    }
    status->setText(tr("%1 encaixe(s) na fila.").arg(table->rowCount()));
}

void BatchNestDialog::removeSelected()
{
    // Removing row 0 during a run would make the result meant for row 1 land on the file that was
    // in row 2.
    if (job.isRunning())
        return;
    std::vector<int> rows;
    for (int row = 0; row < table->rowCount(); ++row) {
        bool whole = true;
        for (int col = 0; col < table->columnCount() && whole; ++col)
            whole = table->item(row, col) && table->item(row, col)->isSelected();
        if (whole)
            rows.push_back(row);
    }
    // Sorting through reverse iterators puts the highest row first, so a removal does not shift
    // those still to come: with rows 1 and 3, removing 1 first would turn 3 into 2.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows)
        table->removeRow(row);
}

void BatchNestDialog::runClicked()
{
    if (!job.isRunning()) {
        start();
        return;
    }
    // Set before the job is told to stop, so that when the current file ends, startNextFile()
    // closes the run instead of taking the next file.
    stopping = true;
    job.stop();
    status->setText(tr("Parando depois do encaixe atual (fica o melhor até agora)…"));
}

void BatchNestDialog::start()
{
    if (table->rowCount() == 0) {
        status->setText(tr("Adicione encaixes à fila."));
        return;
    }
    // The choices are copied once, so changing the controls during a run affects only the next
    // one.
    overwrite = saveMode->currentData().toBool();
    writePlt = pltCheck->isChecked();
    const int seconds = secondsSpin->value();
    settings::setValues({{QStringLiteral("fila/segundos"), seconds},
                         {QStringLiteral("fila/sobrescrever"), overwrite},
                         {QStringLiteral("fila/plt"), writePlt}});

    queue.clear();
    for (int row = 0; row < table->rowCount(); ++row) {
        const QString path = table->item(row, FileColumn)->data(Qt::UserRole).toString();
        // An open file matters only when the queue writes over its input; without an isOpen
        // callback nothing is skipped.
        if (overwrite && isOpen && isOpen(path)) {
            setCell(row, StateColumn, tr("pulado"));
            setCell(row, ResultColumn, tr("está aberto numa aba: feche ou use \"arquivo novo\""));
            continue;
        }
        // Clears what an earlier run left. Rows already marked as done are queued and nested
        // again.
        setCell(row, StateColumn, tr("na fila"));
        setCell(row, ResultColumn, QString());
        if (QTableWidgetItem* item = table->item(row, ResultColumn))
            item->setToolTip(QString());
        queue.push_back({row, path});
    }
    // When all files were skipped, the window stays idle: the buttons and run state have not been
    // touched yet.
    if (queue.empty())
        return;

    // The time budget goes into a copy, leaving the parameters given to the constructor unchanged.
    runParams = params;
    runParams.seconds = seconds;
    nextFile = 0;
    // A flag left over from a stopped or closed run would end this one before its first file.
    stopping = false;
    runButton->setText(tr("Parar"));
    addButton->setEnabled(false);
    removeButton->setEnabled(false);
    status->setText(tr("Encaixando %1 arquivo(s), até %2 s cada…")
                        .arg(static_cast<qsizetype>(queue.size()))
                        .arg(seconds));
    startNextFile();
}

void BatchNestDialog::startNextFile()
{
    if (stopping || nextFile >= queue.size()) {
        runFinished();
        return;
    }
    const QueuedFile& file = queue[nextFile];
    // A throw of any kind becomes a failed file: guarded gives the queue's own texts, and the
    // job's net catches what guarded could not.
    job.startWork<BatchFileResult>(
        [path = file.path, overwrite = overwrite, writePlt = writePlt,
         options = pltOptions](const core::nest::Params& run) {
            // Runs on the job's thread, using only the captured copies and the parameters passed
            // in, not the window's members.
            return batch::guarded(
                [&] { return batch::nestFile(path, run, overwrite, writePlt, options); });
        },
        [](const std::string& message) {
            BatchFileResult failed;
            failed.text = QStringLiteral("erro: %1").arg(QString::fromLocal8Bit(message));
            return failed;
        },
        runParams, {.priority = QThread::LowPriority});
}

void BatchNestDialog::fileFinished()
{
    const QueuedFile& file = queue[nextFile];
    // The result goes to the row of the current entry first; only then may nextFile advance, and
    // it must do so before startNextFile() reads it.
    showFileResult(file.row, file.path, job.value<BatchFileResult>());
    ++nextFile;
    startNextFile();
}

void BatchNestDialog::showFileResult(int row, const QString& /*path*/,
                                     const BatchFileResult& result)
{
    setCell(row, StateColumn, result.ok ? tr("pronto") : tr("falhou"));
    setCell(row, ResultColumn, result.text);
    // With an output path the tooltip gives where the marker went; otherwise it repeats the
    // message in full, which the column may cut short.
    if (QTableWidgetItem* item = table->item(row, ResultColumn))
        item->setToolTip(result.outputPath.isEmpty() ? result.text
                                                     : QDir::toNativeSeparators(result.outputPath));
    if (result.ok)
        emit fileSaved(result.outputPath);
}

void BatchNestDialog::runFinished()
{
    runButton->setText(tr("Encaixar a fila"));
    addButton->setEnabled(true);
    removeButton->setEnabled(true);
    // Compares with the same translated word showFileResult() writes; changing it in one place
    // only would bring the count to 0. Skipped and failed rows still count in the total, so one
    // done, one failed and one skipped read "1 de 3".
    int ready = 0;
    for (int row = 0; row < table->rowCount(); ++row)
        ready += table->item(row, StateColumn)->text() == tr("pronto") ? 1 : 0;
    status->setText(
        (stopping ? tr("Fila parada: %1 de %2 prontos.") : tr("Fila concluída: %1 de %2 prontos."))
            .arg(ready)
            .arg(table->rowCount()));
}

bool BatchNestDialog::stopForClose()
{
    if (!job.isRunning())
        return true;
    // The running file goes on while the question is open, so answering no leaves the run
    // undisturbed.
    if (localize::question(this, windowTitle(), tr("A fila está rodando. Parar e fechar?")) !=
        QMessageBox::Yes)
        return false;
    // Must come before the wait: the file's result is handled during it, and fileFinished() would
    // otherwise start the next file.
    stopping = true;
    job.stop();
    job.wait(); // shows the running file's result and the end of the run before the close
    return true;
}

void BatchNestDialog::closeEvent(QCloseEvent* event)
{
    if (!stopForClose()) {
        event->ignore();
        return;
    }
    // For a visible dialog QDialog::closeEvent calls reject(), which comes back to stopForClose();
    // the job has ended by then, so the user is not asked twice.
    QDialog::closeEvent(event);
}

void BatchNestDialog::reject()
{
    // Escape arrives here without a close event, so the check in closeEvent() alone would let it
    // hide the window during a run.
    if (stopForClose())
        QDialog::reject();
}
