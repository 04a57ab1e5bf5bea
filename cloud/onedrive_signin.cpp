// Sign-in by the authorization code flow with PKCE for a public client, the answer received on
// a loopback server, and the renewal of the access token.
#include "cloud/onedrive.h"

#include "cloud/internal/loopback_receiver.h"
#include "cloud/internal/settings_keys.h"
#include "core/settings/settings_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QTimer>

namespace cloud {
namespace {

// Ends without a slash because "/authorize" and "/token" are appended to it directly.
const QString builtInAuthority =
    QStringLiteral("https://login.microsoftonline.com/common/oauth2/v2.0");
// Sent with the authorization request and with both kinds of token request. The offline_access
// part asks for a refresh token, without which accessToken() could not renew anything.
const QString scope = QStringLiteral("Files.ReadWrite.AppFolder User.Read offline_access");

// Draws from the operating system's generator, one value from 0 to 255 per byte. The buffer starts
// uninitialized, so the loop has to write every byte of it.
QByteArray secureRandom(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return bytes;
}

// The URL alphabet without padding needs no percent-encoding in a query. 16 bytes become 22
// characters, 32 become 43 and 48 become 64.
QString base64Url(const QByteArray& bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Returns false so that a caller can report and leave in one statement; a null error pointer just
// drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The same shortcut for functions that return a string, where an empty result means failure.
QString failed(QString* error, const QString& text)
{
    fail(error, text);
    return {};
}

} // namespace

// Evaluated at each request, so a changed authorityBase takes effect with the next one.
QString OneDrive::authority() const
{
    return authorityBase.isEmpty() ? builtInAuthority : authorityBase;
}

// The body is converted to UTF-8 before it is measured, since Content-Length counts bytes and not
// characters. Both texts go through one arg() call, so a "%2" inside the title is not taken for
// the second placeholder.
QByteArray OneDrive::replyPage(const QString& title, const QString& message)
{
    const QByteArray body =
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>Talvora</title>"
                       "</head><body style=\"font-family:Segoe UI,Arial,sans-serif;"
                       "text-align:center;margin-top:12%;color:#222\">"
                       "<h2 style=\"color:#c8502a\">Talvora</h2><h3>%1</h3><p>%2</p></body></html>")
            .arg(title.toHtmlEscaped(), message.toHtmlEscaped())
            .toUtf8();
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
           "Content-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

Reply OneDrive::tokenRequest(const QList<QPair<QString, QString>>& pairs)
{
    const Headers headers{{"Content-Type", "application/x-www-form-urlencoded"}};
    return request("POST", QUrl(authority() + QStringLiteral("/token")),
                   formEncode(pairs).toLatin1(), headers, false, nullptr);
}

// Blocks the caller in a local event loop until the browser comes back, the user cancels or the
// time runs out. The ui pointer may be null: there is then no dialog, and a browser that fails to
// open is reported through message().
bool OneDrive::connectAccount(Interaction* ui, QString* error)
{
    const QString id = clientId();
    if (id.isEmpty())
        return fail(error, QStringLiteral("Falta o código do aplicativo da Microsoft (Nuvem > "
                                          "Código do aplicativo)."));

    // 48 bytes give 64 characters, within the 43 to 128 that PKCE allows. The verifier stays in
    // this call until the code exchange; the browser carries just its hash.
    const QString verifier = base64Url(secureRandom(48));
    // The hash covers the verifier's characters, not the 48 random bytes behind them. The server
    // repeats this calculation on the text it receives, so hashing the raw bytes would make the
    // exchange fail.
    const QString challenge =
        base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256));
    const QString state = base64Url(secureRandom(16));

