/*
 * Picks the sample plot's path and decodes photos for the self tests.
 */
#include "app/harness/samples.h"

#include <QImageReader>

namespace harness {

QString sampleMarkerPlot()
{
    const QString named = qEnvironmentVariable("ZQ_TEST_PLT");
    // A variable that is set but empty also falls back.
    return named.isEmpty() ? QStringLiteral("calca_social.plt") : named;
}

QImage readUpright(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    // Off by default in QImageReader, and needed before read().
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace harness
