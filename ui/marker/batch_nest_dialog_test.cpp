/*
 * Drives the real dialog through its buttons and fields, on marker files written to a temporary
 * folder. A test sets params, calls open(), adds files and calls run(), then waits until the run
 * button shows its idle text again before it reads the cells, status line, settings and output
 * files. Small, easily filled markers keep most runs short; the closing test instead needs a file
 * that stays busy.
 */
#include "ui/marker/batch_nest_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "marker/testing/marker_fixtures.h"
#include "ui/marker/testing/gl_app.h"
#include "ui/testing/dialog_driving.h"
#include "ui/testing/widget_lookup.h"
#include "ui/testing/widget_pictures.h"

namespace {

using marker_testing::place;
using marker_testing::square;
using testing_support::answerNextBox;
using testing_support::waitFor;

class BatchQueue : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        testing_support::glApp();
        // The dialog loads its choices from the settings and start() saves them, so leftovers from
        // one test would change the next.
        testing_support::clearSettings();
        ASSERT_TRUE(dir.isValid());
        // Four 49.9 mm squares fill a 100 mm fabric at 99.8 %: with a 90 % target each file is done
        // at once.
        params.targetEfficiency = 0.9;
        params.compact = false;
    }

    // The file is closed, and so fully written, when f goes out of scope on return; the path
    // handed back can be read at once.
    QString marker(const QString& name, double fabricWidth = 100) const
    {
        Document d;
        place(d, {square(49.9, 100, 300), square(49.9, 200, 300), square(49.9, 300, 300),
                  square(49.9, 400, 300)});
        d.setFabricWidth(fabricWidth);
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(d.toJson({}));
        return f.fileName();
    }
    QString text(const QString& name, const QByteArray& bytes) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // The dialog copies params here, so a test has to change them before this call. The lookup
    // helpers below need the dialog to exist.
    BatchNestDialog& open(std::function<bool(const QString&)> isOpen = {})
    {
        dialog = std::make_unique<BatchNestDialog>(params, PltOptions{}, std::move(isOpen));
        dialog->show();
        return *dialog;
    }
    QTableWidget* table() const { return dialog->findChild<QTableWidget*>(); }
    QPushButton* button(const QString& t) const
    {
        return testing_support::withText<QPushButton>(dialog.get(), t);
    }
    QString cell(int row, int col) const { return table()->item(row, col)->text(); }
    QString statusText() const { return dialog->findChild<QLabel*>("status")->text(); }
    // start() changes the button's text during the click itself, so waiting for this after run()
    // cannot succeed on the state before a run that did start.
    bool idle() const { return runButton()->text() == "Encaixar a fila"; }
    QPushButton* runButton() const
    {
        // The same button carries either text, so looking for just one would miss it in the other
        // state.
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            if (b->text() == "Encaixar a fila" || b->text() == "Parar")
                return b;
        return nullptr;
    }
    void run(bool overwrite = false, bool plt = false, int seconds = 2)
    {
        // Lookup by type works because the dialog has a single spin box, combo box and check box.
        // The default of 2 s is the lowest value the spin box accepts.
        dialog->findChild<QSpinBox*>()->setValue(seconds);
        dialog->findChild<QComboBox*>()->setCurrentIndex(overwrite ? 1 : 0);
        dialog->findChild<QCheckBox*>()->setChecked(plt);
        runButton()->click();
    }

    // Members are destroyed from the last to the first: the dialog goes before the folder, so a
    // file still being nested has ended before the folder is deleted.
    QTemporaryDir dir;
    core::nest::Params params;
    std::unique_ptr<BatchNestDialog> dialog;
};

TEST_F(BatchQueue, AddingKeepsOneRowPerPathText)
{
    open();
    const QString a = marker("a.tlx");
    dialog->addFiles({a, a});
    dialog->addFiles({dir.path() + "/./a.tlx"}); // the same file, written differently
    ASSERT_EQ(table()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "a.tlx");
    EXPECT_EQ(cell(0, 1), "na fila");
    EXPECT_EQ(table()->item(0, 0)->data(Qt::UserRole).toString(), a);
    EXPECT_EQ(statusText(), "2 encaixe(s) na fila.");

    // Selecting the full row matters, since removal ignores rows that are only partly selected.
    table()->selectRow(1);
    button("Tirar da fila")->click();
    EXPECT_EQ(table()->rowCount(), 1);
}

