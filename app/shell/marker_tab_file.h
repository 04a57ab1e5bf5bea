// A marker tab as a marker file: the meta of each of its fabric pages (MarkerFileMeta: the
// tab's name, the page's fabric width and the nesting settings of its side panel), the
// settings a meta read back puts into a side panel, the bytes of the tab's file, whether a page
// holds changes its file lacks and whether a name read back is the user's. The file forms
// themselves are app/files' marker_files.
//
// GUI thread only (the side panels are read).
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

class MarkerTabs;
class SidePanel;
struct FabricPage;

namespace marker_tab_file {

// The page's MarkerFileMeta.
QJsonObject markerMeta(const MarkerTabs& tabs, const FabricPage& page);
// The meta of the current fabric page; an empty object without one.
QJsonObject currentMarkerMeta(const MarkerTabs& tabs);
// The nesting settings of a meta (marker_nest's reader) into the panel: the sense, gap, tilt
// and compaction where the meta has them (the panel keeps its own where not), the shrink or 0.
void applyMarkerMeta(const QJsonObject& meta, SidePanel* panel);
// The marker file of tab `index`; empty for a tab without pages. Pages that hold nothing are
// left out: the reader refuses an empty marker, so the file would not reopen.
QByteArray markerFileBytes(const MarkerTabs& tabs, int index);
// Whether a page is modified (marker_file::isModified against its saved hash).
bool isModified(const FabricPage& page);
// Whether the name read back with a marker file is the user's own: neither a new tab's
// "Encaixe N" nor the file's complete base name.
bool isUsersName(const QString& name, const QString& path);

} // namespace marker_tab_file
