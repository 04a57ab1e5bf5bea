// One synchronous HTTP exchange, the authorized Graph request with its single retry, and the
// user's messages for failed replies.
#include "cloud/onedrive.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace cloud {
namespace {

const QString builtInGraphBase = QStringLiteral("https://graph.microsoft.com/v1.0");
// Qt counts this from the last bytes transferred, so a long transfer that keeps moving is not cut
// off after 30 seconds.
constexpr int transferTimeoutMs = 30000;

int defaultPort(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") ? 443 : 80;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && a.host() == b.host() &&
           a.port(defaultPort(a)) == b.port(defaultPort(b));
}

// A reply made here instead of by the service, carrying `message` the way Graph carries its
// own error texts, so errorText shows it unchanged.
Reply refusal(const QString& message)
{
    Reply reply;
    // 401 makes graphRequest treat a missing token like a refused one and, with a connected
    // account, try a renewal once more.
    reply.status = 401;
    QJsonObject error;
    error.insert(QLatin1String("message"), message);
    QJsonObject root;
    root.insert(QLatin1String("error"), error);
    reply.body = QJsonDocument(root).toJson(QJsonDocument::Indented);
    return reply;
}

} // namespace

QString percentEncode(const QString& text)
{
    // Qt keeps exactly the unreserved characters and writes upper-case hexadecimal digits.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Keeps the order of the pairs. A space becomes %20 and not "+", since percentEncode does the work
// for keys and values alike.
QString formEncode(const QList<QPair<QString, QString>>& pairs)
{
    QStringList parts;
    for (const auto& [key, value] : pairs)
        parts.append(percentEncode(key) + u'=' + percentEncode(value));
    return parts.join(u'&');
}

// Without `ui` there is no dialog, and the null result goes through to request(), which checks for
// it.
std::unique_ptr<Progress> progressDialog(const QString& label, Interaction* ui)
{
    if (!ui)
        return nullptr;
    ProgressLook look;
    look.title = QStringLiteral("OneDrive");
    look.label = label;
    return ui->progress(look);
}

QString errorText(const Reply& reply)
{
    // Must come before the test for status 0: a request cancelled before any answer has that
    // status too, and would be reported as a lost connection.
    if (reply.cancelled)
        return QStringLiteral("Cancelado.");
    if (reply.status == 0)
        return QStringLiteral("Sem conexão com o OneDrive (%1).").arg(reply.error);
    // A body that is not JSON gives an empty object, so `detail` stays empty and the general text
    // with the status is used. Graph nests its message under "error", while sign-in answers put
    // "error_description" at the top.
    const QJsonObject root = QJsonDocument::fromJson(reply.body).object();
    QString detail =
        root.value(QLatin1String("error")).toObject().value(QLatin1String("message")).toString();
    if (detail.isEmpty())
        detail = root.value(QLatin1String("error_description")).toString();
    // 507 and 403 are handled before the plain detail because they have wording of their own; 507
    // drops the service's message altogether.
    if (reply.status == 507)
        return QStringLiteral("O OneDrive está cheio (sem espaço).");
    if (reply.status == 403)
        return QStringLiteral("O OneDrive recusou o acesso (%1).")
            .arg(detail.isEmpty() ? QStringLiteral("403") : detail);
    if (!detail.isEmpty())
        return detail;
    return QStringLiteral("O OneDrive respondeu com erro %1.").arg(reply.status);
}

QString OneDrive::graphRoot() const
{
    return graphBase.isEmpty() ? builtInGraphBase : graphBase;
}

// Sends one request and waits in a local event loop until it ends, so the Reply is complete on
// return. HTTP errors are not reported in any other way: callers judge by `status`, where 0 means
// that no HTTP answer came.
Reply OneDrive::request(const QByteArray& method, const QUrl& url, const QByteArray& body,
                        const Headers& headers, bool authorize, Progress* progress)
{
    Reply reply;
    QNetworkAccessManager manager;
    QNetworkRequest outgoing(url);
    outgoing.setTransferTimeout(transferTimeoutMs);
    // An authorized exchange hands redirects back: the token must not travel to the target.
    outgoing.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          authorize ? QNetworkRequest::ManualRedirectPolicy
                                    : QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& [name, value] : headers)
        outgoing.setRawHeader(name, value);
    if (authorize) {
        QString why;
        const QString token = accessToken(&why);
        // Nothing is sent without a token; the reason accessToken gave becomes the message of the
        // reply.
        if (token.isEmpty())
            return refusal(why);
        // Set after the caller's headers, so it replaces an Authorization header among them.
        outgoing.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    }

    QNetworkReply* answer =
        method == "GET" ? manager.get(outgoing) : manager.sendCustomRequest(outgoing, method, body);
    QEventLoop loop;
    QObject::connect(answer, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (progress) {
        auto follow = [progress](qint64 done, qint64 total) {
            // The total is not positive when the size is unknown, and dividing by it must be
            // avoided. With 50 of 200 bytes done the value is 25.
            if (total > 0)
                progress->setValue(static_cast<int>(done * 100 / total));
        };
        QObject::connect(answer, &QNetworkReply::uploadProgress, progress, follow);
        QObject::connect(answer, &QNetworkReply::downloadProgress, progress, follow);
        QObject::connect(progress, &Progress::canceled, answer, [&reply, answer] {
            reply.cancelled = true;
            answer->abort();
        });
        // A cancel pressed between two requests sharing this dialog, such as two pages of a
        // listing, sends no new signal, so it is looked up here.
        if (progress->wasCanceled()) {
            reply.cancelled = true;
            answer->abort();
        }
    }
    // abort() above may already have finished the reply; entering the loop then would wait for a
    // signal that has passed. Without a dialog, user input is held back so that nothing else can
    // be started during the wait.
    if (!answer->isFinished())
        loop.exec(progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);

    reply.status = answer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    reply.body = answer->readAll();
    reply.location = answer->rawHeader("Location");
    if (answer->error() != QNetworkReply::NoError && reply.status == 0)
        reply.error = answer->errorString();
    // The dialog can outlive this call, and its cancel handler refers to the local `reply`, so it
    // must be cut off before returning.
    if (progress)
        QObject::disconnect(progress, nullptr, answer, nullptr);
    answer->deleteLater();
    return reply;
}

Reply OneDrive::graphRequest(const QByteArray& method, const QString& pathOrUrl,
                             const QByteArray& body, const Headers& headers, Progress* progress)
{
    const QUrl base(graphRoot());
    const bool complete = pathOrUrl.startsWith(QLatin1String("http"));
    // Paths and links arrive already percent-encoded; fromEncoded keeps "%2F" as it is instead of
    // encoding the percent sign again.
    const QUrl url = QUrl::fromEncoded((complete ? pathOrUrl : graphRoot() + pathOrUrl).toUtf8(),
                                       QUrl::TolerantMode);
    // Addresses handed over in answers (paging links) get the token only on Graph's own server.
    if (!sameOrigin(url, base))
        return refusal(QStringLiteral("O OneDrive indicou um endereço de outro servidor (%1).")
                           .arg(url.host().isEmpty() ? pathOrUrl : url.host()));
    Reply reply = request(method, url, body, headers, true, progress);
    // Clearing the token makes the second request ask for a new one. Its reply is final, even if
    // it is another 401.
    if (reply.status == 401 && isConnected()) {
        clearAccessToken();
        reply = request(method, url, body, headers, true, progress);
    }
    return reply;
}

} // namespace cloud
