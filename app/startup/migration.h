// The one-time migration from the former product, Ferunda: at the first start of a user its
// settings (same organization, application "Ferunda") come into Talvora's empty store, and its
// data folders into Talvora's data folders that do not exist yet. The setting
// "migracao/ferunda" records that it ran, also when there was nothing to bring. Nothing already
// in Talvora's store or folders is ever replaced. Failures are silent.
//
// Needs the application's organization and name set (the standard locations use them). GUI
// thread, before anything reads a setting.
#pragma once

#include <QString>

void migrateFormerSettings();

// Copies the folder tree without replacing anything: folders are created as needed, a file is
// copied only when nothing exists at its target path; hidden entries are copied too. Nothing
// happens when `source` is no folder. Failures are skipped.
void copyFolderTree(const QString& source, const QString& target);
