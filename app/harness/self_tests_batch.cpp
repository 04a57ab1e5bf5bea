// The batch-queue and delete/restore self tests: the current marker written as a one-fabric
// file and a two-fabric container, both nested by the batch queue's file routine with plot
// files, the result reopened, then the width comparison run on the marker and its third width
// applied; and every piece deleted, one placed back by hand and the rest restored.
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/shell/main_window.h"
#include "app/shell/marker_commands.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "core/settings/settings_store.h"
#include "marker/document.h"
#include "ui/marker/batch_nest_dialog.h"
#include "ui/marker/side_panel.h"
#include "ui/marker/width_compare_dialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace harness {

namespace {

// Replaces whatever `path` held. A file that can't be opened is skipped silently, so a failure
// shows only in the later report lines. The file closes on return, before nestFile opens it by
// path.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// Second half of the width test, run once a row is selected. The printed width reflects the choice
// only if the click makes the dialog emit accepted, which runs applyWidthChoice through the
// connection made in testBatchQueue.
void applyComparedWidth(MainWindow* window, WidthCompareDialog* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (b->text() == QObject::tr("Usar esta largura"))
            b->click();
    }
    Document* d = window->currentDocument();
    printLine(QString::asprintf("LARGURAS: aplicada -> largura do tecido %.0f mm, comprimento "
                                "%.1f mm",
                                d->fabricWidth(), d->usedLength()));
    finishReport(0);
}

// Polled by the timer of testBatchQueue: it returns without effect until three rows read "pronto",
// then prints the table once and schedules applyComparedWidth, which ends the run.
void checkWidthComparison(MainWindow* window, WidthCompareDialog* dialog, QTimer* timer,
                          const QString& folder)
{
    auto* table = dialog->findChild<QTableWidget*>();
    if (!table || table->rowCount() == 0)
        return;
    int ready = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        // The match is on the translated cell text, so column 5 has to stay the state column and
        // the wording has to equal the dialog's.
        const QTableWidgetItem* state = table->item(row, 5);
        if (state && state->text() == QObject::tr("pronto"))
            ++ready;
    }
    if (ready < 3)
        return;
    // Stopped first, because another tick would print the table again and schedule a second apply.
    timer->stop();
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            cells << (item ? item->text() : QString());
        }
        printLineQuiet(QStringLiteral("LARGURAS: ") + cells.join(QStringLiteral(" | ")));
    }
    dialog->grab().save(folder + QStringLiteral("/larguras.png"));
    // Zero-based, so this is the third row; it exists because at least three rows were counted as
    // ready.
    table->selectRow(2);
    QTimer::singleShot(300, window, [window, dialog] { applyComparedWidth(window, dialog); });
}

} // namespace

