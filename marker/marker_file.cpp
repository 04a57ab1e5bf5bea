// The marker object: writer, reader (replace and append) and the check that keeps every save
// readable as it was written.
#include "marker/marker_file.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/json/json_error.h"
#include "marker/document.h"

namespace {

using core::Vec2;

constexpr const char* kFormat = "Talvora-encaixe";
// fromJson accepts this name beside kFormat, but toJson does not write it: a marker read under it
// is saved with kFormat.
constexpr const char* kFormerFormat = "Ferunda-encaixe";
// fromJson refuses versions from the literal 2 up and does not look at this constant. Raising it
// to 2 without moving that limit would make the reader refuse what toJson writes.
constexpr int kVersion = 1;
constexpr double kCoordinateScale = 100; // 0.01 mm
constexpr double kAngleScale = 1000;     // 0.001°

// -0.0 would come back as the integer 0 and change the bytes of the next save.
double num(double v)
{
    // In the default rounding mode -0.0 + 0.0 gives 0.0 and other values come out unchanged, so
    // the sum is not idle and must not be simplified away.
    return v + 0.0;
}

QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

// Starts from the first piece and not from 0, so pieces lying wholly at negative x give their
// real, negative edge. Without pieces the result is 0; fromJson takes a maximum with 3000 in both
// uses and needs no check for it.
double largestMaxX(const std::vector<MarkerPiece>& pieces)
{
    double x = 0;
    bool any = false;
    for (const MarkerPiece& p : pieces) {
        x = any ? std::max(x, p.bounds.maxX) : p.bounds.maxX;
        any = true;
    }
    return x;
}

// The kinds of the internal lines beside "internas", one name per line ("" for a line of unknown
// kind); none when no line has a known kind, so files without kinds are written as before.
QJsonArray lineKindsToJson(const std::vector<core::LineKind>& kinds, size_t lines)
{
    // One entry per internal line, counted by `lines` and not by `kinds`, so that entry i belongs
    // to line i of "internas". Whether a line has a kind is known only after the loop, so the
    // array is built first and dropped as a whole if none has.
    QJsonArray out;
    bool known = false;
    for (size_t i = 0; i < lines; ++i) {
        const core::LineKind k = core::lineKindAt(kinds, i);
        known = known || k != core::LineKind::Unknown;
        out.append(QString::fromLatin1(core::lineKindKey(k)));
    }
    return known ? out : QJsonArray();
}

std::vector<core::LineKind> lineKindsFromJson(const QJsonValue& value, size_t lines)
{
    // Names beyond the number of lines are dropped, and missing ones leave the vector shorter than
    // the lines: nothing is padded. A value that is no array gives an empty vector.
    std::vector<core::LineKind> kinds;
    const QJsonArray a = value.toArray();
    for (qsizetype i = 0; i < a.size() && kinds.size() < lines; ++i)
        kinds.push_back(core::lineKindFromKey(jsonString(a[i])));
    return kinds;
}

// The keys that a piece copy and a mold share: the names, the contour and the internal lines
// with their kinds.
template <typename Shape> void writeShape(QJsonObject& o, const Shape& s)
{
    o["modelo"] = str(s.model);
    o["peca"] = str(s.piece);
    o["tamanho"] = str(s.size);
    o["contorno"] = polygonToJson(s.contour);
    // Without internal lines neither key is written, since lineKindsToJson gets 0 lines and
    // returns an empty array. readShape turns the absent keys back into empty vectors.
    if (!s.internals.empty())
        o["internas"] = polylinesToJson(s.internals);
    if (const QJsonArray kinds = lineKindsToJson(s.internalKinds, s.internals.size());
        !kinds.isEmpty())
        o["internasTipos"] = kinds;
}

template <typename Shape> void readShape(const QJsonObject& o, Shape& s)
{
    s.model = jsonString(o["modelo"]);
    s.piece = jsonString(o["peca"]);
    s.size = jsonString(o["tamanho"]);
    s.contour = polygonFromJson(o["contorno"]);
    s.internals = polylinesFromJson(o["internas"]);
    // Has to come after the internal lines are read, because their number limits the kinds.
    s.internalKinds = lineKindsFromJson(o["internasTipos"], s.internals.size());
}

QJsonObject moldToJson(const Mold& m)
{
    QJsonObject o;
    writeShape(o, m);
    return o;
}

Mold moldFromJson(const QJsonObject& o)
{
    Mold m;
    readShape(o, m);
    return m;
}

QJsonObject propertiesToJson(const PieceKey& key, const MoldProperties& p)
{
    // The three plain flags go into every entry. The other keys are written only when they differ
    // from what propertiesFromJson takes for an absent key: no stripe matching, spacing -1, fabric
    // 0. Changing such a default on one side alone would change the meaning of the keys left out.
    QJsonObject o;
    o["modelo"] = str(key.model);
    o["peca"] = str(key.piece);
    o["usar"] = p.use;
    o["par"] = p.pair;
    o["gira180"] = p.allow180;
    if (p.matchStripe)
        o["casar"] = true;
    // Zero is a spacing of its own and is written. A negative value is left out and comes back as
    // -1.
    if (p.spacing >= 0)
        o["espacamento"] = num(p.spacing);
    if (p.fabric > 0)
        o["tecido"] = p.fabric;
    return o;
}

// Every model name a marker holds anywhere: copies, molds, grade, counts and properties.
template <typename Pieces, typename Molds, typename Grade, typename Copies, typename Props>
void collectModels(std::set<std::string>& out, const Pieces& pieces, const Pieces& suppressed,
                   const Molds& molds, const Grade& grade, const Copies& copies, const Props& props)
{
    // Adds to `out` without clearing it. fromJson collects the document and the file into two
    // sets; a place forgotten here could let a new name be handed out that is already in use.
    for (const MarkerPiece& p : pieces)
        out.insert(p.model);
    for (const MarkerPiece& p : suppressed)
        out.insert(p.model);
    for (const Mold& m : molds)
        out.insert(m.model);
    // The key of the grade is the model name itself, while the two maps below have a struct with a
    // `model` member as key.
    for (const auto& entry : grade)
        out.insert(entry.first);
    for (const auto& entry : copies)
        out.insert(entry.first.model);
    for (const auto& entry : props)
        out.insert(entry.first.model);
}

// The map with the model part of every key renamed through `names`.
template <typename Map>
Map withModelsRenamed(const Map& in, const std::map<std::string, std::string>& names)
{
    // Map keys cannot be changed in place, so the entries are copied into a new map.
    Map out;
    for (const auto& [key, value] : in) {
        auto k = key;
        if (const auto it = names.find(k.model); it != names.end())
            k.model = it->second;
        // If two keys became equal, the later value would win. The names fromJson passes in differ
        // from each other and from the models of the file, so there no entries merge.
        out[k] = value;
    }
    return out;
}

// A number as the box shows it: the default locale's separators, no trailing zeros.
QString shown(double v)
{
    // Fifteen significant digits hide the binary tail of a value such as 0.1. Very large values
    // come out with an exponent.
    return QLocale().toString(v, 'g', 15);
}

// "1 peça" or "3 peças": `one` or `many` with the count for %1.
QString counted(int n, const QString& one, const QString& many)
{
    // Fills %1 only. Further markers stay in the returned text, and the caller's next arg() fills
    // them from %2 on.
    return (n == 1 ? one : many).arg(QLocale().toString(n));
}

// What the reader could not take from the file as stored, in the sentences the window shows
// ("Abrir encaixe", "Unir encaixe"): one per named value, in the order they are read, then the
// ones counted over the pieces. Collects nothing without an output list.
class ReadNotes
{
  public:
    explicit ReadNotes(QStringList* out) : out_(out) {}

