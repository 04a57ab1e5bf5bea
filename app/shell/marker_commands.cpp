/*
 * Takes the marker of the current tab into a modal dialog, writes what was accepted back to its
 * document, side panel and tab, and reports the change through statusMessage. Properties, print,
 * split and width comparison return at once when busy_ answers true or no document is current. An
 * accepted width comparison goes on to applyWidthChoice, and a split copies the marker by way of
 * the document's own JSON. The batch queue differs: its window is modeless, held in batch_ and
 * reused until it is closed.
 */
#include "app/shell/marker_commands.h"

#include "app/shell/action_table.h"
#include "app/shell/export_commands.h"
#include "app/shell/import_commands.h"
#include "app/shell/marker_tab_file.h"
#include "app/shell/marker_tabs.h"
#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "ui/foundation/localize.h"
#include "ui/marker/batch_nest_dialog.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/properties_dialog.h"
#include "ui/marker/side_panel.h"
#include "ui/marker/width_compare_dialog.h"
#include "ui/output/marker_print_dialog.h"
#include "ui/output/plt_export_dialog.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <cmath>

// The map keeps the fabrics in ascending order, one line each: 1 with A and B, and 2 with C, give
// "• Tecido 1: A, B", "• Tecido 2: C" and a count of 2. Names go in with the last arg call, so a
// name that holds "%1" is not taken for a placeholder.
QString splitQuestionText(const std::map<int, std::vector<std::string>>& fabrics)
{
    QStringList lines;
    for (const auto& [fabric, names] : fabrics) {
        QStringList pieces;
        for (const std::string& n : names)
            pieces << QString::fromStdString(n);
        lines << QObject::tr("• Tecido %1: %2").arg(fabric).arg(pieces.join(QStringLiteral(", ")));
    }
    return QObject::tr("Este modelo tem moldes de %1 tecidos:\n\n%2\n\nCada tecido é enfestado e "
                       "encaixado separado. Separar em um encaixe por tecido (abas Tecido 1, "
                       "Tecido 2... embaixo do risco, no mesmo arquivo)?\n\nO tecido de cada molde "
                       "pode ser corrigido em Propriedades > Molde > Propriedades.")
        .arg(fabrics.size())
        .arg(lines.join(QLatin1Char('\n')));
}

// The window is both the QObject parent, which deletes this object, and the parent of the dialogs.
// The other pointers are not owned and must outlive the commands. busy is a function because the
// answer is needed at the moment of each command, not at construction.
MarkerCommands::MarkerCommands(MarkerTabs* tabs, ImportCommands* imports, ExportCommands* exports,
                               std::function<bool()> busy, QWidget* window)
    : QObject(window), tabs_(tabs), imports_(imports), exports_(exports), busy_(std::move(busy)),
      window_(window)
{
}

void MarkerCommands::wireActions(ActionTable& actions)
{
    actions.wire(ActionId::Print, this, [this] { printMarker(); });
    // False because the user asked for the split: a marker of one fabric then gets an explanation
    // instead of silence.
    actions.wire(ActionId::SplitFabric, this, [this] { splitByFabric(false); });
    actions.wire(ActionId::CompareWidths, this, [this] { compareWidths(); });
    actions.wire(ActionId::BatchQueue, this, [this] { openBatch(); });
    actions.wire(ActionId::Properties, this, [this] { showProperties(0); });
    connect(tabs_, &MarkerTabs::piecesDialogRequested, this, [this] { showProperties(1); });
}

