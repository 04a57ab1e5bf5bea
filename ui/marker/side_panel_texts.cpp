/*
 * Builds the strings shown by a side panel: rich-text cards for a finished nest and for a running
 * one, a table of pieces per size, and the style sheet, accent colours and core choices that go
 * with them. The functions hold no state; each turns its arguments into text, and the HTML is
 * assembled from small fragments whose cells and headings share one caption style. Text that comes
 * from data goes into markup, so whoever adds a fragment must decide whether it is plain text to
 * escape or ready HTML. Lengths are handled in millimetres and converted only for display.
 */
#include "ui/marker/side_panel_texts.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

#include "core/units/units.h"
#include "marker/document.h"
#include "marker/figures.h"
#include "marker/size_colors.h"

namespace {

// These are free functions with no QObject behind them, so the translation context is given by
// hand. Changing "SidePanel" would detach every string here from its existing translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("SidePanel", text);
}

const QString kCaption = QStringLiteral("#8a94a0");

// A caption over a value, one cell of the result (padding 14) or live card (padding 16).
QString cell(int padding, const QString& caption, const QString& value)
{
    // Caption and value are inserted as HTML without escaping, which lets callers pass entities
    // such as &nbsp;. A value taken from user data has to be escaped before it gets here.
    return QStringLiteral("<td style='padding:2px %1px 2px 0'><span style='color:#8a94a0; "
                          "font-size:11px'>%2</span><br><span style='color:#ffffff; "
                          "font-size:16px; font-weight:600'>%3</span></td>")
        .arg(padding)
        .arg(caption, value);
}

QString heading(const QString& text)
{
    return QStringLiteral("<div style='color:#8a94a0; font-size:11px; letter-spacing:1px'>%1</div>")
        .arg(text);
}

} // namespace

namespace side_panel {

QString fixed(double value, int decimals)
{
    // The default QLocale chooses the decimal and grouping separators, so the result is for
    // display and not for parsing back.
    return QLocale().toString(value, 'f', decimals);
}

// Offers the usual counts strictly below the processor count, then the full count as the last
// entry, so it is never listed twice. With 6 processors the threads are 1, 2, 4, 6; with 0 or a
// negative number a single entry of 1 remains.
std::vector<CoreEntry> coreEntries(int processors)
{
    const int n = std::max(processors, 1);
    std::vector<CoreEntry> out;
    for (int v : {1, 2, 4, 6, 8, 10, 12, 16, 24, 32, 64})
        if (v < n)
            out.push_back({v == 1 ? tr("1 núcleo") : tr("%1 núcleos").arg(v), v});
    out.push_back({tr("%1 núcleos (todos)").arg(n), n});
    return out;
}

// Picks the last entry whose thread count does not exceed the stored one, relying on the ascending
// order made by coreEntries. On a list of 1, 2, 4, 6 a stored 5 selects 4, a stored 32 from a
// larger machine selects 6, and 0 falls back to the first entry.
int coreEntryIndex(const std::vector<CoreEntry>& entries, int stored)
{
    int index = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].threads <= stored)
            index = static_cast<int>(i);
    return index;
}

// Takes a fraction, not a percentage: 0.80 becomes 80 and gets the middle colour. Both limits
// belong to the better band.
QString efficiencyAccent(double efficiency)
{
    const double p = efficiency * 100;
    if (p >= 85)
        return QStringLiteral("#4cd97b");
    if (p >= 75)
        return QStringLiteral("#ffb547");
    return QStringLiteral("#ff5c5c");
}

// Rounds up, so a countdown shows 00:01 until the time is really used up. 75.2 gives 01:16 and
// 3725 gives 1:02:05; zero, negative and NaN inputs all give 00:00.
QString remainingTimeText(double seconds)
{
    // Capped far beyond any time budget, so that the conversion cannot overflow.
    const long long d = seconds > 0 ? static_cast<long long>(std::ceil(std::min(seconds, 1e9))) : 0;
    const auto two = [](long long v) {
        return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
    };
    if (d < 3600)
        return QStringLiteral("%1:%2").arg(two(d / 60), two(d % 60));
    return QStringLiteral("%1:%2:%3").arg(d / 3600).arg(two((d / 60) % 60), two(d % 60));
}

