// The batch nesting queue ("Fila de encaixes"): a modeless window that nests a list of saved marker
// files one after the other in the background, each with the gap, sense and width saved in it, and
// writes each nested marker (beside the file or over it) with, on request, a plot file per fabric.
// The work of one file is batch::nestFile (workflow/batch), which needs no window;
// BatchNestDialog::nestFile is the same call.
//
// Threads: the window lives on the GUI thread; each file is read, nested and written by a
// workflow::NestJob on a thread of its own at low priority, on copies of its path, the parameters
// and the plotter options, one file after the other: the next starts when the job hands the
// file's result back to the window. Closing during a run asks, then stops and waits for the
// running file; the destructor stops and waits too.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "core/nest/run_records.h"
#include "io/export/output_options.h"
#include "workflow/batch/batch_nest.h"
#include "workflow/nest_job.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

class BatchNestDialog : public QDialog
{
    Q_OBJECT

  public:
    // isOpen, when set, tells whether a marker tab shows the file (such files are skipped when the
    // queue writes over its inputs).
    BatchNestDialog(const core::nest::Params& params, PltOptions&& pltOptions,
                    std::function<bool(const QString&)> isOpen, QWidget* parent = nullptr);
    ~BatchNestDialog() override;

    // Appends files not queued yet (same path text); shows the queue's size.
    void addFiles(const QStringList& paths);

    // The plot options the queue's PLT files are written with, as taken over.
    const PltOptions& plotOptions() const { return pltOptions; }

    // Reads, nests and writes one file: batch::nestFile. Blocking; any thread.
    static BatchFileResult nestFile(const QString& path, const core::nest::Params& params,
                                    bool overwrite, bool writePlt, const PltOptions& pltOptions);

    // Escape and "Fechar" end here as the window's close does: during a run, ask, stop, wait.
    void reject() override;

  signals:
    // After a queued file's nested marker was written.
    void fileSaved(QString path);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void chooseFiles();
    void removeSelected();
    void runClicked();
    void start();
    // Starts the file of queue[nextFile], or ends the run after the last or a stop.
    void startNextFile();
    void fileFinished();
    void showFileResult(int row, const QString& path, const BatchFileResult& result);
    void runFinished();
    void setCell(int row, int column, const QString& text);
    // True when no queue runs, or the user agreed to stop it and its running file has ended.
    bool stopForClose();

    core::nest::Params params;
    PltOptions pltOptions;
    std::function<bool(const QString&)> isOpen;

    // The run: the files to nest (table row and path), the next one, and how they are written.
    struct QueuedFile
    {
        int row = -1;
        QString path;
    };
    std::vector<QueuedFile> queue;
    size_t nextFile = 0;
    core::nest::Params runParams;
    bool overwrite = false;
    bool writePlt = false;
    bool stopping = false;
    workflow::NestJob job;

    QTableWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QSpinBox* secondsSpin = nullptr;
    QComboBox* saveMode = nullptr;
    QCheckBox* pltCheck = nullptr;
    QLabel* status = nullptr;
    QPushButton* runButton = nullptr;
};
