// The page's commands: each action made from its row of the action table, the exclusive group
// of the 29 tools, and what each command runs.
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>

#include "core/settings/settings_store.h"
#include "ui/foundation/icons.h"

using pattern_page::ActionId;

namespace {

const QString kShowSizesKey = QStringLiteral("modelagem/mostrarTamanhos");

struct DisplaySetting
{
    const char* key;
    bool drafting::DisplayFlags::*flag;
    bool fallback;
};
const DisplaySetting kDisplaySettings[] = {
    {"nome", &drafting::DisplayFlags::name, true},
    {"costura", &drafting::DisplayFlags::seam, true},
    {"fio", &drafting::DisplayFlags::grain, true},
    {"piques", &drafting::DisplayFlags::notches, true},
    {"internas", &drafting::DisplayFlags::inner, true},
    {"dobra", &drafting::DisplayFlags::fold, true},
    {"perimetro", &drafting::DisplayFlags::perimeter, false},
};

} // namespace

QAction* DraftWorkspace::makeAction(const QString& text, const QKeySequence& shortcut, int icon,
                                    const QString& help)
{
    auto* a = new QAction(icons::make(static_cast<icons::Id>(icon)), text, this);
    a->setShortcut(shortcut);
    const QString tip = help.isEmpty() ? text : help;
    a->setToolTip(shortcut.isEmpty() ? tip
                                     : QStringLiteral("%1 (%2)").arg(
                                           tip, shortcut.toString(QKeySequence::NativeText)));
    addAction(a);
    actionList_ << a;
    return a;
}

QAction* DraftWorkspace::makeRowAction(ActionId id)
{
    const pattern_page::ActionRow& row = pattern_page::actionRow(id);
    QAction* a = makeAction(QString::fromUtf8(row.text), pattern_page::shortcutOf(row), row.icon,
                            QString::fromUtf8(row.help));
    a->setCheckable(row.checkable);
    if (byId_.empty())
        byId_.resize(pattern_page::kActionCount, nullptr);
    byId_[static_cast<std::size_t>(static_cast<int>(id) - 1)] = a;
    return a;
}

void DraftWorkspace::addToolsToGroup(int firstTool, int lastTool)
{
    for (int t = firstTool; t <= lastTool; ++t)
        toolGroup_->addAction(action(pattern_page::actionOfTool(t)));
}

void DraftWorkspace::buildActions()
{
    for (int i = 1; i <= pattern_page::kConstructorActions; ++i)
        makeRowAction(static_cast<ActionId>(i));

    drafting::DisplayFlags flags;
    for (const DisplaySetting& s : kDisplaySettings)
        flags.*s.flag =
            settings::value(QStringLiteral("modelagem/mostrar/") + QLatin1String(s.key), s.fallback)
                .toBool();
    canvas_->setDisplayFlags(flags);
    // Read before the toggle is connected, so nothing is written back at construction.
    QAction* showSizes = action(ActionId::ShowSizes);
    showSizes->setChecked(settings::value(kShowSizesKey, true).toBool());
    canvas_->setShowSizes(showSizes->isChecked());
    canvas_->update();

    toolGroup_ = new QActionGroup(this);
    toolGroup_->setExclusive(true);
    addToolsToGroup(0, 25);
    action(ActionId::Select)->setChecked(true);
    action(ActionId::Magnet)->setChecked(true);
    for (int i = 1; i <= pattern_page::kConstructorActions; ++i)
        connectAction(static_cast<ActionId>(i), action(static_cast<ActionId>(i)));
}

