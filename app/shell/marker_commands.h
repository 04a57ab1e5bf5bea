// The marker commands that open a dialog of another part of the program and carry its outcome
// into the marker tab: the properties dialog, printing and the consumption report, the split of
// a marker into one fabric page per fabric, the width comparison and the batch nesting queue.
//
// Each does nothing without a current document or while a nesting run is in progress.
// Millimetres. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ui/marker/batch_nest_dialog.h"

class ActionTable;
class ExportCommands;
class ImportCommands;
class MarkerTabs;
class QWidget;
class WidthCompareDialog;

// The question of a split: "Este modelo tem moldes de N tecidos:\n\n• Tecido 1: A, B\n..."
QString splitQuestionText(const std::map<int, std::vector<std::string>>& fabrics);

class MarkerCommands : public QObject
{
    Q_OBJECT

  public:
    MarkerCommands(MarkerTabs* tabs, ImportCommands* imports, ExportCommands* exports,
                   std::function<bool()> busy, QWidget* window);

    // The properties dialog on a page (0 the marker, 1 and 2 the first model, 3 its first
    // mould, 4 the last model).
    void showProperties(int page);
    void printMarker();
    // With ask, only after the user agreed (and silently when there is one fabric).
    void splitByFabric(bool ask);
    void compareWidths();
    // Takes the width and layout chosen in a finished comparison.
    void applyWidthChoice(const WidthCompareDialog& dialog);
    void openBatch();
    BatchNestDialog* batchDialog() const { return batch_; }
    // Some fabric page has `path` as its file.
    bool isOpenInTab(const QString& path) const;
    // Gives the table's print, split, widths, queue and properties commands, and the side
    // panel's pieces button (the properties on the first model), their handlers here.
    void wireActions(ActionTable& actions);

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    MarkerTabs* tabs_;
    ImportCommands* imports_;
    ExportCommands* exports_;
    std::function<bool()> busy_;
    QWidget* window_;
    QPointer<BatchNestDialog> batch_;
};
