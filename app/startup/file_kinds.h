// Which files the program takes when they are dropped on its window or named on its command
// line: marker and pattern files to open, foreign pattern, plotter and cutter files to import.
// Names are compared by their ending, without regard to case. Pure functions.
#pragma once

#include <QString>
#include <QStringList>

namespace file_kinds {

// Ends in .dxf, .plt, .hpgl, .hpg, .txt, .cut, .tlx, .mod, .zqd or .zqmod.
bool isAcceptedFile(const QString& name);
// Ends in .tlx, .zqd, .mod or .zqmod: a file the window opens (the others are imported).
bool isFileToOpen(const QString& name);
// Ends in .mod or .zqmod: named as a pattern file.
bool isPatternFileName(const QString& name);

// The accepted files of a drop split into those to open and those to import, each in order.
struct DroppedFiles
{
    QStringList open;
    QStringList import;
};
DroppedFiles sortDroppedFiles(const QStringList& localFiles);

} // namespace file_kinds
