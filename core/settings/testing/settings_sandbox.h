// Tests point the settings store at a temporary folder of their own, never the user's: call
// useTemporarySettings() before anything reads or writes a setting (a test fixture's SetUp or
// the first line of a test). The folder lives until the test program ends.
#pragma once

#include "core/settings/settings_store.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

inline void useTemporarySettings()
{
    static QTemporaryDir dir;
    static const bool ready = [] {
        if (!dir.isValid()) {
            std::fprintf(stderr, "no temporary folder for the settings store\n");
            std::abort();
        }
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit()); // private to the user (0700)
        // QSettings fixes its folders at first use: refuse to run if that happened earlier.
        const QString file =
            QSettings(QStringLiteral("Brelande"), QStringLiteral("Talvora")).fileName();
        if (!file.startsWith(dir.path())) {
            std::fprintf(stderr, "settings store outside the temporary folder: %s\n",
                         qPrintable(file));
            std::abort();
        }
        return true;
    }();
    (void)ready;
}

// Removes every key of the store, so each test starts from an empty one.
inline void clearSettings()
{
    useTemporarySettings();
    QSettings(QStringLiteral("Brelande"), QStringLiteral("Talvora")).clear();
}

// The bytes of the store's file as they are now (empty when it does not exist yet): a test
// compares them before and after to see that nothing was written.
inline QByteArray settingsFileBytes()
{
    QSettings s(QStringLiteral("Brelande"), QStringLiteral("Talvora"));
    s.sync();
    QFile f(s.fileName());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testing_support
