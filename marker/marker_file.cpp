// The marker object: writer, reader (replace and append) and the check that keeps every save
// readable as it was written.
#include "marker/marker_file.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/json/json_error.h"
#include "marker/document.h"

namespace {

using core::Vec2;

constexpr const char* kFormat = "Talvora-encaixe";
constexpr const char* kFormerFormat = "Ferunda-encaixe";
constexpr int kVersion = 1;
constexpr double kCoordinateScale = 100; // 0.01 mm
constexpr double kAngleScale = 1000;     // 0.001°

// -0.0 would come back as the integer 0 and change the bytes of the next save.
double num(double v)
{
    return v + 0.0;
}

QString str(const std::string& s)
{
    return QString::fromStdString(s);
}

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
    QJsonObject o;
    o["modelo"] = str(key.model);
    o["peca"] = str(key.piece);
    o["usar"] = p.use;
    o["par"] = p.pair;
    o["gira180"] = p.allow180;
    if (p.matchStripe)
        o["casar"] = true;
    if (p.spacing >= 0)
        o["espacamento"] = num(p.spacing);
    if (p.fabric > 0)
        o["tecido"] = p.fabric;
    return o;
}

MoldProperties propertiesFromJson(const QJsonObject& o)
{
    MoldProperties p;
    p.use = o["usar"].toBool(true);
    p.pair = o["par"].toBool(false);
    p.allow180 = o["gira180"].toBool(true);
    p.matchStripe = o["casar"].toBool(false);
    p.spacing = o.contains("espacamento") ? readBoundedDouble(o["espacamento"], -1, 50, -1) : -1;
    p.fabric = readBoundedInt(o["tecido"], 0, 9, 0);
    return p;
}

// Every model name a marker holds anywhere: copies, molds, grade, counts and properties.
template <typename Pieces, typename Molds, typename Grade, typename Copies, typename Props>
void collectModels(std::set<std::string>& out, const Pieces& pieces, const Pieces& suppressed,
                   const Molds& molds, const Grade& grade, const Copies& copies, const Props& props)
{
    for (const MarkerPiece& p : pieces)
        out.insert(p.model);
    for (const MarkerPiece& p : suppressed)
        out.insert(p.model);
    for (const Mold& m : molds)
        out.insert(m.model);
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
    Map out;
    for (const auto& [key, value] : in) {
        auto k = key;
        if (const auto it = names.find(k.model); it != names.end())
            k.model = it->second;
        out[k] = value;
    }
    return out;
}

} // namespace

// --- conversions ---------------------------------------------------------------------------

double roundedTo(double v, double scale)
{
    return num(std::round(v * scale) / scale);
}

QJsonArray polygonToJson(const std::vector<Vec2>& polygon)
{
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
    if (!value.isArray())
        return out;
    const QJsonArray a = value.toArray();
    out.reserve(static_cast<size_t>(a.size() / 2));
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
    for (const QJsonValue& line : value.toArray())
        out.push_back(polygonFromJson(line));
    return out;
}

