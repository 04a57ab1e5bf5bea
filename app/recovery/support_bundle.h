// The contents of the support bundle without widgets: the user's description, a description
// of the computer and the window, and a copy of every open document, named as support reads
// them; where the bundle goes and what it is called. The window asks for the description,
// writes the ZIP (ZipWriter) and shows the outcome.
//
// Entries, in this order: "descricao.txt"; "computador.txt"; "modelagem_<n>_<title>.mod" per
// unsaved draft; "modelagem_aberta_<file name>" with the current draft's own file as stored;
// "encaixe_<i>_<tab text>.tlx" per marker tab (modified or not). Titles and the file name
// (bundleFileName) pass through sanitizeFileName; a document copy of 100 MiB or more, or one
// that is empty, is left out.
#pragma once

#include "app/recovery/recovery.h"
#include "app/recovery/zip_writer.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace recovery {

inline constexpr qint64 kMaxBundleCopyBytes = 104857600; // 100 MiB, per document copy

struct ScreenInfo
{
    QString name;
    int width = 0;
    int height = 0;
    double pixelRatio = 1.0;
};

struct ComputerInfo
{
    QString version; // the program's version
    QDateTime now;
    QString system;       // pretty product name
    QString architecture; // CPU architecture
    QString qt;           // run-time Qt version
    int cores = 1;
    QList<ScreenInfo> screens;
    int windowWidth = 0;
    int windowHeight = 0;
    bool patternPage = false; // the window shows the pattern-making page
};

// This process's program version, time, system, Qt, cores and screens (none without a GUI
// application); the window fields are the caller's.
ComputerInfo thisComputer();

// "computador.txt": one line each for the program, date, system, Qt, cores, every screen and
// the window, each ending in a line feed.
QString computerDescription(const ComputerInfo& info);

// A file's name fit for an entry name: its base name and its suffix each through
// sanitizeFileName (..\a:b.mod gives ___a_b.mod).
QString bundleFileName(const QString& fileName);

QList<SupportEntry> supportEntries(const QString& description, const QString& computer,
                                   DocumentSource& source);

// $ZQ_SUPORTE_DIR when set; else the desktop folder when it exists; else the home folder.
QString supportBundleFolder();
// "Talvora_suporte_yyyyMMdd-HHmm.zip".
QString supportBundleName(const QDateTime& now);

} // namespace recovery
