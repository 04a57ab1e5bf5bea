/*
 * Brings settings and data folders over from the former application's name, once per user. The
 * flag is read first and written last.
 */
#include "app/startup/migration.h"

#include "core/settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

void copyFolderTree(const QString& source, const QString& target)
{
    const QDir from(source);
    if (!QFileInfo(source).isDir())
        return;
    QDir().mkpath(target);
    const QDir to(target);
    for (const QFileInfo& entry : from.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot)) {
        const QString destination = to.filePath(entry.fileName());
        // A link to a folder is not descended into, which also avoids endless cycles. The second
        // test of the target is for a broken link: exists() follows it and says false, though the
        // name is taken.
        if (entry.isDir() && !entry.isSymLink())
            copyFolderTree(entry.filePath(), destination);
        else if (!QFileInfo::exists(destination) && !QFileInfo(destination).isSymLink())
            QFile::copy(entry.filePath(), destination);
    }
}

void migrateFormerSettings()
{
    const QString flag = QStringLiteral("migracao/ferunda");
    std::unique_ptr<QSettings> store = settings::open();
    if (store->value(flag).toBool())
        return;
    // All or nothing: a single key already in the store keeps every former setting out.
    if (store->allKeys().isEmpty()) {
        const QSettings former(store->organizationName(), QStringLiteral("Ferunda"));
        for (const QString& key : former.allKeys())
            store->setValue(key, former.value(key));
    }
    // Both locations can be the same folder, as on Linux; the second round then finds it existing
    // and skips it.
    for (const auto location :
         {QStandardPaths::AppDataLocation, QStandardPaths::AppLocalDataLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        const QFileInfo info(path);
        if (path.isEmpty() || info.exists() || info.fileName() != QLatin1String("Talvora"))
            continue;
        copyFolderTree(QDir(info.absolutePath()).filePath(QStringLiteral("Ferunda")), path);
    }
    store->setValue(flag, true);
}
