// The technical sheet of one garment ("ficha técnica") and its file (.fch): the text fields and
// the two drawings by key, the size grade, every mould with its outlines and measures per size,
// and optionally the fabric consumption of a marker.
//
// The file is one UTF-8 JSON object, written indented with the members of every object in
// ascending key order: "formato" "Talvora-ficha" (sheets of the former product carry
// "Ferunda-ficha" and read the same way), "versao" 1, "salvo" (local time of saving,
// yyyy-MM-ddTHH:mm:ss), "modelagem", "dados", "tamanhos", "base", "moldes" and, only with a
// marker block, "encaixe". The reader refuses only a document that is not a sheet; missing or
// mistyped members take their defaults, and moulds with fewer than 3 cut points are dropped.
// Files above kMaxFileBytes are refused before they are read.
//
// Drawings are kept in `dados` under "ficha_frente" and "ficha_costas" as the Base64 text of a
// PNG or JPEG file (encodeImage); the page decodes them into frontDrawing and backDrawing,
// which are never stored.
//
// Millimetres, y up, in the draft's own frame. GUI thread (QImage encoding, the default locale
// of the pages); the functions only read their arguments.
#pragma once

#include "core/geometry/vec2.h"
#include "pattern/tech_sheet_mould.h"

#include <QByteArray>
#include <QImage>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TechSheet
{
    std::map<std::string, std::string> dados; // text fields and drawings by key (UTF-8)
    std::vector<std::string> tamanhos;        // size names in grade order
    std::string base;                         // the base size's name
    std::vector<TechSheetMould> moldes;
    QImage frontDrawing; // decoded from dados["ficha_frente"] by the page; not stored
    QImage backDrawing;  // decoded from dados["ficha_costas"]; not stored
    // The marker block ("encaixe").
    bool hasMarker = false;
    QString nome;              // the marker's name (its tab title)
    double largura = 0;        // fabric width, mm
    double comprimento = 0;    // used marker length, mm
    double aproveitamento = 0; // efficiency, fraction 0..1
    double porPeca = 0;        // fabric length per garment, mm
    int pecas = 0;             // garments the marker's pieces on the fabric make
    QString aviso;             // the marker's warning of pieces off the fabric or overlapping
    QString modelagem;         // the pattern file the sheet was made from
};

namespace techsheet {

// A sheet file larger than this is refused before it is read.
inline constexpr std::int64_t kMaxFileBytes = 209715200; // 200 MiB

// The complete file contents. Never fails.
QByteArray save(const TechSheet& sheet);

// The longest text the pages lay out, in UTF-16 code units: more than any of its boxes shows.
// Longer texts are cut to it before they reach a page (a text of millions of letters makes the
// text layout fail).
inline constexpr qsizetype kMaxTextChars = 20000;

// Parses a file's contents into sheet. On failure returns false, sets *error ("Este arquivo não
// é uma ficha técnica.", or the size message for contents above kMaxFileBytes) and leaves sheet
// as it was. Every text of the file, whatever member holds it (and the names of the members),
// is cut to kMaxTextChars before the record is read, all but the two drawings; *cut, when
// given, gets what was cut, by the name the user knows it ("Aviamentos", "aviso do encaixe",
// "nome do molde 2", ...). A mould keeps no more allowance entries than it has edges (the
// segments of its seam line, or of its cut outline without one): the first ones; *trimmed
// gets the moulds whose list was cut, by name ("molde N" for one without).
[[nodiscard]] bool load(const QByteArray& bytes, TechSheet& sheet, QString* error = nullptr,
                        QStringList* cut = nullptr, QStringList* trimmed = nullptr);

// Reads a sheet file: refuses one above kMaxFileBytes before reading it ("Arquivo grande demais
// para uma ficha técnica (mais de 200 MB)."), then load. A file that cannot be opened gives
// false with an empty *error; the caller words it with the path.
[[nodiscard]] bool readFile(const QString& path, TechSheet& sheet, QString* error = nullptr,
                            QStringList* cut = nullptr, QStringList* trimmed = nullptr);

// Cuts the texts of a record made in memory that the pages lay out (the fields of dados except
// the two drawings, the moulds' names, the size names, the base size, the marker's name and its
// warning) to kMaxTextChars, never inside a character. Returns what was cut, by the name the
// user knows, in the sheet's order; empty when nothing was. (A file's texts are cut by load.)
QStringList cutLongTexts(TechSheet& sheet);
// The note shown when load cut a sheet: which texts, to how many characters, and which moulds'
// allowances, each in a paragraph of its own, and that a save keeps them cut.
QString cutTextsMessage(const QStringList& cut, const QStringList& trimmed = {});

// One [x, y] array per point, in order.
QJsonArray pointsToJson(const std::vector<core::Vec2>& points);
// Every element that is an array of at least two entries as the point (entry 0, entry 1),
// non-numbers as 0; other elements are skipped; a value that is not an array gives none.
std::vector<core::Vec2> pointsFromJson(const QJsonValue& value);

// The text kept under "ficha_frente" or "ficha_costas": the image scaled to fit 1200 × 1200 px
// (aspect kept, smooth) when either side is larger, as PNG when it has an alpha channel, else
// as JPEG at quality 88, in standard Base64 with padding. A null image gives an empty text.
std::string encodeImage(const QImage& image);
// The reverse: Base64-decoded and loaded with the format its data shows; an empty or
// undecodable text gives a null image.
QImage imageFromField(const std::string& text);

} // namespace techsheet
