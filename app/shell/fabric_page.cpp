/*
 * Builds the widgets of a marker tab and of the fabric pages in it. buildTabPage makes the shared
 * page widget with its stack and bar; buildFabricPage takes these, makes a Document with its views
 * and returns the filled record, which the caller still has to add to the stack and the bar. The
 * tab's serial travels as a dynamic property of the page widget, written by buildTabPage and read
 * back by tabSerialOf.
 */
#include "app/shell/fabric_page.h"

#include "marker/document.h"
#include "ui/foundation/focus_return.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/mold_list.h"
#include "ui/marker/select_move_tool.h"
#include "ui/marker/side_panel.h"

#include <QCoreApplication>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The property of a tab's page widget that holds the tab's serial.
constexpr char kTabSerial[] = "talvoraTabSerial";

} // namespace

SplitterSizes splitterSizes(int screenWidth)
{
    SplitterSizes s;
    s.left = std::clamp(static_cast<int>(screenWidth * 0.16), 170, 300);
    s.right = std::clamp(static_cast<int>(screenWidth * 0.22), 270, 360);
    // On 600 pixels the sides are raised to 170 and 270 and the canvas to 300, 740 in all;
    // QSplitter then shares out the shortage in proportion.
    s.middle = std::max(300, screenWidth - s.left - s.right);
    s.panelMinimum = screenWidth < 1500 ? 260 : 320;
    return s;
}

QString fabricTabText(int fabric)
{
    // Negative numbers get the plain text too. A free function has no tr(), so the translation
    // context is written out.
    if (fabric < 1)
        return QCoreApplication::translate("MarkerTabs", "Tecido");
    return QCoreApplication::translate("MarkerTabs", "Tecido %1").arg(fabric);
}

TabPage buildTabPage(quint64 serial)
{
    TabPage t;
    t.page = new QWidget;
    auto* column = new QVBoxLayout(t.page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    t.stack = new QStackedWidget(t.page);
    t.bar = new QTabBar(t.page);
    t.bar->setShape(QTabBar::RoundedSouth);
    t.bar->setDrawBase(false);
    t.bar->setExpanding(false);
    t.bar->setToolTip(QCoreApplication::translate(
        "MarkerTabs", "Tecidos deste encaixe: cada um é enfestado e encaixado separado"));
    t.bar->setObjectName(QStringLiteral("tecidos"));
    t.bar->hide();
    column->addWidget(t.stack, 1);
    column->addWidget(t.bar, 0);
    t.page->setProperty(kTabSerial, serial);
    return t;
}

quint64 tabSerialOf(const QWidget* tabPage)
{
    // A widget without the property yields an invalid QVariant, which converts to 0, so 0 can't
    // serve as a real serial.
    return tabPage ? tabPage->property(kTabSerial).toULongLong() : 0;
}

FabricPage buildFabricPage(QWidget* window, QWidget* tabPage, QStackedWidget* stack, QTabBar* bar,
                           int fabric)
{
    FabricPage p;
    p.document = new Document(window);
    p.canvas = new CanvasWidget(p.document);
    p.canvas->setTool(std::make_unique<SelectMoveTool>());
    p.canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    p.sidePanel = new SidePanel(p.document);
    p.splitter = new QSplitter(Qt::Horizontal);
    p.moldList = new MoldList(p.document);
    p.splitter->addWidget(p.moldList);
    p.splitter->addWidget(p.canvas);
    p.splitter->addWidget(p.sidePanel);
    // Width gained or lost on resizing goes to the canvas, the one widget with a stretch factor.
    p.splitter->setStretchFactor(0, 0);
    p.splitter->setStretchFactor(1, 1);
    p.splitter->setStretchFactor(2, 0);
    p.splitter->setCollapsible(1, false);
    const QScreen* screen = window->screen();
    const SplitterSizes s = splitterSizes(screen ? screen->availableGeometry().width() : 1920);
    p.splitter->setSizes({s.left, s.middle, s.right});
    p.sidePanel->setMinimumWidth(s.panelMinimum);
    p.tabPage = tabPage;
    p.fabricStack = stack;
    p.fabricBar = bar;
    p.fabric = fabric;
    Document* doc = p.document;
    // The document is also the connection's context: if the window deletes it first, the
    // connection goes with it and there is no second delete.
    QObject::connect(tabPage, &QObject::destroyed, doc, [doc] { delete doc; });
    QObject::connect(p.sidePanel, &SidePanel::labelHeightChanged, p.canvas,
                     &CanvasWidget::setLabelHeight);
    // The signal reports later changes only, so the starting height is copied once by hand.
    p.canvas->setLabelHeight(p.sidePanel->labelHeight());
    // A value typed and Enter: the next key is the marker's again (N, the arrows, Delete).
    focus_return::onEnterInFields(p.sidePanel, p.canvas);
    return p;
}
