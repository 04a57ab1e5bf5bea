#include "app/shell/marker_page.h"

#include <QCoreApplication>

#include <algorithm>

SplitterSizes splitterSizes(int screenWidth)
{
    SplitterSizes s;
    s.left = std::clamp(static_cast<int>(screenWidth * 0.16), 170, 300);
    s.right = std::clamp(static_cast<int>(screenWidth * 0.22), 270, 360);
    s.middle = std::max(300, screenWidth - s.left - s.right);
    s.panelMinimum = screenWidth < 1500 ? 260 : 320;
    return s;
}

QString fabricTabText(int fabric)
{
    if (fabric < 1)
        return QCoreApplication::translate("MarkerTabs", "Tecido");
    return QCoreApplication::translate("MarkerTabs", "Tecido %1").arg(fabric);
}
