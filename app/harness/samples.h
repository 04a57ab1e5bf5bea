// Where the self tests find their sample inputs, and how they read sample photos.
#pragma once

#include <QImage>
#include <QString>

namespace harness {

// The sample plot file of the marker tests: ZQ_TEST_PLT when set, else "calca_social.plt" in
// the working folder.
QString sampleMarkerPlot();

// The image at `path` turned upright by its orientation tag; null when it cannot be read or
// the path is empty.
QImage readUpright(const QString& path);

} // namespace harness