double readBoundedDouble(const QJsonValue& value, double lo, double hi, double fallback)
{
    if (!value.isDouble())
        return fallback;
    const double v = value.toDouble();
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

int readBoundedInt(const QJsonValue& value, int lo, int hi, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double v = value.toDouble();
    if (!std::isfinite(v))
        return fallback;
    return static_cast<int>(std::trunc(std::clamp(v, double(lo), double(hi))));
}

double readCoordinate(const QJsonValue& value)
{
    return readBoundedDouble(value, -Document::kMaxFileCoordinate, Document::kMaxFileCoordinate, 0);
}

std::string jsonString(const QJsonValue& value)
{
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
    p.copy = readBoundedInt(o["copia"], 0, 100000, 0);
    p.copies = readBoundedInt(o["copias"], 0, 100000, 0);
    p.state.x = readCoordinate(o["x"]);
    p.state.y = readCoordinate(o["y"]);
    p.state.rot180 = o["giro180"].toBool(false);
    p.state.mirrored = o["espelhada"].toBool(false);
    p.state.angle = readBoundedDouble(o["angulo"], -360, 360, 0);
    p.state.fixed = o["fixa"].toBool(false);
    if (p.contour.size() < 3)
        return false;
    p.updateOutline();
    return true;
}

// --- writer --------------------------------------------------------------------------------

QByteArray Document::toJson(const QJsonObject& meta) const
{
    QJsonObject root;
    root["formato"] = QString::fromLatin1(kFormat);
    root["versao"] = kVersion;
    root["meta"] = meta;
    root["larguraTecido"] = roundedTo(fabricWidth_, kCoordinateScale);
    if (shrink_ > 0)
        root["reducaoEncaixe"] = num(shrink_);
    root["margens"] = QJsonObject{{"inicio", num(margins_.start)},
                                  {"fim", num(margins_.end)},
                                  {"ourelaSuperior", num(margins_.topSelvage)},
                                  {"ourelaInferior", num(margins_.bottomSelvage)},
                                  {"perdasPct", num(margins_.lossPercent)}};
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
    root["pecas"] = pieces;
    root["suprimidas"] = suppressed;
    root["moldes"] = molds;
    root["grade"] = grade;
    root["porRoupa"] = perGarment;
    root["propriedades"] = props;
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
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = tr("Não é possível salvar: %1").arg(why);
        return false;
    };
    const auto inRange = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    const auto saneCoordinate = [&](double v) {
        return inRange(roundedTo(v, kCoordinateScale), -kMaxFileCoordinate, kMaxFileCoordinate);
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

    const size_t total = pieces_.size() + suppressed_.size();
    // Moulds without a piece yet are a marker too: they reopen as they are.
    if (total == 0 && molds_.empty())
        return refuse(tr("o encaixe não tem peças."));
    if (total > static_cast<size_t>(kMaxFilePieces))
        return refuse(tr("o encaixe tem peças demais (mais de %1).").arg(kMaxFilePieces));
    for (const std::vector<MarkerPiece>* list : {&pieces_, &suppressed_}) {
        for (const MarkerPiece& p : *list) {
            const QString name = str(p.name.empty() ? p.piece : p.name);
            if (p.contour.size() < 3)
                return refuse(tr("a peça \"%1\" tem menos de três pontos no contorno.").arg(name));
            if (!saneCoordinate(p.state.x) || !saneCoordinate(p.state.y))
                return refuse(tr("a peça \"%1\" está além de %2 mm do início do encaixe.")
                                  .arg(name)
                                  .arg(kMaxFileCoordinate, 0, 'f', 0));
            if (!saneLines(p.contour, p.internals))
                return refuse(tr("a peça \"%1\" tem pontos além de %2 mm.")
                                  .arg(name)
                                  .arg(kMaxFileCoordinate, 0, 'f', 0));
            if (!inRange(roundedTo(p.state.angle, kAngleScale), -360, 360))
                return refuse(tr("a peça \"%1\" tem ângulo fora de -360° a 360°.").arg(name));
            if (!inRange(p.copy, 0, 100000) || !inRange(p.copies, 0, 100000))
                return refuse(
                    tr("a peça \"%1\" tem número de cópia fora de 0 a 100000.").arg(name));
        }
    }
    for (const Mold& m : molds_)
        if (!saneLines(m.contour, m.internals))
            return refuse(tr("o molde \"%1\" (%2) tem pontos além de %3 mm.")
                              .arg(str(m.piece), str(m.model))
                              .arg(kMaxFileCoordinate, 0, 'f', 0));
    for (const auto& [model, sizes] : garments_)
        for (const auto& [size, n] : sizes)
            if (!inRange(n, 0, 999))
                return refuse(tr("a grade de \"%1\" no tamanho \"%2\" está fora de 0 a 999 roupas.")
                                  .arg(str(model), str(size)));
    for (const auto& [key, n] : copiesPerGarment_)
        if (!inRange(n, 0, 99))
            return refuse(tr("a peça \"%1\" de \"%2\" tem quantidade por roupa fora de 0 a 99.")
                              .arg(str(key.piece), str(key.model)));
    for (const auto& [key, p] : properties_)
        if (p.spacing > 50 || p.fabric > 9)
            return refuse(tr("a peça \"%1\" de \"%2\" tem espaçamento acima de 50 mm ou tecido "
                             "acima de 9.")
                              .arg(str(key.piece), str(key.model)));
    const MarkerMargins& m = margins_;
    if (!inRange(m.start, 0, 2000) || !inRange(m.end, 0, 2000) || !inRange(m.topSelvage, 0, 500) ||
        !inRange(m.bottomSelvage, 0, 500) || !inRange(m.lossPercent, 0, 50))
        return refuse(tr("as margens estão fora dos limites (início e fim até 2000 mm, ourelas "
                         "até 500 mm, perdas até 50%)."));
    const StripeRepeat& s = stripes_;
    if ((s.repeatLength > 0.5 || s.repeatWidth > 0.5) &&
        !(inRange(s.repeatLength, 0, 2000) && inRange(s.repeatWidth, 0, 2000) &&
          inRange(s.repeatStartLength, 0, 2000) && inRange(s.repeatStartWidth, 0, 2000)))
        return refuse(tr("a repetição da listra está fora de 0 a 2000 mm."));
    if (shrink_ > 5)
        return refuse(tr("a redução do encaixe passa de 5 mm."));
    return true;
}

// --- reader --------------------------------------------------------------------------------

bool Document::fromJson(const QByteArray& bytes, bool append, QJsonObject* meta, QString* error,
                        QStringList* leftOut)
{
    if (leftOut)
        leftOut->clear();
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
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
    if (version.isDouble() && version.toDouble() >= 2)
        return fail(tr("O encaixe foi salvo por uma versão mais nova do Talvora. Atualize o "
                       "programa."));
    const QJsonArray filePieces = root["pecas"].toArray();
    const QJsonArray fileSuppressed = root["suprimidas"].toArray();
    if (filePieces.size() + fileSuppressed.size() > kMaxFilePieces)
        return fail(tr("O arquivo tem peças demais (mais de %1). Pode estar estragado.")
                        .arg(kMaxFilePieces));
    std::vector<MarkerPiece> newPieces, newSuppressed;
    for (const auto& [array, list] :
         {std::pair{&filePieces, &newPieces}, std::pair{&fileSuppressed, &newSuppressed}}) {
        list->reserve(static_cast<size_t>(array->size()));
        for (qsizetype k = 0; k < array->size(); ++k) {
            MarkerPiece p;
            if (pieceFromJson(array->at(k).toObject(), p))
                list->push_back(std::move(p));
            else if (leftOut)
                leftOut->append(p.name.empty() ? tr("peça %1").arg(k + 1)
                                               : QString::fromStdString(p.name));
        }
    }
    std::vector<Mold> molds;
    for (const QJsonValue& v : root["moldes"].toArray())
        molds.push_back(moldFromJson(v.toObject()));
    if (newPieces.empty() && newSuppressed.empty() && molds.empty())
        return fail(tr("O encaixe não tem peças."));
    GarmentGrade grade;
    for (const QJsonValue& v : root["grade"].toArray()) {
        const QJsonObject o = v.toObject();
        grade[jsonString(o["modelo"])][jsonString(o["tamanho"])] =
            readBoundedInt(o["roupas"], 0, 999, 0);
    }
    CopiesPerGarment perGarment;
    for (const QJsonValue& v : root["porRoupa"].toArray()) {
        const QJsonObject o = v.toObject();
        perGarment[{jsonString(o["modelo"]), jsonString(o["peca"]), jsonString(o["tamanho"])}] =
            readBoundedInt(o["porRoupa"], 0, 99, 1);
    }
    PropertiesMap props;
    for (const QJsonValue& v : root["propriedades"].toArray()) {
        const QJsonObject o = v.toObject();
        props[{jsonString(o["modelo"]), jsonString(o["peca"])}] = propertiesFromJson(o);
    }
    const double fileWidth = readBoundedDouble(root["larguraTecido"], 100, 5000, 1500);

    if (!append) {
        pieces_ = std::move(newPieces);
        suppressed_ = std::move(newSuppressed);
        fabricWidth_ = fileWidth;
        const QJsonObject m = root["margens"].toObject();
        margins_ = {readBoundedDouble(m["inicio"], 0, 2000, 0),
                    readBoundedDouble(m["fim"], 0, 2000, 0),
                    readBoundedDouble(m["ourelaSuperior"], 0, 500, 0),
                    readBoundedDouble(m["ourelaInferior"], 0, 500, 0),
                    readBoundedDouble(m["perdasPct"], 0, 50, 0)};
        const QJsonObject s = root["listra"].toObject();
        stripes_ = {readBoundedDouble(s["repeticaoComprimento"], 0, 2000, 0),
                    readBoundedDouble(s["repeticaoLargura"], 0, 2000, 0),
                    readBoundedDouble(s["inicioComprimento"], 0, 2000, 0),
                    readBoundedDouble(s["inicioLargura"], 0, 2000, 0)};
        setMolds(molds, grade, perGarment, props, false);
        renumber();
        lengthBound_ = std::max(3000.0, 1.15 * largestMaxX(pieces_));
        shrink_ = readBoundedDouble(root["reducaoEncaixe"], 0, 5, 0);
        resetPieces();
        if (root["ultimoEncaixe"].isObject()) {
            const QJsonObject n = root["ultimoEncaixe"].toObject();
            const auto number = [&](const char* key) {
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
            emit nestApplied();
        }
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
    for (const std::string& m : fileModels) {
        if (!existing.contains(m))
            continue;
        const std::string base = m.empty() ? "MODELO" : m;
        for (size_t k = 2;; ++k) {
            const std::string candidate = base + " (" + std::to_string(k) + ")";
            if (!existing.contains(candidate) && !fileModels.contains(candidate)) {
                renames[m] = candidate;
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
    GarmentGrade renamedGrade;
    for (auto& [model, sizes] : grade) {
        const auto it = renames.find(model);
        for (const auto& [size, n] : sizes)
            renamedGrade[it == renames.end() ? model : it->second][size] = n;
    }

    if (!newPieces.empty()) {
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
            p.updateOutline();
        }
    }
    for (MarkerPiece& p : newPieces)
        pieces_.push_back(std::move(p));
    for (MarkerPiece& p : newSuppressed)
        suppressed_.push_back(std::move(p));
    setMolds(molds, renamedGrade, withModelsRenamed(perGarment, renames),
             withModelsRenamed(props, renames), true);
    renumber();
    lengthBound_ = std::max({3000.0, lengthBound_, 1.1 * largestMaxX(pieces_)});
    resetPieces();
    if (meta)
        *meta = root["meta"].toObject();
    return true;
}
