// The lenient read's pass that brings numbers beyond the coordinate bounds to them.
#include "pattern/file/internal/clamp_bounds.h"

#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace pattern::detail {

namespace {

constexpr OffsetRange kWhole{-kMaxCoordinate, kMaxCoordinate};

// The value of member `key`, handed to `edit` and written back when edit says it changed it.
// True when it did.
template <class Edit> bool inMember(QJsonObject& o, const char* key, Edit&& edit)
{
    const auto it = o.find(QLatin1String(key));
    if (it == o.end())
        return false;
    QJsonValue v = it.value();
    if (!edit(v))
        return false;
    it.value() = v;
    return true;
}

// Each entry of an array value (with its index), written back when an edit changed it.
template <class Edit> bool eachEntry(QJsonValue& v, Edit&& edit)
{
    if (!v.isArray())
        return false;
    QJsonArray a = v.toArray();
    bool changed = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        QJsonValue entry = a.at(i);
        if (edit(entry, i)) {
            a[i] = entry;
            changed = true;
        }
    }
    if (changed)
        v = a;
    return changed;
}

// An object value handed to `edit` as an object, written back when it changed.
template <class Edit> bool asObject(QJsonValue& v, Edit&& edit)
{
    if (!v.isObject())
        return false;
    QJsonObject o = v.toObject();
    if (!edit(o))
        return false;
    v = o;
    return true;
}

// Each entry of the member's array that is an object, handed to `edit`.
template <class Edit> bool objectsIn(QJsonObject& o, const char* key, Edit&& edit)
{
    return inMember(o, key, [&](QJsonValue& v) {
        return eachEntry(v, [&](QJsonValue& e, qsizetype) { return asObject(e, edit); });
    });
}

double numberOr(const QJsonValue& v, double d)
{
    return v.isDouble() ? v.toDouble() : d;
}

class Clamper
{
  public:
    explicit Clamper(std::vector<ClampedValue>& out) : out_(out) {}

    // Where the next numbers lie, for the entries they make.
    ClampedValue at;

    // A finite number beyond ±kMaxCoordinate goes into `to`.
    bool number(QJsonValue& v, int axis, OffsetRange to = kWhole)
    {
        if (!v.isDouble())
            return false;
        const double x = v.toDouble();
        if (!std::isfinite(x) || std::abs(x) <= kMaxCoordinate)
            return false;
        ClampedValue entry = at;
        entry.axis = axis;
        entry.from = x;
        entry.to = std::clamp(x, to.lo, to.hi);
        out_.push_back(entry);
        v = entry.to;
        return true;
    }

    // An array of exactly two entries [x, y], each into its own range.
    bool pair(QJsonValue& v, OffsetRange toX = kWhole, OffsetRange toY = kWhole)
    {
        if (!v.isArray() || v.toArray().size() != 2)
            return false;
        return eachEntry(v, [&](QJsonValue& c, qsizetype i) {
            return number(c, static_cast<int>(i), i == 0 ? toX : toY);
        });
    }

    // The members of the object that hold pairs.
    bool pairs(QJsonObject& o, std::initializer_list<const char*> keys)
    {
        bool changed = false;
        for (const char* key : keys)
            changed |= inMember(o, key, [&](QJsonValue& v) { return pair(v); });
        return changed;
    }

    // The controls of a curve; a straight line's or edge's are never read.
    bool controls(QJsonObject& o)
    {
        return o.value(QLatin1String("tipo")).toString() == QLatin1String("curva") &&
               pairs(o, {"c1", "c2"});
    }

    // An object with "x" and "y".
    bool point(QJsonObject& o)
    {
        const bool x = inMember(o, "x", [&](QJsonValue& v) { return number(v, 0); });
        const bool y = inMember(o, "y", [&](QJsonValue& v) { return number(v, 1); });
        return x || y;
    }

