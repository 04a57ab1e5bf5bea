// The window's status bar: messages with their time-outs on the left, with the progress bar and
// the "Parar" button of a nesting run; on the right the update button (hidden until an update
// is announced), then the metric widgets of every page, each shown only while its page is the
// current one, and the widgets other parts add (the cloud badge). A message too long for the
// room the figures and those widgets leave hides the figures until it is cleared, so no message
// is cut to a few letters on a narrow window; the room is weighed again whenever the bar is
// resized or laid out anew (the window's final size, figures whose texts grew), not only when
// the message is shown. No size grip.
//
// GUI thread only; the widgets are children of the window's QStatusBar.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class Page;
class QMainWindow;
class QProgressBar;
class QPushButton;
class QStatusBar;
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

    // A message for ms milliseconds (0 keeps it until it is replaced).
    void showMessage(const QString& text, int ms);
    QString currentMessage() const;

    QToolButton* updateButton() const { return updateButton_; }
    QProgressBar* nestProgressBar() const { return nestProgressBar_; }
    QPushButton* nestStopButton() const { return nestStopButton_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void makeRoomFor(const QString& message);

    QStatusBar* bar_;
    const Page* current_ = nullptr;
    QToolButton* updateButton_ = nullptr;
    QProgressBar* nestProgressBar_ = nullptr;
    QPushButton* nestStopButton_ = nullptr;
    QList<Page*> pages_;
    QList<QWidget*> permanent_;
};
