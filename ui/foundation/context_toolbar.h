// The context toolbar below the top bar: a title on the left (the current mode) and the
// commands of that context. It fits the window's width by stepping through three densities that
// the application style sheet styles through the property "densidade" ("normal", "compacta",
// "minima"; the last hides the title), puts what still does not fit behind Qt's overflow button,
// and lets the user switch button names on and off from its context menu (setting
// "ui/toolbarNames"). GUI thread only.
#pragma once

#include <QList>
#include <QToolBar>

class QAction;
class QLabel;

class ContextToolbar : public QToolBar
{
    Q_OBJECT

  public:
    explicit ContextToolbar(QWidget* parent = nullptr);

    // Replaces the title and the commands; a null entry stands for a separator.
    void setActions(const QString& title, const QList<QAction*>& actions);

    // Text under the icons (on) or icons only (off); stored in "ui/toolbarNames".
    void setShowNames(bool on);

    // 0 "normal" (24-pixel icons), 1 "compacta" (20), 2 "minima" (18, no title).
    void setDensity(int index);
    int density() const { return density_; }

    // Takes the first of normal and compacta that fits the width, else minima; whichever it
    // takes, the bar stays as high as it is in normal.
    void fitDensity();

    QLabel* titleLabel() const { return titleLabel_; }

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // The style of the tool button of action: text only without an icon, else the bar's style.
    void styleButton(QAction* action);

    QLabel* titleLabel_;
    QAction* titleAction_;
    int density_ = -1;
    bool fitting_ = false;
    bool fitQueued_ = false;
    QList<QAction*> separators_;
};
