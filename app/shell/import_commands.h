// Importing foreign pattern, plotter and cutter files into a marker: interactively through the
// import dialog (the "Importar…" command, dropped files, the properties dialog's import) or
// from the command line with a grade and no dialog. The reading and the pieces are app/files'
// import_flow and the import libraries; this object picks the tab, hands the molds and copies
// to the document and tells the user.
//
// An interactive import does nothing while a nesting run is in progress. GUI thread only.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <string>

class ActionTable;
class MarkerTabs;
class QWidget;

class ImportCommands : public QObject
{
    Q_OBJECT

  public:
    // splitByFabric: the split with its question, run after an interactive import that brought
    // pieces of several fabrics.
    ImportCommands(MarkerTabs* tabs, std::function<bool()> busy, std::function<void(int)> setMode,
                   std::function<void()> splitByFabric, QWidget* window);

    // True when at least one piece or mould entered the marker (the moulds of a file whose
    // quantities are all 0 enter without pieces). grade: garments per canonical size
    // (command line only); appendToCurrent: the dialog starts on "append to this tab".
    bool importPieces(const QStringList& files, bool interactive,
                      const std::map<std::string, int>& grade, bool appendToCurrent);
    // "Importar…": the file dialog, then importPieces.
    void importFromDialog();
    // Gives the table's "Importar…" its handler here.
    void wireActions(ActionTable& actions);

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    // What an import brings into the current marker.
    struct Imported;

    // The import dialog's path: the nest test, the files read, the dialog, the tab and width it
    // chose; an import of several fabrics then asks about the split.
    bool importThroughDialog(const QStringList& files, bool appendToCurrent);
    // The command line's path: the files read with the grade, no dialog, the current marker
    // replaced.
    bool importFromCommandLine(const QStringList& files, const std::map<std::string, int>& grade);
    // The moulds and copies into the current marker, its tab named after the files unless
    // appending, and the outcome in the status bar; false when nothing came in.
    bool enterPieces(Imported imported, const QStringList& files);

    MarkerTabs* tabs_;
    std::function<bool()> busy_;
    std::function<void(int)> setMode_;
    std::function<void()> splitByFabric_;
    QWidget* window_;
};
