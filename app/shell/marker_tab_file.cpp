/*
 * Translates between a marker tab's live widgets and the data of its file. On the way out, the
 * tab's text, the document's width and the side panel's settings become one meta object per fabric
 * page, and markerFileBytes() gathers these with the documents. On the way in, applyMarkerMeta()
 * puts the settings back into a panel. Nothing is stored here.
 */
#include "app/shell/marker_tab_file.h"

#include "app/files/marker_files.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"
#include "marker/nest_settings.h"
#include "ui/marker/side_panel.h"

#include <QFileInfo>
#include <QTabWidget>

#include <optional>
#include <vector>

namespace marker_tab_file {

QJsonObject markerMeta(const MarkerTabs& tabs, const FabricPage& page)
{
    marker_file::MarkerFileMeta m;
    const int index = tabs.tabIndexOf(page.tabPage);
    // The name belongs to the tab, so all fabric pages of one tab write the same one; a page whose
    // widget is in no tab gets an empty name.
    m.name = index >= 0 ? tabs.tabWidget()->tabText(index) : QString();
    m.fabricWidth = page.document->fabricWidth();
    m.nest = page.sidePanel->params();
    m.sense = static_cast<marker_nest::Sense>(page.sidePanel->sense());
    return m.toJson();
}

QJsonObject currentMarkerMeta(const MarkerTabs& tabs)
{
    const FabricPage* p = tabs.currentRecord();
    return p ? markerMeta(tabs, *p) : QJsonObject();
}

void applyMarkerMeta(const QJsonObject& meta, SidePanel* panel)
{
    if (const std::optional<marker_nest::Sense> sense = marker_nest::readSense(meta))
        panel->setSense(*sense);
    // The panel's present values are passed in as the fallback, so they have to be read before
    // setNestOptions() and setShrink() overwrite them.
    const core::nest::Settings s = marker_nest::readSettings(meta, panel->params());
    panel->setNestOptions(s.gap, s.tiltDegrees, s.compact);
    panel->setShrink(s.shrink);
}

QByteArray markerFileBytes(const MarkerTabs& tabs, int index)
{
    std::vector<marker_file::FabricContent> contents;
    // fabricPages() sorts by fabric number, so the contents are handed over in that order, not in
    // the order of the fabric tabs.
    for (const FabricPage* p : tabs.fabricPages(index)) {
        if (!marker_file::isEmpty(*p->document))
            contents.push_back({p->fabric, p->document, markerMeta(tabs, *p)});
    }
    return marker_file::markerFileBytes(std::move(contents));
}

bool isModified(const FabricPage& page)
{
    return marker_file::isModified(*page.document, page.savedHash);
}

bool isUsersName(const QString& name, const QString& path)
{
    // "Encaixe 3" is refused by its prefix, and for a path ending in "saia.v2.abc" the name
    // "saia.v2" is refused too, as the complete base name runs up to the last dot.
    return !name.isEmpty() && !name.startsWith(QLatin1String("Encaixe ")) &&
           name != QFileInfo(path).completeBaseName();
}

} // namespace marker_tab_file
