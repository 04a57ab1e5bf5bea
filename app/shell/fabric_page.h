// One fabric page of a marker tab: the record that ties a Document to the widgets that show and
// edit it (canvas, side panel, mould list, the splitter holding them), the shared widgets of its
// tab (page, fabric stack, fabric bar), its fabric number and where it was last saved.
//
// Fabric numbers: 0 for the one page of a marker never split by fabric; 1, 2, ... for the pages
// of a split marker (tab texts "Tecido N"). The splitter is the widget shown in the fabric
// stack; a tab's shown page is the record whose splitter is the stack's current widget.
//
// GUI thread only. The document is a child of the window; the widgets belong to the tab page.
#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>

class CanvasWidget;
class Document;
class MoldList;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QWidget;
class SidePanel;

struct FabricPage
{
    Document* document = nullptr;
    CanvasWidget* canvas = nullptr;
    SidePanel* sidePanel = nullptr;
    QSplitter* splitter = nullptr;
    MoldList* moldList = nullptr;
    QWidget* tabPage = nullptr;
    QStackedWidget* fabricStack = nullptr;
    QTabBar* fabricBar = nullptr;
    int fabric = 0;
    int fabricTab = -1;   // index of the page's tab in fabricBar
    QString filePath;     // the file it was opened from or last saved to; empty: never saved
    size_t savedHash = 0; // marker_file::markerHash at that open or save; 0 for a new page
};

// The page splitter's sizes on a screen `screenWidth` pixels wide: the mould list 16 % and the
// side panel 22 % of it (truncated, clamped to 170..300 and 270..360), the canvas the rest (at
// least 300); the side panel's minimum width is 260 below 1500 pixels, else 320.
struct SplitterSizes
{
    int left = 0;
    int middle = 0;
    int right = 0;
    int panelMinimum = 0;
};
SplitterSizes splitterSizes(int screenWidth);

// "Tecido" for fabric 0, else "Tecido N".
QString fabricTabText(int fabric);

// A marker tab's page widget with its fabric stack above its fabric bar (tabs drawn below the
// stack, hidden until the tab has a second fabric), carrying the tab's serial.
struct TabPage
{
    QWidget* page = nullptr;
    QStackedWidget* stack = nullptr;
    QTabBar* bar = nullptr;
};
TabPage buildTabPage(quint64 serial);
// The serial a tab's page widget carries; 0 for none.
quint64 tabSerialOf(const QWidget* tabPage);

// A fabric page of fabric number `fabric` for the tab whose shared widgets are given: a new
// Document (a child of `window`, deleted once the tab's page widget has gone, since the
// widgets show it until their last moment), its canvas with a select/move tool and its own
// context menu, side panel, mould list and the splitter holding the three (sized for the
// window's screen), the canvas following the panel's label height and taking the keys back
// after Enter in a panel field. The page is in no stack, bar or list yet (fabricTab -1).
FabricPage buildFabricPage(QWidget* window, QWidget* tabPage, QStackedWidget* stack, QTabBar* bar,
                           int fabric);
