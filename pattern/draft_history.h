// Snapshot undo of a draft: each edit pushes a full copy of the draft with a label; undo and
// redo swap the current draft with a stored copy. GUI thread only.
#pragma once

#include "pattern/draft.h"

#include <cstddef>
#include <string>
#include <vector>

struct DraftSnapshot
{
    pattern::Draft draft;
    std::string label;
};

class DraftHistory
{
  public:
    std::vector<DraftSnapshot> undoEntries; // oldest first
    std::vector<DraftSnapshot> redoEntries; // oldest first
    std::size_t cap = 300;                  // most undo entries kept

    // Records the draft as it was before an edit; drops the oldest entry past the cap and
    // empties the redo list.
    void push(const pattern::Draft& before, const std::string& label);
    // False when there is nothing to undo; otherwise current becomes the newest snapshot.
    bool undo(pattern::Draft& current);
    bool redo(pattern::Draft& current);
    void clear();
};
