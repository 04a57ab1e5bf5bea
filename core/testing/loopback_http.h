// A small HTTP/1.1 server on 127.0.0.1 for tests that stand in for a web service: it reads each
// request whole (head and Content-Length body), records it, and answers it with what the
// handler `serve` returns, or with a fault scripted by `fail` or `drop`. Every answer closes its
// connection. With useTls it speaks HTTPS with the given certificate and key.
//
// GUI thread only; it serves from the event loop the client under test waits in.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>

#include <memory>

class QTcpSocket;

namespace core::testing {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method;
    QByteArray target;                    // as sent: path and query, still encoded
    QString path;                         // decoded path without the query
    QList<QPair<QString, QString>> query; // decoded, in order
    HttpHeaders headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const; // empty when absent
    bool has(const QByteArray& name) const;
};

struct HttpAnswer
{
    int status = 200;
    QByteArray body;
    HttpHeaders headers; // "Content-Type: application/json" is added to a body without one
    bool drop = false;   // close the connection without answering
};

// "a=1&b=%20" decoded into pairs, in order.
QList<QPair<QString, QString>> decodeFormPairs(const QByteArray& encoded);

class LoopbackHttpServer : public QObject
{
    Q_OBJECT

  public:
    LoopbackHttpServer();
    ~LoopbackHttpServer() override;

    // From now on the server speaks HTTPS with this certificate and key (it listens anew, on
    // another port). False when TLS is not available.
    bool useTls(const QSslConfiguration& configuration);

    QString base() const; // "http://127.0.0.1:<port>" or "https://..."
    quint16 port() const;

    // Everything received, in order; and the requests whose decoded path starts with the prefix.
    QList<HttpRequest> requests;
    QList<HttpRequest> seen(const QByteArray& method, const QString& pathPrefix) const;

    // The next `times` requests whose method and decoded path prefix match, after the first
    // `skip` of them, are answered with `status` and `body` (or dropped without an answer)
    // instead of being served.
    void fail(const QByteArray& method, const QString& pathPrefix, int status,
              const QByteArray& body = {}, int times = 1, int skip = 0);
    void drop(const QByteArray& method, const QString& pathPrefix, int times = 1);
    // Forgets the requests and the faults.
    void clear();

  protected:
    virtual HttpAnswer serve(const HttpRequest& request) = 0;

  private:
    struct Fault
    {
        QByteArray method;
        QString prefix;
        int status = 0;
        QByteArray body;
        bool drop = false;
        int remaining = 1;
        int skip = 0;
    };

    void listen(std::unique_ptr<QTcpServer> server);
    void readFrom(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QList<Fault> faults_;
};

} // namespace core::testing