void DraftWorkspace::connectAction(ActionId id, QAction* a)
{
    DraftCanvas* c = canvas_;
    const int toolId = pattern_page::actionRow(id).tool;
    if (toolId >= 0) {
        connect(a, &QAction::triggered, c, [c, toolId] {
            const auto tool = static_cast<DraftCanvas::Tool>(toolId);
            // Choosing the current tool again starts it afresh.
            if (c->tool() == tool)
                c->cancelStep();
            c->setTool(tool);
        });
        return;
    }
    auto on = [this, a](auto&& slot) { connect(a, &QAction::triggered, this, slot); };
    auto selectThen = [c](auto command) {
        return [c, command] {
            c->setTool(DraftCanvas::Tool::Select);
            (c->*command)();
        };
    };
    switch (id) {
    case ActionId::NewDraft:
        on([this] { newDraftUnlessBlank(); });
        break;
    case ActionId::OpenDraft:
        on([this] { openWithDialog(); });
        break;
    case ActionId::ImportPieces:
        on([this] { importPiecesCommand(); });
        break;
    case ActionId::Save:
        on([this] { save(false); });
        break;
    case ActionId::SaveAs:
        on([this] { save(true); });
        break;
    case ActionId::Undo:
        on([this] { undoOrRedo(true); });
        break;
    case ActionId::Redo:
        on([this] { undoOrRedo(false); });
        break;
    case ActionId::Delete:
        on([c] { c->deleteSelection(); });
        break;
    case ActionId::SelectAll:
        on(selectThen(&DraftCanvas::selectAll));
        break;
    case ActionId::Fit:
        on([c] { c->fitToView(); });
        break;
    case ActionId::Magnet:
        connect(a, &QAction::toggled, this, [this](bool checked) {
            canvas_->setSnapEnabled(checked);
            saveMagnetSettings();
        });
        break;
    case ActionId::Opposite:
        on([this] {
            canvas_->addOppositeSide();
            refreshPieceList();
            refreshSelectionInfo();
        });
        break;
    case ActionId::SeamLinks:
        on([this] { showSeamLinks(); });
        break;
    case ActionId::ShowMenu:
        on([this] { showDisplayMenu(); });
        break;
    case ActionId::Sizes:
        on([this] { editSizes(); });
        break;
    case ActionId::ShowSizes:
        connect(a, &QAction::toggled, this, [this](bool checked) {
            canvas_->setShowSizes(checked);
            canvas_->update();
            settings::setValue(kShowSizesKey, checked);
        });
        break;
    case ActionId::ExportPlt:
        on([this] { exportPltCommand(); });
        break;
    case ActionId::SendToMarker:
        on([this] { emit sendToMarkerRequested(false); });
        break;
    case ActionId::CopyLines:
        on([this] {
            canvas_->copyLines();
            updateLineTools(); // the clipboard changed, which the canvas does not announce
        });
        break;
    case ActionId::CutLines:
        on([c] { c->cutLines(); });
        break;
    case ActionId::PasteLines:
        on(selectThen(&DraftCanvas::pasteLines));
        break;
    case ActionId::InvertSelection:
        on(selectThen(&DraftCanvas::invertSelection));
        break;
    case ActionId::ConvertToSeam:
        on([this] { convertSelectedToSeam(); });
        break;
    case ActionId::PieceToLines:
        on([this] {
            runPieceCommand(&DraftCanvas::pieceToLines);
            refreshSelectionInfo();
        });
        break;
    case ActionId::NotchSeries:
        on([this] { notchSeries(); });
        break;
    case ActionId::RetypeNotches:
        on([this] {
            canvas_->retypeNotches();
            refreshSelectionInfo();
        });
        break;
    case ActionId::DigitizePhoto:
        on([this] { digitizePhoto(); });
        break;
    case ActionId::SeparateSizes:
        on([this] { separateSizes(); });
        break;
    case ActionId::GradingRules:
        on([this] { showGradingRules(); });
        break;
    case ActionId::ModelData:
        on([this] { editModelData(); });
        break;
    case ActionId::RestorePoints:
        on([this] { showRestorePoints(); });
        break;
    case ActionId::RemoveDimensions:
        on([c] { c->removeAllDimensions(); });
        break;
    default:
        break; // the tools above; "Lista de moldes" is the piece list's
    }
}

void DraftWorkspace::checkToolAction(DraftCanvas::Tool tool)
{
    action(pattern_page::actionOfTool(static_cast<int>(tool)))->setChecked(true);
}

void DraftWorkspace::runPieceCommand(bool (DraftCanvas::*command)(QString*))
{
    QString message;
    if (!(canvas_->*command)(&message) && !message.isEmpty())
        showMeasure(message);
}

void DraftWorkspace::startLinkPicking()
{
    QAction* compare = action(ActionId::CompareMeasures);
    if (!compare->isChecked())
        compare->trigger();
    canvas_->clearLinkGroups();
    showMeasure(
        QStringLiteral("Vincular costura: clique nos lados de origem (grupo 1), Espaço, "
                       "clique no lado que acompanha (grupo 2) e use “Vincular” na caixa."));
}