    // The stored number clamped into `range`, or `fallback` when it is not a finite number
    // (as readBoundedDouble); said when the value is there and is not used as it is. `what`
    // names it, `unit` follows its numbers (" mm", "%", " roupas").
    // `fallbackText` words the fallback where a number would not say what it means.
    double number(const QJsonValue& v, marker_bounds::Range range, double fallback,
                  const QString& what, const QString& unit, const QString& fallbackText = {})
    {
        // The value is settled first and returned with or without a note. `fallbackText` replaces
        // the number when the fallback is used: for a piece's spacing that is -1, which would read
        // as "-1 mm" instead of "o espaçamento geral".
        const double used = readBoundedDouble(v, range.lo, range.hi, fallback);
        noteIfChanged(v, range, what, unit,
                      used == fallback && !fallbackText.isEmpty() ? fallbackText
                                                                  : shown(used) + unit);
        return used;
    }
    // The same for an integer (as readBoundedInt).
    int integer(const QJsonValue& v, marker_bounds::Range range, int fallback, const QString& what,
                const QString& unit)
    {
        const int used =
            readBoundedInt(v, static_cast<int>(range.lo), static_cast<int>(range.hi), fallback);
        noteIfChanged(v, range, what, unit, shown(used) + unit);
        return used;
    }

    // Counts what pieceFromJson changed of a piece read from `o`: its position, its outline
    // and internal lines, its angle, its copy numbers.
    void piece(const QJsonObject& o)
    {
        // Looks at the stored JSON and not at the piece, because by now pieceFromJson has replaced
        // the values that were out of range. fromJson calls this only for pieces it keeps; the
        // rejected ones go to its `leftOut` list.
        if (!out_)
            return;
        bool far = false;
        bool unreadable = false;
        for (const char* key : {"x", "y"}) {
            const QJsonValue v = o[QLatin1String(key)];
            if (v.isDouble() && !marker_bounds::kCoordinate.holds(v.toDouble())) {
                far = true;
                farthest_ = std::max(farthest_, std::fabs(v.toDouble()));
            } else if (!v.isUndefined() && !v.isDouble()) {
                unreadable = true;
            }
        }
        // The flags gather both keys, so a piece with x and y too far counts once. One with x too
        // far and a text as y counts in both totals.
        farPieces_ += far ? 1 : 0;
        unreadablePositions_ += unreadable ? 1 : 0;
        outline(o);
        const QJsonValue angle = o["angulo"];
        // A missing angle is normal: pieceToJson leaves the key out when the angle is 0.
        if (!angle.isUndefined() &&
            !(angle.isDouble() && marker_bounds::kAngle.holds(angle.toDouble())))
            ++angles_;
        for (const char* key : {"copia", "copias"}) {
            const QJsonValue v = o[QLatin1String(key)];
            if (!v.isUndefined() &&
                !(v.isDouble() && marker_bounds::kCopyNumber.holds(v.toDouble()))) {
                ++copyNumbers_;
                // Counts pieces and not numbers: one with both copy numbers out of range adds 1.
                break;
            }
        }
    }
    // Counts a mould whose outline or lines the reader changed.
    void mould(const QJsonObject& o)
    {
        // Moulds share the outline counter with the pieces, which is why its sentence speaks of
        // "peça ou molde".
        if (out_)
            outline(o);
    }

