#include "app/shell/import_commands.h"

#include "app/files/import_flow.h"
#include "app/files/marker_files.h"
#include "app/files/recent_files.h"
#include "app/shell/action_table.h"
#include "app/shell/file_dialogs.h"
#include "app/shell/marker_tabs.h"
#include "app/shell/modes.h"
#include "marker/document.h"
#include "ui/import/import_dialog.h"
#include "ui/marker/side_panel.h"

#include <QTabWidget>
#include <QTimer>

#include <cmath>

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
    setMode_(Mode::Encaixe);
    const QString name = import_flow::importName(files);
    std::vector<MarkerPiece> copies;
    MoldImport molds;
    QString status;
    bool append = false;
    if (interactive) {
        if (busy_())
            return false;
        std::vector<core::importer::LoadedDxf> loaded =
            ImportDialog::loadFilesAsync(files, window_);
        Document* doc = tabs_->currentDocument();
        ImportDialog dialog(std::move(loaded), doc->fabricWidth(), !marker_file::isEmpty(*doc),
                            window_);
        if (appendToCurrent)
            dialog.setOpenMode(2);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (dialog.openMode() == 0)
            tabs_->addMarkerTab(name);
        doc = tabs_->currentDocument();
        if (std::abs(dialog.fabricWidth() - doc->fabricWidth()) > 0.5)
            doc->setFabricWidth(dialog.fabricWidth());
        copies = dialog.pieceCopies();
        append = dialog.appendToCurrent();
        status = dialog.statusText();
        molds = dialog.markerPieces();
    } else {
        import_flow::ImportedPieces r = import_flow::readCommandLineImport(files, grade);
        copies = std::move(r.copies);
        molds = std::move(r.molds);
        status = r.status;
    }
    Document* doc = tabs_->currentDocument();
    // The moulds go in whatever their copies: a style whose every quantity is 0 is a marker to
    // be given its quantities.
    if (!molds.molds.empty())
        doc->setMolds(molds.molds, molds.garments, molds.copiesPerGarment, molds.properties,
                      append);
    tabs_->currentSidePanel()->setImportInfo(status);
    if (copies.empty() && molds.molds.empty()) {
        emit statusMessage(tr("Nenhuma peça importada."), 8000);
        return false;
    }
    if (!append)
        tabs_->setTabTitle(tabs_->tabWidget()->currentIndex(), name, files.join(QLatin1Char('\n')));
    const size_t count = copies.size();
    const int taller = doc->addPieces(std::move(copies), append);
    const std::string without = import_pieces::moldsWithoutCopiesText(molds.molds.size(), count);
    emit statusMessage(without.empty() ? import_flow::importedMessage(count, taller)
                                       : QString::fromStdString(without),
                       10000);
    if (interactive && doc->piecesByFabric().size() >= 2)
        QTimer::singleShot(0, this, [this] { splitByFabric_(); });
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
