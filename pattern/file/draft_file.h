// The pattern file (.mod): one UTF-8 JSON object with a format tag, a version and the whole
// draft. Writing goes through a save file (temporary beside the target, renamed on commit);
// reading is strict about structure (a bad coordinate, unknown line kind, broken contour or id
// clash rejects the whole file with a Portuguese message) and forgiving about values (clamped
// into range, defaults for missing keys, unknown keys ignored).
//
// Coordinates are millimetres. Numbers are written locale-independently in the shortest form
// that reads back to the same double. Messages are Portuguese, set only when the pointer is
// not null.
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/draft.h"
#include "pattern/records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>

namespace pattern {

// Limits shared by the reader and the save check, so that a saved file always reopens.
inline constexpr double kMaxCoordinate = 1e7;            // |x|, |y| of any position
inline constexpr std::int64_t kMaxFileBytes = 209715200; // 200 MiB
inline constexpr int kMaxItems = 200000;                 // points, and lines
inline constexpr int kMaxPieces = 5000;
inline constexpr int kMaxPieceVertices = 100000;
inline constexpr int kMaxSizes = 60;
inline constexpr int kMaxLinks = 500;
inline constexpr int kMaxNameLength = 200; // piece names and texts, in UTF-16 code units

// --- writer ---

// Saves the draft after checking that the file will read back whole (checkDraftForSave). On
// failure the file that was at the path stays as it was.
[[nodiscard]] bool writeDraftFile(const QString& path, const Draft& draft, QString* error);

// True when the draft can be saved so that readDraftFile gives it back: every position and
// control sane, counts and names within the reader's limits, ids and contours consistent, and
// the file within 200 MiB (this last one is checked by writeDraftFile on the bytes).
[[nodiscard]] bool checkDraftForSave(const Draft& draft, QString* error);

QJsonObject draftToJson(const Draft& draft);
QJsonObject patternPieceToJson(const PatternPiece& piece);
// "formato" is "Talvora-modelagem" or the former product's "Ferunda-modelagem".
bool isDraftJson(const QJsonObject& root);

// --- reader ---

// On true the draft holds the file's content; on false it is untouched. A thin wrapper that
// opens the file, refuses one over 200 MiB before reading it, and hands the bytes on.
[[nodiscard]] bool readDraftFile(const QString& path, Draft& draft, QString* error);
// The same from bytes in memory: size limit, JSON parse, top-level object, draftFromJson.
[[nodiscard]] bool readDraftBytes(const QByteArray& bytes, Draft& draft, QString* error);
[[nodiscard]] bool draftFromJson(const QJsonObject& root, Draft& draft, QString* error);

// Finite and within ±1e7.
bool isSaneCoordinate(double v);
// An array of exactly two sane numbers. Two numbers are stored in out even when the range
// check fails; anything else leaves out untouched.
bool readPair(const QJsonValue& value, core::Vec2& out);
// "chanfrado" 1, "esquadro" 2, "espelhado" 3, anything else 0 ("prolongado").
CornerKind cornerFromName(const QString& name);

} // namespace pattern