    // Owns the servers, their connections and the self-test fetch: all end with this call.
    QObject attempt;
    auto* receiver = new internal::LoopbackReceiver(state, &attempt);
    QString why;
    // Listening comes before the address is built because the port in redirectUri is read from the
    // receiver.
    if (!receiver->listen(&why))
        return fail(error, QStringLiteral("Não consegui abrir a porta local para receber a "
                                          "resposta da Microsoft (%1).")
                               .arg(why));
    // The token request repeats this exact string; the server refuses a code whose redirect
    // address differs from the one it was issued for.
    const QString redirectUri = QStringLiteral("http://localhost:%1").arg(receiver->port());
    QUrl authorizeUrl(authority() + QStringLiteral("/authorize"));
    authorizeUrl.setQuery(
        formEncode({{QStringLiteral("client_id"), id},
                    {QStringLiteral("response_type"), QStringLiteral("code")},
                    {QStringLiteral("redirect_uri"), redirectUri},
                    {QStringLiteral("response_mode"), QStringLiteral("query")},
                    {QStringLiteral("scope"), scope},
                    {QStringLiteral("code_challenge"), challenge},
                    {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                    {QStringLiteral("state"), state},
                    {QStringLiteral("prompt"), QStringLiteral("select_account")}}),
        QUrl::StrictMode);

    // Three signals end this loop: the receiver finishing, the dialog's cancel and the timeout.
    // The loop does not tell which one it was, so the code after it asks the receiver.
    QEventLoop wait;
    QObject::connect(receiver, &internal::LoopbackReceiver::finished, &wait, &QEventLoop::quit);
    std::unique_ptr<Progress> dialog;
    if (ui) {
        ProgressLook look;
        look.title = QStringLiteral("Conectar ao OneDrive");
        look.label = QStringLiteral(
            "O navegador abriu a página da Microsoft.\n\nEntre com a sua conta (Hotmail, Outlook, "
            "Live ou do trabalho) e autorize o Talvora.\nDepois volte para cá.");
        look.busy = true;
        look.showAfterMs = 0;
        dialog = ui->progress(look);
        if (dialog)
            QObject::connect(dialog.get(), &Progress::canceled, &wait, &QEventLoop::quit);
    }
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
    timeout.start(signInWaitMs);

    // Being set is enough, whatever the value. The reply arrives while the wait below runs.
    if (qEnvironmentVariableIsSet("ZQ_TEST_ONEDRIVE_NAVEGADOR")) {
        // Self tests play the browser: fetch the authorization address and follow its redirect
        // to the loopback server.
        auto* browser = new QNetworkAccessManager(&attempt);
        QNetworkReply* page = browser->get(QNetworkRequest(authorizeUrl));
        QObject::connect(page, &QNetworkReply::finished, page, &QObject::deleteLater);
    } else if (!openBrowser_ || !openBrowser_(authorizeUrl)) {
        // A browser that does not open does not end the attempt: the user can paste the address,
        // and the receiver is still listening. The encoded form keeps the percent escapes intact
        // for pasting.
        const QString text =
            QStringLiteral(
                "Não consegui abrir o navegador. Copie este endereço no navegador:\n\n%1")
                .arg(QString::fromUtf8(authorizeUrl.toEncoded()));
        if (ui)
            ui->inform(QStringLiteral("Conectar ao OneDrive"), text);
        else
            emit message(text);
    }

    // Quitting a loop that is not running yet has no effect, so a cancel during the browser start
    // has to be looked up here or the wait would begin regardless.
    const bool cancelled = dialog && dialog->wasCanceled();
    if (!receiver->isFinished() && !cancelled)
        wait.exec(QEventLoop::AllEvents);
    dialog.reset();
    // An answer that arrived wins over a cancel. A timeout ends here too, with the same message.
    if (!receiver->isFinished())
        return fail(error, QStringLiteral("Conexão cancelada."));

    // Let the loopback connections finish sending the answer page.
    QEventLoop pause;
    QTimer::singleShot(300, &pause, &QEventLoop::quit);
    // User input is held back during these 300 ms, while socket and timer events are still
    // handled.
    pause.exec(QEventLoop::ExcludeUserInputEvents);
    receiver->close();

    const QString code = receiver->code();
    // The receiver can finish without a code, for instance when the user declines; the reason is
    // then in its error text.
    if (code.isEmpty())
        return fail(error, receiver->errorText());

    const Reply tokens =
        tokenRequest({{QStringLiteral("client_id"), id},
                      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                      {QStringLiteral("code"), code},
                      {QStringLiteral("redirect_uri"), redirectUri},
                      {QStringLiteral("code_verifier"), verifier},
                      {QStringLiteral("scope"), scope}});
    // Status 0 stands for no HTTP answer. A refusal such as 400 goes on to storeTokens(), which
    // finds no access token in the body and supplies the message.
    if (tokens.status == 0)
        return fail(error, QStringLiteral("Sem conexão com a Microsoft (%1).").arg(tokens.error));
    if (!storeTokens(tokens.body, &why))
        return fail(error, why);

    // A placeholder until the profile is read: it is replaced by the address or removed again
    // below.
    settings::setValue(keys::account, QStringLiteral("?"));
    const Reply me = graphRequest(
        "GET", QStringLiteral("/me?$select=displayName,mail,userPrincipalName"), {}, {}, nullptr);
    const QJsonObject profile = QJsonDocument::fromJson(me.body).object();
    QString address = profile.value(QLatin1String("mail")).toString();
    if (address.isEmpty())
        address = profile.value(QLatin1String("userPrincipalName")).toString();
    // The tokens are already stored at this point, so a failed profile query has to take back the
    // account, the stored token and the one in memory. Otherwise a failed attempt would look
    // connected.
    if (me.status != 200 || address.isEmpty()) {
        settings::remove({keys::account, keys::token});
        clearAccessToken();
        return fail(error,
                    QStringLiteral("Entrou, mas não consegui ler a conta: %1").arg(errorText(me)));
    }
    settings::setValues({{keys::account, address},
                         {keys::name, profile.value(QLatin1String("displayName")).toString()}});
    // Follows the saving of the address, because accountRoot() depends on the account.
    QDir().mkpath(accountRoot());
    emit changed();
    emit message(QStringLiteral("OneDrive conectado: %1").arg(address));
    return true;
}

QString OneDrive::accessToken(QString* error)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A token is reused with more than 60 s left: at 61 s it is returned, at 60 s it is renewed.
    // The margin leaves the caller time to use it before it expires.
    if (!accessToken_.isEmpty() && accessExpiry_.isValid() && now.msecsTo(accessExpiry_) > 60000)
        return accessToken_;

