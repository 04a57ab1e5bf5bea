// What every page of the main window gives the frame: the pattern-making page (mode
// Modelagem), the marker tabs (Encaixe) and the technical sheet (Ficha técnica) each implement
// Page, so the mode switch, the context toolbar, the window title, the status bar, the command
// palette, the close question, autosave and recovery, and the cloud's open and save never branch
// on which page is current.
//
// Files: each page keeps one kind of file (fileKind) and answers for its current document
// (currentFile, saveTo, copyName) and for its open ones (holdsFile); openPath and
// reopenRecovered open a file as the page's own or a recovered copy as an unsaved document.
//
// Signals: changed() whenever the page's title, context title or actions changed (the frame
// then refreshes the toolbar and the title); enabledChanged() when contextEnabled() changed (the
// frame then enables or disables the toolbar while the page is shown); saved(path) after the page
// wrote one of its documents to path, so that the cloud uploads it when it lies in the cloud folder
// (a page whose file flow uploads by itself sends none).
//
// GUI thread only. A page lives as long as the window.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

// One open document of a page, as autosave, recovery and the support bundle copy it.
struct UnsavedDocument
{
    QString kind;     // the recovery index's "tipo": "encaixe" or "modelagem"
    int number = 0;   // place: a marker tab's position + 1, a draft's in the unsaved list
    quint64 id = 0;   // the document's identity while it is open (names its autosave copy)
    QString name;     // the title the user sees
    QString original; // the document's own file; empty when it was never saved
    QString suffix;   // extension of the copy: "tlx" or "mod"
    QByteArray bytes; // the file's bytes, as saving it would write them
    // For an autosave copy: why the document cannot be written so that it reopens as it is
    // (bytes are then empty and no copy is made); empty when it can.
    QString refused;
};

class Page : public QObject
{
    Q_OBJECT

  public:
    // The kind of file a page keeps.
    struct FileKind
    {
        QString folder;    // its application subfolder in the cloud
        QString extension; // with its dot
        QString noun;      // what the questions call it: "modelagem", "encaixe", "ficha técnica"
    };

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
    // The page's own commands in the command palette, listed with the modes and the commands
    // of the whole program; none (the default): the palette lists every command of the window.
    virtual QList<QAction*> paletteActions() const { return {}; }
    // The documents with changes not saved yet.
    virtual QList<UnsavedDocument> unsavedDocuments() const = 0;
    // Every open document the support bundle copies; the unsaved ones by default.
    virtual QList<UnsavedDocument> openDocuments() const { return unsavedDocuments(); }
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

    // --- files -------------------------------------------------------------------------------
    virtual FileKind fileKind() const = 0;
    // The current document's own file; empty when it has none.
    virtual QString currentFile() const = 0;
    // The name, without extension, proposed for a copy of the current document saved elsewhere
    // (the cloud). Empty when there is nothing to save; *whyNot then says why when the user
    // should be told.
    virtual QString copyName(QString* whyNot) const = 0;
    // Writes the current document to path, which becomes its file; false when it was not
    // written (the page has said why).
    virtual bool saveTo(const QString& path) = 0;
    // Opens the file as one of the page's documents; false when it could not (the page has
    // said why).
    virtual bool openPath(const QString& path) = 0;
    // Whether the file is open in one of the page's documents.
    virtual bool holdsFile(const QString& path) const = 0;
    // Opens the recovered copy at copyPath as an unsaved document whose own file is original
    // (empty: never saved), named `name` where the page shows names; false when it did not open.
    // What the page had to change in the copy to open it goes into *changes, one line each.
    virtual bool reopenRecovered(const QString& copyPath, const QString& original,
                                 const QString& name, QStringList* changes) = 0;

    // Whether the two paths, neither empty, name the same file.
    static bool sameFile(const QString& a, const QString& b);

  signals:
    void changed();
    void enabledChanged();
    void saved(const QString& path);
};
