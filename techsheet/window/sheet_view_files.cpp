// The page's files: opening a .fch, the question before an opened sheet is left, saving, the
// printer and the PDF.
#include "techsheet/window/sheet_view.h"

#include "cloud/onedrive.h"
#include "cloud/window/widget_interaction.h"
#include "core/settings/settings_store.h"
#include "techsheet/sheet_pages.h"
#include "techsheet/sheet_pdf.h"
#include "ui/foundation/localize.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>

namespace techsheet {
namespace {

// The last folder used for .fch files, shared by opening and saving: a sheet saved in one folder
// makes the next open dialog start there.
const QString kFileDir = QStringLiteral("ficha/fileDir");
const QString kPdfDir = QStringLiteral("ficha/pdfDir");

QString folderSetting(const QString& key)
{
    return settings::value(key, QDir::homePath()).toString();
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString View::nameStem() const
{
    const QString reference = fieldText(sheet_, pattern::ModelFieldId::Reference);
    if (!reference.isEmpty())
        return reference;
    // completeBaseName drops the folders and what follows the last dot: "/trabalho/camisa
    // social.mod" gives "camisa social". An empty path gives an empty name, hence the last
    // fallback.
    const QString base = QFileInfo(sheet_.modelagem).completeBaseName();
    return base.isEmpty() ? QStringLiteral("modelo") : base;
}

// True when the caller may replace the sheet. While the page follows the pattern there is nothing
// to ask, since its edits live in the draft. The form is committed beforehand by chooseAndOpen and
// openPath, so pending texts count as changes too.
bool View::confirmLeave()
{
    if (openedPath_.isEmpty() || !modified_)
        return true;
    const QMessageBox::StandardButton answer = localize::question(
        this, tr("Ficha técnica"),
        tr("A ficha \"%1\" foi alterada. Salvar antes de sair dela?")
            .arg(QFileInfo(openedPath_).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    // A failed save answers false just as Cancel does, so the opened sheet and its changes stay on
    // the page.
    if (answer == QMessageBox::Save)
        return writeFile(openedPath_);
    if (answer == QMessageBox::Discard) {
        modified_ = false;
        return true;
    }
    return false;
}

void View::chooseAndOpen()
{
    commitForm();
    if (!confirmLeave())
        return;
    const QString path = askOpenPath(this, tr("Abrir ficha técnica"), folderSetting(kFileDir),
                                     tr("Ficha técnica (*.fch *.zqficha);;Todos os arquivos (*)"));
    if (path.isEmpty())
        return;
    settings::setValue(kFileDir, QFileInfo(path).absolutePath());
    loadFile(path);
}

bool View::openPath(const QString& path)
{
    commitForm();
    if (!confirmLeave())
        return false;
    return loadFile(path);
}

// Replaces the sheet without asking; chooseAndOpen and openPath commit the form and call
// confirmLeave before it.
bool View::loadFile(const QString& path)
{
    // Read into a sheet of its own, so a file that cannot be read leaves the current sheet, path
    // and mark as they were.
    TechSheet loaded;
    QString error;
    QStringList cut, trimmed;
    if (!readFile(path, loaded, &error, &cut, &trimmed)) {
        localize::warning(this, tr("Ficha técnica"),
                          error.isEmpty() ? tr("Não consegui abrir %1.").arg(native(path)) : error);
        return false;
    }
    sheet_ = std::move(loaded);
    openedPath_ = path;
    // A sheet whose texts or allowances were cut is not what the file holds.
    modified_ = !cut.isEmpty() || !trimmed.isEmpty();
    // The mark is set before this, so the file bar can tell of the cut at once, and the form and
    // pages already show the cut sheet when the note comes up.
    fillForm();
    refresh();
    if (modified_)
        localize::information(this, tr("Ficha técnica"), cutTextsMessage(cut, trimmed));
    return true;
}

void View::saveAs()
{
    // Takes in a long text whose 900 ms have not passed yet, so the file holds what the form
    // shows.
    commitForm();
    if (sheet_.moldes.empty())
        return;
    const QString proposed = openedPath_.isEmpty() ? folderSetting(kFileDir) + QStringLiteral("/") +
                                                         tr("Ficha técnica %1.fch").arg(nameStem())
                                                   : openedPath_;
    QString path =
        askSavePath(this, tr("Salvar ficha técnica"), proposed, tr("Ficha técnica (*.fch)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".fch"), Qt::CaseInsensitive))
        path += QStringLiteral(".fch");
    settings::setValue(kFileDir, QFileInfo(path).absolutePath());
    if (!writeFile(path))
        return;
    if (!openedPath_.isEmpty())
        refresh();
    localize::information(
        this, tr("Ficha técnica"),
        tr("Ficha salva em %1.\nPara ver de novo, use \"Abrir ficha…\".").arg(native(path)));
}

bool View::saveToPath(const QString& path)
{
    commitForm();
    if (sheet_.moldes.empty() || !writeFile(path))
        return false;
    if (!openedPath_.isEmpty())
        refresh();
    return true;
}

bool View::writeFile(const QString& path)
{
    QSaveFile file(path);
    const QByteArray bytes = save(sheet_);
    // QSaveFile puts the new bytes in place of the old file at commit. When the opening, the write
    // or the commit fails, the early return leaves an earlier file at that path as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        localize::warning(this, tr("Ficha técnica"),
                          tr("Não consegui gravar a ficha em %1.").arg(native(path)));
        return false;
    }
    // Saving while following the pattern must leave openedPath_ empty, or the page would switch to
    // showing a file. From confirmLeave, path is openedPath_ itself and the assignment changes
    // nothing.
    if (!openedPath_.isEmpty()) {
        openedPath_ = path;
        modified_ = false;
    }
    // After the commit, when the finished file stands at its final path.
    cloudClient().uploadAfterSave(ui_.get(), path);
    return true;
}

QString View::suggestedName() const
{
    if (!openedPath_.isEmpty())
        return QFileInfo(openedPath_).completeBaseName();
    return tr("Ficha técnica %1").arg(nameStem());
}

void View::print()
{
    commitForm();
    if (sheet_.moldes.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog, so that askPrinter already receives the sheet's page layout.
    printer.setPageLayout(sheetPageLayout());
    if (!askPrinter(this, printer))
        return;
    if (!renderPages(&printer, sheet_))
        localize::warning(this, tr("Ficha técnica"), tr("Não consegui imprimir a ficha."));
}

void View::exportPdf()
{
    commitForm();
    if (sheet_.moldes.empty())
        return;
    QString path = askSavePath(this, tr("Salvar ficha técnica"),
                               folderSetting(kPdfDir) + QStringLiteral("/") +
                                   tr("Ficha técnica %1.pdf").arg(nameStem()),
                               tr("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    settings::setValue(kPdfDir, QFileInfo(path).absolutePath());
    if (!writePdf(path, sheet_))
        localize::warning(this, tr("Ficha técnica"), tr("Não consegui gravar o PDF."));
}

} // namespace techsheet
