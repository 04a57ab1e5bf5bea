/*
 * Takes the current marker from the output command to a written file. exportMarker checks that
 * there is something to write, asks about problem pieces, gathers the choices of the output
 * dialog, then the path, and hands it all to export_flow::writeExport. Each question or dialog can
 * end the run, and nothing is written before that last step. exportBaseName and reportInfo read
 * the tab that is current at the moment of the call, so they must be called while the exported
 * page is still the one shown. Success goes out as the statusMessage signal, failure as a message
 * box.
 */
#include "app/shell/export_commands.h"

#include "app/files/export_flow.h"
#include "app/files/recent_files.h"
#include "app/shell/action_table.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "marker/print/marker_report.h"
#include "ui/foundation/localize.h"
#include "ui/marker/side_panel.h"
#include "ui/output/plt_export_dialog.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>

ExportCommands::ExportCommands(MarkerTabs* tabs, std::function<bool()> busy, QWidget* window)
    : QObject(window), tabs_(tabs), busy_(std::move(busy)), window_(window)
{
}

QString ExportCommands::exportBaseName() const
{
    // currentIndex() is -1 when there are no tabs; the text is then empty and export_flow decides
    // the name.
    const int tab = tabs_->tabWidget()->currentIndex();
    const QString text = tab >= 0 ? tabs_->tabWidget()->tabText(tab) : QString();
    const FabricPage* page = tabs_->currentRecord();
    if (!page)
        return export_flow::exportBaseName(text, 0, QString());
    // tabText() gives an empty string for an index outside the bar, so a page with fabricTab still
    // -1 passes an empty label.
    const QString label = page->fabricBar ? page->fabricBar->tabText(page->fabricTab) : QString();
    return export_flow::exportBaseName(text, page->fabric, label);
}

PrintJobInfo ExportCommands::reportInfo() const
{
    PrintJobInfo info;
    info.markerName = tabs_->title();
    if (const FabricPage* page = tabs_->currentRecord())
        info.filePath = page->filePath;
    if (const SidePanel* panel = tabs_->currentSidePanel()) {
        info.senseText = panel->senseText();
        info.singleDirection = panel->sense() == 1;
    }
    return info;
}

void ExportCommands::wireActions(ActionTable& actions)
{
    actions.wire(ActionId::Export, this, [this] { exportMarker(); });
}

void ExportCommands::exportMarker()
{
    Document* doc = tabs_->currentDocument();
    // A nesting run, no document or a marker without pieces ends the command silently, with no
    // message.
    if (busy_() || !doc || doc->pieces().empty())
        return;
    // Pieces off the fabric are left out of the file and overlapping ones cut into each other:
    // the two are counted apart, so that the user knows which the marker has.
    const QString question = export_flow::exportQuestion(marker_figures::fabricProblems(*doc));
    // An empty question means there is nothing to ask and the export goes on. No is the default
    // button, so Enter alone stops here.
    if (!question.isEmpty() &&
        localize::warning(window_, tr("Exportar PLT"), question, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) != QMessageBox::Yes)
        return;
    PltExportDialog dialog(doc->fabricWidth(), tabs_->currentSidePanel()->labelHeight(), window_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    export_flow::ExportChoice choice;
    choice.plt = dialog.pltOptions();
    // The report lines are added to those pltOptions() may already hold, so plt has to be assigned
    // first.
    if (dialog.markerInfoEnabled()) {
        for (const QString& line : buildMarkerReport(*doc, reportInfo(), loadPltInfoOptions()))
            choice.plt.infoLines.push_back(line.toStdString());
    }
    const export_flow::ExportPieces pieces = export_flow::exportedPieces(*doc);
    choice.format = dialog.outputFormat();
    choice.contents = dialog.contents();
    choice.iso = dialog.isoProfile();
    choice.faca = dialog.facaOptions();
    choice.separateFiles = dialog.separateFiles();
    // The extension depends on more than the format: the ISO profile and the faca choice bring
    // their own, so both are passed along.
    const export_flow::SaveTarget target = export_flow::saveTarget(
        choice.format, QString::fromStdString(choice.iso.extension), dialog.facaExtension());
    const QString typed = fileDialogs().saveFile(
        window_, target.title,
        recent_files::suggestion(exportBaseName() + QLatin1Char('.') + target.extension),
        target.filter);
    if (typed.isEmpty())
        return;
    // The file's extension follows the format: a name typed with another format's extension is
    // most likely a format chosen by mistake, so it is asked about and never written as typed.
    const export_flow::FormatPath chosen = export_flow::pathForFormat(typed, target.extension);
    // Yes is the default here, unlike in the first question. Any other answer ends the export; the
    // save dialog isn't opened again.
    if (!chosen.otherExtension.isEmpty() &&
        localize::question(window_, target.title,
                           tr("O nome \"%1\" é de um arquivo .%2, mas o formato escolhido é %3. "
                              "Salvar como \"%4\"?")
                               .arg(QFileInfo(typed).fileName(), chosen.otherExtension,
                                    target.formatName, QFileInfo(chosen.path).fileName()),
                           QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::Yes) != QMessageBox::Yes)
        return;
    const QString path = chosen.path;
    const export_flow::ExportOutcome outcome =
        export_flow::writeExport(path, choice, pieces, doc->fabricWidth(), doc->usedLength());
    if (outcome.ok)
        emit statusMessage(outcome.status, 12000);
    else
        localize::critical(window_, outcome.errorTitle, outcome.error);
}
