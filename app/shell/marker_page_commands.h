// The marker page's own commands and its context toolbar: the toolbar's lists ("Encaixe"
// without a current piece, "Peça" with one), the eight selection commands (turn, mirror, the
// four pushes, clear, remove) enabled only while the page is shown with a current piece, "Ímã"
// checked as the current document has it, the text of "Tirar do encaixe" after a selection
// ("Suprimir peça", "Suprimir N peças"), the tab bar's menu (a right click on a tab) and double
// click (the marker's properties), and the handlers of "Novo" (also the "+" beside the tabs),
// "Ajustar à tela", "Mostrar/ocultar painel" and "Encaixar automaticamente" (a run as the
// current side panel sets it). The commands follow the tabs' current page.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include "ui/marker/nest_request.h"

class ActionTable;
class MarkerTabs;
class NestController;
class QAction;
class QPoint;
class QWidget;

class MarkerPageCommands : public QObject
{
    Q_OBJECT

  public:
    MarkerPageCommands(MarkerTabs* tabs, ActionTable* actions, QWidget* window);

    // Gives the table's new, fit and side-panel commands their handlers here, and puts the "+"
    // beside the tabs.
    void wireActions();
    // Gives the table's "Encaixar automaticamente" its handler: a run of the controller as the
    // current side panel sets it.
    void wireNest(NestController* nest);
    // The current side panel's request for a run. seconds < 0: interactive (the panel's time
    // budget, and the question about deleted pieces); >= 0: that budget, no question. Empty
    // without a current page.
    std::optional<NestRequest> nestRequest(double seconds) const;

    // "Peça" while the current document has a current piece, else "Encaixe".
    QString contextTitle() const;
    // The toolbar's commands for the current page (a null entry is a separator).
    QList<QAction*> contextActions() const;
    // The eight selection commands are enabled only while the page is `shown` with a current
    // piece.
    void updateCommands(bool shown);

  private:
    // The magnet's check mark as the current document has it.
    void followMagnet();
    void updateRemoveText();
    void showTabMenu(const QPoint& at);

    MarkerTabs* tabs_;
    ActionTable* actions_;
    QWidget* window_;
};
