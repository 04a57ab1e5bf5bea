// The marker file (.tlx, and the former product's .zqd) of one marker tab, apart from any
// window: the single-document form for a tab that was never split by fabric, the container
// with one entry per fabric page otherwise, the "meta" object of each page (MarkerFileMeta), the
// size limit of reading, the change hash of a page and the name a saved file takes.
//
// Forms. Single: the bytes of Document::toJson with the page's meta. Container: {"formato":
// "Talvora-encaixe", "versao": 1, "meta": the first page's meta, "tecidos": [{"tecido": fabric
// number, "encaixe": the page's marker object with its own meta}]} in ascending fabric number.
// Readers take at most kMaxFabrics entries and clamp each fabric number to 0..9.
//
// Change tracking. A page's hash is qHash (seed 0) of Document::toJson with an empty meta; a
// page is modified when it holds a piece (placed or suppressed) or a mould and its hash differs
// from the one taken at the last open or save. The hash is only compared within one run.
//
// Millimetres and degrees. Pure functions over their arguments, except readMarkerFile (reads a
// file) and MarkerFileMeta::toJson (reads the application version); GUI thread.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <vector>

#include "core/nest/run_records.h"
#include "marker/nest_settings.h"

class Document;

namespace marker_file {

// Largest marker file read (300 MiB); a file of exactly this size is read.
inline constexpr qint64 kMaxFileBytes = 314572800;
// Entries of "tecidos" read; later ones are ignored.
inline constexpr int kMaxFabrics = 9;

// The "meta" object of one fabric page: the tab's name, the page's fabric width and the
// nesting settings of its side panel (marker/nest_settings.h reads them back).
struct MarkerFileMeta
{
    QString name;              // "nome": the marker tab's title
    double fabricWidth = 1500; // "largura", mm (not read back: the marker holds its own)
    // The gap, tilt, compaction and shrink (the other members are not written).
    core::nest::Settings nest;
    marker_nest::Sense sense = marker_nest::SenseBoth;

    // "nome", "largura", the nesting settings (marker_nest::writeSettings), then "programa":
    // "Talvora " and the application version.
    QJsonObject toJson() const;
};

// One fabric page to write.
struct FabricContent
{
    int fabric = 0;                     // 0: the marker was never split
    const Document* document = nullptr; // not owned
    QJsonObject meta;                   // the page's MarkerFileMeta
};

// The bytes of the file for the pages of one tab, given in any order: the single form for one
// page of fabric 0, else the container. Empty for no page.
QByteArray markerFileBytes(std::vector<FabricContent> pages);

// One marker object read from a file.
struct FabricEntry
{
    int fabric = 0;
    QByteArray marker; // a marker object for Document::fromJson
};

// What a file holds.
struct MarkerFileContents
{
    QJsonObject top;                  // the parsed object; empty for text that is no JSON object
    bool object = false;              // the text is a JSON object
    bool pattern = false;             // a pattern file, for the pattern-making page
    std::vector<FabricEntry> entries; // empty only for a container with an empty "tecidos"
};
// The entries of a marker file: its "tecidos" (at most kMaxFabrics, fabric numbers clamped to
// 0..9, missing or non-numeric ones 0), or the whole file as the one entry of fabric 0. Text
// that is no JSON gives that one entry too: the marker reader reports it.
MarkerFileContents readMarkerFileContents(const QByteArray& bytes);

// The tab's name for a file: "nome" of the top-level meta when the file has one, else of the
// first entry's meta; a missing or non-string name gives the file's complete base name.
QString markerName(const QJsonObject& top, const QJsonObject& firstEntryMeta, const QString& path);

// What the window says of the pieces a marker file left out (Document::fromJson's leftOut):
// how many and which (the first ten names, then how many more); empty for none.
QString leftOutText(const QStringList& names);

// What the window says of the stored values a marker file's reader could not take as they are
// (Document::fromJson's adjusted): a heading and one line each (the first ten, then how many
// more); empty for none.
QString adjustedText(const QStringList& notes);

// What the window says of a marker whose stored grade asks for other garments than its copies
// make (Document::gradeMismatches): both totals, and which model and size differ (the first
// ten, then how many more); empty when they agree.
QString gradeMismatchText(const Document& document);

// Why a marker file could not be read.
enum class ReadFailure {
    None,
    CannotOpen, // "Não foi possível abrir:\n%1"
    TooLarge,   // "Arquivo grande demais para um encaixe (mais de 300 MB):\n%1"
};
// Whether a file of that many bytes is refused.
inline bool isTooLarge(qint64 size)
{
    return size > kMaxFileBytes;
}
// Reads the whole file unless it cannot be opened or isTooLarge (then nothing is read).
[[nodiscard]] ReadFailure readMarkerFile(const QString& path, QByteArray& bytes);
// The message of a failure, with the path in native separators; empty for None.
QString readFailureText(ReadFailure failure, const QString& path);

// qHash with seed 0 of the document's JSON with an empty meta.
size_t markerHash(const Document& document);
// The document is not empty and its hash differs from savedHash.
bool isModified(const Document& document, size_t savedHash);
// The document holds no piece, no suppressed copy and no mould: moulds that came without
// copies (an import whose quantities are all 0) are work to keep.
bool isEmpty(const Document& document);

// The name a saved marker takes: ".tlx" appended unless the name ends in it (any case).
QString withMarkerSuffix(const QString& path);

} // namespace marker_file
