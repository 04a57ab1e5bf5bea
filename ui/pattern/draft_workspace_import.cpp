// Pieces of other systems brought into the draft (plotter, DXF and cutter files) and the draft's
// pieces written to one plot file. The reading, the size census, the orientation, the report and
// the row layout are in ui/pattern/model (draft_import.h, plt_row.h); here are the dialogs and
// the hand-off to the canvas.
#include "ui/pattern/draft_workspace.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

#include "core/settings/settings_store.h"
#include "ui/foundation/localize.h"
#include "ui/pattern/model/draft_import.h"
#include "ui/pattern/model/piece_handoff.h"
#include "ui/pattern/model/plt_row.h"

namespace {

const QString kImportFolderKey = QStringLiteral("modelagem/pastaImportar");
const QString kFolderKey = QStringLiteral("modelagem/pasta");
const QString kImportTitle = QStringLiteral("Importar moldes");

QString draftFolder()
{
    return settings::value(kFolderKey, QDir::homePath()).toString();
}

// The size that goes into the draft: asked among two or more (the proposed one selected) unless
// the self test's variable is set; false when the question was cancelled.
bool chooseImportSize(QWidget* parent, const std::vector<std::string>& sizes,
                      const pattern::Draft& draft, std::string& chosen)
{
    chosen = pattern_page::proposedSize(sizes);
    if (sizes.size() < 2 || !qEnvironmentVariable("ZQ_TEST_IMPORTAR").isEmpty())
        return true;
    QStringList items;
    for (const std::string& size : sizes)
        items << QString::fromStdString(size);
    QInputDialog ask(parent);
    ask.setWindowTitle(kImportTitle);
    ask.setLabelText(pattern_page::importSizeQuestion(sizes.size(), draft.sizes, draft.baseSize));
    ask.setComboBoxItems(items);
    ask.setComboBoxEditable(false);
    ask.setTextValue(QString::fromStdString(chosen));
    ask.setOkButtonText(localize::buttonText(QDialogButtonBox::Ok));
    ask.setCancelButtonText(localize::buttonText(QDialogButtonBox::Cancel));
    if (ask.exec() != QDialog::Accepted)
        return false;
    chosen = ask.textValue().toStdString();
    return true;
}

} // namespace

void DraftWorkspace::importPiecesCommand()
{
    QFileDialog dialog(this, QStringLiteral("Importar moldes de outro sistema"),
                       settings::value(kImportFolderKey, draftFolder()).toString(),
                       QStringLiteral("Moldes (*.plt *.hpgl *.hpg *.dxf *.cut *.txt);;"
                                      "PLT / HPGL (*.plt *.hpgl *.hpg);;DXF (*.dxf);;"
                                      "Todos os arquivos (*)"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList paths = dialog.selectedFiles();
    settings::setValue(kImportFolderKey, QFileInfo(paths.front()).absolutePath());
    importFiles(paths);
}

bool DraftWorkspace::importFiles(const QStringList& paths)
{
    const pattern_page::DraftImportFiles loaded = pattern_page::loadDraftImport(paths);
    if (loaded.files.empty()) {
        localize::warning(this, kImportTitle,
                          QStringLiteral("Nada para importar.\n\n%1")
                              .arg(loaded.problems.join(QLatin1Char('\n'))));
        return false;
    }
    const std::vector<std::string> sizes = pattern_page::importedSizes(loaded);
    std::string chosen;
    if (!chooseImportSize(this, sizes, canvas_->draft(), chosen))
        return false;
    const QString kept =
        pattern_page::keptSizesNote(sizes, canvas_->draft().sizes, canvas_->draft().baseSize);
    const PieceImportStats stats =
        canvas_->importPieces(pattern_page::draftOutlines(loaded, chosen), sizes, chosen);
    refreshSelectionInfo();
    emit titleChanged(titleText());
    emit canvas_->measured(
        pattern_page::draftImportReport(stats, chosen, loaded.problems,
                                        pattern_page::sidesNote(loaded, chosen)) +
        kept);
    return stats.pieces > 0;
}

bool DraftWorkspace::exportPlt(const QString& path, QString* error)
{
    // A piece cut on the fold is plotted as its half, with the fold mark on the fold edge; a
    // graded draft's pieces are labelled with the size plotted.
    const pattern::Draft& d = canvas_->draft();
    const std::vector<MarkerPieceSpec> specs = pattern_page::markerPiecesOfSize(
        d, d.baseSize, nullptr,
        [this](const pattern::PatternPiece& p) -> const drafting::PieceGeometry& {
            return canvas_->pieceGeometry(p);
        },
        pattern_page::FoldPieces::KeepOnFold);
    return pattern_page::writePltRow(path, specs, d.sizes.empty() ? std::string() : d.baseSize,
                                     error);
}

void DraftWorkspace::exportPltCommand()
{
    const QString name =
        path_.isEmpty() ? QStringLiteral("moldes") : QFileInfo(path_).completeBaseName();
    QFileDialog dialog(this, QStringLiteral("Exportar PLT dos moldes"),
                       QDir(draftFolder()).filePath(name + QStringLiteral(".plt")),
                       QStringLiteral("PLT (*.plt)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().front();
    if (!path.endsWith(QStringLiteral(".plt"), Qt::CaseInsensitive))
        path += QStringLiteral(".plt");
    QString error;
    if (exportPlt(path, &error))
        emit cursorText(QStringLiteral("PLT salvo: %1").arg(QDir::toNativeSeparators(path)));
    else
        localize::critical(this, QStringLiteral("Exportar PLT"),
                           QStringLiteral("Não foi possível exportar:\n%1").arg(error));
}
