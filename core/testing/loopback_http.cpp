/*
 * Answers HTTP requests on the loopback address for tests and keeps a record of them. Bytes gather
 * on the socket until head and body are complete; the request is then recorded, matched against
 * the queued faults and, if none applies, passed to serve(). Each connection gets one answer at
 * most and is then closed. The work runs in socket signals, so the thread's event loop must turn
 * while a client waits.
 */
#include "core/testing/loopback_http.h"

#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>

namespace core::testing {
namespace {

// Names a dynamic property on the socket that holds a partial request, so the bytes disappear
// together with their connection.
const char* bufferProperty = "loopbackHttpBuffer";

const char* reason(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 412:
        return "Precondition Failed";
    case 500:
        return "Internal Server Error";
    // Other codes still get a word, so the status line keeps its three parts.
    default:
        return "Status";
    }
}

} // namespace

// Splits before decoding, so an encoded "%26" or "%3D" stays inside its key or value. "a=1&&b"
// gives (a, 1) and (b, empty). Order and repeated keys are kept, and '+' is not turned into a
// space.
QList<QPair<QString, QString>> decodeFormPairs(const QByteArray& encoded)
{
    QList<QPair<QString, QString>> pairs;
    for (const QByteArray& part : encoded.split('&')) {
        if (part.isEmpty())
            continue;
        const qsizetype eq = part.indexOf('=');
        const QByteArray key = eq < 0 ? part : part.left(eq);
        const QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
        pairs.append({QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return pairs;
}

// Returns the first match when a header is repeated. A missing header and an empty one look alike
// here; has() tells them apart.
QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [n, v] : headers)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

bool HttpRequest::has(const QByteArray& name) const
{
    for (const auto& pair : headers)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

LoopbackHttpServer::LoopbackHttpServer()
{
    listen(std::make_unique<QTcpServer>());
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

// Replacing server_ destroys the previous server, its signal connections and the sockets it still
// owns.
void LoopbackHttpServer::listen(std::unique_ptr<QTcpServer> server)
{
    server_ = std::move(server);
    // Port 0 lets the system pick a free port, so servers running side by side do not collide.
    server_->listen(QHostAddress::LocalHost, 0);
    QTcpServer* s = server_.get();
    connect(s, &QTcpServer::pendingConnectionAvailable, this, [this, s] {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (s->hasPendingConnections()) {
            QTcpSocket* socket = s->nextPendingConnection();
            // The disconnect can happen inside readFrom(), while the socket is still in use;
            // deletion has to wait for the event loop.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
            // Data that arrived before readyRead was connected might raise no further signal, and
            // the request would then hang.
            if (socket->bytesAvailable() > 0)
                readFrom(socket);
        }
    });
}

// Swaps the plain server for a TLS one. The port changes with it, so port() and base() must be
// read after this call. Without TLS support it returns false and the plain server keeps running.
bool LoopbackHttpServer::useTls(const QSslConfiguration& configuration)
{
    if (!QSslSocket::supportsSsl())
        return false;
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(configuration);
    tls_ = true;
    listen(std::move(server));
    return server_->isListening();
}

quint16 LoopbackHttpServer::port() const
{
    return server_->serverPort();
}

QString LoopbackHttpServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2")
        .arg(tls_ ? QStringLiteral("https") : QStringLiteral("http"))
        .arg(port());
}

// Gives copies in order of arrival. The prefix is compared with the decoded path, which has no
// query string.
QList<HttpRequest> LoopbackHttpServer::seen(const QByteArray& method,
                                            const QString& pathPrefix) const
{
    QList<HttpRequest> matching;
    for (const HttpRequest& r : requests)
        if (r.method == method && r.path.startsWith(pathPrefix))
            matching.append(r);
    return matching;
}

// Lets the first skip matching requests through, then answers the next times with this status:
// with skip 2 and times 1, only the third match fails.
void LoopbackHttpServer::fail(const QByteArray& method, const QString& pathPrefix, int status,
                              const QByteArray& body, int times, int skip)
{
    faults_.append({method, pathPrefix, status, body, false, times, skip});
}

void LoopbackHttpServer::drop(const QByteArray& method, const QString& pathPrefix, int times)
{
    // The status 0 is never sent, because a dropped connection is aborted before an answer is
    // written.
    faults_.append({method, pathPrefix, 0, {}, true, times, 0});
}

void LoopbackHttpServer::clear()
{
    requests.clear();
    faults_.clear();
}

void LoopbackHttpServer::readFrom(QTcpSocket* socket)
{
    // A request may come in several pieces, so each call joins the kept bytes with the new ones
    // and parses from the start.
    QByteArray buffer = socket->property(bufferProperty).toByteArray() + socket->readAll();
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        socket->setProperty(bufferProperty, buffer);
        return;
    }
    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    // value() yields an empty array for a missing part, so a malformed first line does not index
    // out of range. trimmed() removes the '\r' left by splitting at '\n'.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    qint64 length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = value.toLongLong();
    }
    // The 4 is the blank line's length. With the head ending at 40, 50 bytes in the buffer and a
    // length of 10, only 6 body bytes are there, so it waits. Without Content-Length the body is
    // taken as empty.
    if (buffer.size() - headEnd - 4 < length) {
        socket->setProperty(bufferProperty, buffer);
        return;
    }
    socket->setProperty(bufferProperty, QByteArray());
    request.body = buffer.mid(headEnd + 4, length);
    // Split before decoding, so an encoded "%3F" stays part of the path.
    const qsizetype question = request.target.indexOf('?');
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(
        question < 0 ? request.target : request.target.left(question)));
    if (question >= 0)
        request.query = decodeFormPairs(request.target.mid(question + 1));
    // Recorded before the faults are looked at, so failed and dropped requests show up in seen()
    // too.
    requests.append(request);

    HttpAnswer answer;
    bool faulted = false;
    // Faults are tried in the order they were added, and the first that acts ends the search;
    // later ones then keep their skip counts.
    for (qsizetype i = 0; i < faults_.size(); ++i) {
        Fault& fault = faults_[i];
        if (fault.method != request.method || !request.path.startsWith(fault.prefix))
            continue;
        if (fault.skip > 0) {
            --fault.skip;
            continue;
        }
        answer.status = fault.status;
        answer.body = fault.body;
        answer.drop = fault.drop;
        // removeAt() invalidates the fault reference, so its fields are copied first and the loop
        // is left right after.
        if (--fault.remaining <= 0)
            faults_.removeAt(i);
        faulted = true;
        break;
    }
    if (!faulted)
        answer = serve(request);
    if (answer.drop) {
        // Closes at once without a reply, so the client sees a broken connection and not an HTTP
        // error.
        socket->abort();
        return;
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) +
                     "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                     "\r\nConnection: close\r\n";
    // The JSON type is only a default: it is added when there is a body and the answer names no
    // type of its own, in whatever letter case.
    bool typed = false;
    for (const auto& [name, value] : answer.headers)
        typed = typed || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
    if (!answer.body.isEmpty() && !typed)
        out += "Content-Type: application/json\r\n";
    for (const auto& [name, value] : answer.headers)
        out += name + ": " + value + "\r\n";
    socket->write(out + "\r\n" + answer.body);
    // Closes only after the pending bytes have been written, unlike abort() above.
    socket->disconnectFromHost();
}

} // namespace core::testing
