// An X display of a test's own: Xvfb on the first free display number and the openbox window
// manager on it, for runs of the real program that are driven as a person would (a window
// manager activates windows and boxes for xdotool). Both end with the object.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QThread>

#include <utility>

namespace testing_support {

class XDisplay
{
  public:
    // The programs' paths (the tests' CMake finds them).
    XDisplay(QString xvfb, QString openbox) : xvfb_(std::move(xvfb)), openbox_(std::move(openbox))
    {
    }
    ~XDisplay()
    {
        for (QProcess* p : {&wm_, &server_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(10000)) {
                    p->kill();
                    p->waitForFinished(10000);
                }
            }
        }
    }
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts Xvfb on the first free display (it writes the number when it is ready) and
    // openbox on it with `folder` as its home, and waits until openbox runs its start-up
    // command.
    bool start(const QString& folder, QString* error)
    {
        server_.setProcessChannelMode(QProcess::SeparateChannels);
        server_.start(xvfb_, {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                              "-noreset"});
        QDeadlineTimer deadline(60000);
        QByteArray number;
        while (!number.contains('\n')) {
            if (deadline.hasExpired() || server_.state() == QProcess::NotRunning) {
                *error = "Xvfb did not start: " + QString::fromLocal8Bit(server_.readAllStandardError());
                return false;
            }
            server_.waitForReadyRead(200);
            number += server_.readAllStandardOutput();
        }
        name_ = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        const QString ready = QDir(folder).filePath("wm-ready");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", name_);
        env.insert("HOME", folder);
        env.insert("XDG_CONFIG_HOME", QDir(folder).filePath("wm-config"));
        env.insert("XDG_CACHE_HOME", QDir(folder).filePath("wm-cache"));
        env.remove("XAUTHORITY");
        wm_.setProcessEnvironment(env);
        wm_.setStandardOutputFile(QProcess::nullDevice());
        wm_.setStandardErrorFile(QProcess::nullDevice());
        wm_.start(openbox_, {"--startup", "touch " + ready});
        while (!QFileInfo::exists(ready)) {
            if (deadline.hasExpired() || wm_.state() == QProcess::NotRunning) {
                *error = QStringLiteral("openbox did not start on %1").arg(name_);
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    // ":<number>", for DISPLAY.
    QString name() const { return name_; }

  private:
    QString xvfb_;
    QString openbox_;
    QProcess server_;
    QProcess wm_;
    QString name_;
};

} // namespace testing_support