// Runs the dialog modally, then compares its values with the document and panel and sets those
// that differ. Each change adds a phrase to lines, which become a single status message.
void MarkerCommands::showProperties(int page)
{
    Document* doc = tabs_->currentDocument();
    if (!doc || busy_())
        return;
    SidePanel* panel = tabs_->currentSidePanel();
    // Taken before the dialog runs, so that a new name goes to the tab the dialog was opened for.
    const int tab = tabs_->tabWidget()->currentIndex();
    PropertiesDialog dialog(doc, tabs_->title(), panel->sense(), window_);
    dialog.showPage(page);
    const int result = dialog.exec();
    // ImportResult ends the dialog in order to import files; the edits made until then are still
    // applied below, before the import.
    if (result != QDialog::Accepted && result != PropertiesDialog::ImportResult)
        return;
    QStringList lines = dialog.apply(doc);
    // Differences of up to half a millimetre do not count as a change: 1500 against 1500.4 is left
    // alone, 1500 against 1501 is set and reported.
    if (std::abs(dialog.fabricWidth() - doc->fabricWidth()) > 0.5) {
        doc->setFabricWidth(dialog.fabricWidth());
        lines << tr("largura %1").arg(units::format(doc->fabricWidth()));
    }
    if (dialog.sense() != panel->sense()) {
        panel->setSense(dialog.sense());
        lines << panel->senseText().toLower();
    }
    const StripeRepeat stripes = dialog.stripes();
    if (!(stripes == doc->stripes())) {
        doc->setStripeRepeat(stripes);
        // A repeat over 0.5 mm in either direction is reported as striped or checked; with both at
        // or below it, the fabric is reported as plain.
        lines << (stripes.repeatLength > 0.5 || stripes.repeatWidth > 0.5
                      ? tr("listra/xadrez do tecido")
                      : tr("tecido liso"));
    }
    if (!(dialog.margins() == doc->margins())) {
        doc->setMargins(dialog.margins());
        lines << tr("margens do enfesto");
    }
    const QString name = dialog.markerName();
    // An empty name keeps the title. The final true marks the name as the user's own, the flag
    // saveMarker reads to keep a title instead of taking the file's name.
    if (!name.isEmpty() && name != tabs_->title())
        tabs_->setTabTitle(tab, name, QString(), true);
    if (result == PropertiesDialog::ImportResult) {
        const bool added = imports_->importPieces(dialog.filesToImport(), true, {}, true);
        if (tabs_->currentCanvas())
            tabs_->currentCanvas()->update();
        // Queued so that this call returns and its dialog is destroyed before the next one opens;
        // a direct call would nest one dialog inside the other.
        QTimer::singleShot(0, this, [this, added] { showProperties(added ? 4 : 0); });
        return;
    }
    if (!lines.isEmpty())
        emit statusMessage(tr("Propriedades: %1.").arg(lines.join(QStringLiteral("; "))), 15000);
    // Counted after apply, so a fabric changed in the dialog is already included.
    const size_t fabrics = doc->piecesByFabric().size();
    if (fabrics >= 2) {
        emit statusMessage(tr("Este encaixe tem moldes de %1 tecidos: use Separar por tecido para "
                              "um encaixe por tecido.")
                               .arg(fabrics),
                           15000);
    }
    if (tabs_->currentCanvas())
        tabs_->currentCanvas()->update();
}

void MarkerCommands::printMarker()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc || doc->pieces().empty())
        return;
    MarkerPrintDialog dialog(doc, exports_->reportInfo(), window_);
    dialog.exec();
}

// Serialises the whole marker once, loads that copy into a new page for each further fabric, then
// prunes every page to its own fabric. With fabrics 1, 2 and 3, this page keeps 1 and two pages
// are added for 2 and 3.
void MarkerCommands::splitByFabric(bool ask)
{
    Document* doc = tabs_->currentDocument();
    FabricPage* page = tabs_->currentRecord();
    if (!doc || !page || busy_())
        return;
    // A fabric number of 1 or more means the page already belongs to one fabric.
    if (page->fabric >= 1) {
        emit statusMessage(tr("Este encaixe já está separado por tecido (abas embaixo do risco)."),
                           8000);
        return;
    }
    const std::map<int, std::vector<std::string>> fabrics = doc->piecesByFabric();
    if (fabrics.size() < 2) {
        if (!ask) {
            emit statusMessage(tr("Todos os moldes deste encaixe são do mesmo tecido. Para mudar, "
                                  "use Propriedades > Molde > Propriedades > Tecido."),
                               10000);
        }
        return;
    }
    if (ask) {
        if (localize::question(window_, tr("Moldes de tecidos diferentes"),
                               splitQuestionText(fabrics), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::Yes) != QMessageBox::Yes)
            return;
    }
    QString problem;
    // The new pages are filled from the saved form of the document, so a marker that cannot be
    // saved cannot be split either. Nothing has been changed yet at this point.
    if (!doc->checkForSave(&problem)) {
        localize::critical(window_, tr("Separar por tecido"), problem);
        return;
    }
    // Must be taken before keepOnlyFabric runs on this document, or the other fabrics' pieces
    // would be missing from the copy.
    const QByteArray copy = doc->toJson(marker_tab_file::markerMeta(*tabs_, *page));
    const QJsonObject meta = QJsonDocument::fromJson(copy).object().value("meta").toObject();
    const int lowest = fabrics.begin()->first;
    // Starts at the second key: the first one, the lowest fabric, stays on the page that exists.
    for (auto it = std::next(fabrics.begin()); it != fabrics.end(); ++it) {
        FabricPage* added =
            tabs_->addFabricPage(page->tabPage, page->fabricStack, page->fabricBar, it->first);
        (void)added->document->fromJson(copy, false, nullptr, nullptr);
        marker_tab_file::applyMarkerMeta(meta, added->sidePanel);
        added->document->keepOnlyFabric(it->first);
        // The pages are parts of one file, so they share its path.
        added->filePath = page->filePath;
    }
    page->fabric = lowest;
    page->fabricBar->setTabText(page->fabricTab, fabricTabText(lowest));
    page->fabricBar->show();
    doc->keepOnlyFabric(lowest);
    tabs_->showRecord(*page);
    if (tabs_->currentCanvas())
        tabs_->currentCanvas()->zoomToFit();
    emit statusMessage(tr("%1 tecidos neste encaixe: troque nas abas embaixo do risco e encaixe "
                          "cada um (N).")
                           .arg(fabrics.size()),
                       12000);
}

