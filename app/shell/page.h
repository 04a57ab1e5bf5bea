// What every page of the main window gives the frame: the pattern-making page (mode
// Modelagem), the marker tabs (Encaixe) and the technical sheet (Ficha técnica) each implement
// Page, so the mode switch, the context toolbar, the window title, the status bar, the Edit
// commands, the close question and autosave never branch on which page is current.
//
// Signals: changed() whenever the page's title, context title or actions, or whether its
// context toolbar is usable, changed (the frame then refreshes the toolbar and the title).
//
// GUI thread only. A page lives as long as the window.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

// One document of a page with changes not saved yet, as autosave and recovery copy it.
struct UnsavedDocument
{
    QString kind;     // the recovery index's "tipo": "encaixe" or "modelagem"
    int number = 0;   // place: a marker tab's position + 1, a draft's in the unsaved list
    quint64 id = 0;   // the document's identity while it is open (names its autosave copy)
    QString name;     // the title the user sees
    QString original; // the document's own file; empty when it was never saved
    QString suffix;   // extension of the copy: "tlx" or "mod"
    QByteArray bytes; // the file's bytes, as saving it would write them
};

class Page : public QObject
{
    Q_OBJECT

  public:
    using QObject::QObject;

    // The widget shown in the page stack.
    virtual QWidget* widget() = 0;
    // What the window title names after the program's name; empty: nothing.
    virtual QString title() const = 0;
    // The context toolbar's title and commands (a null entry is a separator).
    virtual QString contextTitle() const = 0;
    virtual QList<QAction*> contextActions() const = 0;
    // False while the page's commands must not be used (a nesting run): the toolbar is disabled.
    virtual bool contextEnabled() const { return true; }
    // The status-bar widgets of the page, shown only while it is current.
    virtual QList<QWidget*> metrics() const = 0;
    // The Edit commands acting on the page's current document.
    virtual QAction* undoAction() const = 0;
    virtual QAction* redoAction() const = 0;
    // The documents with changes not saved yet.
    virtual QList<UnsavedDocument> unsavedDocuments() const = 0;
    // Asks about every unsaved document (save, discard or cancel); false when the user
    // cancelled or a save failed, so the window stays open.
    virtual bool confirmCloseAll() = 0;
    // The page becomes the shown one (true) or stops being it (false).
    virtual void setActive(bool active) = 0;
    // Called before the page is shown for `mode` (a page may serve two modes, as the pattern
    // page serves Modelagem and its grading section Gradação).
    virtual void enterMode(int mode) { (void)mode; }
    // Enables the page's commands that depend on its state (the selection, say); `shown`
    // tells whether the page is the current one. Called after every mode switch and context
    // refresh.
    virtual void updateCommands(bool shown) { (void)shown; }

  signals:
    void changed();
};
