// The rules of the pattern page's draft tabs and pattern files that need no widget: the names a
// save dialog's answer and proposal get, the tab's title with its modified mark, when a draft
// counts as empty, and which page a file chosen in the open dialog belongs to.
//
// Pure functions (sniffOpenPath reads the file); GUI thread or any one thread at a time.
#pragma once

#include "pattern/draft.h"
#include "pattern/file/draft_file.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace pattern_page {

inline constexpr int kMaxDraftTabs = 30;
// Files chosen in the open dialog are read whole up to this size to tell pattern from marker.
inline constexpr std::int64_t kMaxSniffBytes = 314572800; // 300 MiB

// The name a save-as answer is written under: kept when it ends in ".mod" (any letter case);
// otherwise a final ".zqd" or, failing that, ".zqmod" (any letter case) is removed and ".mod"
// appended. "a" → "a.mod", "a.ZQD" → "a.mod", "a.txt" → "a.txt.mod".
QString saveAsFileName(const QString& chosen);

// What the save dialog proposes: "<folder>/modelagem.mod" for a draft without a file, else the
// current file's folder and complete base name with ".mod" (a legacy file keeps its base name).
QString proposedSaveName(const QString& currentPath, const QString& folder);

// The complete base name of the path (up to its last dot), or "Modelagem sem nome" without a
// path; " *" appended when modified.
QString draftTitle(const QString& path, bool modified);

// The complete base name of the path, or "Modelagem" without a path.
QString modelNameOf(const QString& path);

// The file name shown in the save question: the path's file name, or "sem nome".
QString questionName(const QString& path);

// A draft is empty only when it holds nothing a blank draft does not: no points, lines, pieces,
// seam links, dimensions, sizes or model data (the id counter does not count). Such a draft is
// closed without a question and not handed to autosave.
bool isEmptyDraft(const pattern::Draft& draft);

// The fingerprint of a blank draft, a new tab's saved fingerprint.
std::uint64_t blankFingerprint();

// Where a path chosen in the open dialog goes: a file that can be read whole (below 300 MiB) and
// holds JSON that is not a pattern file ("formato" neither "Talvora-modelagem" nor
// "Ferunda-modelagem", or no JSON object at all) goes to the marker page; everything else (a
// pattern file, a file that cannot be opened, a larger one) to the pattern page, whose open
// reports its errors.
enum class OpenTarget { Pattern, Marker };
OpenTarget sniffOpenPath(const QString& path);

// What a recovered copy's lenient read brought within the file's bounds, one line per value in
// the display unit, for the recovery box: «molde "Frente", ponto 2, tamanho G: ΔX 2.000.000,00 cm
// passou a 999.980,00 cm» (the point numbered from 1, as the canvas numbers it), «molde "Frente":
// uma posição (X) …», «desenho: uma posição (Y) …». At most kMaxClampNotes lines; past them, one
// more says how many values are not listed.
inline constexpr int kMaxClampNotes = 8;
QStringList clampNotes(const std::vector<pattern::ClampedValue>& clamped);

} // namespace pattern_page
