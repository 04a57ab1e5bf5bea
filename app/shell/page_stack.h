// The pages of the window and the switch between them: the pattern-making page (Modelagem,
// and its grading section for Gradação), the marker tabs (Encaixe) and the technical sheet
// (Ficha técnica) at stack indexes 0, 1 and 2. A mode whose page has not joined the window yet
// keeps an empty place in the stack and its button and action are disabled.
//
// setMode shows the page, checks its mode button, enables the commands by scope, makes the
// page's undo stack the active one, shows its status-bar figures, and refreshes the context
// toolbar and the window title. The current page's changed() refreshes the toolbar and title,
// its enabledChanged() the toolbar's enabled state.
//
// GUI thread only.
#pragma once

#include "app/shell/modes.h"

#include <QObject>
#include <QString>

#include <array>
#include <vector>

class ActionTable;
class ContextToolbar;
class Page;
class QStackedWidget;
class QWidget;
class StatusBar;
class TopBar;

class PageStack : public QObject
{
    Q_OBJECT

  public:
    // "Talvora - Sistema de Desenvolvimento de Vestuário".
    static QString programTitle();

    PageStack(QWidget* window, QWidget* stackParent, ActionTable* actions, TopBar* topBar,
              ContextToolbar* toolbar, StatusBar* status);

    QStackedWidget* stack() const { return stack_; }
    // Puts the page of mode Modelagem, Encaixe or Ficha técnica in its place; its metrics go to
    // the status bar.
    void setPage(int mode, Page* page);
    Page* page(int mode) const;
    Page* currentPage() const { return page(mode_); }
    // The pages that have joined the window, in stack order.
    std::vector<Page*> pages() const;
    // The mode that shows the page (Modelagem for the pattern page); -1 for none of them.
    int modeOf(const Page* page) const;

    // Gradação shows the Modelagem page (the mode stays Modelagem). Nothing for a mode whose
    // page is missing.
    void setMode(int m);
    int mode() const { return mode_; }

    void updateContextToolbar();
    void updateTitle();

  private:
    // Gradação is the pattern page's mode too.
    static int slotOf(int mode)
    {
        return mode <= Mode::Gradacao ? 0 : mode == Mode::Encaixe ? 1 : 2;
    }

    QWidget* window_;
    QStackedWidget* stack_;
    ActionTable* actions_;
    TopBar* topBar_;
    ContextToolbar* toolbar_;
    StatusBar* status_;
    std::array<Page*, 3> pages_{};
    int mode_ = Mode::Encaixe;
};
