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
#include "pattern/limits.h"
#include "pattern/records.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace pattern {

// Limits shared by the reader and the save check, so that a saved file always reopens; the
// coordinate bound kMaxCoordinate, which the editors share too, is in pattern/limits.h.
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

// A number beyond the coordinate bounds that a lenient read (readDraftFile with a list) brought
// within them. Millimetres.
struct ClampedValue
{
    enum class Where {
        Drawing, // a drawing point, a curve control of a line or a dimension
        Piece,   // a position of a piece other than its grading
        Grading, // a grading offset of a piece's point
    };
    Where where = Where::Drawing;
    std::string piece; // Piece, Grading: the piece's name as the file gives it
    int vertex = -1;   // Grading: index of the graded point in the piece's contour, from 0
    std::string size;  // Grading: the size
    int axis = 0;      // 0 x (ΔX), 1 y (ΔY)
    double from = 0.0; // what the file held
    double to = 0.0;   // what the draft holds
};

// On true the draft holds the file's content; on false it is untouched. A thin wrapper that
// opens the file, refuses one over 200 MiB before reading it, and hands the bytes on.
//
// With `clamped`, for copies the program wrote itself (crash recovery), which a version whose
// editors let such values in may have written: a finite number beyond ±kMaxCoordinate, which the
// plain read refuses, is brought to the bound instead (a grading offset to the largest the point
// takes, so that the graded point lies within the bounds too) and listed there, in file order,
// on success. Whatever else the file holds is read, or refused, as without it.
[[nodiscard]] bool readDraftFile(const QString& path, Draft& draft, QString* error,
                                 std::vector<ClampedValue>* clamped = nullptr);
// The same from bytes in memory: size limit, JSON parse, top-level object, draftFromJson.
[[nodiscard]] bool readDraftBytes(const QByteArray& bytes, Draft& draft, QString* error,
                                  std::vector<ClampedValue>* clamped = nullptr);
[[nodiscard]] bool draftFromJson(const QJsonObject& root, Draft& draft, QString* error);

// isSaneCoordinate (finite and within ±1e7) is in pattern/limits.h.
// An array of exactly two sane numbers. Two numbers are stored in out even when the range
// check fails; anything else leaves out untouched.
bool readPair(const QJsonValue& value, core::Vec2& out);
// "chanfrado" 1, "esquadro" 2, "espelhado" 3, anything else 0 ("prolongado").
CornerKind cornerFromName(const QString& name);

} // namespace pattern
