/*
 * Turns a document's measurements into the text lines of its consumption report. buildMarkerReport
 * first gathers the shared figures, then appends one block after another as the option flags ask,
 * and hands the per-model part to addModelLines. Document lengths are in millimetres and areas in
 * square millimetres; they are converted where a line is written. A fabric weight of zero switches
 * off every weight line, and turns the bundle yield from kilograms into metres. Rows with two
 * columns go through joinColumns, so the right column lines up in a fixed-pitch font.
 */
#include "marker/print/marker_report.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "marker/document.h"
#include "marker/figures.h"
#include "marker/print/print_options.h"

namespace {

// Character position where the right column starts, unless the left text is too long to leave
// three spaces.
constexpr int kColumn = 34;

// The modulo joins the last point back to the first, as contours are stored without a repeated end
// point. A 500 x 400 rectangle gives 1800; an empty contour gives 0.
double contourPerimeter(const std::vector<core::Vec2>& contour)
{
    double sum = 0;
    for (size_t i = 0; i < contour.size(); ++i) {
        const core::Vec2 a = contour[i];
        const core::Vec2 b = contour[(i + 1) % contour.size()];
        sum += std::hypot(b.x - a.x, b.y - a.y);
    }
    return sum;
}

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The per-model lines: grade, area share and net weight, yield per bundle.
void addModelLines(QStringList& lines, const Document& d, const PrintOptions& o, double spread,
                   double kgPerM2)
{
    const bool weighed = kgPerM2 > 0;
    // Sums the areas of all pieces, those off the fabric included, so the shares of the models add
    // up to 100%.
    std::map<std::string, double> areaByModel;
    double grandTotal = 0;
    for (const MarkerPiece& p : d.pieces()) {
        areaByModel[p.model] += p.area;
        grandTotal += p.area;
    }
    // The garments the pieces lying on the fabric make: the stored grade's, unless the pieces
    // make others.
    const GarmentGrade made = d.madeGrade(Document::MadeBy::OnFabric);
    // The union of both sources: a model with pieces but no garments still gets its area line, and
    // one with garments but no pieces gets a grade line with zero area. The set sorts by bytes,
    // which puts the nameless model first.
    std::set<std::string> models;
    for (const auto& [model, area] : areaByModel)
        models.insert(model);
    for (const auto& [model, sizes] : made)
        models.insert(model);

    for (const std::string& model : models) {
        const QString name = model.empty() ? QStringLiteral("(sem nome)") : text(model);
        QStringList parts;
        int bundles = 0;
        if (const auto g = made.find(model); g != made.end()) {
            const std::map<std::string, int>& sizes = g->second;
            // Sizes follow the document's order, and a size missing from that order is neither
            // listed nor counted as a bundle. With order M, G and a grade of M 12, G 6, XG 3 and 2
            // without a size, the text is "12-M  6-G  2-s/tam" and bundles is 20.
            for (const std::string& size : d.sizeOrder()) {
                const auto s = sizes.find(size);
                if (s != sizes.end() && s->second > 0) {
                    // Both texts go into a single arg call, so a size name containing "%1" is not
                    // mistaken for a placeholder.
                    parts << QStringLiteral("%1-%2").arg(QString::number(s->second), text(size));
                    bundles += s->second;
                }
            }
            if (const auto s = sizes.find(std::string()); s != sizes.end() && s->second > 0) {
                parts << QStringLiteral("%1-s/tam").arg(s->second);
                bundles += s->second;
            }
        }
        if (o.gradeLine)
            lines << joinColumns(QStringLiteral("Modelo: %1").arg(name),
                                 parts.join(QStringLiteral("  ")), kColumn);
        const auto a = areaByModel.find(model);
        const double modelArea = a == areaByModel.end() ? 0 : a->second;
        const double modelM2 = modelArea / 1e6;
        // Without any piece area the share is 0 rather than the result of dividing by zero.
        const double share = grandTotal > 0 ? modelArea / grandTotal : 0;
        if (o.perModel) {
            lines << QStringLiteral("Área usada modelo %1: %2 m² (%3%)")
                         .arg(name, formatFixed(modelM2, 2), formatFixed(share * 100, 2));
            if (weighed)
                lines << QStringLiteral("Peso líquido modelo %1: %2 kg")
                             .arg(name, formatFixed(modelM2 * kgPerM2, 2));
        }
        // The test on bundles protects the divisions below. With a weight, the yield is the
        // model's net weight per bundle; otherwise it is the model's area share of the spread
        // length. A model with the whole area, a 1000 mm spread and 20 bundles gives 0.050 m.
        if (o.bundleYield && bundles >= 1) {
            if (weighed)
                lines << QStringLiteral("Rendimento por pacotes do modelo %1: %2 kg")
                             .arg(name, formatFixed(modelM2 * kgPerM2 / bundles, 3));
            else
                lines << QStringLiteral("Rendimento por pacotes do modelo %1: %2 m")
                             .arg(name, formatFixed(share * spread / 1000 / bundles, 3));
        }
    }
}

} // namespace

QString joinColumns(const QString& left, const QString& right, int width)
{
    if (right.isEmpty())
        return left;
    // leftJustified leaves text longer than the target as it is, so the max is what guarantees the
    // gap: "abcd" with width 6 is padded to 7. The template argument is needed because width is an
    // int and the size a qsizetype.
    return left.leftJustified(std::max<qsizetype>(width, left.size() + 3), QLatin1Char(' ')) +
           right;
}

