/*
 * Moves whole-draft snapshots between an undo and a redo stack, newest at the back, trading the
 * caller's draft for the popped one so that a label stays with its edit.
 */
#include "pattern/draft_history.h"

#include <utility>

void DraftHistory::push(const pattern::Draft& before, const std::string& label)
{
    undoEntries.push_back({before, label});
    if (undoEntries.size() > cap)
        undoEntries.erase(undoEntries.begin());
    redoEntries.clear();
}

bool DraftHistory::undo(pattern::Draft& current)
{
    if (undoEntries.empty())
        return false;
    DraftSnapshot entry = std::move(undoEntries.back());
    undoEntries.pop_back();
    // Has to come before the assignment below, which overwrites current: redo needs the state
    // after the edit.
    redoEntries.push_back({current, entry.label});
    current = std::move(entry.draft);
    return true;
}

bool DraftHistory::redo(pattern::Draft& current)
{
    if (redoEntries.empty())
        return false;
    DraftSnapshot entry = std::move(redoEntries.back());
    redoEntries.pop_back();
    undoEntries.push_back({current, entry.label}); // no cap here
    current = std::move(entry.draft);
    return true;
}

void DraftHistory::clear()
{
    undoEntries.clear();
    redoEntries.clear();
}
