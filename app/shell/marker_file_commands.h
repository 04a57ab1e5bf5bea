// The window's marker-file commands: open (also for files named on the command line, dropped,
// or handed over by another instance), the open dialog, save and save as through a temporary
// file, and merge of a saved marker after the end of the current one. The file forms, meta
// and change hashes are app/files' marker_files; this object adds the dialogs, the messages,
// the tab chosen or made for a file and the pages' paths and saved hashes.
//
// Every command does nothing while a nesting run is in progress (open and save return false).
// Messages: critical boxes titled "Abrir encaixe", "Salvar encaixe" or "Unir encaixe"; results
// in the status bar. GUI thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ActionTable;
class MarkerTabs;
class TabLimitNotice;
class QWidget;

class MarkerFileCommands : public QObject
{
    Q_OBJECT

  public:
    // Opens a pattern file on the pattern-making page; true when it did. With an error text
    // its refusal goes there instead of into a box.
    using OpenPattern = std::function<bool(const QString& path, QString* error)>;

    // busy: a nesting run is in progress; setMode: the window's mode switch.
    MarkerFileCommands(MarkerTabs* tabs, std::function<bool()> busy,
                       std::function<void(int)> setMode, OpenPattern openPattern, QWidget* window);

    // Opens one file; true when it was opened or was open already. A file that does not hold
    // JSON but is named as a pattern file (.mod, .zqmod) goes to the pattern page, which says
    // what is wrong with it as a pattern. Pieces the file left out are named in a warning.
    // With `messages`, what would go into a box (a refusal or that warning) is appended there
    // instead. A file that needs a tab of its own while the tabs are at their limit is not
    // opened: the limit's one box names it (TabLimitNotice), with `messages` or without.
    bool openMarkerFile(const QString& path, QStringList* messages = nullptr);
    void openMarkerDialog();
    // Saves the current tab: to `path` when given, else to its file, asking for one with
    // saveAs or when it has none. True when written.
    bool saveMarker(bool saveAs, const QString& path = QString());
    void mergeMarker();
    // Gives the table's open, save, save as and merge commands their handlers here.
    void wireActions(ActionTable& actions);

  signals:
    void statusMessage(const QString& text, int ms);
    // A marker file was written (the cloud uploads it when it lies in its folder).
    void saved(const QString& path);

  private:
    bool loadEntries(const QString& path, const QByteArray& bytes, QStringList* messages);
    // A box titled "Abrir encaixe" (critical for a refusal, else a warning), or one more of
    // `messages` when they are collected.
    void tell(const QString& text, bool refusal, QStringList* messages);

    MarkerTabs* tabs_;
    std::function<bool()> busy_;
    std::function<void(int)> setMode_;
    OpenPattern openPattern_;
    QWidget* window_;
    TabLimitNotice* limitNotice_;
};
