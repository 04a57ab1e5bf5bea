// The folder in which the window's file dialogs start: the setting "lastDir" (a top-level key
// of the settings store). Opening, saving as, importing and the properties dialog's import move
// it to the chosen file's folder; merging and exporting only read it. GUI thread.
#pragma once

#include <QString>

namespace recent_files {

// The stored folder; empty when none was stored yet.
QString lastDir();
// Stores the folder of the file (its absolute path's folder).
void rememberFolderOf(const QString& file);
// lastDir(), "/" and name: a save dialog's suggestion.
QString suggestion(const QString& name);

} // namespace recent_files
