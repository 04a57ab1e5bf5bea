// The marker tabs as the window's open documents: closing a tab ("Fechar aba" and the tab's
// close button: refused while a nesting run is in progress, asked about when one of its fabric
// pages is modified, and the last tab replaced by a fresh one), the unsaved question of a tab
// ("Encaixe não salvo": Salvar goes through the marker file commands, whose failed or
// cancelled save keeps the tab), the question for every tab when the window closes, the tabs'
// files for autosave and the support bundle, the files the tabs hold, and a recovered copy
// reopened as an unsaved tab. A tab whose canvas cannot draw (MarkerTabs::canvasFailed) is
// closed with a box that says why (asked about first when modified), unless it is the only one:
// that one stays, and the box says it cannot be drawn.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

#include "app/shell/page.h"

class ActionTable;
class CanvasWidget;
class MarkerFileCommands;
class MarkerTabs;
class QWidget;

class MarkerDocuments : public QObject
{
    Q_OBJECT

  public:
    // busy: a nesting run is in progress.
    MarkerDocuments(MarkerTabs* tabs, MarkerFileCommands* files, std::function<bool()> busy,
                    QWidget* window);

    // Gives the table's "Fechar aba" and the tabs' close buttons their handler here.
    void wireActions(ActionTable& actions);

    void closeMarkerTab(int index);
    // The tab of a canvas that cannot draw, for `reason`.
    void closeFailedTab(CanvasWidget* canvas, const QString& reason);
    // The unsaved question of a tab; true when it may close.
    bool confirmCloseMarkerTab(int index);
    // The question for every tab in tab order; false once one was cancelled or not saved.
    bool confirmCloseAll();

    // The tabs with a modified fabric page, in tab order, as their files would be written.
    QList<UnsavedDocument> unsavedDocuments() const;
    // Every tab that holds something, in tab order.
    QList<UnsavedDocument> openDocuments() const;
    // The current fabric page's file; empty when it has none.
    QString currentFile() const;
    // Whether some fabric page has the file as its own.
    bool holdsFile(const QString& path) const;
    // The copy opened in a tab (the one that shows it already, or one of its own) titled `name`
    // (or "Recuperado"), its pages modified and carrying `original` as their file.
    bool reopenRecovered(const QString& copyPath, const QString& original, const QString& name);

  signals:
    void statusMessage(const QString& text, int ms);

  private:
    // The tabs' files, or only those of tabs with a modified fabric page; empty tabs left out.
    QList<UnsavedDocument> documents(bool modifiedOnly) const;

    MarkerTabs* tabs_;
    MarkerFileCommands* files_;
    std::function<bool()> busy_;
    QWidget* window_;
    QSet<const QWidget*> failing_; // tab pages whose failure is being told
};
