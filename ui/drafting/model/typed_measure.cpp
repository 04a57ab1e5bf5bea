/*
 * Turns typed text into numbers, points, division counts and the middle point of an arc.
 * parseNumber is the base of the point grammar: parseNumberPair splits a text and hands it both
 * halves, and namedPoint picks the form by "@", then ";", then by whether the step is relative.
 * tryParseMeasure runs namedPoint and then checks the resulting position against the file's
 * bounds. Numbers stay in the display unit until a point is built, which is in millimetres.
 */
#include "ui/drafting/model/typed_measure.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

#include "core/units/units.h"
#include "pattern/curve.h"
#include "pattern/limits.h"

namespace drafting {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("DraftCanvas", text);
}

// When the second part fails, the first value has already been written, so callers may use the
// outputs only after true.
bool splitInTwo(const QStringList& parts, double* first, double* second)
{
    return parts.size() == 2 && parseNumber(parts[0], first) && parseNumber(parts[1], second);
}

core::Vec2 typedPoint(double x, double y)
{
    return {units::toMm(x), units::toMm(y)};
}

} // namespace

double maxTypedValue()
{
    return pattern::kMaxCoordinate / units::mmPerUnit();
}

bool parseNumber(const QString& text, double* value)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok); // the C locale: a point, no group separators
    if (!ok || !std::isfinite(v) || std::abs(units::toMm(v)) > pattern::kMaxCoordinate)
        return false;
    *value = v;
    return true;
}

QString tooLargeRefusal(const QString& text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('@')))
        t.remove(0, 1);
    if (const qsizetype at = t.indexOf(QLatin1Char('<')); at >= 0)
        t.truncate(at); // an angle is no length
    // The comma is not a separator here, since it may be a decimal mark: "-1,5e9" is one part.
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    for (const QString& part : t.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        // replace() changes the string in place, so it works on a copy and the message can quote
        // the part as typed.
        const double v = QString(part).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(v) && std::abs(units::toMm(v)) > pattern::kMaxCoordinate)
            return tr("Medida grande demais: %1. A maior aceita é %2.")
                .arg(part, units::formatLimit(pattern::kMaxCoordinate, 0));
    }
    return {};
}

bool parseNumberPair(const QString& text, bool allowComma, double* first, double* second)
{
    const QString t = text.trimmed();
    // Keeping empty parts makes "1;;2" three parts and thus a refusal; skipping them would read it
    // as 1 and 2.
    QStringList parts = t.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        static const QRegularExpression space(QStringLiteral("\\s+"));
        parts = t.split(space, Qt::SkipEmptyParts);
    }
    if (parts.size() != 2 && allowComma && t.count(QLatin1Char(',')) == 1 &&
        !t.contains(QLatin1Char('.')))
        parts = t.split(QLatin1Char(','));
    return splitInTwo(parts, first, second);
}

bool isRelativeStep(DraftTool tool, int step)
{
    const bool measuring = tool == DraftTool::Line || tool == DraftTool::Curve ||
                           tool == DraftTool::Measure || tool == DraftTool::Arc;
    return measuring && step >= 1;
}

core::Vec2 measureBase(const MeasureContext& context)
{
    return context.tool == DraftTool::Measure ? context.measureA : context.anchor;
}

