/*
 * Brings mould files into a marker tab, through the import dialog or straight from the command
 * line. importPieces picks the route; importFromDialog, behind the menu command, asks for the
 * files and then takes the dialog route. Both routes end in enterPieces, which gives the moulds,
 * the status text, the title and the pieces to whichever tab is current, so a new tab has to be
 * opened before it is called. The results are false when nothing was imported.
 */
#include "app/shell/import_commands.h"

#include "app/files/import_flow.h"
#include "app/files/marker_files.h"
#include "app/files/recent_files.h"
#include "app/shell/action_table.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "app/shell/tab_limit_notice.h"
#include "marker/document.h"
#include "ui/import/import_dialog.h"
#include "ui/marker/side_panel.h"

#include <QTabWidget>
#include <QTimer>

#include <cmath>

struct ImportCommands::Imported
{
    std::vector<MarkerPiece> copies;
    MoldImport molds;
    QString status; // the side panel's "Última importação"
    bool append = false;
};

ImportCommands::ImportCommands(MarkerTabs* tabs, std::function<bool()> busy,
                               std::function<void(int)> setMode,
                               std::function<void()> splitByFabric, QWidget* window)
    : QObject(window), tabs_(tabs), busy_(std::move(busy)), setMode_(std::move(setMode)),
      splitByFabric_(std::move(splitByFabric)), window_(window)
{
}

bool ImportCommands::importPieces(const QStringList& files, bool interactive,
                                  const std::map<std::string, int>& grade, bool appendToCurrent)
{
    // The mode changes first, so it stays changed even when the import is then refused or
    // cancelled. After this, grade matters only to the command line route and appendToCurrent only
    // to the dialog.
    setMode_(Mode::Encaixe);
    return interactive ? importThroughDialog(files, appendToCurrent)
                       : importFromCommandLine(files, grade);
}

bool ImportCommands::importThroughDialog(const QStringList& files, bool appendToCurrent)
{
    if (busy_())
        return false;
    std::vector<core::importer::LoadedDxf> loaded = ImportDialog::loadFilesAsync(files, window_);
    Document* doc = tabs_->currentDocument();
    ImportDialog dialog(std::move(loaded), doc->fabricWidth(), !marker_file::isEmpty(*doc),
                        window_);
    // Sets the dialog's starting choice only; the mode that counts is read back after it is
    // accepted.
    if (appendToCurrent)
        dialog.setOpenMode(ImportDialog::AppendToTab);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (dialog.openMode() == ImportDialog::NewTab) {
        // Checked before the tab is added: with no room the import ends and the tabs stay as they
        // were.
        if (!roomForMarkerTab(*tabs_, window_, tr("Importar moldes")))
            return false;
        tabs_->addMarkerTab(import_flow::importName(files));
    }
    // Read again because a new tab may have become current; the earlier pointer would still lead
    // to the previous tab's document.
    doc = tabs_->currentDocument();
    // Differences up to 0.5 are ignored: 1500 against 1500.4 keeps the document's width, 1500
    // against 1501 sets the new one.
    if (std::abs(dialog.fabricWidth() - doc->fabricWidth()) > 0.5)
        doc->setFabricWidth(dialog.fabricWidth());
    Imported imported{dialog.pieceCopies(), dialog.markerPieces(), dialog.statusText(),
                      dialog.appendToCurrent()};
    if (!enterPieces(std::move(imported), files))
        return false;
    // The split waits until control is back in the event loop, after this import has returned.
    // With this as context, the call is dropped if the object is gone by then.
    if (doc->piecesByFabric().size() >= 2)
        QTimer::singleShot(0, this, [this] { splitByFabric_(); });
    return true;
}

bool ImportCommands::importFromCommandLine(const QStringList& files,
                                           const std::map<std::string, int>& grade)
{
    import_flow::ImportedPieces r = import_flow::readCommandLineImport(files, grade);
    return enterPieces({std::move(r.copies), std::move(r.molds), r.status, false}, files);
}

bool ImportCommands::enterPieces(Imported imported, const QStringList& files)
{
    Document* doc = tabs_->currentDocument();
    const MoldImport& molds = imported.molds;
    // The moulds go in whatever their copies: a style whose every quantity is 0 is a marker to
    // be given its quantities.
    if (!molds.molds.empty())
        doc->setMolds(molds.molds, molds.garments, molds.copiesPerGarment, molds.properties,
                      imported.append);
    tabs_->currentSidePanel()->setImportInfo(imported.status);
    // Moulds without copies still count as an import; only when both are missing does it fail, and
    // the side panel has its text by then.
    if (imported.copies.empty() && molds.molds.empty()) {
        emit statusMessage(tr("Nenhuma peça importada."), 8000);
        return false;
    }
    // Appended pieces join a marker that keeps its title; otherwise the tab is named after the
    // files.
    if (!imported.append)
        tabs_->setTabTitle(tabs_->tabWidget()->currentIndex(), import_flow::importName(files),
                           files.join(QLatin1Char('\n')));
    // Counted before the copies are moved into the document, since the vector can't be relied on
    // afterwards.
    const size_t count = imported.copies.size();
    const int taller = doc->addPieces(std::move(imported.copies), imported.append);
    const std::string without = import_pieces::moldsWithoutCopiesText(molds.molds.size(), count);
    // A text about moulds without copies takes the place of the usual import message.
    emit statusMessage(without.empty() ? import_flow::importedMessage(count, taller)
                                       : QString::fromStdString(without),
                       10000);
    return true;
}

void ImportCommands::wireActions(ActionTable& actions)
{
    actions.wire(ActionId::Import, this, [this] { importFromDialog(); });
}

void ImportCommands::importFromDialog()
{
    const QStringList files = fileDialogs().openFiles(
        window_, tr("Importar moldes"), recent_files::lastDir(),
        tr("Moldes DXF, PLT ou corte ISO Faca (*.dxf *.DXF *.plt *.PLT *.hpgl *.hpg *.txt *.TXT "
           "*.cut *.CUT);;DXF (*.dxf *.DXF);;PLT / HP-GL (*.plt *.PLT *.hpgl *.hpg);;Corte ISO "
           "Faca (M14/M15) (*.txt *.TXT *.cut *.CUT);;Todos os arquivos (*)"));
    if (files.isEmpty())
        return;
    recent_files::rememberFolderOf(files.front());
    importPieces(files, true, {}, false);
}