void MarkerCommands::compareWidths()
{
    Document* doc = tabs_->currentDocument();
    if (busy_() || !doc || doc->pieces().empty())
        return;
    SidePanel* panel = tabs_->currentSidePanel();
    core::nest::Params params = panel->params();
    // The repeat belongs to the document's fabric, so its four values replace whatever the panel's
    // parameters carried.
    params.repeatLength = doc->stripes().repeatLength;
    params.repeatWidth = doc->stripes().repeatWidth;
    params.repeatStartLength = doc->stripes().repeatStartLength;
    params.repeatStartWidth = doc->stripes().repeatStartWidth;
    WidthCompareDialog dialog(doc->nestItems(panel->sense(), panel->pinnedMode()), params,
                              doc->fabricWidth(), doc->madeGarmentCount(Document::MadeBy::Held),
                              window_);
    dialog.setMargins(doc->margins());
    if (dialog.exec() == QDialog::Accepted)
        applyWidthChoice(dialog);
}

// Works on the current document. A result that is not ok leaves the marker untouched, width
// included.
void MarkerCommands::applyWidthChoice(const WidthCompareDialog& dialog)
{
    Document* doc = tabs_->currentDocument();
    if (!doc || !dialog.chosenResult.ok)
        return;
    // The width goes first, so that the layout is placed on the fabric it was computed for.
    if (std::abs(dialog.chosenWidth - doc->fabricWidth()) > 0.5)
        doc->setFabricWidth(dialog.chosenWidth);
    doc->select(-1);
    doc->applyNestResult(dialog.chosenResult, dialog.chosenParams);
    if (tabs_->currentCanvas())
        tabs_->currentCanvas()->zoomToFit();
    // The marker's figures once the layout lies there, as the card and the status bar say.
    const LastNestInfo& nest = doc->lastNest();
    emit statusMessage(tr("Largura %1: comprimento %2 m, aproveitamento %3%.")
                           .arg(units::format(dialog.chosenWidth))
                           .arg(marker_figures::length(nest.length, 1000, 3))
                           .arg(marker_figures::efficiencyPercent(nest.efficiency, 1)),
                       15000);
}

bool MarkerCommands::isOpenInTab(const QString& path) const
{
    const QFileInfo wanted(path);
    for (const FabricPage& p : tabs_->records()) {
        // Pages never saved have an empty path and are skipped, since comparing empty QFileInfo
        // objects has no defined result. QFileInfo compares locations, so a relative and an
        // absolute path to one file match.
        if (!p.filePath.isEmpty() && QFileInfo(p.filePath) == wanted)
            return true;
    }
    return false;
}

void MarkerCommands::openBatch()
{
    SidePanel* panel = tabs_->currentSidePanel();
    Document* doc = tabs_->currentDocument();
    // batch_ is a QPointer and the window deletes itself on close, so it turns null by itself and
    // the next call builds a new one. An open window is kept, with the settings it was created
    // with.
    if (!batch_ && panel && doc) {
        // Never shown: it is built only to supply the plot options used last.
        const PltExportDialog plotter(doc->fabricWidth(), panel->labelHeight(), window_);
        batch_ = new BatchNestDialog(
            panel->params(), plotter.lastPltOptions(),
            [this](const QString& p) { return isOpenInTab(p); }, window_);
        batch_->setAttribute(Qt::WA_DeleteOnClose);
        // The current marker's file is queued only when the window is created, not each time it is
        // brought forward.
        if (const FabricPage* page = tabs_->currentRecord(); page && !page->filePath.isEmpty())
            batch_->addFiles({page->filePath});
    }
    // Still null when there was no panel or document to build the window from.
    if (!batch_)
        return;
    batch_->show();
    batch_->raise();
    batch_->activateWindow();
}
