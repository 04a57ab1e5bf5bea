/*
 * Turns raw efficiency and length values into locale text by way of whole fine steps: fineSteps
 * rounds the raw value once, coarser rounds that whole number again for fewer decimals, and fixed
 * writes the result. Because the second rounding starts from the first, texts with different
 * decimals agree. The warning half sorts a document's pieces into off the fabric or overlapping,
 * then words the two counts in Portuguese.
 */
#include "marker/figures.h"

#include "marker/document.h"

#include <QLocale>

#include <cmath>

namespace marker_figures {

namespace {

// Fine steps: hundredths of a percent, tenths of a millimetre.
constexpr int kEfficiencyDecimals = 2;
constexpr double kLengthSteps = 10;

// `value` in whole fine steps; non-finite values and values beyond 2^53 steps stay as they are.
double fineSteps(double value, double stepsPerUnit)
{
    const double v = value * stepsPerUnit;
    if (!std::isfinite(v) || std::fabs(v) > 9e15)
        return v;
    return std::round(v);
}

// n fine steps rounded to multiples of `step` (a whole number), half away from zero.
double coarser(double n, double step)
{
    // Rounding the magnitude and restoring the sign sends halves away from zero. With a whole n
    // the tie is exact: 6575 / 10 = 657.5 gives 658.
    return std::copysign(std::floor(std::fabs(n) / step + 0.5), n);
}

QString fixed(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

QString percent(double hundredths, int decimals)
{
    // Without a whole number of hundredths per shown step, or with a non-finite value, the second
    // rounding is skipped.
    if (decimals < 0 || decimals > kEfficiencyDecimals || !std::isfinite(hundredths))
        return fixed(hundredths / 100, decimals);
    // For 6575 hundredths and one decimal, the step is 10 and the scale 10: 658 / 10 is written as
    // 65.8.
    const double scale = std::pow(10.0, decimals);
    return fixed(coarser(hundredths, std::pow(10.0, kEfficiencyDecimals - decimals)) / scale,
                 decimals);
}

} // namespace

QString efficiencyPercent(double fraction, int decimals)
{
    return percent(fineSteps(fraction * 100, 100), decimals);
}

QString wastePercent(double fraction, int decimals)
{
    // Subtracts the already rounded efficiency, so at two decimals the two texts add up to 100:
    // 6574 leaves 3426.
    return percent(10000 - fineSteps(fraction * 100, 100), decimals);
}

QString length(double mm, double mmPerUnit, int decimals)
{
    const double tenths = fineSteps(mm, kLengthSteps);
    const double scale = std::pow(10.0, decimals);
    // The step of the shown figure in tenths of a millimetre.
    const double step = mmPerUnit * kLengthSteps / scale;
    if (!std::isfinite(tenths) || decimals < 0 || step < 1 || step != std::floor(step))
        return fixed(tenths / kLengthSteps / mmPerUnit, decimals);
    return fixed(coarser(tenths, step) / scale, decimals);
}

double shownLengthMm(double mm)
{
    return fineSteps(mm, kLengthSteps) / kLengthSteps;
}

FabricProblems fabricProblems(const Document& document)
{
    FabricProblems problems;
    for (const MarkerPiece& p : document.pieces()) {
        // Tested first because hasConflict is also true for pieces past the fabric's edges; each
        // piece is counted at most once.
        if (!document.liesOnFabric(p))
            ++problems.offFabric;
        else if (document.hasConflict(p.index))
            ++problems.overlapping;
    }
    return problems;
}

QString fabricWarning(const FabricProblems& problems)
{
    const int off = problems.offFabric;
    const int over = problems.overlapping;
    if (off <= 0 && over <= 0)
        return QString();
    // The noun agrees with the count written first: the pieces off the fabric if there are some,
    // else the overlapping ones.
    const QString pieces =
        (off > 0 ? off : over) == 1 ? QStringLiteral("%1 peça") : QStringLiteral("%1 peças");
    QString text = QStringLiteral("Atenção: ") + pieces.arg(off > 0 ? off : over);
    if (off > 0)
        text += QStringLiteral(" fora do tecido");
    if (over > 0)
        text += (off > 0 ? QStringLiteral(" e %1").arg(over) : QString()) +
                (over == 1 ? QStringLiteral(" sobreposta") : QStringLiteral(" sobrepostas"));
    return text;
}

QString fabricWarning(const Document& document)
{
    return fabricWarning(fabricProblems(document));
}

} // namespace marker_figures
