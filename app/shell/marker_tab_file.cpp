#include "app/shell/marker_tab_file.h"

#include "app/files/marker_files.h"
#include "app/shell/marker_tabs.h"
#include "marker/document.h"
#include "ui/marker/side_panel.h"

#include <QFileInfo>
#include <QTabWidget>

#include <vector>

namespace marker_tab_file {

QJsonObject markerMeta(const MarkerTabs& tabs, const FabricPage& page)
{
    marker_file::MarkerFileMeta m;
    const int index = tabs.tabIndexOf(page.tabPage);
    m.name = index >= 0 ? tabs.tabWidget()->tabText(index) : QString();
    m.fabricWidth = page.document->fabricWidth();
    const core::nest::Params params = page.sidePanel->params();
    m.gap = params.gap;
    m.sense = page.sidePanel->sense();
    m.tilt = params.tiltDegrees;
    m.compact = params.compact;
    m.shrink = params.shrink;
    return m.toJson();
}

QJsonObject currentMarkerMeta(const MarkerTabs& tabs)
{
    const FabricPage* p = tabs.currentRecord();
    return p ? markerMeta(tabs, *p) : QJsonObject();
}

void applyMarkerMeta(const QJsonObject& meta, SidePanel* panel)
{
    const marker_file::MetaNestSettings s = marker_file::readNestSettings(meta);
    if (s.sense)
        panel->setSense(*s.sense);
    const core::nest::Params now = panel->params();
    panel->setNestOptions(s.gap.value_or(now.gap), s.tilt.value_or(now.tiltDegrees),
                          s.compact.value_or(now.compact));
    panel->setShrink(s.shrink);
}

QByteArray markerFileBytes(const MarkerTabs& tabs, int index)
{
    std::vector<marker_file::FabricContent> contents;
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
    return !name.isEmpty() && !name.startsWith(QLatin1String("Encaixe ")) &&
           name != QFileInfo(path).completeBaseName();
}

} // namespace marker_tab_file
