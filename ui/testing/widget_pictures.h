// Where tests leave pictures for a person to look at: the build folder when ctest runs the
// test, else the working folder.
#pragma once

#include <QString>
#include <QWidget>

namespace testing_support {

// folder: the test's folder under the build folder.
inline QString picturePath(const QString& name, const QString& folder = QStringLiteral("ui/marker"))
{
    const QString dir = qEnvironmentVariable("TALVORA_BUILD_DIR");
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/') + folder + QLatin1Char('/')) + name;
}

// The widget as it is drawn now, saved as a PNG under picturePath(name).
inline bool savePicture(QWidget& widget, const QString& name)
{
    return widget.grab().save(picturePath(name));
}

} // namespace testing_support
