// The window's commands: one QAction per row of one table (stable id, text, shortcut, help
// line, drawn icon), the four mode actions Alt+1 to Alt+4, and the factory makeAction through
// which every command of the window is made (other parts of the program register theirs with
// it too, so that they take part in the command palette and in the enabling by page).
//
// Tooltips read "text  (shortcut)" in the platform's native key text (two blanks before the
// parenthesis) without "&", then a line break and the help line when it is not empty and
// differs from the text (the main window's wording of the one factory of command actions,
// ui/foundation/command_action.h, which makeAction goes through). Shortcuts have window
// context: they work anywhere in the main window and nowhere else.
//
// While a nesting run is in progress the commands that change the marker or its file do
// nothing (their shortcuts stay live): each row says whether it is one of them, and the
// handlers given to wire() run under that rule.
//
// Enabling: the marker commands are enabled only while the marker page is shown; commands of
// the whole window (palette, quit, and those other parts register as such) stay enabled in
// every mode; undo, redo and the mode actions are never touched by the mode switch.
//
// GUI thread only. The actions are children of the window and live as long as it.
#pragma once

#include "app/shell/modes.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QAction;
class QUndoGroup;
class QWidget;

// The rows of the table, in creation order.
enum class ActionId : int {
    Open,
    Save,
    SaveAs,
    Merge,
    Print,
    Fix,
    UnfixedOffFabric,
    RestoreDeleted,
    OpenFromCloud,
    SaveToCloud,
    CloudConnect,
    SplitFabric,
    CompareWidths,
    BatchQueue,
    Import,
    Nest,
    Export,
    New,
    CloseTab,
    Test200,
    Test2000,
    Test5000,
    Fit,
    CanvasBenchmark,
    MagnetBenchmark,
    Magnet,
    Rotate,
    Mirror,
    PushLeft,
    PushRight,
    PushUp,
    PushDown,
    RemoveFromMarker,
    Properties,
    ClearSelection,
    TogglePanel,
    Palette,
    Manual,
    Undo,
    Redo,
    Quit,
};
inline constexpr int kActionCount = static_cast<int>(ActionId::Quit) + 1;

// Where a command is usable.
enum class ActionScope {
    MarkerPage, // enabled only in the Encaixe mode
    Window,     // enabled in every mode
    Untouched,  // left alone by the mode switch (undo, redo, modes)
};

// What a command does while a nesting run is in progress.
enum class WhileNesting {
    Refused, // nothing: it changes the marker or its file
    Runs,    // runs as usual
};

class ActionTable : public QObject
{
    Q_OBJECT

  public:
    // The mode names, index = mode: "Modelagem", "Gradação", "Encaixe", "Ficha técnica".
    static const std::array<QString, Mode::Count>& modeNames();

    // window: owner of every action; undo: the group whose active stack the Edit commands act on.
    ActionTable(QWidget* window, QUndoGroup* undo);

    // Makes one command as the header says, adds it to the window (so its shortcut is live
    // even in no menu) and to all().
    QAction* makeAction(const QString& text, const QKeySequence& shortcut, const QString& help,
                        ActionScope scope = ActionScope::MarkerPage);

    QAction* action(ActionId id) const { return rows_[static_cast<size_t>(id)]; }
    // Every action of makeAction plus undo and redo, in creation order.
    const QList<QAction*>& all() const { return all_; }
    const QList<QAction*>& modeActions() const { return modeActions_; }
    // The tooltip makeAction gives: exposed for the commands whose text changes later.
    static QString tooltipFor(const QString& text, const QKeySequence& shortcut,
                              const QString& help);

    // Enables or disables every command by its scope for the mode shown.
    void enableForMode(int mode);

    // Whether a nesting run is in progress; until it is set, none is.
    void setBusyTest(std::function<bool()> busy) { busy_ = std::move(busy); }
    WhileNesting whileNesting(ActionId id) const;
    // The row's command runs `run` in `receiver`'s context, except while a nesting run refuses
    // it; wireToggled does the same for a checkable row's new state.
    void wire(ActionId id, QObject* receiver, std::function<void()> run);
    void wireToggled(ActionId id, QObject* receiver, std::function<void(bool)> run);

  signals:
    // A mode action was triggered (Alt+1 to Alt+4).
    void modeRequested(int mode);

  private:
    void buildRows();
    void buildModeActions();
    void setIcons();

    // The row refuses its command now.
    bool refusedNow(ActionId id) const;

    QWidget* window_;
    QUndoGroup* undo_;
    std::function<bool()> busy_;
    std::array<WhileNesting, kActionCount> whileNesting_{};
    std::array<QAction*, kActionCount> rows_{};
    QList<QAction*> all_;
    QList<QAction*> modeActions_;
    QList<QAction*> markerScoped_;
};
