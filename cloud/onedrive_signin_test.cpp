// Sign-in against the stand-in, the loopback receiver and the access token's renewal.
#include "cloud/onedrive.h"

#include "cloud/internal/loopback_receiver.h"
#include "cloud/testing/environment.h"
#include "cloud/user_protection.h"
#include "core/settings/settings_store.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace cloud {
namespace {

using testing::CloudTest;
using testing::ScriptedInteraction;
using testing::ScriptedProgress;
using testing::SeenRequest;

// SetUp(), browseBackWith() and ui are public because the failure tables reach them from lambdas
// and from a free function.
class SignIn : public CloudTest
{
  public:
    // Also called again between the cases of a table, so it assigns a new ui and the client
    // identifier instead of relying on a fresh fixture.
    void SetUp() override
    {
        CloudTest::SetUp();
        ui = ScriptedInteraction();
        settings::setValue("nuvem/onedrive/clientId", standIn.clientId);
        // Guards every attempt: the wait gives up after ten seconds instead of five minutes.
        ui.onProgress = [](ScriptedProgress& display) {
            // The title check leaves other progress displays alone. The display is also the
            // timer's context object, so a dialog destroyed earlier takes the pending press with
            // it and the captured reference is not used afterwards.
            if (display.look.title == "Conectar ao OneDrive")
                QTimer::singleShot(10000, &display, [&display] { display.press(); });
        };
    }

