// The bar at the top of the main window: the mode buttons (Modelagem, Encaixe, Ficha técnica;
// Gradação has its action but no button), and on the right the display-unit and theme menus,
// the help menu and the command search. Its icons are drawn in a 24-unit design box with the
// theme's foreground ink, so they follow a theme switch.
//
// The unit and theme buttons show the current choice followed by "  ▾" and follow changes made
// anywhere (units::Notifier, theme::Notifier). GUI thread only.
#pragma once

#include "app/shell/modes.h"

#include <QList>
#include <QWidget>

class ActionTable;
class QAction;
class QButtonGroup;
class QMenu;
class QPainter;
class QToolButton;

class TopBar : public QWidget
{
    Q_OBJECT

  public:
    // The bar's buttons use the table's mode, manual and palette actions.
    TopBar(ActionTable* actions, QWidget* window);

    // Pen of every drawn icon: the theme's foreground ink, 1.7 wide, round cap and join; no
    // brush.
    static void setTopIconPen(QPainter& p);

    QButtonGroup* modeButtons() const { return modeButtons_; }
    // Checks the button of mode m (the Modelagem button for Gradação); none for an unknown mode.
    void checkMode(int m);
    // Enables the mode button of a page that exists; a missing page's button is disabled and
    // says so in its tooltip.
    void setPageAvailable(int mode, bool available);

    void refreshUnitButton();
    void refreshThemeButton();
    // Puts the cloud button in its place, between the separator after the theme button and
    // the help button.
    void setCloudButton(QToolButton* button);

    QToolButton* unitButton() const { return unitButton_; }
    QToolButton* themeButton() const { return themeButton_; }
    QToolButton* helpButton() const { return helpButton_; }
    QToolButton* paletteButton() const { return paletteButton_; }
    QMenu* helpMenu() const { return helpMenu_; }
    // The entries of the unit and theme menus, for the command palette ("Unidade: Milímetro
    // (mm)", "Tema: Escuro").
    QList<QAction*> choiceActions() const;
    // Help menu entries whose commands other parts of the window provide: they start disabled
    // and are connected and enabled by those parts.
    QAction* aboutEntry() const { return about_; }
    QAction* supportEntry() const { return support_; }
    QAction* checkUpdateEntry() const { return checkUpdate_; }
    QAction* mailEntry() const { return mail_; }
    // "Avisar quando houver versão nova": the setting "atualizacao/avisar" (default true).
    QAction* warnUpdatesEntry() const { return warnUpdates_; }

  signals:
    void modeClicked(int mode);

  private:
    QToolButton* makeTopButton(const QIcon& icon, const QString& tooltip);
    void addTopSeparator();
    void buildModeButtons(ActionTable* actions);
    void buildUnitButton();
    void buildThemeButton();
    void buildHelpButton(ActionTable* actions);
    void buildPaletteButton(ActionTable* actions);

    QButtonGroup* modeButtons_ = nullptr;
    QToolButton* unitButton_ = nullptr;
    QToolButton* themeButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
    QToolButton* paletteButton_ = nullptr;
    QMenu* unitMenu_ = nullptr;
    QMenu* themeMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QAction* about_ = nullptr;
    QAction* support_ = nullptr;
    QAction* checkUpdate_ = nullptr;
    QAction* warnUpdates_ = nullptr;
    QAction* mail_ = nullptr;
    QString modeTips_[Mode::Count];
};
