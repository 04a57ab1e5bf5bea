// The window's status bar: on the left the progress bar and the "Parar" button of a nesting
// run, then the messages with their time-outs; on the right the update button (hidden until an
// update is announced), then the metric widgets of every page, each shown only while its page
// is the current one, and the widgets other parts add (the cloud badge). No size grip.
//
// A nesting run is followed (followNest): the progress bar and "Parar" show while it runs, the
// bar stands still once it is stopping and "Parar" reads "Parando…"; a press of "Parar" asks
// the run to stop. Where a button comes or goes, the focus leaves the bar, so that the keys go
// to the window's commands instead of the next box.
//
// A message takes the room the figures leave and wraps onto further lines of the bar when it is
// longer, so it is never cut and never hides the figures; the bar grows for it and shrinks back
// once a shorter message or none is shown. The message keeps a room of about 30 characters: on a
// window too narrow for that and every figure, the page's figures give way from the right (the
// least needed ones, such as the frame time and the zoom, come last) and come back as it widens.
//
// GUI thread only; the widgets are children of the window's QStatusBar.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class NestController;
class Page;
class QLabel;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;
class QWidget;

class StatusBar : public QObject
{
    Q_OBJECT

  public:
    explicit StatusBar(QMainWindow* window);

    QStatusBar* bar() const { return bar_; }
    // The page's metrics() go to the right, after those of pages added before.
    void addPage(Page* page);
    // Shows the metrics of `current` and hides those of every other page.
    void showPage(const Page* current);
    // A widget of another part at the right end, after the metrics.
    void addPermanent(QWidget* widget);

    // A message for ms milliseconds (0 keeps it until it is replaced; an empty text clears).
    void showMessage(const QString& text, int ms);
    QString currentMessage() const;
    // The label that shows the messages.
    QLabel* messageLabel() const { return message_; }

    // Clears the message if it still is `text`.
    void withdrawMessage(const QString& text);

    QToolButton* updateButton() const { return updateButton_; }
    QProgressBar* nestProgressBar() const { return nestProgressBar_; }
    QPushButton* nestStopButton() const { return nestStopButton_; }

    // Shows the runs of the controller, and "Parar" stops them.
    void followNest(NestController* nest);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The message label as high as its text needs at its width.
    void fitMessage();
    // The current page's figures shown from the left as far as they leave the message its room.
    void fitFigures();
    // The focus leaves the bar (a run's button comes or goes).
    void releaseFocus();
    // A run: the progress bar at 0 and "Parar" shown.
    void nestStarted();
    // The bar at `permille`, unless the run is stopping.
    void showNestProgress(int permille);
    // "Parando…", disabled; the bar stands.
    void nestStopping();
    // The bar and the button hidden, the button "Parar" again.
    void nestFinished();

    QStatusBar* bar_;
    QLabel* message_ = nullptr;
    QTimer* clearTimer_ = nullptr;
    QToolButton* updateButton_ = nullptr;
    QProgressBar* nestProgressBar_ = nullptr;
    QPushButton* nestStopButton_ = nullptr;
    bool nestStopping_ = false;
    QList<Page*> pages_;
    const Page* current_ = nullptr;
    QList<QWidget*> extras_; // the other parts' widgets at the right end
};