QString cardStyleSheet(const QString& objectName, const QString& accent)
{
    // The selector matches by object name, so the label must carry the same name or the style has
    // no effect. It also keeps the border and padding off other widgets.
    return QStringLiteral("QLabel#%1 { background: #13222b; border: 1px solid #23485a; "
                          "border-left: 5px solid %2; border-radius: 8px; padding: 10px 12px; }")
        .arg(objectName, accent);
}

QString resultCardText(const LastNestInfo& nest, int garments, double consumptionMm,
                       double spreadMm, const QString& warning, double fabricWidthMm)
{
    if (!nest.valid)
        return QStringLiteral("<span style='color:#8a94a0'>%1</span>")
            .arg(tr("Defina a largura e clique em Encaixar."));
    const QString accent = efficiencyAccent(nest.efficiency);
    QString text = heading(tr("APROVEITAMENTO"));
    text += QStringLiteral("<div style='color:%1; font-size:34px; font-weight:700'>%2%</div>")
                .arg(accent, marker_figures::efficiencyPercent(nest.efficiency, 1));
    // Non-breaking spaces keep the number and its unit on one line in the narrow cell.
    QString width = units::format(nest.width);
    width.replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
    text +=
        QStringLiteral("<table cellspacing='0' style='margin-top:6px'><tr>%1%2%3</tr></table>")
            .arg(
                cell(14, tr("Comprimento"),
                     QStringLiteral("%1&nbsp;m").arg(marker_figures::length(nest.length, 1000, 3))),
                cell(14, tr("Largura"), width),
                cell(14, tr("Peças"), QStringLiteral("%1/%2").arg(nest.placed).arg(nest.total)));
    // A fabric width of zero or less means there is nothing to compare with. The tolerance absorbs
    // rounding: 1500 against 1500.004 is silent, 1500.01 warns. Written as a negated test, it also
    // warns when the nest width is NaN.
    if (fabricWidthMm > 0 && !(std::fabs(nest.width - fabricWidthMm) <= 0.005))
        text += QStringLiteral("<div style='color:#ffb547; margin-top:6px'>%1</div>")
                    .arg(tr("O risco foi feito com %1 de largura; o tecido do encaixe tem %2.")
                             .arg(units::format(nest.width), units::format(fabricWidthMm))
                             .toHtmlEscaped());
    // This sentence carries its own <b> and &nbsp;, so unlike the width notice it must not be
    // escaped.
    if (garments >= 1)
        text += QStringLiteral("<div style='color:#cfd8e0; margin-top:6px'>%1</div>")
                    .arg(tr("Consumo por roupa: <b>%1&nbsp;m</b> · enfesto %2&nbsp;m")
                             .arg(marker_figures::length(consumptionMm, 1000, 3),
                                  marker_figures::length(spreadMm, 1000, 3)));
    if (!warning.isEmpty())
        text += QStringLiteral("<div style='color:#ff5c5c; margin-top:6px'>%1</div>")
                    .arg(warning.toHtmlEscaped());
    if (nest.placed < nest.total)
        text += QStringLiteral("<div style='color:#ff5c5c; margin-top:6px'>%1</div>")
                    .arg(tr("%1 peça(s) não couberam na largura (abaixo do tecido)")
                             .arg(nest.total - nest.placed));

    QString engine;
    if (nest.externalEngine) {
        engine = tr("motor Quenby · %1 riscos melhores achados").arg(nest.combinations);
        if (!nest.message.empty())
            engine += QStringLiteral(" · ") + QString::fromStdString(nest.message);
    } else {
        engine = tr("%1 combinações testadas").arg(nest.combinations);
        if (!nest.message.empty())
            engine += tr(" · motor interno (%1)").arg(QString::fromStdString(nest.message));
    }
    QString options;
    if (nest.gap > 0)
        options += tr(" · espaçamento %1").arg(units::format(nest.gap));
    if (nest.shrink > 0)
        options += tr(" · peças reduzidas %1").arg(units::format(nest.shrink));
    // Gains up to half a millimetre are left out, since they would show as about 0.0 cm at one
    // decimal. A gain of 12 mm reads as 1.2 cm.
    if (nest.compressionGain > 0.5)
        options +=
            tr(" · otimização avançada \u2212%1 cm").arg(fixed(nest.compressionGain / 10, 1));
    if (nest.compactionGain > 0.5)
        options += tr(" · compactação \u2212%1 cm").arg(fixed(nest.compactionGain / 10, 1));
    const QString stopped = nest.stopped ? tr(" · interrompido (melhor até então)") : QString();
    // The run's time, and of it the search's when the record knows it (a file keeps only the
    // first).
    const QString seconds = nest.searchSeconds > 0
                                ? tr("duração %1 s · busca %2 s")
                                      .arg(fixed(nest.seconds, 1), fixed(nest.searchSeconds, 1))
                                : QStringLiteral("%1 s").arg(fixed(nest.seconds, 1));
    // Options and the stopped note bring their own leading separator, so empty ones leave no stray
    // dot. Passing all four to one arg call replaces them in a single pass, so a percent sign
    // inside the engine message is not taken for a placeholder.
    text += QStringLiteral("<div style='color:#8a94a0; margin-top:6px; font-size:11px'>%1 · "
                           "%2%3%4</div>")
                .arg(seconds, engine, options, stopped);
    return text;
}

