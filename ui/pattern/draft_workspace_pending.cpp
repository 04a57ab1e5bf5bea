// The page's commands whose dialogs are not part of the page yet: the sizes and grading-rules
// dialogs, the seam-link manager, the import of foreign pieces, photo digitizing, the notch
// series, model data, restore points and the plotter export. Their actions stay disabled with
// a note in the tooltip (pattern_page::isPendingCommand); a request that reaches one anyway
// (the canvas asking for the sizes dialog) says so in the measure label. Also the size
// separation, which needs no dialog.
#include "ui/pattern/draft_workspace.h"

namespace {

QString notYet(const char* command)
{
    return QStringLiteral("%1 ainda não está disponível nesta versão.")
        .arg(QString::fromUtf8(command));
}

} // namespace

void DraftWorkspace::editSizes()
{
    showMeasure(notYet("Tamanhos…"));
}

void DraftWorkspace::importPiecesCommand()
{
    showMeasure(notYet("Importar moldes (PLT/DXF)…"));
}

void DraftWorkspace::exportPltCommand()
{
    showMeasure(notYet("Exportar PLT dos moldes…"));
}

void DraftWorkspace::notchSeries()
{
    showMeasure(notYet("Piques em série…"));
}

void DraftWorkspace::digitizePhoto()
{
    showMeasure(notYet("Digitalizar foto…"));
}

void DraftWorkspace::showGradingRules()
{
    showMeasure(notYet("Regras de gradação…"));
}

void DraftWorkspace::editModelData()
{
    showMeasure(notYet("Propriedades do modelo…"));
}

void DraftWorkspace::showRestorePoints()
{
    showMeasure(notYet("Pontos de restauração…"));
}

void DraftWorkspace::showSeamLinks()
{
    showMeasure(notYet("Vínculos de costura…"));
}

void DraftWorkspace::separateSizes()
{
    QString message;
    if (canvas_->separateSizes(&message) == 0 && !message.isEmpty())
        showMeasure(message);
    refreshPieceList();
    refreshSelectionInfo();
}
