/*
 * Moves nesting settings between a JSON meta object and core::nest::Settings, key by key. Reading
 * holds numbers to the marker_bounds ranges; writing stores them as they are.
 */
#include "marker/nest_settings.h"

#include "marker/file_bounds.h"
#include "marker/marker_file.h"

namespace marker_nest {
namespace {

double bounded(const QJsonObject& meta, const char* key, marker_bounds::Range range,
               double fallback)
{
    return readBoundedDouble(meta.value(QLatin1String(key)), range.lo, range.hi, fallback);
}

} // namespace

core::nest::Settings readSettings(const QJsonObject& meta, const core::nest::Settings& base)
{
    core::nest::Settings s = base;
    s.gap = bounded(meta, "espacamento", marker_bounds::kNestGap, base.gap);
    s.tiltDegrees = bounded(meta, "toleranciaGiro", marker_bounds::kNestTilt, base.tiltDegrees);
    s.compact = meta.value(QLatin1String("compactar")).toBool(base.compact);
    // Falls back to 0 and not to base.shrink: the writer omits the key when there is no shrink, so
    // a page saved that way would otherwise pick up the caller's.
    s.shrink = bounded(meta, "reducao", marker_bounds::kShrink, 0);
    return s;
}

std::optional<Sense> readSense(const QJsonObject& meta)
{
    if (!meta.contains(QLatin1String("sentido")))
        return std::nullopt;
    const marker_bounds::Range r = marker_bounds::kNestSense;
    return static_cast<Sense>(readBoundedInt(meta.value(QLatin1String("sentido")),
                                             static_cast<int>(r.lo), static_cast<int>(r.hi), 0));
}

void writeSettings(const core::nest::Settings& settings, Sense sense, QJsonObject& meta)
{
    meta["espacamento"] = settings.gap;
    meta["sentido"] = static_cast<int>(sense);
    meta["toleranciaGiro"] = settings.tiltDegrees;
    meta["compactar"] = settings.compact;
    // Leaving the key alone would not be enough: meta may hold an earlier shrink, which
    // readSettings would bring back.
    if (settings.shrink > 0)
        meta["reducao"] = settings.shrink;
    else
        meta.remove(QLatin1String("reducao"));
}

} // namespace marker_nest