    bool piece(QJsonObject& o)
    {
        at = {};
        at.where = ClampedValue::Where::Piece;
        at.piece = o.value(QLatin1String("nome")).toString().left(kMaxNameLength).toStdString();
        bool changed = inMember(o, "fio", [&](QJsonValue& v) {
            return asObject(v, [&](QJsonObject& f) { return pairs(f, {"a", "b"}); });
        });
        changed |= objectsIn(o, "vertices", [&](QJsonObject& vertex) { return point(vertex); });
        changed |= objectsIn(o, "arestas", [&](QJsonObject& edge) { return controls(edge); });
        changed |= objectsIn(o, "marcasInternas", [&](QJsonObject& m) {
            return inMember(m, "pontos", [&](QJsonValue& p) {
                return eachEntry(p, [&](QJsonValue& q, qsizetype) { return pair(q); });
            });
        });
        changed |= inMember(o, "eixoLadoOposto", [&](QJsonValue& v) { return number(v, 0); });
        changed |= inMember(o, "dobraAberta", [&](QJsonValue& v) {
            return v.isArray() && v.toArray().size() == 4 &&
                   eachEntry(v, [&](QJsonValue& c, qsizetype i) {
                       return number(c, static_cast<int>(i % 2));
                   });
        });
        changed |= pairs(o, {"pontoInterno", "deslocamento"});
        // Last: the offsets' ranges come from the vertices clamped above.
        changed |= inMember(o, "graduacao", [&](QJsonValue& v) { return grading(o, v); });
        return changed;
    }

  private:
    // The grading entries of the piece `o`, whose vertices have been clamped already.
    bool grading(const QJsonObject& o, QJsonValue& entries)
    {
        std::map<std::string, std::pair<int, core::Vec2>> vertices; // id -> index, position
        const QJsonArray vs = o.value(QLatin1String("vertices")).toArray();
        for (qsizetype i = 0; i < vs.size(); ++i) {
            const QJsonObject vertex = vs.at(i).toObject();
            vertices.emplace(vertex.value(QLatin1String("id")).toString().toStdString(),
                             std::pair{static_cast<int>(i),
                                       core::Vec2{numberOr(vertex.value(QLatin1String("x")), 0),
                                                  numberOr(vertex.value(QLatin1String("y")), 0)}});
        }
        at.where = ClampedValue::Where::Grading;
        return eachEntry(entries, [&](QJsonValue& e, qsizetype) {
            return asObject(e, [&](QJsonObject& entry) {
                const auto v =
                    vertices.find(entry.value(QLatin1String("vertice")).toString().toStdString());
                at.vertex = v == vertices.end() ? -1 : v->second.first;
                const core::Vec2 pos = v == vertices.end() ? core::Vec2{} : v->second.second;
                return inMember(entry, "deslocamentos", [&](QJsonValue& d) {
                    return asObject(d, [&](QJsonObject& offsets) {
                        bool changed = false;
                        for (auto it = offsets.begin(); it != offsets.end(); ++it) {
                            at.size = it.key().toStdString();
                            QJsonValue offset = it.value();
                            if (pair(offset, gradingOffsetRange(pos.x),
                                     gradingOffsetRange(pos.y))) {
                                it.value() = offset;
                                changed = true;
                            }
                        }
                        return changed;
                    });
                });
            });
        });
    }

    std::vector<ClampedValue>& out_;
};

} // namespace

void clampToBounds(QJsonObject& root, std::vector<ClampedValue>& clamped)
{
    Clamper c(clamped);
    objectsIn(root, "pontos", [&](QJsonObject& p) { return c.point(p); });
    objectsIn(root, "linhas", [&](QJsonObject& l) { return c.controls(l); });
    objectsIn(root, "cotas", [&](QJsonObject& d) { return c.pairs(d, {"a", "b"}); });
    objectsIn(root, "moldes", [&](QJsonObject& piece) { return c.piece(piece); });
}

} // namespace pattern::detail
