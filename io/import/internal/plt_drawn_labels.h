// The labels a plot draws letter by letter in pen strokes, read back as text: the short strokes
// and small contours recognised as letters, the names harmonised across the file and added to
// the drawing as texts on layer "OCR".
//
// Reentrant: one call per drawing, any thread.
#pragma once

#include "io/import/raw_drawing.h"

#include <string>
#include <vector>

namespace core::plt {

// Reads the labels that the open strokes and the drawing's contours draw and adds them to the
// drawing's texts; returns them joined by ", " for the remark (empty when none).
std::string readDrawnLabels(const std::vector<dxf::Contour>& openStrokes, dxf::File& drawing);

} // namespace core::plt
