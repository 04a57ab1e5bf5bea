/*
 * Builds a small graded shirt marker in memory and returns it as the bytes of a marker file. Two
 * fixed tables name the pieces and the sizes; the instance file gives only the outlines, matched
 * to the piece table by position. Every piece is crossed with every size into a mold, the molds
 * and their counts go into a Document, and the bytes are made from it after it has passed its own
 * check for saving.
 */
#include "app/example_marker/example_marker.h"

#include "app/files/marker_files.h"
#include "marker/document.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace example_marker {
namespace {

struct PieceInfo
{
    const char* name;
    // Copies in one garment, the same for all sizes. The column adds up to 2 + 1 + 2 + 2 + 4 = 11,
    // which with the 1 + 2 + 1 garments of kSizes makes 44 pieces.
    int perGarment;
    bool pair;
};

// The instance's items in order.
constexpr PieceInfo kPieces[] = {{"FRENTE", 2, true},
                                 {"COSTAS", 1, false},
                                 {"MANGA", 2, true},
                                 {"GOLA", 2, false},
                                 {"PUNHO", 4, false}};

struct SizeInfo
{
    const char* name;
    double scale;
    int garments;
};

constexpr SizeInfo kSizes[] = {{"P", 0.95, 1}, {"M", 1.0, 2}, {"G", 1.05, 1}};

// The outline scaled and centred on its own box.
std::vector<core::Vec2> contour(const QJsonArray& data, double scale)
{
    std::vector<core::Vec2> points;
    for (const QJsonValue& v : data)
        points.push_back({v.toArray()[0].toDouble() * scale, v.toArray()[1].toDouble() * scale});
    // An outline may repeat its first point at the end; the repeat is dropped so that no edge of
    // zero length closes it. Exact comparison will do, since equal numbers times the same scale
    // stay equal.
    if (points.size() > 1 && points.front().x == points.back().x &&
        points.front().y == points.back().y)
        points.pop_back();
    double x0 = points.front().x, x1 = x0, y0 = points.front().y, y1 = y0;
    for (const core::Vec2& p : points) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The origin becomes the middle of the box, not the mean of the points: x from 10 to 50 has
    // its middle at 30 and ends up from -20 to 20.
    for (core::Vec2& p : points) {
        p.x -= (x0 + x1) / 2;
        p.y -= (y0 + y1) / 2;
    }
    return points;
}

} // namespace

QByteArray exampleMarkerBytes(const QString& instancePath, QString* error)
{
    QFile file(instancePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    const QJsonArray items = QJsonDocument::fromJson(file.readAll()).object()["items"].toArray();
    // Text that is not JSON arrives here as an empty array and stops with this same message. Only
    // the count is compared, so the order of the items must be that of kPieces.
    if (items.size() != static_cast<qsizetype>(std::size(kPieces))) {
        *error = QStringLiteral("the instance does not hold the five shirt pieces");
        return {};
    }
    const std::string model = "CAMISA";
    std::vector<Mold> molds;
    GarmentGrade grade;
    CopiesPerGarment copies;
    PropertiesMap properties;
    for (size_t i = 0; i < std::size(kPieces); ++i) {
        const PieceInfo& piece = kPieces[i];
        const QJsonArray data =
            items[static_cast<qsizetype>(i)].toObject()["shape"].toObject()["data"].toArray();
        for (const SizeInfo& size : kSizes) {
            molds.push_back({model, piece.name, size.name, contour(data, size.scale), {}});
            copies[{model, piece.name, size.name}] = piece.perGarment;
            grade[model][size.name] = size.garments;
        }
        MoldProperties p;
        p.pair = piece.pair;
        properties[{model, piece.name}] = p;
    }
    Document doc;
    doc.setFabricWidth(1500);
    doc.setMolds(molds, grade, copies, properties, false);
    doc.applyGrade(grade, copies, properties);
    QString problem;
    if (!doc.checkForSave(&problem)) {
        *error = problem;
        return {};
    }
    marker_file::MarkerFileMeta meta;
    meta.name = QStringLiteral("Camisa");
    meta.fabricWidth = doc.fabricWidth();
    meta.nest.gap = 2;
    return marker_file::markerFileBytes({{0, &doc, meta.toJson()}});
}

} // namespace example_marker