    // The sentences counted over the pieces, after the named ones.
    void finish()
    {
        // Meant to run once, after the last piece and the last named value: the counters are not
        // reset, so a second call would repeat the sentences. A counter at 0 adds none.
        if (!out_)
            return;
        const QString bound = shown(marker_bounds::kCoordinate.hi);
        if (farPieces_ > 0)
            *out_ << counted(farPieces_,
                             QObject::tr("%1 peça está guardada além de %2 mm do início do "
                                         "encaixe ou da ourela (a %3 mm) e foi posta nesse limite: "
                                         "confira onde ela está."),
                             QObject::tr("%1 peças estão guardadas além de %2 mm do início do "
                                         "encaixe ou da ourela (a mais distante a %3 mm) e foram "
                                         "postas nesse limite, onde podem ficar umas sobre as "
                                         "outras: confira onde estão."))
                         .arg(bound, shown(farthest_));
        if (unreadablePositions_ > 0)
            *out_ << counted(unreadablePositions_,
                             QObject::tr("%1 peça tem uma posição que não é um número e foi posta "
                                         "em 0."),
                             QObject::tr("%1 peças têm uma posição que não é um número e foram "
                                         "postas em 0."));
        if (cutOutlines_ > 0)
            *out_ << counted(cutOutlines_,
                             QObject::tr("%1 contorno de peça ou molde tem pontos além de %2 mm ou "
                                         "que não são números, trocados pelo limite ou por 0: o "
                                         "desenho dele mudou."),
                             QObject::tr("%1 contornos de peças ou moldes têm pontos além de %2 mm "
                                         "ou que não são números, trocados pelo limite ou por 0: o "
                                         "desenho deles mudou."))
                         .arg(bound);
        if (angles_ > 0)
            *out_ << counted(angles_,
                             QObject::tr("%1 peça tem ângulo fora de -360° a 360° ou que não é um "
                                         "número: ficou com o limite ou com 0."),
                             QObject::tr("%1 peças têm ângulo fora de -360° a 360° ou que não é um "
                                         "número: ficaram com o limite ou com 0."));
        if (copyNumbers_ > 0)
            *out_ << counted(copyNumbers_,
                             QObject::tr("%1 peça tem número de cópia fora de 0 a %2 ou que não é "
                                         "um número: ficou com o limite ou com 0."),
                             QObject::tr("%1 peças têm número de cópia fora de 0 a %2 ou que não "
                                         "são números: ficaram com o limite ou com 0."))
                         .arg(shown(marker_bounds::kCopyNumber.hi));
    }

  private:
    // A value that is there and is no number within its range is not used as it is.
    void noteIfChanged(const QJsonValue& stored, marker_bounds::Range range, const QString& what,
                       const QString& unit, const QString& used)
    {
        // An absent key is not reported, because the writer leaves out several keys on purpose and
        // the fallback is then the intended value. A JSON null counts as present and is reported.
        if (!out_ || stored.isUndefined() || (stored.isDouble() && range.holds(stored.toDouble())))
            return;
        // `what` may hold piece and model names from the file. Passing the texts to one arg() call
        // replaces the markers in a single pass, so a "%2" inside a name stays as it is; chained
        // calls would fill it.
        if (stored.isDouble())
            *out_ << QObject::tr("%1: o arquivo guarda %2, fora de %3 a %4; o encaixe usa %5.")
                         .arg(what, shown(stored.toDouble()) + unit, shown(range.lo),
                              shown(range.hi) + unit, used);
        else
            *out_ << QObject::tr("%1: o arquivo não guarda um número; o encaixe usa %2.")
                         .arg(what, used);
    }
    void outline(const QJsonObject& o)
    {
        // Has to look at the same elements as polygonFromJson. With 7 elements the limit is 7 - 1
        // = 6, the three pairs that function reads; the seventh is neither read nor reported.
        const auto changed = [](const QJsonValue& polygon) {
            const QJsonArray a = polygon.toArray();
            // Read in pairs: a trailing odd element is ignored.
            for (qsizetype k = 0; k < a.size() - a.size() % 2; ++k)
                if (!(a[k].isDouble() && marker_bounds::kCoordinate.holds(a[k].toDouble())))
                    return true;
            return false;
        };
        bool cut = changed(o["contorno"]);
        for (const QJsonValue& line : o["internas"].toArray())
            cut = cut || changed(line);
        // One per piece or mould, however many of its lines were changed.
        cutOutlines_ += cut ? 1 : 0;
    }

    // Not owned. When null, nothing is noted, but number() and integer() still return their
    // values.
    QStringList* out_;
    int farPieces_ = 0;
    // Largest distance as stored, before clamping, and without sign, so a piece far to the
    // negative side counts too.
    double farthest_ = 0;
    int unreadablePositions_ = 0;
    int cutOutlines_ = 0;
    int angles_ = 0;
    int copyNumbers_ = 0;
};

// One entry of "propriedades"; `piece` names its piece for the notes ("da peça GOLA de CAMISA").
MoldProperties propertiesFromJson(const QJsonObject& o, ReadNotes& notes, const QString& piece)
{
    // A flag that is missing or not a boolean takes its default without a note. Only the spacing
    // and the fabric number are checked through `notes`.
    MoldProperties p;
    p.use = o["usar"].toBool(true);
    p.pair = o["par"].toBool(false);
    p.allow180 = o["gira180"].toBool(true);
    p.matchStripe = o["casar"].toBool(false);
    // Absent: the marker's spacing.
    p.spacing = o.contains("espacamento")
                    ? notes.number(o["espacamento"], marker_bounds::kSpacing, -1,
                                   QObject::tr("Espaçamento %1").arg(piece), QStringLiteral(" mm"),
                                   QObject::tr("o espaçamento geral"))
                    : -1;
    p.fabric = notes.integer(o["tecido"], marker_bounds::kFabricNumber, 0,
                             QObject::tr("Tecido %1").arg(piece), QString());
    return p;
}

} // namespace

// --- conversions ---------------------------------------------------------------------------

double roundedTo(double v, double scale)
{
    // With scale 100, 12.3456 becomes 1234.56, then 1235, then 12.35. A small negative value such
    // as -0.004 rounds to -0.0, which num() turns into 0.
    return num(std::round(v * scale) / scale);
}

