// The marker's output commands: "Saída: PLT, ISO, DXF…" (the overlap question, the output
// dialog, the save dialog with the suggested name, the writers through app/files' export_flow
// and the result), and the identity of a marker that the print dialog and the plot's
// information block carry.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "marker/print/print_options.h"

class ActionTable;
class MarkerTabs;
class QWidget;

class ExportCommands : public QObject
{
    Q_OBJECT

  public:
    // busy: a nesting run is in progress (the export then does nothing).
    ExportCommands(MarkerTabs* tabs, std::function<bool()> busy, QWidget* window);

    void exportMarker();
    // Gives the table's output command its handler here.
    void wireActions(ActionTable& actions);
    // The base name of output files of the current fabric page.
    QString exportBaseName() const;
    // The current tab's title, its page's file, the side panel's sense text and whether the
    // sense is "único".
    PrintJobInfo reportInfo() const;

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    MarkerTabs* tabs_;
    std::function<bool()> busy_;
    QWidget* window_;
};
