/*
 * Formats the records of a finished import as indented text for people to read. importReport walks
 * the files in order and writes a block for each: the file name, then either the error or the
 * version, unit, remarks and pieces, with pieceLine building each piece's line. It reads the
 * records and changes nothing, so loading and building must be done before the call.
 */
#include "io/import/loading/import_report.h"

#include "core/geometry/geom.h"
#include "core/units/units.h"

#include <QFileInfo>

#include <cmath>

namespace core::importer {
namespace {

// A limit per file, not for the whole report.
constexpr std::size_t kMaxPieceLines = 30;

QString pieceLine(const ImportedPiece& p)
{
    QString tags;
    if (!p.size.empty())
        tags += QStringLiteral(" · %1").arg(QString::fromStdString(p.size));
    // Written from two copies up; a quantity of 0 or 1 leaves no mark in the line.
    if (p.quantity > 1)
        tags += QStringLiteral(" · %1× por peça").arg(p.quantity);
    // An empty outline has no usable box corners to subtract, so its sides are given as 0.
    const geom::Bounds box = geom::bbox(p.outline);
    const double w = box.empty() ? 0.0 : box.maxX - box.minX;
    const double h = box.empty() ? 0.0 : box.maxY - box.minY;
    // The width goes in without a unit because the height carries it for both, as in "10,00 × 5,00
    // cm". The signed area is negative for one direction of travel, hence the absolute value. All
    // texts are filled in by one arg call, so a "%1" inside a piece name stays as it is.
    QString line =
        QStringLiteral("    – %1%2: %3 × %4, %5")
            .arg(QString::fromStdString(p.name), tags, units::toText(w), units::format(h),
                 units::formatArea(std::abs(geom::signedArea(p.outline))));
    if (p.internalCount > 0)
        line += QStringLiteral(", %1 interno(s)").arg(p.internalCount);
    return line;
}

} // namespace

QString importReport(const std::vector<LoadedDxf>& files)
{
    QString text;
    const auto add = [&text](const QString& line) {
        text += line;
        text += QLatin1Char('\n');
    };
    for (const LoadedDxf& f : files) {
        add(QStringLiteral("■ %1").arg(QFileInfo(f.path).fileName()));
        if (!f.ok) {
            add(QStringLiteral("  Erro: %1").arg(f.error));
            // Without a successful read there is no version, remark or piece to report.
            continue;
        }
        const QString version = f.drawing.version.empty()
                                    ? QStringLiteral("?")
                                    : QString::fromStdString(f.drawing.version);
        add(QStringLiteral("  Versão %1 · unidade no cabeçalho: %2")
                .arg(version, QString::fromUtf8(dxf::insUnitsName(f.drawing.headerUnit))));
        for (const std::string& line : f.result.report)
            add(QStringLiteral("  • %1").arg(QString::fromStdString(line)));
        const std::vector<ImportedPiece>& pieces = f.result.pieces;
        for (std::size_t i = 0; i < pieces.size() && i < kMaxPieceLines; ++i)
            add(pieceLine(pieces[i]));
        // With 31 pieces, 30 are listed and the ellipsis stands for the last.
        if (pieces.size() > kMaxPieceLines)
            add(QStringLiteral("    …"));
    }
    // Removes the line feed that add puts after the last line.
    return text.trimmed();
}

} // namespace core::importer
