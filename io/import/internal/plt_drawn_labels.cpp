#include "io/import/internal/plt_drawn_labels.h"

#include "core/geometry/geom.h"
#include "io/import/stroke_ocr.h"

namespace core::plt {
namespace {

// The short strokes and small contours that may be letters, as polylines for the recogniser
// (contours closed by their first point again).
StrokeOcr::Strokes textStrokes(const std::vector<dxf::Contour>& open,
                               const std::vector<dxf::Contour>& contours)
{
    StrokeOcr::Strokes out;
    for (const dxf::Contour& s : open)
        if (geom::largerSide(geom::bbox(s.points)) < 40)
            out.push_back(s.points);
    for (const dxf::Contour& c : contours)
        if (!c.points.empty() && geom::largerSide(geom::bbox(c.points)) < 40) {
            out.push_back(c.points);
            out.back().push_back(c.points.front());
        }
    return out;
}

// Recognises the drawn labels, harmonises their names across the file and adds them as texts
// on layer "OCR"; returns them joined by ", " for the remark (empty when none).
std::string addDrawnLabels(const StrokeOcr::Strokes& strokes, dxf::File& drawing)
{
    std::vector<StrokeOcr::Label> labels = StrokeOcr::readBlocks(strokes);
    std::vector<std::string> names, sizes;
    for (const StrokeOcr::Label& l : labels) {
        const std::size_t at = l.text.size() >= 5 ? l.text.find(" TAM ") : std::string::npos;
        names.push_back(at == std::string::npos ? l.text : l.text.substr(0, at));
        sizes.push_back(at == std::string::npos ? std::string() : l.text.substr(at));
    }
    StrokeOcr::harmonizeNames(names);
    std::string summary;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        dxf::Text t;
        t.position = labels[i].centre;
        t.text = names[i] + sizes[i];
        t.layer = "OCR";
        summary += (i ? ", " : "") + t.text;
        drawing.texts.push_back(std::move(t));
    }
    return summary;
}

} // namespace

std::string readDrawnLabels(const std::vector<dxf::Contour>& openStrokes, dxf::File& drawing)
{
    return addDrawnLabels(textStrokes(openStrokes, drawing.contours), drawing);
}

} // namespace core::plt
