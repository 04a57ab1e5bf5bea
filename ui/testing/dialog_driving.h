// Driving dialogs from a test: waiting, with events handled, for what a worker thread posts
// back, and answering the modal dialog or message box that a click is about to open.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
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

// Runs `answer` once on the next modal dialog of type T that is shown, looking every 10 ms.
template <typename T> void answerNext(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog->property("answered").toBool())
            return;
        dialog->setProperty("answered", true);
        // Stopped at once: its deletion waits for an event loop further out, and until then a
        // running timer would answer the next dialog too.
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start(10);
}

// Presses `button` on the next message box that opens, and keeps its text in *text when given.
inline void answerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    answerNext<QMessageBox>([button, text](QMessageBox* box) {
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

// Chooses `path` in the next file dialog that opens (one of Qt's own, not the desktop's) as a
// person would: its folder, then its name typed into the name field. selectFile() leaves the
// name field alone once it has the focus, which on a busy machine it may already have, and the
// dialog would then wait for a name for ever; a dialog still open after Enter is cancelled, so
// the test fails on what it expected instead of hanging.
inline void chooseInNextFileDialog(const QString& path)
{
    answerNext<QFileDialog>([path](QFileDialog* d) {
        const QFileInfo info(path);
        d->setDirectory(info.absolutePath());
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(info.fileName());
        else
            d->selectFile(path);
        QMetaObject::invokeMethod(d, "accept");
        if (d->isVisible()) {
            qWarning("the file dialog did not take %s", qPrintable(QDir::toNativeSeparators(path)));
            d->reject();
        }
    });
}

} // namespace testing_support
