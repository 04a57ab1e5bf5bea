// The nesting settings a marker file keeps in each fabric page's "meta" object, read and written
// in one place for every door a marker goes through (the window's side panel and the batch
// queue): "espacamento" (gap, mm), "toleranciaGiro" (tilt, degrees), "compactar", "reducao"
// (shrink, mm; written only above 0) and "sentido" (the fabric's sense). The other members of a
// page's meta (name, width, program) are the marker tab's.
//
// Reading never fails: a number is clamped into its bound of marker/file_bounds.h (kNestGap,
// kNestTilt, kShrink, kNestSense; a sense is cut to an integer first), a member that is
// missing or of the wrong kind leaves the caller's value, except the shrink, which is then 0,
// and the sense, which is then 0 when the member is there. Pure functions, any thread.
#pragma once

#include <QJsonObject>

#include <optional>

#include "core/nest/run_records.h"

namespace marker_nest {

// Both choices are plain enums: they pass as the integers that Document::nestItems and the side
// panel take.
//
// The fabric's sense (Document::nestItems' `sense`, "sentido"): how the pieces may turn.
enum Sense : int {
    SenseBoth = 0,      // both directions: a piece may be turned half a turn
    SenseOne = 1,       // one direction: no piece turns
    SensePerSize = 2,   // one direction per size: the copies of a size turn together
    SensePerBundle = 3, // one direction per bundle: the copies of a garment turn together
};

// What an automatic nest does with the pieces already on the marker (Document::nestItems'
// `pinnedMode`).
enum PinnedMode : int {
    NestAll = 0,      // every piece is nested again
    KeepPinned = 1,   // pieces fixed by hand stay where they are
    NestOnFabric = 2, // only the pieces lying correctly on the fabric are nested again
};

// `base` with the gap, tilt, compaction and shrink the meta gives; every other member is
// base's.
core::nest::Settings readSettings(const QJsonObject& meta, const core::nest::Settings& base);
// The stored sense; none when the meta has no "sentido".
std::optional<Sense> readSense(const QJsonObject& meta);

// Writes the gap, tilt, compaction and shrink of `settings` and the sense into `meta`; a shrink
// not above 0 is left out.
void writeSettings(const core::nest::Settings& settings, Sense sense, QJsonObject& meta);

} // namespace marker_nest