QStringList buildMarkerReport(const Document& d, const PrintJobInfo& info, const PrintOptions& o)
{
    const double used = d.usedLength();
    const double spread = d.spreadLength();
    const double width = d.fabricWidth();
    const MarkerMargins& m = d.margins();
    // The selvages add to the spread's weight but not to the width line, which shows the fabric
    // width alone.
    const double fullWidth = width + m.topSelvage + m.bottomSelvage;
    const double kgPerM2 = o.weightGm2 / 1000;
    const bool weighed = kgPerM2 > 0;
    const int garments = d.madeGarmentCount();
    int placed = 0;
    double perimeter = 0;
    for (const MarkerPiece& p : d.pieces()) {
        // Pieces that fail isPieceOk count neither as placed nor towards the perimeter, though
        // they stay in the total after the slash.
        if (!d.isPieceOk(p))
            continue;
        ++placed;
        perimeter += contourPerimeter(p.contour);
    }

    QStringList lines;
    if (o.fileName || o.date) {
        const QString right = o.date
                                  ? QStringLiteral("Data: %1")
                                        .arg(QLocale().toString(QDateTime::currentDateTime(),
                                                                QStringLiteral("dd/MM/yyyy HH:mm")))
                                  : QString();
        // A saved marker is named by its file without the folders; an unsaved one by its marker
        // name.
        const QString file =
            info.filePath.isEmpty() ? info.markerName : QFileInfo(info.filePath).fileName();
        const QString left = o.fileName ? QStringLiteral("Encaixe: %1").arg(file) : QString();
        // With the date alone, the left column is 34 spaces; trimming moves the date to the
        // margin.
        lines << joinColumns(left, right, kColumn).trimmed();
    }
    // A flag whose text is empty counts as off, so no label appears without a value.
    const bool client = o.client && !o.clientText.isEmpty();
    const bool description = o.description && !o.descriptionText.isEmpty();
    if (client || description)
        lines << joinColumns(client ? QStringLiteral("Cliente: %1").arg(o.clientText) : QString(),
                             description ? QStringLiteral("Descrição: %1").arg(o.descriptionText)
                                         : QString(),
                             kColumn)
                     .trimmed();
    if (o.fabric) {
        const QString fabric =
            o.fabricName.isEmpty() ? QStringLiteral("-") : o.fabricName.toUpper();
        // Three columns come from two joins: the first result becomes the left text of the second,
        // so 40 is measured from the start of the line.
        QString line = joinColumns(QStringLiteral("Tecido: %1").arg(fabric),
                                   QStringLiteral("Tipo: PLANO"), 22);
        line = joinColumns(
            line,
            QStringLiteral("Sentido único: %1")
                .arg(info.singleDirection ? QStringLiteral("Sim") : QStringLiteral("Não")),
            40);
        if (weighed)
            line += QStringLiteral("    Peso: %1 kg/m²").arg(formatFixed(kgPerM2, 3));
        lines << line;
    }
    // Before the figures: which pieces they leave out because the marker does not cut them.
    if (o.utilization || o.lengthWidth || o.perimeterArea || o.consumption || o.perModel ||
        o.bundleYield)
        lines << marker_figures::fabricWarning(d);
    if (o.utilization)
        lines << joinColumns(
            QStringLiteral("Aproveitamento: %1%")
                .arg(marker_figures::efficiencyPercent(d.efficiency(), 2)),
            QStringLiteral("Encaixados: %1/%2").arg(placed).arg(d.pieces().size()), kColumn);
    if (o.lengthWidth)
        lines << joinColumns(QStringLiteral("Comprimento: %1 cm")
                                 .arg(marker_figures::length(used, 10, 2)),
                             QStringLiteral("Largura: %1 cm").arg(formatFixed(width / 10, 1)),
                             kColumn);
    if (o.perimeterArea)
        lines << joinColumns(
            QStringLiteral("Perímetro total: %1 m").arg(formatFixed(perimeter / 1000, 2)),
            QStringLiteral("Área total: %1 m²").arg(formatFixed(d.totalArea() / 1e6, 3)), kColumn);
    if (o.consumption) {
        QString left = QStringLiteral("Enfesto: %1 m").arg(marker_figures::length(spread, 1000, 3));
        // The bracket appears when either figure is positive, so a loss without margins shows
        // "margens 0,0 cm".
        if (m.start + m.end > 0 || m.lossPercent > 0)
            left += QStringLiteral(" (margens %1 cm, perdas %2%)")
                        .arg(formatFixed((m.start + m.end) / 10, 1), formatFixed(m.lossPercent, 1));
        const QString right =
            garments > 0 ? QStringLiteral("Consumo por roupa: %1 m")
                               .arg(marker_figures::length(d.consumptionPerGarment(), 1000, 3))
                         : QString();
        lines << joinColumns(left, right, kColumn);
        if (weighed) {
            // Length times full width in metres times weight per area: a 10 m spread, 1.52 m wide
            // with selvages, at 0.2 kg/m² weighs 3.04 kg.
            const double weight = (spread / 1000) * (fullWidth / 1000) * kgPerM2;
            lines << joinColumns(
                QStringLiteral("Peso do enfesto: %1 kg").arg(formatFixed(weight, 2)),
                garments >= 1
                    ? QStringLiteral("Peso por roupa: %1 kg").arg(formatFixed(weight / garments, 3))
                    : QString(),
                kColumn);
        }
    }
    // Called whatever the flags are, because each kind of model line checks its own.
    addModelLines(lines, d, o, spread, kgPerM2);
    if (o.observation && !o.observationText.isEmpty())
        lines << QStringLiteral("Observação: %1").arg(o.observationText);
    // A blank entry, null or merely empty, compares equal to QString() and is dropped here, which
    // keeps the promise of no empty lines.
    lines.removeAll(QString());
    return lines;
}