    // Plays the browser: answers the authorization address at the stand-in and comes back to
    // the loopback server with `extra` query items (or the code) and the given state.
    void browseBackWith(const QString& query)
    {
        // The opener runs inside connectAccount(), before its wait begins. It just queues the
        // request and returns true; the connection makes progress once the event loop runs.
        client.setBrowserOpener([this, query](const QUrl& url) {
            // Comes before standIn.lastState is read below, so that the answer carries the state
            // of this very attempt.
            const QString code = standIn.authorize(url);
            const QUrlQuery asked(url);
            // Fully decoded, "http%3A%2F%2Flocalhost%3A5000" becomes a URL again, from which port
            // 5000 can be taken.
            const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
            QString text = query;
            // A query without one of the placeholders passes through unchanged, which is how the
            // failure cases leave out the code.
            text.replace("{code}", code).replace("{state}", standIn.lastState);
            // Owned by the client, since the socket has to outlive this lambda.
            auto* socket = new QTcpSocket(&client);
            socket->connectToHost(QHostAddress::LocalHost, redirect.port());
            // Written before the connection stands: the socket buffers the bytes and sends them
            // when it is connected.
            socket->write("GET /?" + text.toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n\r\n");
            return true;
        });
    }

    ScriptedInteraction ui;
};

// Follows one successful attempt from the authorization address to the encrypted token, with the
// client fetching the address itself.
TEST_F(SignIn, ConnectsThroughTheSelfTestBrowser)
{
    qputenv("ZQ_TEST_ONEDRIVE_NAVEGADOR", "1");
    QString error;
    ASSERT_TRUE(client.connectAccount(&ui, &error))
        << error.toStdString() << " / " << standIn.lastError.toStdString();

    // Compares names and order, so a parameter that is added, dropped or moved shows up here.
    EXPECT_EQ(standIn.authorizeKeys,
              (QStringList{"client_id", "response_type", "redirect_uri", "response_mode", "scope",
                           "code_challenge", "code_challenge_method", "state", "prompt"}));
    // value(0) gives an empty record when no such request was seen, so the checks fail instead of
    // reading past the list.
    const SeenRequest authorize = standIn.seen("GET", "/login/authorize").value(0);
    const QString query = QString::fromUtf8(authorize.target.mid(authorize.target.indexOf('?')));
    EXPECT_TRUE(query.contains("redirect_uri=http%3A%2F%2Flocalhost%3A"));
    // Spaces in the scope travel as %20 and not as a plus sign.
    EXPECT_TRUE(query.contains("scope=Files.ReadWrite.AppFolder%20User.Read%20offline_access"));
    EXPECT_TRUE(query.contains("prompt=select_account"));
    // 16 random bytes are 128 bits; at 6 bits a character that takes 22 characters without
    // padding.
    EXPECT_EQ(standIn.lastState.size(), 22);
    // The exchange has to repeat redirect_uri and reveal the verifier whose hash was sent earlier.
    EXPECT_EQ(standIn.tokenKeys, (QStringList{"client_id", "grant_type", "code", "redirect_uri",
                                              "code_verifier", "scope"}));

    EXPECT_EQ(settings::value("nuvem/onedrive/conta").toString(), "ana@exemplo.com");
    EXPECT_EQ(settings::value("nuvem/onedrive/nome").toString(), "Ana Souza");
    EXPECT_TRUE(client.isConnected());
    EXPECT_TRUE(QDir(client.accountRoot()).exists());
    // Compares the whole list, so a second message would fail the test. The number of change
    // notices is left open, with at least one required.
    EXPECT_EQ(messages, QStringList{"OneDrive conectado: ana@exemplo.com"});
    EXPECT_GE(changes, 1);
    ASSERT_EQ(ui.progressLooks.size(), 1);
    EXPECT_TRUE(ui.progressLooks[0].busy);
    EXPECT_EQ(ui.progressLooks[0].showAfterMs, 0);
    const SeenRequest me = standIn.seen("GET", "/graph/me").value(0);
    // The target is compared as sent: the dollar sign and the commas stay unescaped.
    EXPECT_EQ(me.target, "/graph/me?$select=displayName,mail,userPrincipalName");

    // The tokens at rest: only an encrypted blob in the settings, nothing in the log.
    QFile file(testing::settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    const QString text = settings::value("nuvem/onedrive/token").toString();
    // With this option a stray character gives an empty result, which the next check catches,
    // instead of being skipped.
    const QByteArray blob =
        QByteArray::fromBase64(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_FALSE(blob.isEmpty());
    // Encoding the bytes again must give the same text, which rules out the URL alphabet and
    // dropped padding.
    EXPECT_EQ(QString::fromLatin1(blob.toBase64()), text) << "standard Base64 with padding";
    const QString logged = testing::loggedLines().join('\n');
    for (const QString& secret : {standIn.refreshToken, standIn.accessToken}) {
        SCOPED_TRACE(secret.toStdString());
        // Every text contains the empty string, so an empty secret would make the three searches
        // below fail for the wrong reason.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(stored.contains(secret.toLatin1()));
        EXPECT_FALSE(blob.contains(secret.toLatin1()));
        EXPECT_FALSE(logged.contains(secret));
    }
    QByteArray plain;
    // Decrypting shows which of the two tokens was stored: the refresh token, and it alone.
    ASSERT_TRUE(unprotectForUser(blob, "Talvora OneDrive", &plain));
    EXPECT_EQ(plain, standIn.refreshToken.toUtf8());
}

// With no mail in the profile, the address comes from userPrincipalName.
TEST_F(SignIn, AccountFallsBackToThePrincipalName)
{
    standIn.mail.clear();
    browseBackWith("code={code}&state={state}");
    QString error;
    ASSERT_TRUE(client.connectAccount(&ui, &error)) << error.toStdString();
    EXPECT_EQ(client.account(), "ana.souza@exemplo.onmicrosoft.com");
}

struct FailureCase
{
    const char* what;
    // Runs after SetUp() and right before the attempt. What it sets on the ui or the client would
    // be overwritten if it ran earlier.
    std::function<void(SignIn&)> arrange;
    // A prefix is enough for messages that end in variable text, such as the network error in
    // parentheses.
    QString error; // the message starts with this
};

// Runs each attempt from fresh settings: it fails with the message, stores no account and
// announces nothing.
void expectFailures(SignIn& test, const QList<FailureCase>& cases)
{
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Repeats the fixture's own setup, so settings or scripted answers from one case do not
        // decide the next.
        test.SetUp();
        c.arrange(test);
        QString error;
        EXPECT_FALSE(test.client.connectAccount(&test.ui, &error));
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_FALSE(settings::contains("nuvem/onedrive/conta"));
        // Also covers attempts that had already stored a token when they failed, which have to
        // remove it.
        EXPECT_FALSE(settings::contains("nuvem/onedrive/token"));
        EXPECT_FALSE(test.client.isConnected());
        EXPECT_TRUE(test.messages.isEmpty());
    }
}

TEST_F(SignIn, FailsBeforeTheBrowserAnswers)
{
    expectFailures(
        *this,
        {
            {"no client identifier", [](SignIn&) { settings::remove({"nuvem/onedrive/clientId"}); },
             "Falta o código do aplicativo da Microsoft (Nuvem > Código do aplicativo)."},
            {"cancelled while waiting",
             [](SignIn& t) {
                 // Replaces the ten-second guard from SetUp() with a press after 50 ms, when
                 // connectAccount() is already waiting.
                 t.ui.onProgress = [](ScriptedProgress& display) {
                     QTimer::singleShot(50, &display, [&display] { display.press(); });
                 };
             },
             "Conexão cancelada."},
        });
}

// Each query carries the right state, so the receiver accepts it and the wait ends without a code.
// The message is the description if there is one, then the error code, then a fixed sentence.
TEST_F(SignIn, BrowserComesBackWithoutCode)
{
    expectFailures(*this,
                   {
                       {"an error and its description",
                        [](SignIn& t) {
                            // The description is percent-encoded UTF-8: %20 is a space and %C3%A1
                            // is the letter á.
                            t.browseBackWith("state={state}&error=access_denied&error_description="
                                             "O%20usu%C3%A1rio%20recusou");
                        },
                        "O usuário recusou"},
                       {"an error only",
                        [](SignIn& t) { t.browseBackWith("state={state}&error=access_denied"); },
                        "access_denied"},
                       {"nothing", [](SignIn& t) { t.browseBackWith("state={state}"); },
                        "A Microsoft não autorizou."},
                   });
}

// The browser delivers a valid code in these cases, and the failure comes in a later step: the
// exchange, the storing of the tokens or the profile query.
TEST_F(SignIn, FailsAfterTheCode)
{
    expectFailures(
        *this,
        {
            {"code exchange refused",
             [](SignIn& t) {
                 t.browseBackWith("code={code}&state={state}");
                 // In a raw literal the \n stays two characters; it turns into a line break when
                 // the JSON is parsed. The message starts with the first line of the description.
                 t.standIn.fail(
                     "POST", "/login/token", 400,
                     R"({"error":"invalid_grant","error_description":"AADSTS9: código vencido\nTrace ID: 1"})");
             },
             "AADSTS9: código vencido"},
            {"token endpoint unreachable",
             [](SignIn& t) {
                 t.browseBackWith("code={code}&state={state}");
                 t.client.authorityBase = qEnvironmentVariable("ZQ_TEST_ONEDRIVE") + "/login";
             },
             "Sem conexão com a Microsoft ("},
            {"account query fails",
             [](SignIn& t) {
                 t.browseBackWith("code={code}&state={state}");
                 // The account service nests its message inside an error object, unlike the token
                 // endpoint with its flat error and error_description. By now the tokens are
                 // stored, so the case also covers their removal.
                 t.standIn.fail("GET", "/graph/me", 500,
                                R"({"error":{"message":"Falha interna"}})");
             },
             "Entrou, mas não consegui ler a conta: Falha interna"},
            {"refresh token cannot be protected",
             [](SignIn& t) {
                 t.browseBackWith("code={code}&state={state}");
                 // A folder now occupies the path of the key file, so no key can be written and
                 // the refresh token cannot be encrypted.
                 QDir().mkpath(userKeyPath());
             },
             "Não consegui guardar o acesso ao OneDrive neste computador"},
        });
}

// No opener is set here. The address is shown, the attempt keeps waiting for the user to paste it,
// and the cancel after 50 ms ends it.
TEST_F(SignIn, BrowserThatCannotOpenShowsTheAddress)
{
    ui.onProgress = [](ScriptedProgress& display) {
        QTimer::singleShot(50, &display, [&display] { display.press(); });
    };
    QString error;
    EXPECT_FALSE(client.connectAccount(&ui, &error));
    EXPECT_EQ(error, "Conexão cancelada.");
    ASSERT_EQ(ui.shown.size(), 1);
    // The comparison stops at client_id= because the state and the challenge further on differ
    // with each attempt.
    EXPECT_TRUE(ui.shown[0].startsWith("inform: Conectar ao OneDrive: Não consegui abrir o "
                                       "navegador. Copie este endereço no navegador:\n\n" +
                                       standIn.base() + "/login/authorize?client_id="));
}

// The loopback server on its own, fed raw requests.
class Loopback : public CloudTest
{
  protected:
    // Sends the pieces with a short pause between them; returns what came back.
    QByteArray exchange(const QList<QByteArray>& pieces)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, receiver.port());
        // The receiver lives in this same thread, so the event loop has to run for it to accept
        // and answer; a plain blocking wait would starve it.
        runUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        for (const QByteArray& piece : pieces) {
            socket.write(piece);
            socket.flush();
            // The condition is never met, so this is a 20 ms pause in which the receiver can read
            // the piece by itself before the next one is sent.
            runUntil([] { return false; }, 20);
        }
        // The server closing the connection marks the end of the answer; after two seconds the
        // wait gives up and returns what has arrived.
        runUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
        return answer;
    }
    // Checks the condition every 2 ms until it holds or the time is over. It does not report which
    // happened, so callers check the outcome themselves.
    static void runUntil(const std::function<bool()>& done, int ms = 2000)
    {
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        tick.start(2);
        // Tied to the loop object, so the timer disappears with it when the condition ends the
        // wait early.
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    internal::LoopbackReceiver receiver{"S1-state_of-22-chars_"};
};

// One receiver serves all the cases: a rejected request must neither finish it nor stop it from
// answering the next.
TEST_F(Loopback, OnlyTheAttemptsStateEndsTheWait)
{
    QString error;
    ASSERT_TRUE(receiver.listen(&error));
    const QByteArray notFound =
        "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
    struct Case
    {
        const char* what;
        QList<QByteArray> pieces;
        // Empty means that the connection is closed without a single byte, the treatment of an
        // overlong head. The last case has the right state and a proper end, so its 17000 filler
        // bytes are the reason for the refusal.
        QByteArray answer;
    } cases[] = {
        {"another resource", {"GET /favicon.ico HTTP/1.1\r\nHost: localhost\r\n\r\n"}, notFound},
        {"another state", {"GET /?code=c&state=S2 HTTP/1.1\r\n\r\n"}, notFound},
        {"no state", {"GET /?code=c HTTP/1.1\r\n\r\n"}, notFound},
        {"state as a prefix", {"GET /?code=c&state=S1-state HTTP/1.1\r\n\r\n"}, notFound},
        {"head without its end and too long",
         {"GET /?state=S1-state_of-22-chars_&x=" + QByteArray(20000, 'a')},
         ""},
        {"head ending past the limit",
         {"GET /?code=c&state=S1-state_of-22-chars_ HTTP/1.1\r\nX: " + QByteArray(17000, 'a') +
          "\r\n\r\n"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares the complete answer. The state must match in full: "S1-state", a mere beginning
        // of the expected one, gets the same 404 as no state at all.
        EXPECT_EQ(exchange(c.pieces), c.answer);
        EXPECT_FALSE(receiver.isFinished());
    }
}

// A request counts once its blank line has arrived, whether lines end in CR LF or in LF alone and
// however the bytes are split.
TEST_F(Loopback, HeadIsAssembledFromPieces)
{
    const struct
    {
        const char* what;
        QList<QByteArray> pieces;
    } cases[] = {
        {"line feeds only",
         {"GET /?code=abc%2B1&state=S1-state_of-22-chars_ HTTP/1.1\nHost: l\n\n"}},
        {"split over packets",
         {"GET /?code=abc%2B1&sta", "te=S1-state_of-22-chars_ HTTP/1.1\r\nHo", "st: l\r\n",
          "\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new receiver for each case, because these requests are accepted and finish it.
        internal::LoopbackReceiver fresh("S1-state_of-22-chars_");
        QString error;
        ASSERT_TRUE(fresh.listen(&error));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, fresh.port());
        // The system completes the handshake for a listening port by itself, so this blocking wait
        // works before the receiver has run.
        ASSERT_TRUE(socket.waitForConnected(2000));
        QByteArray answer;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        for (const QByteArray& piece : c.pieces) {
            socket.write(piece);
            socket.flush();
            runUntil([] { return false; }, 20);
            // Compares addresses, not contents, to recognize the last piece. In the split case the
            // second piece already completes the request line with code and state, yet the
            // receiver must wait for the final "\r\n".
            if (&piece != &c.pieces.last()) {
                EXPECT_FALSE(fresh.isFinished());
            }
        }
        runUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; });
        EXPECT_TRUE(fresh.isFinished());
        // %2B has to come out as a plus sign; reading it as a space would spoil the code.
        EXPECT_EQ(fresh.code(), "abc+1");
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200 OK\r\n"));
        EXPECT_TRUE(answer.contains("<h3>Pronto!</h3>"));
    }
}

TEST(LoopbackPage, FormAndEscaping)
{
    // The texts contain markup characters and a letter outside ASCII, to exercise the escaping and
    // the byte count together.
    const QByteArray page = OneDrive::replyPage("Não <deu> certo", "a & b");
    const qsizetype split = page.indexOf("\r\n\r\n");
    ASSERT_GT(split, 0);
    const QByteArray body = page.mid(split + 4);
    // The letter ã takes two bytes in UTF-8, so a length counted in characters would be too small
    // and cut the page short.
    EXPECT_EQ(page.left(split),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nConnection: "
              "close\r\nContent-Length: " +
                  QByteArray::number(body.size()));
    EXPECT_TRUE(body.startsWith("<!doctype html>"));
    EXPECT_TRUE(body.contains("<title>Talvora</title>"));
    EXPECT_TRUE(body.contains(QStringLiteral("<h3>Não &lt;deu&gt; certo</h3>").toUtf8()));
    EXPECT_TRUE(body.contains("<p>a &amp; b</p>"));
}

class Renewal : public CloudTest
{
  protected:
    void SetUp() override
    {
        CloudTest::SetUp();
        settings::setValue("nuvem/onedrive/clientId", standIn.clientId);
    }
    // Counts requests to the token endpoint. connectDirectly() makes none, so each one seen comes
    // from accessToken().
    qsizetype refreshes() const { return standIn.seen("POST", "/login/token").size(); }
};

TEST_F(Renewal, ShortLivedTokenIsRenewedOnEveryCall)
{
    standIn.expiresIn = 30;
    connectDirectly();
    const QString first = client.accessToken();
    // 30 s are 30000 ms, not above the 60000 required for reuse, so the token just received
    // already counts as due.
    EXPECT_EQ(refreshes(), 1) << "30 s is never more than 60 s ahead";
    EXPECT_EQ(standIn.tokenKeys,
              (QStringList{"client_id", "grant_type", "refresh_token", "scope"}));
    const QString second = client.accessToken();
    EXPECT_EQ(refreshes(), 2);
    EXPECT_NE(first, second);

    // Applies to the next token issued. The third call still renews, because the token in memory
    // has the 30 s lifetime; the fourth finds an hour left and sends nothing, which makes three
    // requests in all.
    standIn.expiresIn = 3600;
    const QString third = client.accessToken();
    EXPECT_EQ(client.accessToken(), third);
    EXPECT_EQ(refreshes(), 3);
}

TEST_F(Renewal, RefusedRenewals)
{
    struct Case
    {
        const char* what;
        int status;
        QByteArray body;
        QString error;
        // True for invalid_grant alone: the other refusals may pass, and the refresh token has to
        // survive them.
        bool forgetsToken;
    } cases[] = {
        {"invalid_grant", 400, R"({"error":"invalid_grant","error_description":"revogado"})",
         "A conta do OneDrive pediu para entrar de novo (Nuvem > Conectar).", true},
        {"other error", 400, R"({"error":"invalid_client"})",
         "A Microsoft recusou a renovação do acesso (400).", false},
        {"200 without access token", 200, R"({"error_description":"sem acesso"})", "sem acesso",
         false},
        {"server error", 503, "Service Unavailable",
         "A Microsoft recusou a renovação do acesso (503).", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The short lifetime comes from the setup of a renewal that is due; the scripted refusal
        // below then answers it.
        standIn.expiresIn = 30;
        connectDirectly();
        // Reset after connecting, so that just the notices sent by accessToken() are counted.
        changes = 0;
        standIn.fail("POST", "/login/token", c.status, c.body);
        QString error;
        // The 200 case reports the text from storeTokens(), while the 400 and 503 cases report the
        // status because their bodies name no invalid_grant.
        EXPECT_TRUE(client.accessToken(&error).isEmpty());
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(settings::contains("nuvem/onedrive/token"), !c.forgetsToken);
        EXPECT_EQ(changes, c.forgetsToken ? 1 : 0);
        EXPECT_EQ(client.account(), "ana@exemplo.com") << "the account name stays";
    }
}

} // namespace
} // namespace cloud