QJsonArray polygonToJson(const std::vector<Vec2>& polygon)
{
    // Flat list x0, y0, x1, y1 and so on: the reader relies on even positions being x.
    QJsonArray a;
    for (const Vec2& p : polygon) {
        a.append(roundedTo(p.x, kCoordinateScale));
        a.append(roundedTo(p.y, kCoordinateScale));
    }
    return a;
}

std::vector<Vec2> polygonFromJson(const QJsonValue& value)
{
    std::vector<Vec2> out;
    // Gives an empty outline for a missing or wrong value. pieceFromJson then rejects the piece,
    // while a mould is kept without an outline.
    if (!value.isArray())
        return out;
    const QJsonArray a = value.toArray();
    out.reserve(static_cast<size_t>(a.size() / 2));
    // Stops before an odd last element, so 7 numbers give 3 points. An element that is no number
    // becomes 0 instead of being skipped; skipping it would shift the later ones and swap x and y.
    for (qsizetype k = 0; k + 1 < a.size(); k += 2)
        out.push_back({readCoordinate(a[k]), readCoordinate(a[k + 1])});
    return out;
}

QJsonArray polylinesToJson(const std::vector<std::vector<Vec2>>& lines)
{
    QJsonArray a;
    for (const std::vector<Vec2>& line : lines)
        a.append(polygonToJson(line));
    return a;
}

std::vector<std::vector<Vec2>> polylinesFromJson(const QJsonValue& value)
{
    std::vector<std::vector<Vec2>> out;
    if (!value.isArray())
        return out;
    // An entry that is no array becomes an empty line and keeps its place. Dropping it would move
    // the following lines away from their names in "internasTipos".
    for (const QJsonValue& line : value.toArray())
        out.push_back(polygonFromJson(line));
    return out;
}

