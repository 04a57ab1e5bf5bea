/*
 * Keeps one folder in the settings store, written from a chosen file's path and read back to build
 * suggested paths.
 */
#include "app/files/recent_files.h"

#include "core/settings/settings_store.h"

#include <QFileInfo>

namespace recent_files {
namespace {
const QString kKey = QStringLiteral("lastDir");
}

QString lastDir()
{
    return settings::value(kKey).toString();
}

void rememberFolderOf(const QString& file)
{
    settings::setValue(kKey, QFileInfo(file).absolutePath());
}

QString suggestion(const QString& name)
{
    // With no stored folder the result is "/" and the name, a path at the root.
    return lastDir() + QLatin1Char('/') + name;
}

} // namespace recent_files