    const QString refresh = storedRefreshToken();
    if (refresh.isEmpty())
        return failed(error, QStringLiteral("Entre na conta do OneDrive (Nuvem > Conectar)."));
    const Reply reply =
        tokenRequest({{QStringLiteral("client_id"), clientId()},
                      {QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
                      {QStringLiteral("refresh_token"), refresh},
                      {QStringLiteral("scope"), scope}});
    if (reply.status == 0)
        return failed(error, QStringLiteral("Sem conexão com a Microsoft (%1).").arg(reply.error));
    QString why;
    // The status is tested first, so the body of a refusal does not reach storeTokens(). On
    // success that call has filled accessToken_.
    if (reply.status == 200 && storeTokens(reply.body, &why))
        return accessToken_;
    // A body that is not JSON yields an empty string here and falls through to the general message
    // with the status.
    const QString refusal =
        QJsonDocument::fromJson(reply.body).object().value(QLatin1String("error")).toString();
    // This refusal means the refresh token itself is no longer accepted, so it is dropped and the
    // user must sign in again. Other failures keep it, and a later call can try once more.
    if (refusal == QLatin1String("invalid_grant")) {
        settings::remove({keys::token});
        emit changed();
        return failed(error, QStringLiteral("A conta do OneDrive pediu para entrar de novo "
                                            "(Nuvem > Conectar)."));
    }
    // A 200 answer without usable tokens: the reason from storeTokens() says more than the status
    // would.
    if (reply.status == 200 && !why.isEmpty())
        return failed(error, why);
    return failed(
        error, QStringLiteral("A Microsoft recusou a renovação do acesso (%1).").arg(reply.status));
}

} // namespace cloud
