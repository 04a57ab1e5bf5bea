// Encoding, error texts, and the authorized Graph exchange with its single retry.
#include "cloud/onedrive.h"

#include "cloud/testing/environment.h"
#include "core/settings/settings_store.h"

namespace cloud {
namespace {

using testing::CloudTest;

// "/", "?", "&" and "=" must be encoded, so that a name cannot add a path level or a parameter.
// Only the unreserved marks "-._~" pass unchanged.
TEST(CloudEncoding, PercentAndForm)
{
    const struct
    {
        QString text;
        QString encoded;
    } cases[] = {
        {"Fichas técnicas", "Fichas%20t%C3%A9cnicas"},
        {"aZ09-._~", "aZ09-._~"},
        {"a/b?c&d=e+f", "a%2Fb%3Fc%26d%3De%2Bf"},
        {"ITEM!1", "ITEM%211"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(percentEncode(c.text), c.encoded);
    }
    EXPECT_EQ(formEncode({{"scope", "a b"}, {"redirect_uri", "http://localhost:5"}}),
              "scope=a%20b&redirect_uri=http%3A%2F%2Flocalhost%3A5");
}

TEST(CloudErrors, ErrorText)
{
    // Fills `error` only for status 0, the way request() does.
    auto reply = [](int status, const QByteArray& body, bool cancelled = false) {
        Reply r;
        r.status = status;
        r.body = body;
        r.cancelled = cancelled;
        r.error = status == 0 ? QStringLiteral("Connection refused") : QString();
        return r;
    };
    // The rows also fix the order of the tests in errorText: the cancelled reply has status 0 as
    // well, and the 507 reply has a message that must not appear.
    const struct
    {
        const char* what;
        Reply reply;
        QString text;
    } cases[] = {
        {"cancelled", reply(0, {}, true), "Cancelado."},
        {"no answer", reply(0, {}), "Sem conexão com o OneDrive (Connection refused)."},
        {"full", reply(507, R"({"error":{"message":"quota"}})"),
         "O OneDrive está cheio (sem espaço)."},
        {"refused with detail", reply(403, R"({"error":{"message":"Sem permissão"}})"),
         "O OneDrive recusou o acesso (Sem permissão)."},
        {"refused without detail", reply(403, ""), "O OneDrive recusou o acesso (403)."},
        {"Graph message", reply(409, R"({"error":{"code":"x","message":"Nome em uso"}})"),
         "Nome em uso"},
        {"identity description", reply(400, R"({"error_description":"AADSTS1"})"), "AADSTS1"},
        {"not JSON", reply(502, "<html>Bad Gateway</html>"), "O OneDrive respondeu com erro 502."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorText(c.reply), c.text);
    }
}

class GraphExchange : public CloudTest
{
  public:
    // Both counters cover everything since `requests` was last cleared, whatever the result of the
    // call.
    qsizetype graphCalls() const { return standIn.seen("GET", "/graph/").size(); }
    qsizetype refreshes() const { return standIn.seen("POST", "/login/token").size(); }
};

TEST_F(GraphExchange, RefusedTokenIsRenewedAndTheCallRepeatedOnce)
{
    settings::setValue("nuvem/onedrive/clientId", standIn.clientId);
    connectDirectly();
    // The client still holds the token and cannot know that it was revoked, so the first call goes
    // out and is answered with 401.
    standIn.revokeAccess();
    const Reply reply = client.graphRequest("GET", "/me", {}, {}, nullptr);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(graphCalls(), 2);
    EXPECT_EQ(refreshes(), 1);
    // Call, renewal, repeated call: the positions checked below rely on this order.
    ASSERT_EQ(standIn.requests.size(), 3);
    EXPECT_EQ(standIn.requests[1].path, "/login/token") << "renewed between the two calls";
    EXPECT_EQ(standIn.requests[2].header("Authorization"),
              "Bearer " + standIn.accessToken.toUtf8());

    // A second refusal is the answer: no third call.
    standIn.requests.clear();
    // Two refusals are scripted, one for each call. A third call would find none left.
    standIn.fail("GET", "/graph/me", 401, R"({"error":{"message":"nope"}})", 2);
    EXPECT_EQ(client.graphRequest("GET", "/me", {}, {}, nullptr).status, 401);
    EXPECT_EQ(graphCalls(), 2);
}

TEST_F(GraphExchange, NoRetryWithoutAConnectedAccount)
{
    // isConnected() is false without an account, so graphRequest returns the first 401 as it is.
    ASSERT_TRUE(client.storeTokens(standIn.issueTokens())); // token, but no account
    standIn.revokeAccess();
    EXPECT_EQ(client.graphRequest("GET", "/me", {}, {}, nullptr).status, 401);
    EXPECT_EQ(graphCalls(), 1);
}

TEST_F(GraphExchange, NoTokenMeansNothingIsSent)
{
    settings::setValue("nuvem/onedrive/clientId", standIn.clientId);
    standIn.expiresIn = 30; // every call renews first
    connectDirectly();
    // The two failures are used up in order. The first renewal gets 503, request() turns that into
    // a 401 reply, and graphRequest tries again and gets 500, the status the message shows.
    standIn.fail("POST", "/login/token", 503);
    standIn.fail("POST", "/login/token", 500);
    const Reply reply = client.graphRequest("GET", "/me", {}, {}, nullptr);
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(errorText(reply), "A Microsoft recusou a renovação do acesso (500).")
        << "the second attempt's reason";
    EXPECT_EQ(refreshes(), 2);
    // request() returns before it creates the network request when there is no token.
    EXPECT_EQ(graphCalls(), 0);
    EXPECT_TRUE(client.isConnected()) << "a refused renewal other than invalid_grant keeps it";
}

TEST_F(GraphExchange, RedirectOfAnAuthorizedCallIsHandedBack)
{
    connectDirectly();
    standIn.put(patternsFolder(), "saia.mod", "conteudo");
    const Reply reply =
        client.graphRequest("GET", "/me/drive/items/ITEM%211/content", {}, {}, nullptr);
    EXPECT_EQ(reply.status, 302);
    // The location is handed back as the bytes that were sent, with "!" unencoded, although the
    // request itself used %21.
    EXPECT_EQ(reply.location, (standIn.base() + "/download/ITEM!1").toUtf8());
    // An authorized request leaves redirects to the caller, here nobody, so the target is never
    // visited.
    EXPECT_TRUE(standIn.seen("GET", "/download/").isEmpty());
}

TEST_F(GraphExchange, AddressesOutsideGraphGetNoToken)
{
    connectDirectly();
    // The first three each change one part of the origin: the host, the scheme, then the port. The
    // path is right in all of them, so it cannot be what causes the refusal.
    const QString elsewhere[] = {
        "http://127.0.0.2:" + QString::number(standIn.port()) + "/graph/me",
        "https://127.0.0.1:" + QString::number(standIn.port()) + "/graph/me",
        "http://127.0.0.1:1/graph/me",
        "http://exemplo.com/graph/me",
    };
    for (const QString& url : elsewhere) {
        SCOPED_TRACE(url.toStdString());
        const Reply reply = client.graphRequest("GET", url, {}, {}, nullptr);
        // The status is 401 and the account is connected, but there is no retry: the origin check
        // returns before the first request.
        EXPECT_EQ(reply.status, 401);
        EXPECT_TRUE(
            errorText(reply).startsWith("O OneDrive indicou um endereço de outro servidor"));
    }
    // Not even a token renewal was asked for.
    EXPECT_TRUE(standIn.requests.isEmpty());
    // A complete address is accepted when it is on Graph's own server, as paging links need.
    EXPECT_EQ(client.graphRequest("GET", standIn.base() + "/graph/me", {}, {}, nullptr).status,
              200);
}

TEST_F(GraphExchange, NoAnswerIsStatusZero)
{
    connectDirectly();
    // Base and request both come from graphBase, so the origin check passes and the failure is
    // that of the connection itself.
    client.graphBase = qEnvironmentVariable("ZQ_TEST_ONEDRIVE") + "/graph";
    const Reply reply = client.graphRequest("GET", "/me", {}, {}, nullptr);
    EXPECT_EQ(reply.status, 0);
    EXPECT_FALSE(reply.error.isEmpty());
    // errorText looks at this flag first, so it must stay false for the lost connection to be
    // named.
    EXPECT_FALSE(reply.cancelled);
}

} // namespace
} // namespace cloud