// The files are nested and reported before this returns; the width comparison then runs from the
// event loop through the dialog's timers, so the run ends later, in applyComparedWidth.
void testBatchQueue(MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    Document* d = window.currentDocument();
    const QByteArray marker = d->toJson(marker_tab_file::currentMarkerMeta(*window.markerTabs()));
    writeFile(folder + QStringLiteral("/simples.zqd"), marker);
    const QJsonObject parsed = QJsonDocument::fromJson(marker).object();
    QJsonArray fabrics;
    // Both entries hold the same marker and differ only in number: {"tecidos": [{"tecido": 1,
    // "encaixe": …}, {"tecido": 2, "encaixe": …}]}.
    for (int n = 1; n <= 2; ++n)
        fabrics.append(QJsonObject{{QStringLiteral("tecido"), n}, {QStringLiteral("encaixe"), parsed}});
    writeFile(folder + QStringLiteral("/dois_tecidos.zqd"),
              QJsonDocument(QJsonObject{{QStringLiteral("tecidos"), fabrics}}).toJson());

    SidePanel* panel = window.currentSidePanel();
    core::nest::Params params = panel->params();
    // Set on a local copy; the comparison below asks the panel for its parameters again and
    // doesn't get this value.
    params.seconds = 5;
    const PltOptions plot;
    for (const char* name : {"simples", "dois_tecidos"}) {
        const BatchFileResult r = BatchNestDialog::nestFile(
            folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".zqd"), params, false,
            true, plot);
        // The last two texts go in through one arg call, so a percent sign followed by a digit
        // inside r.text isn't taken for a placeholder.
        printLineQuiet(QStringLiteral("FILA %1: ok=%2 %3 -> %4")
                           .arg(QLatin1String(name))
                           .arg(r.ok ? 1 : 0)
                           .arg(r.text, QFileInfo(r.outputPath).fileName()));
    }

    // The read result is ignored here: a missing file leaves this document without pieces, which
    // gives ok == 0 and the FALHA line below. That line doesn't change the exit code.
    Document reopened;
    QFile nested(folder + QStringLiteral("/simples - encaixado.tlx"));
    QString error;
    if (nested.open(QIODevice::ReadOnly))
        (void)reopened.fromJson(nested.readAll(), false, nullptr, &error);
    int ok = 0;
    for (const MarkerPiece& p : reopened.pieces())
        ok += reopened.isPieceOk(p) ? 1 : 0;
    if (ok == 0)
        printLineQuiet(QStringLiteral("FALHA fila: resultado reaberto sem peças"));
    const auto exists = [&folder](const char* name) {
        return QFileInfo::exists(folder + QLatin1Char('/') + QString::fromUtf8(name)) ? 1 : 0;
    };
    printLineQuiet(QString::asprintf("FILA reaberto: %d/%zu no tecido, sobrepostas=%d, PLT=%d %d %d",
                                     ok, reopened.pieces().size(), reopened.conflictCount(),
                                     exists("simples - encaixado.plt"),
                                     exists("dois_tecidos - encaixado - Tecido 1.plt"),
                                     exists("dois_tecidos - encaixado - Tecido 2.plt")));

    // Three widths, as many as checkWidthComparison waits for; both settings are stored before the
    // dialog is built.
    settings::setValue(QStringLiteral("larguras/listaMm"), QStringLiteral("1300; 1500; 1700"));
    settings::setValue(QStringLiteral("larguras/segundos"), 4);
    auto* dialog = new WidthCompareDialog(d->nestItems(panel->sense(), panel->pinnedMode()),
                                          panel->params(), d->fabricWidth(), d->garmentCount(),
                                          &window);
    MainWindow* w = &window;
    QObject::connect(dialog, &QDialog::accepted, w,
                     [w, dialog] { w->markerCommands()->applyWidthChoice(*dialog); });
    dialog->show();
    // Clicked from the event loop once the dialog is up; with the dialog as context, the call is
    // dropped if the dialog is destroyed first.
    QTimer::singleShot(200, dialog, [dialog] {
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->text() == QObject::tr("Comparar")) {
                b->click();
                return;
            }
        }
    });
    auto* timer = new QTimer(dialog);
    QObject::connect(timer, &QTimer::timeout, dialog,
                     [w, dialog, timer, folder] { checkWidthComparison(w, dialog, timer, folder); });
    timer->start(300);
}

// Prints the counts after each step for the reader to compare. On a marker where nothing gets
// deleted the placing step is skipped, and the "arrastou" count just repeats the first one.
void testDeleteRestore(MainWindow& window)
{
    Document* d = window.currentDocument();
    d->selectAll();
    d->suppressSelection();
    const int active = static_cast<int>(d->pieces().size());
    const int deleted = static_cast<int>(d->suppressed().size());
    if (deleted > 0) {
        // Taken by value, so its fields stay valid even if placing changes the suppressed list.
        const MarkerPiece copy = d->suppressed().front();
        window.placeManually(copy.model, copy.piece, copy.size, {500, 400});
    }
    const int dragged = static_cast<int>(d->pieces().size());
    // The count is tested first, which keeps front() off an empty list; fixada is 1 only when
    // exactly one piece is active and it is fixed.
    const int fixed = dragged == 1 && d->pieces().front().state.fixed ? 1 : 0;
    // Kept out of the print call, whose arguments have no fixed evaluation order: the final size
    // must be read after the restore.
    const int restored = d->restoreSuppressed();
    printLine(QString::asprintf("APAGAR: ativas=%d apagadas=%d | arrastou: ativas=%d fixada=%d | "
                                "restaurou %d -> ativas=%zu",
                                active, deleted, dragged, fixed, restored, d->pieces().size()));
    finishReport(0);
}

} // namespace harness
