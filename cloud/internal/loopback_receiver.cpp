/*
 * Waits on a local TCP port for one browser redirect and extracts the sign-in result from its
 * query string. A caller constructs it with the expected state, calls `listen` and then reads
 * `port`. Each accepted socket collects bytes in `handle` until the request head is complete, and
 * only a request carrying the matching state sets the code or error text and emits `finished`.
 * Other complete requests are answered with 404 and the wait goes on.
 */
#include "cloud/internal/loopback_receiver.h"

#include "cloud/onedrive.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

namespace cloud::internal {
namespace {

const char* bufferProperty = "talvoraHead";

// Where the head of a request ends (after CR LF CR LF or LF LF), or -1 while it has not.
qsizetype headEnd(const QByteArray& buffer)
{
    // CR LF CR LF contains no LF LF, so the two searches never match the same blank line; the
    // earlier one wins. For "GET / HTTP/1.1\r\n\r\n" the first is found at 14 and the result is
    // 18.
    const qsizetype crlf = buffer.indexOf("\r\n\r\n");
    const qsizetype lf = buffer.indexOf("\n\n");
    if (crlf < 0)
        return lf < 0 ? -1 : lf + 2;
    return lf < 0 || crlf < lf ? crlf + 4 : lf + 2;
}

} // namespace

LoopbackReceiver::LoopbackReceiver(QString state, QObject* parent)
    : QObject(parent), state_(std::move(state))
{
}

LoopbackReceiver::~LoopbackReceiver()
{
    close();
}

bool LoopbackReceiver::listen(QString* error)
{
    // Port 0 lets the system pick a free port, which the IPv6 server then has to share because the
    // browser is given a single port number. `error` is written without a null check, so callers
    // must pass one.
    v4_ = new QTcpServer(this);
    if (!v4_->listen(QHostAddress::LocalHost, 0)) {
        *error = v4_->errorString();
        return false;
    }
    connect(v4_, &QTcpServer::newConnection, this, [this] { acceptFrom(v4_); });
    // The browser may resolve "localhost" to the IPv6 address first; without it, IPv4 serves.
    v6_ = new QTcpServer(this);
    if (v6_->listen(QHostAddress::LocalHostIPv6, v4_->serverPort()))
        connect(v6_, &QTcpServer::newConnection, this, [this] { acceptFrom(v6_); });
    return true;
}

quint16 LoopbackReceiver::port() const
{
    return v4_ ? v4_->serverPort() : 0;
}

void LoopbackReceiver::close()
{
    if (v4_)
        v4_->close();
    if (v6_)
        v6_->close();
}

void LoopbackReceiver::acceptFrom(QTcpServer* server)
{
    // One newConnection signal can stand for several waiting connections, hence the loop.
    while (server->hasPendingConnections()) {
        QTcpSocket* socket = server->nextPendingConnection();
        // The socket starts as a child of the server; as a child of the receiver it no longer
        // depends on the server object.
        socket->setParent(this);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { handle(socket); });
        // Bytes that arrived before the connect above may not raise readyRead again, so they are
        // handled at once.
        if (socket->bytesAvailable() > 0)
            handle(socket);
    }
}

void LoopbackReceiver::handle(QTcpSocket* socket)
{
    // A head can arrive in several pieces; what came earlier is kept as a property on the socket
    // itself, so parallel connections do not mix.
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    const qsizetype end = headEnd(buffer);
    if (end < 0 && buffer.size() <= headLimit) {
        socket->setProperty(bufferProperty, buffer);
        return;
    }
    if (end < 0 || end > headLimit) {
        socket->abort();
        return;
    }
    socket->setProperty(bufferProperty, QByteArray());

    const QString firstLine = QString::fromLatin1(buffer.left(buffer.indexOf('\n'))).trimmed();
    // For "GET /?code=abc&state=xyz HTTP/1.1" this is "/?code=abc&state=xyz"; the host put before
    // it only makes it a complete URL to parse.
    const QString target = firstLine.section(u' ', 1, 1, QString::SectionSkipEmpty);
    const QUrlQuery query(QUrl(QStringLiteral("http://localhost") + target));
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // After the answer arrived, later requests change nothing.
    if (finished_ || !query.hasQueryItem(QStringLiteral("state")) || state != state_) {
        socket->write("HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        socket->flush();
        socket->disconnectFromHost();
        return;
    }

    code_ = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code_.isEmpty()) {
        error_ = query.queryItemValue(QStringLiteral("error_description"), QUrl::FullyDecoded);
        if (error_.isEmpty())
            error_ = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        if (error_.isEmpty())
            error_ = QStringLiteral("A Microsoft não autorizou.");
        socket->write(OneDrive::replyPage(QStringLiteral("Não deu certo"), error_));
    } else {
        socket->write(OneDrive::replyPage(
            QStringLiteral("Pronto!"),
            QStringLiteral("O Talvora está ligado ao seu OneDrive. Pode fechar esta janela e "
                           "voltar ao programa.")));
    }
    socket->flush();
    socket->disconnectFromHost();
    // Set before the signal, so a slot that asks `isFinished` already sees true.
    finished_ = true;
    emit finished();
}

} // namespace cloud::internal