double readBoundedDouble(const QJsonValue& value, double lo, double hi, double fallback)
{
    // Numbers stored as text are not converted and give the fallback. The fallback is returned
    // unclamped, which lets a caller pass a mark outside the range, such as -1 for the spacing.
    // `lo` must not be above `hi`, as std::clamp requires.
    if (!value.isDouble())
        return fallback;
    const double v = value.toDouble();
    // Tested before clamping: an infinity would turn into a bound, and a NaN would pass through
    // the clamp.
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

int readBoundedInt(const QJsonValue& value, int lo, int hi, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double v = value.toDouble();
    if (!std::isfinite(v))
        return fallback;
    // Clamped while still a double, because converting a double beyond the range of int is
    // undefined. With a range of -5 to 5, 2.9 gives 2, -2.9 gives -2 and 3e9 gives 5.
    return static_cast<int>(std::trunc(std::clamp(v, double(lo), double(hi))));
}

double readCoordinate(const QJsonValue& value)
{
    // ReadNotes and saveProblem test marker_bounds::kCoordinate instead. Both bounds have to stay
    // equal, or values would be changed here without a note or refused without need.
    return readBoundedDouble(value, -Document::kMaxFileCoordinate, Document::kMaxFileCoordinate, 0);
}

std::string jsonString(const QJsonValue& value)
{
    // A number or a null is not turned into text: it gives an empty name, as a missing key does.
    return value.isString() ? value.toString().toStdString() : std::string();
}

QJsonObject pieceToJson(const MarkerPiece& p)
{
    QJsonObject o;
    writeShape(o, p);
    o["nome"] = str(p.name);
    o["copia"] = p.copy;
    o["copias"] = p.copies;
    o["x"] = roundedTo(p.state.x, kCoordinateScale);
    o["y"] = roundedTo(p.state.y, kCoordinateScale);
    // The flags and the angle are written only when set. pieceFromJson reads the absent keys as
    // false and 0.
    if (p.state.rot180)
        o["giro180"] = true;
    if (p.state.mirrored)
        o["espelhada"] = true;
    if (p.state.angle != 0)
        o["angulo"] = roundedTo(p.state.angle, kAngleScale);
    if (p.state.fixed)
        o["fixa"] = true;
    return o;
}

bool pieceFromJson(const QJsonObject& o, MarkerPiece& p)
{
    readShape(o, p);
    p.name = jsonString(o["nome"]);
    // The literal limits here and for the angle below have to match marker_bounds::kCopyNumber and
    // kAngle, which ReadNotes and saveProblem use for the same values.
    p.copy = readBoundedInt(o["copia"], 0, 100000, 0);
    p.copies = readBoundedInt(o["copias"], 0, 100000, 0);
    p.state.x = readCoordinate(o["x"]);
    p.state.y = readCoordinate(o["y"]);
    p.state.rot180 = o["giro180"].toBool(false);
    p.state.mirrored = o["espelhada"].toBool(false);
    p.state.angle = readBoundedDouble(o["angulo"], -360, 360, 0);
    p.state.fixed = o["fixa"].toBool(false);
    // Decided only after the other fields are filled: on false, fromJson still takes p.name to
    // tell which piece was left out.
    if (p.contour.size() < 3)
        return false;
    // The outline and its box follow from the contour and the state, so both have to be complete
    // here.
    p.updateOutline();
    return true;
}

// --- writer --------------------------------------------------------------------------------

QByteArray Document::toJson(const QJsonObject& meta) const
{
    // Writes the document as it stands, without checking limits; that is the task of checkForSave.
    // QJsonObject sorts its keys, so the order of these assignments does not show in the bytes,
    // while the order of array entries does.
    QJsonObject root;
    root["formato"] = QString::fromLatin1(kFormat);
    root["versao"] = kVersion;
    root["meta"] = meta;
    root["larguraTecido"] = roundedTo(fabricWidth_, kCoordinateScale);
    // Left out when there is no reduction; the reader takes 0 for the absent key.
    if (shrink_ > 0)
        root["reducaoEncaixe"] = num(shrink_);
    root["margens"] = QJsonObject{{"inicio", num(margins_.start)},
                                  {"fim", num(margins_.end)},
                                  {"ourelaSuperior", num(margins_.topSelvage)},
                                  {"ourelaInferior", num(margins_.bottomSelvage)},
                                  {"perdasPct", num(margins_.lossPercent)}};
    // Stripes with both repeats at 0.5 mm or less count as none. Repeats of 0.4 and 0.3 are not
    // written, and all four values come back as 0. saveProblem uses the same condition, so the two
    // have to change together.
    if (stripes_.repeatLength > 0.5 || stripes_.repeatWidth > 0.5)
        root["listra"] = QJsonObject{{"repeticaoComprimento", num(stripes_.repeatLength)},
                                     {"repeticaoLargura", num(stripes_.repeatWidth)},
                                     {"inicioComprimento", num(stripes_.repeatStartLength)},
                                     {"inicioLargura", num(stripes_.repeatStartWidth)}};
    QJsonArray pieces, suppressed, molds, grade, perGarment, props;
    for (const MarkerPiece& p : pieces_)
        pieces.append(pieceToJson(p));
    for (const MarkerPiece& p : suppressed_)
        suppressed.append(pieceToJson(p));
    for (const Mold& m : molds_)
        molds.append(moldToJson(m));
    // The nested map of model, size and count becomes a flat list with one row per size. The
    // reader rebuilds the nesting from the two names.
    for (const auto& [model, sizes] : garments_)
        for (const auto& [size, n] : sizes)
            grade.append(
                QJsonObject{{"modelo", str(model)}, {"tamanho", str(size)}, {"roupas", n}});
    for (const auto& [key, n] : copiesPerGarment_)
        perGarment.append(QJsonObject{{"modelo", str(key.model)},
                                      {"peca", str(key.piece)},
                                      {"tamanho", str(key.size)},
                                      {"porRoupa", n}});
    for (const auto& [key, value] : properties_)
        props.append(propertiesToJson(key, value));
    // The six lists are written even when empty, unlike the optional keys.
    root["pecas"] = pieces;
    root["suprimidas"] = suppressed;
    root["moldes"] = molds;
    root["grade"] = grade;
    root["porRoupa"] = perGarment;
    root["propriedades"] = props;
    // There is no key for `valid`: the presence of the object stands for it, and fromJson sets the
    // flag when it finds one.
    if (lastNest_.valid)
        root["ultimoEncaixe"] = QJsonObject{{"largura", num(lastNest_.width)},
                                            {"espacamento", num(lastNest_.gap)},
                                            {"comprimento", num(lastNest_.length)},
                                            {"aproveitamento", num(lastNest_.efficiency)},
                                            {"segundos", num(lastNest_.seconds)},
                                            {"encaixadas", lastNest_.placed},
                                            {"total", lastNest_.total},
                                            {"combinacoes", lastNest_.combinations}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// --- save check ----------------------------------------------------------------------------

bool Document::checkForSave(QString* error) const
{
    // An empty text from saveProblem means that the marker can be saved. `error` may be null and
    // is left untouched on success.
    const QString problem = saveProblem();
    if (!problem.isEmpty() && error)
        *error = tr("Não é possível salvar: %1").arg(problem);
    return problem.isEmpty();
}

QString Document::saveProblem() const
{
    using namespace marker_bounds;
    // As the reader will see them: written rounded.
    const auto saneCoordinate = [](double v) {
        // The reader clamps silently, so a value it would change has to be refused here. Rounding
        // first matters at the edge: a coordinate 0.004 mm beyond the bound is written as the
        // bound itself and passes.
        return kCoordinate.holds(roundedTo(v, kCoordinateScale));
    };
    const auto saneLine = [&](const std::vector<Vec2>& line) {
        return std::all_of(line.begin(), line.end(), [&](const Vec2& p) {
            return saneCoordinate(p.x) && saneCoordinate(p.y);
        });
    };
    const auto saneLines = [&](const std::vector<Vec2>& contour,
                               const std::vector<std::vector<Vec2>>& internals) {
        return saneLine(contour) && std::all_of(internals.begin(), internals.end(), saneLine);
    };
    const QString bound = shown(kCoordinate.hi);

    const size_t total = pieces_.size() + suppressed_.size();
    // Moulds without a piece yet are a marker too: they reopen as they are.
    if (total == 0 && molds_.empty())
        return tr("o encaixe não tem peças.");
    // The reader has a limit of its own, kMaxFilePieces. This one must not be larger, or a saved
    // marker could not be opened again.
    if (total > static_cast<size_t>(kMaxPieces))
        return tr("o encaixe tem peças demais (mais de %1).").arg(kMaxPieces);
    // Pieces beyond the position bound are counted: a marker laid too long has thousands.
    int far = 0;
    double farthest = 0;
    QString farName;
    // Other problems end the check at the first piece that has one. A position beyond the bound is
    // only counted, and the loop goes on.
    for (const std::vector<MarkerPiece>* list : {&pieces_, &suppressed_}) {
        for (const MarkerPiece& p : *list) {
            const QString name = str(p.name.empty() ? p.piece : p.name);
            if (p.contour.size() < 3)
                return tr("a peça \"%1\" tem menos de três pontos no contorno.").arg(name);
            // Comes before the bound test, so that an infinite or NaN position gets its own
            // sentence and does not enter `farthest`.
            if (!std::isfinite(p.state.x) || !std::isfinite(p.state.y))
                return tr("a peça \"%1\" não tem uma posição válida.").arg(name);
            if (!saneCoordinate(p.state.x) || !saneCoordinate(p.state.y)) {
                ++far;
                farthest = std::max({farthest, std::fabs(p.state.x), std::fabs(p.state.y)});
                // Keeps the first name only; it is used when exactly one piece is too far.
                if (farName.isEmpty())
                    farName = name;
            }
            if (!saneLines(p.contour, p.internals))
                return tr("a peça \"%1\" tem pontos além de %2 mm.").arg(name, bound);
            if (!kAngle.holds(roundedTo(p.state.angle, kAngleScale)))
                return tr("a peça \"%1\" tem ângulo fora de -360° a 360°.").arg(name);
            if (!kCopyNumber.holds(p.copy) || !kCopyNumber.holds(p.copies))
                return tr("a peça \"%1\" tem número de cópia fora de 0 a %2.")
                    .arg(name, shown(kCopyNumber.hi));
        }
    }
    // Reached only when no piece had another problem, since those return from inside the loop.
    if (far > 0) {
        const QString advice = tr("Divida as roupas em mais de um encaixe, ou tire do tecido as "
                                  "peças que passam.");
        // The distance is shown to a tenth of a millimetre: 123456.78 becomes 123456.8.
        if (far == 1)
            return tr("a peça \"%1\" está a %2 mm do início do encaixe ou da ourela, além dos %3 "
                      "mm que um arquivo de encaixe guarda. %4")
                .arg(farName, shown(roundedTo(farthest, 10)), bound, advice);
        return tr("%1 peças estão além dos %2 mm que um arquivo de encaixe guarda, contados do "
                  "início do encaixe ou da ourela (a mais distante a %3 mm). %4")
            .arg(QLocale().toString(far), bound, shown(roundedTo(farthest, 10)), advice);
    }
    // Only the points are tested. A mould with fewer than three passes, because the reader takes
    // it back as it is.
    for (const Mold& m : molds_)
        if (!saneLines(m.contour, m.internals))
            return tr("o molde \"%1\" (%2) tem pontos além de %3 mm.")
                .arg(str(m.piece), str(m.model), bound);
    for (const auto& [model, sizes] : garments_)
        for (const auto& [size, n] : sizes)
            if (!kGarments.holds(n))
                return tr("a grade de \"%1\" no tamanho \"%2\" está fora de 0 a %3 roupas.")
                    .arg(str(model), str(size), shown(kGarments.hi));
    for (const auto& [key, n] : copiesPerGarment_)
        if (!kPerGarment.holds(n))
            return tr("a peça \"%1\" de \"%2\" tem quantidade por roupa fora de 0 a %3.")
                .arg(str(key.piece), str(key.model), shown(kPerGarment.hi));
    // A negative spacing needs no test, because propertiesToJson does not write it.
    for (const auto& [key, p] : properties_)
        if (p.spacing > kSpacing.hi || !kFabricNumber.holds(p.fabric))
            return tr("a peça \"%1\" de \"%2\" tem espaçamento acima de %3 mm ou tecido fora de 0 "
                      "a %4.")
                .arg(str(key.piece), str(key.model), shown(kSpacing.hi), shown(kFabricNumber.hi));
    const MarkerMargins& m = margins_;
    // The margins are written unrounded, through num(), so they are tested as they stand.
    if (!kSpreadMargin.holds(m.start) || !kSpreadMargin.holds(m.end) ||
        !kSelvage.holds(m.topSelvage) || !kSelvage.holds(m.bottomSelvage) ||
        !kLossPercent.holds(m.lossPercent))
        return tr("as margens estão fora dos limites (início e fim até %1 mm, ourelas até %2 mm, "
                  "perdas até %3%).")
            .arg(shown(kSpreadMargin.hi), shown(kSelvage.hi), shown(kLossPercent.hi));
    const StripeRepeat& s = stripes_;
    // Tested only if toJson writes the stripes; smaller repeats do not reach the file.
    if ((s.repeatLength > 0.5 || s.repeatWidth > 0.5) &&
        !(kStripe.holds(s.repeatLength) && kStripe.holds(s.repeatWidth) &&
          kStripe.holds(s.repeatStartLength) && kStripe.holds(s.repeatStartWidth)))
        return tr("a repetição da listra está fora de 0 a %1 mm.").arg(shown(kStripe.hi));
    // No lower limit is tested, since toJson writes only a reduction above 0.
    if (shrink_ > kShrink.hi)
        return tr("a redução do encaixe passa de %1 mm.").arg(shown(kShrink.hi));
    return QString();
}

// --- reader --------------------------------------------------------------------------------

bool Document::fromJson(const QByteArray& bytes, bool append, QJsonObject* meta, QString* error,
                        QStringList* leftOut, QStringList* adjusted)
{
    using namespace marker_bounds;
    // Both lists are emptied before anything can fail, so entries of an earlier call do not
    // survive in them.
    if (leftOut)
        leftOut->clear();
    if (adjusted)
        adjusted->clear();
    // Notes on a file that was not taken would mislead, so they are dropped. `leftOut` is kept:
    // when all pieces were rejected it still names them.
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        if (adjusted)
            adjusted->clear();
        return false;
    };
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // Valid JSON whose top level is an array has no parse error, yet is no object; the inner
    // choice picks the text for that case.
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(tr("O arquivo não é um encaixe válido (%1).")
                        .arg(parse.error == QJsonParseError::NoError
                                 ? core::jsonNotAnObjectText()
                                 : core::jsonErrorText(parse.error)));
    const QJsonObject root = doc.object();
    const QJsonValue format = root["formato"];
    if (format != QJsonValue(QString::fromLatin1(kFormat)) &&
        format != QJsonValue(QString::fromLatin1(kFormerFormat)))
        return fail(tr("Este arquivo não é um encaixe do Talvora."));
    // Read as a number, so that a version too large for an int is still a newer one.
    const QJsonValue version = root["versao"];
    // A version that is missing or is no number does not stop the reading.
    if (version.isDouble() && version.toDouble() >= 2)
        return fail(tr("O encaixe foi salvo por uma versão mais nova do Talvora. Atualize o "
                       "programa."));
    const QJsonArray filePieces = root["pecas"].toArray();
    const QJsonArray fileSuppressed = root["suprimidas"].toArray();
    // Tested before any piece is built, so an oversized list costs no more than the JSON parse.
    if (filePieces.size() + fileSuppressed.size() > kMaxFilePieces)
        return fail(tr("O arquivo tem peças demais (mais de %1). Pode estar estragado.")
                        .arg(kMaxFilePieces));
    // Both objects write to the same list. This one serves the pieces, moulds and counts, which
    // append takes over too.
    ReadNotes notes(adjusted);
    // The values of the marker as a whole, which only replacing the marker takes.
    ReadNotes fileNotes(append ? nullptr : adjusted);
    const QString mm = QStringLiteral(" mm");
    // Append needs this value as well: the difference between the two fabric widths moves the
    // parked pieces.
    const double fileWidth = fileNotes.number(root["larguraTecido"], kFabricWidth,
                                              kDefaultFabricWidth, tr("Largura do tecido"), mm);
    const double fileShrink =
        fileNotes.number(root["reducaoEncaixe"], kShrink, 0, tr("Redução das peças"), mm);
    const QJsonObject m = root["margens"].toObject();
    // The values are given by position and have to follow the member order of MarkerMargins. A
    // braced list is evaluated from left to right, so the notes come in this order too.
    const MarkerMargins fileMargins{
        fileNotes.number(m["inicio"], kSpreadMargin, 0, tr("Margem no início"), mm),
        fileNotes.number(m["fim"], kSpreadMargin, 0, tr("Margem no fim"), mm),
        fileNotes.number(m["ourelaSuperior"], kSelvage, 0, tr("Ourela superior"), mm),
        fileNotes.number(m["ourelaInferior"], kSelvage, 0, tr("Ourela inferior"), mm),
        fileNotes.number(m["perdasPct"], kLossPercent, 0, tr("Perdas"), QStringLiteral("%"))};
    const QJsonObject st = root["listra"].toObject();
    const StripeRepeat fileStripes{
        fileNotes.number(st["repeticaoComprimento"], kStripe, 0,
                         tr("Repetição da listra no comprimento"), mm),
        fileNotes.number(st["repeticaoLargura"], kStripe, 0, tr("Repetição da listra na largura"),
                         mm),
        fileNotes.number(st["inicioComprimento"], kStripe, 0, tr("Início da listra no comprimento"),
                         mm),
        fileNotes.number(st["inicioLargura"], kStripe, 0, tr("Início da listra na largura"), mm)};

    std::vector<MarkerPiece> newPieces, newSuppressed;
    // The pairs hold pointers, so the same loop fills the two lists themselves and not copies of
    // them.
    for (const auto& [array, list] :
         {std::pair{&filePieces, &newPieces}, std::pair{&fileSuppressed, &newSuppressed}}) {
        list->reserve(static_cast<size_t>(array->size()));
        for (qsizetype k = 0; k < array->size(); ++k) {
            MarkerPiece p;
            const QJsonObject o = array->at(k).toObject();
            if (pieceFromJson(o, p)) {
                notes.piece(o);
                list->push_back(std::move(p));
            } else if (leftOut) {
                // A piece without a name is listed by its place in its own array: the third entry
                // of "pecas" becomes "peça 3". The count starts again for "suprimidas".
                leftOut->append(p.name.empty() ? tr("peça %1").arg(k + 1)
                                               : QString::fromStdString(p.name));
            }
        }
    }
    std::vector<Mold> molds;
    for (const QJsonValue& v : root["moldes"].toArray()) {
        molds.push_back(moldFromJson(v.toObject()));
        notes.mould(v.toObject());
    }
    // The last way to fail. Up to here only local variables and the output lists were written, so
    // after a false the document is as it was before the call. Checks that can fail belong above
    // this line.
    if (newPieces.empty() && newSuppressed.empty() && molds.empty())
        return fail(tr("O encaixe não tem peças."));
    // Names of a model, a size and a piece in the notes.
    const auto named = [](const std::string& s, const QString& none) {
        return s.empty() ? none : QString::fromStdString(s);
    };
    GarmentGrade grade;
    for (const QJsonValue& v : root["grade"].toArray()) {
        const QJsonObject o = v.toObject();
        const std::string model = jsonString(o["modelo"]);
        const std::string size = jsonString(o["tamanho"]);
        // A second row with the same model and size replaces the first.
        grade[model][size] =
            notes.integer(o["roupas"], kGarments, 0,
                          tr("Grade de %1 no tamanho %2")
                              .arg(named(model, tr("(sem nome)")), named(size, tr("s/ tam."))),
                          tr(" roupas"));
    }
    CopiesPerGarment perGarment;
    for (const QJsonValue& v : root["porRoupa"].toArray()) {
        const QJsonObject o = v.toObject();
        const PieceSizeKey key{jsonString(o["modelo"]), jsonString(o["peca"]),
                               jsonString(o["tamanho"])};
        // The fallback is 1 and not 0: a piece listed without a usable count is taken once per
        // garment.
        perGarment[key] = notes.integer(o["porRoupa"], kPerGarment, 1,
                                        tr("Peças por roupa de %1 de %2 no tamanho %3")
                                            .arg(named(key.piece, tr("(sem nome)")),
                                                 named(key.model, tr("(sem nome)")),
                                                 named(key.size, tr("s/ tam."))),
                                        QString());
    }
    PropertiesMap props;
    for (const QJsonValue& v : root["propriedades"].toArray()) {
        const QJsonObject o = v.toObject();
        const PieceKey key{jsonString(o["modelo"]), jsonString(o["peca"])};
        props[key] = propertiesFromJson(
            o, notes,
            tr("da peça %1 de %2")
                .arg(named(key.piece, tr("(sem nome)")), named(key.model, tr("(sem nome)"))));
    }
    // After the last named value, so that the counted sentences end the list.
    notes.finish();

    if (!append) {
        // Replace: from here on the members change.
        pieces_ = std::move(newPieces);
        suppressed_ = std::move(newSuppressed);
        fabricWidth_ = fileWidth;
        margins_ = fileMargins;
        stripes_ = fileStripes;
        setMolds(molds, grade, perGarment, props, false);
        renumber();
        // Needs the new pieces_ in place. A right edge at 4000 gives a bound of 4600; one at 2000
        // would give 2300 and is raised to 3000.
        lengthBound_ = std::max(3000.0, 1.15 * largestMaxX(pieces_));
        shrink_ = fileShrink;
        resetPieces();
        if (root["ultimoEncaixe"].isObject()) {
            const QJsonObject n = root["ultimoEncaixe"].toObject();
            const auto number = [&](const char* key) {
                // Infinite limits leave a number as it is; a missing or non-numeric value becomes
                // 0. These results are read without notes.
                return readBoundedDouble(n[key], -HUGE_VAL, HUGE_VAL, 0);
            };
            const auto integer = [&](const char* key) {
                return readBoundedInt(n[key], INT32_MIN, INT32_MAX, 0);
            };
            lastNest_.valid = true;
            lastNest_.width = number("largura");
            lastNest_.gap = number("espacamento");
            lastNest_.length = number("comprimento");
            lastNest_.efficiency = number("aproveitamento");
            lastNest_.seconds = number("segundos");
            lastNest_.placed = integer("encaixadas");
            lastNest_.total = integer("total");
            lastNest_.combinations = integer("combinacoes");
            // Sent after the last field is set, so that a directly connected slot reads complete
            // values.
            emit nestApplied();
        }
        // Only replacing sends this. Append leaves the fabric width, the margins and the stripes
        // as they are.
        emit fabricChanged();
        if (meta)
            *meta = root["meta"].toObject();
        return true;
    }

    // Append: clashing model names of the file get "NAME (k)", checked against every place
    // either side holds a model name.
    std::set<std::string> existing, fileModels;
    collectModels(existing, pieces_, suppressed_, molds_, garments_, copiesPerGarment_,
                  properties_);
    collectModels(fileModels, newPieces, newSuppressed, molds, grade, perGarment, props);
    std::map<std::string, std::string> renames;
    // Only clashing names get an entry in `renames`; the others keep theirs, and the lookups below
    // treat a missing entry as unchanged.
    for (const std::string& m : fileModels) {
        if (!existing.contains(m))
            continue;
        const std::string base = m.empty() ? "MODELO" : m;
        for (size_t k = 2;; ++k) {
            const std::string candidate = base + " (" + std::to_string(k) + ")";
            // Tested against both sides: with CAMISA here, and CAMISA and CAMISA (2) in the file,
            // the file's CAMISA becomes CAMISA (3).
            if (!existing.contains(candidate) && !fileModels.contains(candidate)) {
                renames[m] = candidate;
                // Reserves the name for the rest of the loop. If an unnamed model and MODELO both
                // clash, the first takes MODELO (2) and the second must go on to MODELO (3);
                // otherwise the two would merge.
                existing.insert(candidate);
                break;
            }
        }
    }
    const auto rename = [&](auto& x) {
        if (const auto it = renames.find(x.model); it != renames.end())
            x.model = it->second;
    };
    for (std::vector<MarkerPiece>* list : {&newPieces, &newSuppressed})
        std::for_each(list->begin(), list->end(), rename);
    std::for_each(molds.begin(), molds.end(), rename);
    // Renamed by hand because withModelsRenamed expects keys with a `model` member, and here the
    // key is the name itself.
    GarmentGrade renamedGrade;
    for (auto& [model, sizes] : grade) {
        const auto it = renames.find(model);
        for (const auto& [size, n] : sizes)
            renamedGrade[it == renames.end() ? model : it->second][size] = n;
    }

    if (!newPieces.empty()) {
        // The file's leftmost piece goes 20 mm after the present layout, or to 0 if there is none.
        // With layoutEnd() at 5000 and a smallest minX of 6, dx is 5020 - 6 = 5014. The same dx
        // for all pieces keeps their layout.
        const double startX = pieces_.empty() ? 0 : layoutEnd() + 20;
        double minX = newPieces.front().bounds.minX;
        for (const MarkerPiece& p : newPieces)
            minX = std::min(minX, p.bounds.minX);
        const double dx = startX - minX;
        // Pieces parked beyond the file's far selvage stay parked beyond this marker's.
        const double dy = fabricWidth_ - fileWidth;
        for (MarkerPiece& p : newPieces) {
            p.state.x += dx;
            if (p.bounds.minY > fileWidth)
                p.state.y += dy;
            // Brings the box up to date after the move. The test above still needs the old one,
            // and largestMaxX below reads the new one.
            p.updateOutline();
        }
    }
    for (MarkerPiece& p : newPieces)
        pieces_.push_back(std::move(p));
    // Suppressed pieces are renamed but not moved.
    for (MarkerPiece& p : newSuppressed)
        suppressed_.push_back(std::move(p));
    // The same `renames` went into the pieces, the moulds and the grade, so the keys of these maps
    // still match their models.
    setMolds(molds, renamedGrade, withModelsRenamed(perGarment, renames),
             withModelsRenamed(props, renames), true);
    renumber();
    // The bound in force is part of the maximum, so appending can raise it but not lower it. A
    // right edge at 8000 asks for 8800.
    lengthBound_ = std::max({3000.0, lengthBound_, 1.1 * largestMaxX(pieces_)});
    resetPieces();
    if (meta)
        *meta = root["meta"].toObject();
    return true;
}
