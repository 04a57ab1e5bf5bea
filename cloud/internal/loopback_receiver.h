// The loopback HTTP server of one sign-in attempt: it listens on 127.0.0.1 (and ::1 on the same
// port when it can) and waits for the browser to come back from the authorization page with the
// attempt's `state` and a code or an error. Requests without the right state (icons, stale
// tabs, forged links) get 404 and do not end the wait. GUI thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace cloud::internal {

class LoopbackReceiver : public QObject
{
    Q_OBJECT

  public:
    // A request head that has not ended after this many bytes is dropped with its connection.
    static constexpr qsizetype headLimit = 16384;

    explicit LoopbackReceiver(QString state, QObject* parent = nullptr);
    ~LoopbackReceiver() override;

    // False with the server's error text when 127.0.0.1 cannot listen.
    [[nodiscard]] bool listen(QString* error);
    quint16 port() const;
    void close();

    bool isFinished() const { return finished_; }
    QString code() const { return code_; }
    QString errorText() const { return error_; }

  signals:
    void finished();

  private:
    void acceptFrom(QTcpServer* server);
    void handle(QTcpSocket* socket);

    QString state_;
    QTcpServer* v4_ = nullptr;
    QTcpServer* v6_ = nullptr;
    bool finished_ = false;
    QString code_;
    QString error_;
};

} // namespace cloud::internal
