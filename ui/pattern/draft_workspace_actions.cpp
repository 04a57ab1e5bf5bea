// The page's commands: each action made from its row of the action table, the exclusive group
// of the 29 tools, and what each command runs.
#include "ui/pattern/draft_workspace.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>

#include "core/settings/settings_store.h"
#include "ui/drafting/tools/compare_measures_tool.h"
#include "ui/foundation/command_action.h"

using pattern_page::PageActionId;

namespace {

// Turns rows of the action table into QActions and binds each one to what it runs. buildActions
// makes the constructor's rows, loads the display settings, groups the tools and checks the
// defaults, and connects those actions last, so setting their first states runs no command. A row
// with a tool number changes the canvas tool; another row is looked up in the table of
// commandSlot, whose functions receive the workspace as an argument. Commands act on the canvas,
// and those whose result the page must show refresh its widgets afterwards.
const QString kShowSizesKey = QStringLiteral("modelagem/mostrarTamanhos");

struct DisplaySetting
{
    // Last part of the settings key: "fio" is read from "modelagem/mostrar/fio".
    const char* key;
    // A pointer to member, so one loop can fill every flag listed here.
    bool drafting::DisplayFlags::*flag;
    // Taken when the setting has no stored value.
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

// Each action is also appended to actionList_, so the list follows the order of creation. The icon
// number is cast unchecked and must be a valid icons::Id.
QAction* DraftWorkspace::makeAction(const QString& text, const QKeySequence& shortcut, int icon,
                                    const QString& help)
{
    QAction* a = commands::makeAction(this, {.text = text,
                                             .shortcut = shortcut,
                                             .help = help,
                                             .tooltip = commands::TooltipWording::HelpWithShortcut,
                                             .icon = static_cast<icons::Id>(icon)});
    actionList_ << a;
    return a;
}

// Makes the action of one row and stores it by id, without connecting it; that is left to the
// caller.
QAction* DraftWorkspace::makeRowAction(PageActionId id)
{
    const pattern_page::ActionRow& row = pattern_page::actionRow(id);
    QAction* a = makeAction(QString::fromUtf8(row.text), pattern_page::shortcutOf(row), row.icon,
                            QString::fromUtf8(row.help));
    a->setCheckable(row.checkable);
    // Sized once for the whole table with null entries, so rows can be made in several batches.
    if (byId_.empty())
        byId_.resize(static_cast<std::size_t>(pattern_page::actionCount()), nullptr);
    // Ids start at 1 and slots at 0: id 1 is stored in slot 0.
    byId_[static_cast<std::size_t>(static_cast<int>(id) - 1)] = a;
    return a;
}

// Both ends are included, and first greater than last makes nothing. Unlike in buildActions, each
// action is connected as soon as it is made, so a toggle state set afterwards runs its command.
void DraftWorkspace::makeRowActions(PageActionId first, PageActionId last)
{
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
        const auto id = static_cast<PageActionId>(i);
        connectAction(id, makeRowAction(id));
    }
}

void DraftWorkspace::addToolsToGroup()
{
    for (const drafting::DraftToolInfo& t : drafting::kDraftTools) {
        QAction* a = action(pattern_page::actionOfTool(static_cast<int>(t.id)));
        // Skipping null actions and those already in the group lets this be called again after
        // more rows are made. toolGroup_ must exist by then.
        if (a && a->actionGroup() != toolGroup_)
            toolGroup_->addAction(a);
    }
}

void DraftWorkspace::buildActions()
{
    // This pass only makes the actions; the same ids are connected in the last loop, after the
    // initial states are set.
    for (int i = 1; i <= pattern_page::kConstructorActions; ++i)
        makeRowAction(static_cast<PageActionId>(i));

    drafting::DisplayFlags flags;
    for (const DisplaySetting& s : kDisplaySettings)
        flags.*s.flag =
            settings::value(QStringLiteral("modelagem/mostrar/") + QLatin1String(s.key), s.fallback)
                .toBool();
    canvas_->setDisplayFlags(flags);
    // Read before the toggle is connected, so nothing is written back at construction.
    QAction* showSizes = action(PageActionId::ShowSizes);
    showSizes->setChecked(settings::value(kShowSizesKey, true).toBool());
    // Passed on by hand, because the toggle that would do it is not connected yet.
    canvas_->setShowSizes(showSizes->isChecked());
    canvas_->update();

    toolGroup_ = new QActionGroup(this);
    toolGroup_->setExclusive(true);
    addToolsToGroup();
    // Both checks come before the connections, so neither changes the canvas, and the magnet's
    // handler does not save its settings here.
    action(PageActionId::Select)->setChecked(true);
    action(PageActionId::Magnet)->setChecked(true);
    for (int i = 1; i <= pattern_page::kConstructorActions; ++i)
        connectAction(static_cast<PageActionId>(i), action(static_cast<PageActionId>(i)));
}

// What a command runs: on a trigger, or with the new state of a checkable command.
struct DraftWorkspace::CommandSlot
{
    PageActionId id;
    // Left null for a command that has toggled set; connectAction looks at toggled first.
    void (*triggered)(DraftWorkspace&);
    void (*toggled)(DraftWorkspace&, bool) = nullptr;
};

namespace {

// The canvas command runs with the select tool chosen.
template <auto command> void selectThen(DraftWorkspace& w)
{
    // The tool changes before the command runs, which ends any other tool's work first. With the
    // command as a template argument, each instance is a plain function that fits
    // CommandSlot::triggered.
    w.canvas()->setTool(DraftCanvas::Tool::Select);
    (w.canvas()->*command)();
}

} // namespace

// Searches the table in order and returns a pointer into static storage, which stays valid. An id
// without an entry gives null, and connectAction then connects nothing.
const DraftWorkspace::CommandSlot* DraftWorkspace::commandSlot(PageActionId id)
{
    using A = PageActionId;
    using W = DraftWorkspace;
    // "Lista de moldes" is the piece list's; the tools choose their canvas tool.
    static const CommandSlot table[] = {
        {A::NewDraft, [](W& w) { w.newDraftUnlessBlank(); }},
        {A::OpenDraft, [](W& w) { w.openWithDialog(); }},
        {A::ImportPieces, [](W& w) { w.importPiecesCommand(); }},
        {A::Save, [](W& w) { w.save(false); }},
        {A::SaveAs, [](W& w) { w.save(true); }},
        {A::Undo, [](W& w) { w.undoOrRedo(true); }},
        {A::Redo, [](W& w) { w.undoOrRedo(false); }},
        {A::Delete, [](W& w) { w.canvas_->deleteSelection(); }},
        {A::SelectAll, &selectThen<&DraftCanvas::selectAll>},
        {A::Fit, [](W& w) { w.canvas_->fitToView(); }},
        {A::Magnet, nullptr,
         [](W& w, bool checked) {
             w.canvas_->setSnapEnabled(checked);
             w.saveMagnetSettings();
         }},
        {A::Opposite,
         [](W& w) {
             w.canvas_->addOppositeSide();
             w.refreshPieceList();
             w.refreshSelectionInfo();
         }},
        {A::SeamLinks, [](W& w) { w.showSeamLinks(); }},
        {A::ShowMenu, [](W& w) { w.showDisplayMenu(); }},
        {A::Sizes, [](W& w) { w.editSizes(); }},
        {A::ShowSizes, nullptr,
         [](W& w, bool checked) {
             // The canvas gets the new state before it is repainted, and the choice is stored for
             // the next buildActions to read.
             w.canvas_->setShowSizes(checked);
             w.canvas_->update();
             settings::setValue(kShowSizesKey, checked);
         }},
        {A::ExportPlt, [](W& w) { w.exportPltCommand(); }},
        {A::SendToMarker, [](W& w) { emit w.sendToMarkerRequested(false); }},
        {A::CopyLines,
         [](W& w) {
             w.canvas_->copyLines();
             w.updateLineTools(); // the clipboard changed, which the canvas does not announce
         }},
        {A::CutLines, [](W& w) { w.canvas_->cutLines(); }},
        {A::PasteLines, &selectThen<&DraftCanvas::pasteLines>},
        {A::InvertSelection, &selectThen<&DraftCanvas::invertSelection>},
        {A::ConvertToSeam, [](W& w) { w.convertSelectedToSeam(); }},
        {A::PieceToLines,
         [](W& w) {
             // A refusal's message is shown by runPieceCommand; the selection info is refreshed
             // whether or not the command succeeded.
             w.runPieceCommand(&DraftCanvas::pieceToLines);
             w.refreshSelectionInfo();
         }},
        {A::NotchSeries, [](W& w) { w.notchSeries(); }},
        {A::RetypeNotches,
         [](W& w) {
             w.canvas_->retypeNotches();
             w.refreshSelectionInfo();
         }},
        {A::DigitizePhoto, [](W& w) { w.digitizePhoto(); }},
        {A::SeparateSizes, [](W& w) { w.separateSizes(); }},
        {A::GradingRules, [](W& w) { w.showGradingRules(); }},
        {A::ModelData, [](W& w) { w.editModelData(); }},
        {A::RestorePoints, [](W& w) { w.showRestorePoints(); }},
        {A::RemoveDimensions, [](W& w) { w.canvas_->removeAllDimensions(); }},
    };
    for (const CommandSlot& slot : table) {
        if (slot.id == id)
            return &slot;
    }
    return nullptr;
}

void DraftWorkspace::connectAction(PageActionId id, QAction* a)
{
    DraftCanvas* c = canvas_;
    const int toolId = pattern_page::actionRow(id).tool;
    if (toolId >= 0) {
        // Listens to triggered, which setChecked does not emit, so checkToolAction can mark a tool
        // without setting it on the canvas again.
        connect(a, &QAction::triggered, c, [c, toolId] {
            const auto tool = static_cast<DraftCanvas::Tool>(toolId);
            // Choosing the current tool again starts it afresh.
            if (c->tool() == tool)
                c->cancelStep();
            c->setTool(tool);
        });
        return;
    }
    const CommandSlot* slot = commandSlot(id);
    if (!slot)
        return;
    // toggled also fires on setChecked, so once connected, a change of state made from code runs
    // the command too.
    if (slot->toggled)
        connect(a, &QAction::toggled, this,
                [this, run = slot->toggled](bool on) { run(*this, on); });
    else
        connect(a, &QAction::triggered, this, [this, run = slot->triggered] { run(*this); });
}

// Marks the action of the given tool, and the exclusive group unchecks the previous one. The
// tool's action must already have been made.
void DraftWorkspace::checkToolAction(DraftCanvas::Tool tool)
{
    action(pattern_page::actionOfTool(static_cast<int>(tool)))->setChecked(true);
}

// Shows the command's message only when it returns false and gave one; a failure without text
// stays silent.
void DraftWorkspace::runPieceCommand(bool (DraftCanvas::*command)(QString*))
{
    QString message;
    if (!(canvas_->*command)(&message) && !message.isEmpty())
        showMeasure(message);
}

void DraftWorkspace::startLinkPicking()
{
    QAction* compare = action(PageActionId::CompareMeasures);
    // Triggered only when unchecked, since triggering the current tool would cancel its step. The
    // trigger sets the canvas tool before returning, so the groups cleared next belong to the
    // chosen tool.
    if (!compare->isChecked())
        compare->trigger();
    canvas_->tool<drafting::CompareMeasuresTool>()->clearLinkGroups();
    showMeasure(
        QStringLiteral("Vincular costura: clique nos lados de origem (grupo 1), Espaço, "
                       "clique no lado que acompanha (grupo 2) e use “Vincular” na caixa."));
}