TEST_F(BatchQueue, AnEmptyQueueOnlyAsksForFiles)
{
    open();
    run();
    EXPECT_EQ(statusText(), "Adicione encaixes à fila.");
    EXPECT_TRUE(idle());
}

TEST_F(BatchQueue, NestsEveryFileAndGoesOnAfterAFailure)
{
    open();
    QSignalSpy saved(dialog.get(), &BatchNestDialog::fileSaved);
    // "{}" is valid JSON but not a marker. The bad file comes first, so the good one is reached
    // only if the queue carries on after a failure.
    dialog->addFiles({text("ruim.tlx", "{}"), marker("camisa.tlx")});
    run(false, true);
    // Checked straight after the click, before the test waits: start() has already switched the
    // buttons and status by then.
    EXPECT_EQ(runButton()->text(), "Parar");
    EXPECT_FALSE(button("Adicionar encaixes…")->isEnabled());
    EXPECT_EQ(statusText(), "Encaixando 2 arquivo(s), até 2 s cada…");
    ASSERT_TRUE(waitFor([&] { return idle(); }));

    EXPECT_EQ(cell(0, 1), "falhou");
    EXPECT_EQ(cell(0, 2), "Este arquivo não é um encaixe do Talvora.");
    EXPECT_EQ(table()->item(0, 2)->toolTip(), cell(0, 2));
    EXPECT_EQ(cell(1, 1), "pronto");
    EXPECT_TRUE(cell(1, 2).endsWith("4/4 peças")) << cell(1, 2).toStdString();
    const QString output = dir.filePath("camisa - encaixado.tlx");
    EXPECT_EQ(table()->item(1, 2)->toolTip(), QDir::toNativeSeparators(output));
    // The failed file must not be announced, so a single signal is expected from two files.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), output);
    EXPECT_TRUE(QFile::exists(dir.filePath("camisa - encaixado.plt")));
    EXPECT_EQ(statusText(), "Fila concluída: 1 de 2 prontos.");
    EXPECT_EQ(settings::value("fila/segundos").toInt(), 2);
    EXPECT_TRUE(settings::value("fila/plt").toBool());
    EXPECT_TRUE(testing_support::savePicture(*dialog, "batch_nest_dialog.png"));
}

TEST_F(BatchQueue, WritingOverAFileOpenInATabSkipsIt)
{
    const QString openFile = marker("aberto.tlx");
    open([&](const QString& path) { return path == openFile; });
    dialog->addFiles({openFile, marker("outro.tlx")});
    run(true);
    ASSERT_TRUE(waitFor([&] { return idle(); }));
    EXPECT_EQ(cell(0, 1), "pulado");
    EXPECT_EQ(cell(0, 2), "está aberto numa aba: feche ou use \"arquivo novo\"");
    EXPECT_EQ(cell(1, 1), "pronto");
    // The skipped file is missing from the run but still counts in the total of two rows.
    EXPECT_EQ(statusText(), "Fila concluída: 1 de 2 prontos.");
    EXPECT_TRUE(settings::value("fila/sobrescrever").toBool());
}

TEST_F(BatchQueue, ClosingDuringARunAsksThenStopsAndWaits)
{
    params.targetEfficiency = 0; // the 150 mm fabric keeps the run busy for its whole budget
    open();
    dialog->addFiles({marker("a.tlx", 150), marker("b.tlx", 150)});
    run(false, false, 600);
    // Waits for the first file to be under way, so that the close below interrupts a file at work.
    ASSERT_TRUE(waitFor([&] { return cell(0, 1) == "encaixando…"; }));

    // The answer has to be set up before close(), which does not return until the question is
    // answered.
    answerNextBox(QMessageBox::No);
    EXPECT_FALSE(dialog->close());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(runButton()->text(), "Parar");

    answerNextBox(QMessageBox::Yes);
    // close() returns only after the job was waited for, so the cells and files below can be
    // checked without waitFor.
    EXPECT_TRUE(dialog->close());
    // The running file was written with its best layout; the next one never started.
    EXPECT_EQ(cell(0, 1), "pronto");
    // Its text is still the one start() gave it, as the stop flag ended the run before this
    // entry's turn.
    EXPECT_EQ(cell(1, 1), "na fila");
    EXPECT_TRUE(QFile::exists(dir.filePath("a - encaixado.tlx")));
    EXPECT_FALSE(QFile::exists(dir.filePath("b - encaixado.tlx")));
    EXPECT_EQ(statusText(), "Fila parada: 1 de 2 prontos.");
}

} // namespace
