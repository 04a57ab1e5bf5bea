// What a draft tab keeps while another tab is on the drafting canvas.
#pragma once

#include <QtGlobal>

#include <vector>

#include "pattern/draft.h"
#include "pattern/draft_history.h"

// A draft tab's draft, its undo history and its view. The workspace takes it from the canvas
// when it leaves the tab (DraftCanvas::saveState) and hands it back with DraftCanvas::loadState.
struct DraftTabState
{
    pattern::Draft draft;
    std::vector<DraftSnapshot> undo; // oldest first
    std::vector<DraftSnapshot> redo; // oldest first
    qint64 cap = 300;                // most undo snapshots kept
    double scale = 1.0;              // pixels per mm
    double originX = 0;              // widget position of the model origin
    double originY = 0;
    bool viewStored = false; // the view was fitted or restored at least once
};
