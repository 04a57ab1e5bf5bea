// The batch nesting queue ("Fila de encaixes"): a modeless window that nests a list of saved marker
// files one after the other in the background, each with the gap, sense and width saved in it, and
// writes each nested marker (beside the file or over it) with, on request, a plot file per fabric.
// The work of one file is batch::nestFile (marker/batch), which needs no window;
// BatchNestDialog::nestFile is the same call.
//
// Threads: the window lives on the GUI thread; the queue runs on one worker thread at low priority,
// on its own copies of the jobs, parameters and plotter options. They share only `stop`; row
// updates come back as calls queued to the window. Closing during a run asks, then stops and waits
// for the worker; the destructor waits too.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "core/nest/run_records.h"
#include "io/export/output_options.h"
#include "marker/batch/batch_nest.h"

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QThread;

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

    // Reads, nests and writes one file: batch::nestFile. Blocking; any thread.
    static BatchFileResult nestFile(const QString& path, const core::nest::Params& params,
                                    bool overwrite, bool writePlt, const PltOptions& pltOptions,
                                    const std::atomic<bool>* stop);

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
    void showFileResult(int row, const QString& path, const BatchFileResult& result);
    void runFinished();
    void setCell(int row, int column, const QString& text);
    // True when no queue runs, or the user agreed to stop it and its worker has ended.
    bool stopForClose();

    core::nest::Params params;
    PltOptions pltOptions;
    std::function<bool(const QString&)> isOpen;
    QThread* worker = nullptr;
    std::atomic<bool> stopFlag{false};

    QTableWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* removeButton = nullptr;
    QSpinBox* secondsSpin = nullptr;
    QComboBox* saveMode = nullptr;
    QCheckBox* pltCheck = nullptr;
    QLabel* status = nullptr;
    QPushButton* runButton = nullptr;
};