namespace {

// tryParseMeasure before the bounds of the point it names are looked at.
bool namedPoint(const MeasureContext& context, const QString& text, core::Vec2* point,
                QString* error)
{
    // Sets the message if the caller asked for one and returns false, so each refusal is a single
    // return statement.
    auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return refuse(tr("Digite uma medida."));
    const bool relative = isRelativeStep(context.tool, context.step);
    const core::Vec2 base = measureBase(context);
    double a = 0, b = 0;
    // This form is tested first because an offset also contains ";". Commas stay decimal in it:
    // "@1,5" is the lone number 1.5 and is refused.
    if (t.startsWith(QLatin1Char('@'))) {
        if (!parseNumberPair(t.mid(1), false, &a, &b))
            return refuse(tr("Use @dx;dy (ex.: @%1;%2).")
                              .arg(units::exampleText(kExampleOffsetXMm),
                                   units::exampleText(kExampleOffsetYMm)));
        const core::Vec2 offset = typedPoint(a, b);
        *point = relative ? base + offset : offset;
        return true;
    }
    if (t.contains(QLatin1Char(';'))) {
        if (!parseNumberPair(t, !relative, &a, &b))
            return refuse(tr("Use X;Y (ex.: 0;0 é a origem, a cruz verde)."));
        *point = typedPoint(a, b);
        return true;
    }
    if (relative) {
        double length = 0, angle = 0;
        // Outside a relative step "<" has no meaning: "500<0" falls through to the pair below and
        // gets the first-point message.
        if (t.contains(QLatin1Char('<'))) {
            const qsizetype at = t.indexOf(QLatin1Char('<'));
            if (!parseNumber(t.left(at), &length) || !parseNumber(t.mid(at + 1), &angle))
                return refuse(tr("Use comprimento<ângulo (ex.: %1<90).")
                                  .arg(units::exampleText(kExampleShorterMm)));
        } else {
            if (!parseNumber(t, &length))
                return refuse(tr("Medida inválida: %1").arg(t));
            // The direction comes from the mouse only when it is more than 1e-9 mm from the base.
            // With base 0;0 and mouse 0;40 the angle is 90, so 500 mm lands on 0;500.
            if ((context.mousePos - base).length() > 1e-9)
                angle = pattern::angleDegrees(base, context.mousePos);
        }
        // Only the length must be positive; a negative one would put the point on the opposite
        // side of the base. The angle may have either sign.
        if (length <= 0)
            return refuse(tr("O comprimento precisa ser maior que zero."));
        *point = pattern::polarPoint(base, units::toMm(length), angle);
        return true;
    }
    if (!parseNumberPair(t, true, &a, &b))
        return refuse(tr("O primeiro ponto é uma posição X;Y. Ex.: 0;0 = origem (cruz verde na "
                         "tela), %1;%2 = %1 à direita e %2 acima dela (em %3).")
                          .arg(units::exampleText(kExamplePointXMm),
                               units::exampleText(kExamplePointYMm),
                               units::unitName(units::current())));
    *point = typedPoint(a, b);
    return true;
}

} // namespace

bool tryParseMeasure(const MeasureContext& context, const QString& text, core::Vec2* point,
                     QString* error)
{
    // Parsed into a local, so the caller's point keeps its value on every refusal.
    core::Vec2 p;
    if (!namedPoint(context, text, &p, error))
        return false;
    // Numbers within the bound can still add up to a point outside it: base 9 000 000 mm plus 200
    // 000 cm is 11 000 000 mm.
    if (!pattern::isSanePosition(p)) {
        if (error)
            *error = tr("Medida grande demais: o ponto ficaria em %1; %2. A maior posição aceita "
                        "é %3.")
                         .arg(units::toText(p.x), units::format(p.y),
                              units::formatLimit(pattern::kMaxCoordinate, 0));
        return false;
    }
    *point = p;
    return true;
}

bool parseDivision(const QString& text, int* parts)
{
    const QString t = text.trimmed();
    if (!t.startsWith(QLatin1Char('/')))
        return false;
    bool ok = false;
    // toInt refuses "2.5", and the inner trim lets "/ 4" through.
    const int n = t.mid(1).trimmed().toInt(&ok);
    if (!ok || n < 2 || n > 200)
        return false;
    *parts = n;
    return true;
}

bool arcMiddleForRadius(core::Vec2 start, core::Vec2 end, double radius, core::Vec2 mouse,
                        core::Vec2* middle)
{
    const core::Vec2 chord = end - start;
    const double c = chord.length();
    // The 1e-9 slack admits a radius of half the chord that rounding left slightly short.
    if (radius < c / 2 - 1e-9)
        return false;
    const core::Vec2 m = (start + end) * 0.5;
    // The normal stays zero when start and end coincide, which avoids dividing by zero; the middle
    // is then that same point.
    core::Vec2 n{0, 0};
    if (c >= 1e-12)
        n = core::Vec2{-chord.y, chord.x} * (1.0 / c);
    // The normal points to the left of start to end and is flipped when the mouse is on the right.
    // A mouse on the chord's line keeps the left side.
    if (core::dot(mouse - m, n) < 0)
        n = n * -1.0;
    // Height of the arc over its chord: chord 100 and radius 130 give 130 - sqrt(16900 - 2500) =
    // 10. Subtracting the root picks the shorter arc. The max keeps the root's argument from going
    // negative for a radius within the slack above.
    const double sagitta = radius - std::sqrt(std::max(0.0, radius * radius - c * c / 4));
    *middle = m + n * sagitta;
    return true;
}

} // namespace drafting
