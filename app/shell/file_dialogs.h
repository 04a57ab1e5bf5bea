// The file dialogs of the window's commands, behind one replaceable set of functions: the
// program uses Qt's file dialogs, tests put their own answers in (an empty answer is a
// cancelled dialog). GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct FileDialogs
{
    // Several existing files; empty when cancelled.
    std::function<QStringList(QWidget* parent, const QString& title, const QString& folder,
                              const QString& filter)>
        openFiles;
    // One existing file; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder,
                          const QString& filter)>
        openFile;
    // A file to write, starting from `suggestion`; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& suggestion,
                          const QString& filter)>
        saveFile;
};

// The process's dialogs; Qt's until a test replaces them.
FileDialogs& fileDialogs();