QString remainingAccent(double remainingSeconds)
{
    return remainingSeconds <= 10 ? QStringLiteral("#ffb547") : QStringLiteral("#3fc3ff");
}

QString liveCardText(int bestPermille, int combinations, double remainingSeconds, int threads,
                     bool stopping)
{
    const QString accent = remainingAccent(remainingSeconds);
    // A requested stop takes precedence over the clock; otherwise the heading changes once no more
    // than 0.05 s is left.
    QString text = heading(stopping                  ? tr("PARANDO…")
                           : remainingSeconds > 0.05 ? tr("TEMPO RESTANTE")
                                                     : tr("FINALIZANDO…"));
    text += QStringLiteral("<div style='color:%1; font-size:38px; font-weight:700; "
                           "font-family:Consolas,\"Courier New\",monospace'>%2</div>")
                .arg(accent, remainingTimeText(remainingSeconds));
    // Zero or less means no result yet, so a placeholder is shown instead of 0%. The value is in
    // tenths of a percent: 873 reads as 87.3%.
    const QString best = bestPermille <= 0
                             ? tr("montando…")
                             : QStringLiteral("%1%").arg(fixed(bestPermille / 10.0, 1));
    text += QStringLiteral("<table cellspacing='0' style='margin-top:4px'><tr>%1%2%3</tr></table>")
                .arg(cell(16, tr("Melhor até agora"), best),
                     cell(16, tr("Combinações"), QLocale().toString(combinations)),
                     cell(16, tr("Núcleos"), QString::number(threads)));
    return text;
}

QString sizesTableText(const Document& document)
{
    if (document.pieces().empty())
        return tr("Nenhuma peça.");
    QString text = QStringLiteral("<table cellspacing='0' cellpadding='2'>");
    for (const SizeStat& s : document.sizeStats()) {
        // Size names come from the document, so they are escaped; an empty one gets a label to
        // keep its row identifiable.
        const QString name =
            s.size.empty() ? tr("sem tamanho") : QString::fromStdString(s.size).toHtmlEscaped();
        // The short form is used only when no piece of the size has a conflict. With 10 pieces and
        // 8 free of conflict, the row reads 8 of 10 with 2 marked in red.
        const QString count =
            s.withoutConflict == s.count
                ? tr("%1 peças").arg(s.count)
                : tr("%1 de %2 peças <span style='color:#ff5c5c'>(%3 com problema)</span>")
                      .arg(s.withoutConflict)
                      .arg(s.count)
                      .arg(s.count - s.withoutConflict);
        // The count is already markup and goes in as it is. The swatch colour is looked up with
        // the raw size, not with the escaped or substituted name.
        text += QStringLiteral("<tr><td><span style='color:%1; font-size:16px'>■</span></td>"
                               "<td><b>%2</b>&nbsp;&nbsp;</td><td>%3</td></tr>")
                    .arg(sizeColour(document, s.size).name(), name, count);
    }
    return text + QStringLiteral("</table>");
}

} // namespace side_panel
