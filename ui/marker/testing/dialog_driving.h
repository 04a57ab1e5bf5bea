// Driving dialogs that run work on a thread of their own: waiting, with events handled, for
// what the worker posts back, and answering the message box a click is about to open.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <functional>

namespace testing_support {

// Handles events until the condition holds; false when it still does not after 20 s.
inline bool waitFor(const std::function<bool()>& done)
{
    for (int i = 0; i < 4000 && !done(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return done();
}

// Presses `button` on the next message box that opens, and keeps its text in *text when given.
inline void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (text)
            *text = box->text();
        box->button(button)->click();
        timer->deleteLater();
    });
    timer->start(10);
}

} // namespace testing_support
