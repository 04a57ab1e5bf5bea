// A marker tab as a marker file: the meta of each of its fabric pages (MarkerFileMeta: the
// tab's name, the page's fabric width and the nesting settings of its side panel), the
// settings a meta read back puts into a side panel, and the bytes of the tab's file. The file
// forms themselves are app/files' marker_files.
//
// GUI thread only (the side panels are read).
#pragma once

#include <QByteArray>
#include <QJsonObject>

class MarkerTabs;
class SidePanel;
struct MarkerPage;

namespace marker_tab_file {

// The page's MarkerFileMeta.
QJsonObject markerMeta(const MarkerTabs& tabs, const MarkerPage& page);
// The meta of the current fabric page; an empty object without one.
QJsonObject currentMarkerMeta(const MarkerTabs& tabs);
// The nesting settings of a meta into the panel: the sense, gap, tilt and compaction where the
// meta has them (the panel keeps its own where not), the shrink or 0.
void applyMarkerMeta(const QJsonObject& meta, SidePanel* panel);
// The marker file of tab `index`; empty for a tab without pages. Pages that hold nothing are
// left out: the reader refuses an empty marker, so the file would not reopen.
QByteArray markerFileBytes(const MarkerTabs& tabs, int index);

} // namespace marker_tab_file
