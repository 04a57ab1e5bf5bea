/*
 * Lays out piece specs in one row and hands them to the plotter writer. writePltRow refuses an
 * empty list, has pltRow place the pieces, then passes those pieces and the strip width to
 * core::plt::writeMarker with the fixed settings of pltRowOptions. No state is kept between calls.
 */
#include "ui/pattern/model/plt_row.h"

#include "core/geometry/geom.h"
#include "io/export/plt_writer.h"
#include "workflow/send_to_marker/send_to_marker.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>

namespace pattern_page {

PltRow pltRow(const std::vector<MarkerPieceSpec>& specs, const std::string& size)
{
    constexpr double kMargin = 20;
    constexpr double kGap = 30;
    PltRow row;
    // Left edge of the next box. For widths 200 and 150 it goes 20, 250, 430; the gap after the
    // last piece is added but does not count in the strip width.
    double left = kMargin;
    double tallest = 0;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const MarkerPieceSpec& spec = specs[i];
        MarkerPiece piece;
        piece.index = static_cast<int32_t>(i + 1);
        piece.name = spec.name;
        piece.piece = spec.name;
        piece.size = size;
        piece.contour = spec.outline;
        send_to_marker::MarkerLines lines = send_to_marker::markerLines(spec);
        piece.internals = std::move(lines.lines);
        piece.internalKinds = std::move(lines.kinds);
        piece.prepareShape();
        const core::geom::Bounds box = core::geom::bbox(spec.outline);
        const double w = box.empty() ? 0 : box.maxX - box.minX;
        const double h = box.empty() ? 0 : box.maxY - box.minY;
        // The state holds the box centre, as specs are centred on the origin: a 200 × 100 box at
        // left = 20 gets (120, 70) and spans 20 to 220 by 20 to 120.
        piece.state.x = left + w / 2;
        piece.state.y = kMargin + h / 2;
        // Must come after x and y are set, because the placed outline and its bounds follow the
        // state.
        piece.updateOutline();
        row.pieces.push_back(std::move(piece));
        left += w + kGap;
        tallest = std::max(tallest, h);
    }
    // Without this check an empty row would get a width of 40 from the margins alone.
    if (!row.pieces.empty())
        row.stripWidth = tallest + 2 * kMargin;
    return row;
}

PltOptions pltRowOptions()
{
    PltOptions o;
    o.contents.contour = true;
    o.contents.internals = true;
    o.contents.grain = true;
    o.contents.frame = false;
    o.contents.labelMm = 10;
    o.contents.type = true;
    o.contents.model = true;
    o.contents.size = true;
    o.contents.copy = false;
    o.hpgl2 = false;
    o.scaleX = 1.0;
    o.scaleY = 1.0;
    o.paper = 0;
    o.margin = 10;
    o.overlap = 20;
    o.marks = 500;
    o.stripGap = 150;
    o.infoLines.clear();
    o.infoPlace = 1;
    o.infoTextMm = 8;
    return o;
}

bool writePltRow(const QString& path, const std::vector<MarkerPieceSpec>& specs,
                 const std::string& size, QString* error)
{
    if (specs.empty()) {
        if (error)
            *error = QCoreApplication::translate("DraftWorkspace", "Nenhum molde para exportar.");
        return false;
    }
    const PltRow row = pltRow(specs, size);
    // Reaches *error only on failure; after a successful write the caller's string is left as it
    // was.
    std::string message;
    if (!core::plt::writeMarker(path.toStdWString(), row.pieces, row.stripWidth, message,
                                pltRowOptions())) {
        if (error)
            *error = QString::fromStdString(message);
        return false;
    }
    return true;
}

} // namespace pattern_page
