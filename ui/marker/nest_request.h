// An automatic nest of a marker page as the user asked for it in the page's side panel: the
// run's settings (width, gap, time budget, threads, target, tilt, compaction, shrink), the
// sense of the fabric and the handling of the pieces already placed (the two choices
// Document::nestItems takes), whether the live view is shown, and whether the pieces the user
// deleted are asked about first (a press of the panel's button or of N; a run started by a
// script with a time of its own does not ask). A plain value. Millimetres and seconds.
#pragma once

#include "core/nest/run_records.h"
#include "marker/nest_settings.h"

struct NestRequest
{
    core::nest::Settings settings;
    marker_nest::Sense sense = marker_nest::SenseBoth;
    marker_nest::PinnedMode pinnedMode = marker_nest::NestAll;
    bool liveView = true;
    bool askAboutDeleted = true;
};
