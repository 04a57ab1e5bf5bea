/*
 * Converts lengths between millimetres and the display unit, and writes and reads them as text.
 * Conversions that take no unit go through current(), which fills a process-wide cache on its
 * first call; setCurrent then keeps cache, store and listeners in step. Writing runs from toText
 * to format, reading from numericText through parseNumber to toMm, and heldLengthShownAs joins
 * both directions. The text functions ask for the default QLocale at each call, so a change of
 * locale takes effect at once.
 */
#include "core/units/units.h"

#include "core/settings/settings_store.h"
#include "core/units/internal/unit_cache.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace units {
namespace {

const QString kSettingKey = QStringLiteral("ui/unidade");

// The cached display unit; loaded lazily from the settings store.
struct Cache
{
    Unit unit = Unit::Cm;
    bool loaded = false;
};

Cache& cache()
{
    static Cache c;
    return c;
}

// What each unit is, by Unit value; any other value reads as Cm.
struct Facts
{
    double mmPerUnit;
    const char* name;
    int decimals;
    double spinStepMm; // one arrow press
};

// Rows are indexed by the value of Unit, so their order must follow the enum.
constexpr Facts kFacts[] = {
    {10.0, "cm", 2, 1.0},
    {1.0, "mm", 1, 1.0},
    {25.4, "pol", 3, 0.125 * 25.4},
};

const Facts& facts(Unit u)
{
    // Only Mm and Inch are used as an index; a cast value such as 7 takes row 0 instead of reading
    // past the table.
    return kFacts[u == Unit::Mm || u == Unit::Inch ? static_cast<int>(u) : 0];
}

} // namespace

double mmPerUnit(Unit u)
{
    return facts(u).mmPerUnit;
}

QString unitName(Unit u)
{
    return QString::fromLatin1(facts(u).name);
}

int defaultDecimals(Unit u)
{
    return facts(u).decimals;
}

double spinStepMm(Unit u)
{
    return facts(u).spinStepMm;
}

Unit unitFromSetting(const QVariant& stored)
{
    bool ok = false;
    const int v = stored.toInt(&ok);
    if (!ok)
        return Unit::Cm;
    return v == 1 ? Unit::Mm : v == 2 ? Unit::Inch : Unit::Cm;
}

Unit current()
{
    Cache& c = cache();
    if (!c.loaded) {
        c.unit = unitFromSetting(settings::value(kSettingKey));
        c.loaded = true;
    }
    return c.unit;
}

void setCurrent(Unit u)
{
    // Asking current() also loads the cache, so the unit assigned below is not overwritten by a
    // later first read.
    if (u == current())
        return;
    cache().unit = u;
    settings::setValue(kSettingKey, static_cast<int>(u));
    // Sent last, so that a slot asking for the unit or the setting already gets the new one.
    emit Notifier::instance()->changed();
}

double mmPerUnit()
{
    return mmPerUnit(current());
}

QString suffix()
{
    return QLatin1Char(' ') + unitName(current());
}

double toMm(double v)
{
    return v * mmPerUnit();
}

QString toText(double mm, int decimals, int extraDecimals)
{
    const int base = decimals < 0 ? defaultDecimals(current()) : decimals;
    return QLocale().toString(mm / mmPerUnit(), 'f', std::max(0, base + extraDecimals));
}

QString format(double mm, int decimals, int extraDecimals)
{
    return toText(mm, decimals, extraDecimals) + suffix();
}

QString formatLimit(double mm, int decimals)
{
    const int places = decimals < 0 ? defaultDecimals(current()) : decimals;
    const double scale = std::pow(10.0, places);
    // 25.39 mm is 0.9996 inches: at 3 places 999.6 is cut to 999 and shows 0.999, where rounding
    // would show 1.000.
    const double shown = std::trunc(mm / mmPerUnit() * scale) / scale;
    return QLocale().toString(shown, 'f', places) + suffix();
}

QString formatArea(double mm2)
{
    if (current() == Unit::Inch)
        return QLocale().toString(mm2 / (25.4 * 25.4), 'f', 2) + QStringLiteral(" pol²");
    return QLocale().toString(mm2 / 100, 'f', 1) + QStringLiteral(" cm²");
}

QString exampleText(double mm)
{
    return QString::number(std::lround(mm / mmPerUnit()));
}

QString numericText(const QString& text, const QString& prefix, const QString& suffix)
{
    QString t = text;
    if (!suffix.isEmpty() && t.endsWith(suffix))
        t.chop(suffix.size());
    if (!prefix.isEmpty() && t.startsWith(prefix))
        t.remove(0, prefix.size());
    t = t.trimmed();
    // Groups go before commas turn into dots: "1.234,5" becomes "1234,5", then "1234.5". The other
    // order would remove the decimal point too.
    const QString group = QLocale().groupSeparator();
    if (!group.isEmpty())
        t.remove(group);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

std::optional<double> parseNumber(const QString& numeric)
{
    bool ok = false;
    const double v = numeric.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseLength(const QString& text, const QString& prefix, const QString& suffix)
{
    const std::optional<double> v = parseNumber(numericText(text, prefix, suffix));
    if (!v)
        return std::nullopt;
    return toMm(*v);
}

std::optional<double> heldLengthShownAs(double number, std::span<const double> held, int decimals,
                                        int extraDecimals)
{
    for (const double mm : held) {
        // Exact comparison works because equal number texts parse to the same double; an
        // unreadable text gives no value and matches nothing.
        if (parseNumber(numericText(toText(mm, decimals, extraDecimals))) == number)
            return mm;
    }
    return std::nullopt;
}

Notifier* Notifier::instance()
{
    static Notifier* const n = new Notifier;
    return n;
}

namespace internal {

void forgetLoadedUnit()
{
    cache() = Cache{};
}

} // namespace internal
} // namespace units
