// The command palette: a frameless popup with a filter field above the list of the window's
// commands and their shortcuts. Matching ignores accents and case ("producao" finds
// "Produção"); every word typed must stand somewhere in the command's name or its tooltip
// ("pdf" finds "Imprimir / relatório…", whose tooltip says it saves a PDF), and the commands
// found by their name come first. Choosing an entry hides the palette first and triggers the
// command afterwards from the event loop, so the command never runs under the popup. GUI
// thread only.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QAction;
class QLineEdit;
class QListWidget;

class CommandPalette : public QDialog
{
    Q_OBJECT

  public:
    explicit CommandPalette(QWidget* parent = nullptr);

    // Opens on these actions with an empty filter, 70 pixels below the top of the parent and
    // centred on it, the filter focused.
    void popup(const QList<QAction*>& actions);

    // Rebuilds the list from the actions and the filter text; the first enabled entry becomes
    // current.
    void refill();

    // Hides the palette and triggers the current entry's action from the event loop (if the
    // action still exists then); nothing without an enabled current entry.
    void run();

    // The action's text without "&".
    static QString plainName(QAction* action);
    // What the palette lists for the action: its kPaletteName property when it has one (an
    // entry of a menu named with its menu, "Tema: Escuro"), else plainName.
    static QString shownName(QAction* action);
    static constexpr const char* kPaletteName = "nomeNaPaleta";

    // Canonical decomposition without combining marks, in lower case: "Produção" gives
    // "producao".
    static QString foldKey(const QString& text);

    QLineEdit* filterField() const { return filter_; }
    QListWidget* list() const { return list_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* filter_;
    QListWidget* list_;
    QList<QPointer<QAction>> actions_; // an action deleted meanwhile becomes null
};
