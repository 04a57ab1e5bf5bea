// Settings, tokens, mirror paths and state files of the client.
#include "cloud/onedrive.h"

#include "cloud/testing/environment.h"
#include "cloud/user_protection.h"
#include "core/settings/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace cloud {
namespace {

using testing::CloudTest;

class OneDriveTokens : public CloudTest
{
  protected:
    // The encrypted text as stored. Comparing it before and after a call shows whether the token
    // was written again, without decrypting it.
    QString storedRefresh() { return settings::value("nuvem/onedrive/token").toString(); }
};

// Reads the lifetime indirectly, through whether accessToken() returns the token or tries to renew
// it.
TEST_F(OneDriveTokens, ExpiryFromExpiresIn)
{
    struct Case
    {
        const char* body;
        // 30 s is below the limit and 61.5 s just above it, so fractions count. An absent
        // expires_in, or one given as a string, still leaves a lifetime of more than 60 s.
        bool renewsAtOnce; // expiry no more than 60 s ahead
    } cases[] = {
        {R"({"access_token":"a","expires_in":30})", true},
        {R"({"access_token":"a","expires_in":61.5})", false},
        {R"({"access_token":"a"})", false},
        {R"({"access_token":"a","expires_in":"3600"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each answer replaces the token and the expiry of the one before, so one client can serve
        // all the cases.
        ASSERT_TRUE(client.storeTokens(c.body));
        QString error;
        const QString token = client.accessToken(&error);
        // Without a stored refresh token a renewal fails, so an empty answer means it was tried.
        EXPECT_EQ(token.isEmpty(), c.renewsAtOnce);
        if (c.renewsAtOnce) {
            // This message belongs to the absent refresh token, which confirms that the renewal
            // path was taken and stopped before any request.
            EXPECT_EQ(error, "Entre na conta do OneDrive (Nuvem > Conectar).");
        }
    }
}

TEST_F(OneDriveTokens, AnswerWithoutAccessTokenChangesNothing)
{
    // Starts from a good token pair, so that there is something a bad answer could damage.
    ASSERT_TRUE(client.storeTokens(R"({"access_token":"first","refresh_token":"r1"})"));
    const QString stored = storedRefresh();
    struct Case
    {
        QByteArray body;
        // Taken from the first line of error_description when there is one, otherwise a fixed
        // sentence; the bare error code is not shown.
        QString error;
    } cases[] = {
        {R"({"error":"invalid_grant","error_description":"AADSTS1: linha um\nlinha dois"})",
         "AADSTS1: linha um"},
        {R"({"error":"x"})", "A Microsoft não devolveu o acesso."},
        {"not json", "A Microsoft não devolveu o acesso."},
        {R"({"access_token":"","refresh_token":"r2"})", "A Microsoft não devolveu o acesso."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.constData());
        QString error;
        EXPECT_FALSE(client.storeTokens(c.body, &error));
        EXPECT_EQ(error, c.error);
        // Matters above all for the last case: its empty access token comes with a new refresh
        // token "r2", which must not be stored on its own.
        EXPECT_EQ(storedRefresh(), stored);
        // Answered from memory, since "first" has enough lifetime left; a refused answer must not
        // clear it.
        EXPECT_EQ(client.accessToken(), "first");
    }
}

// A token answer may leave out the refresh token, which means that the earlier one stays in use.
// Overwriting it with nothing would force a new sign-in at the next renewal.
TEST_F(OneDriveTokens, AnswerWithoutRefreshTokenKeepsTheStoredOne)
{
    ASSERT_TRUE(client.storeTokens(R"({"access_token":"a1","refresh_token":"r1"})"));
    const QString stored = storedRefresh();
    ASSERT_FALSE(stored.isEmpty());
    ASSERT_TRUE(client.storeTokens(R"({"access_token":"a2"})"));
    EXPECT_EQ(storedRefresh(), stored);
    EXPECT_EQ(client.accessToken(), "a2");
}

TEST_F(OneDriveTokens, RefreshTokenThatCannotBeProtectedFailsTheAnswer)
{
    ASSERT_TRUE(QDir().mkpath(userKeyPath())); // the key file cannot be made
    QString error;
    EXPECT_FALSE(client.storeTokens(R"({"access_token":"a1","refresh_token":"r1"})", &error));
    EXPECT_TRUE(error.startsWith("Não consegui guardar o acesso ao OneDrive neste computador"));
    EXPECT_FALSE(settings::contains("nuvem/onedrive/token"));
    // The answer fails as a whole: keeping the access token would give a connection that ends when
    // that token expires.
    EXPECT_TRUE(client.accessToken().isEmpty());
}

class OneDriveAccount : public CloudTest
{
};

// The steps build on each other, each starting from the identifier the previous one left.
// Surrounding blanks are trimmed, so "   " equals the empty built-in value and changes nothing,
// the first real identifier disconnects, typing it again does not, and clearing it disconnects
// once more.
TEST_F(OneDriveAccount, SetClientIdDisconnectsOnlyOnARealChange)
{
    struct Step
    {
        const char* typed;
        bool disconnects;
        const char* effective;
    } steps[] = {
        {"   ", false, ""}, // the built-in identifier (none in this build) typed again
        {" 11111111-2222-3333-4444-555555555555 ", true, "11111111-2222-3333-4444-555555555555"},
        {"11111111-2222-3333-4444-555555555555", false, "11111111-2222-3333-4444-555555555555"},
        {"", true, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        // Connects again at every step, so that there is an account to lose; the counter is reset
        // afterwards to leave out notices from the setup.
        connectDirectly();
        settings::setValue("nuvem/onedrive/nome", "Ana");
        changes = 0;
        client.setClientId(step.typed);
        EXPECT_EQ(client.clientId(), step.effective);
        EXPECT_EQ(client.isConnected(), !step.disconnects);
        EXPECT_EQ(changes, step.disconnects ? 1 : 0);
        if (step.disconnects) {
            EXPECT_FALSE(settings::contains("nuvem/onedrive/token"));
            EXPECT_FALSE(settings::contains("nuvem/onedrive/conta"));
            EXPECT_FALSE(settings::contains("nuvem/onedrive/nome"));
            // The token in memory has to go too, not just the settings, or requests would continue
            // with the old identifier's access.
            EXPECT_TRUE(client.accessToken().isEmpty());
        }
    }
}

// Signing out forgets the account but leaves its files on disk. The paths are empty afterwards
// because they depend on the signed-in account.
TEST_F(OneDriveAccount, DisconnectKeepsTheMirror)
{
    connectDirectly();
    const QString file = mirrorFile(patternsFolder(), "saia.mod", "conteudo");
    client.addPending(file);
    changes = 0;
    client.disconnectAccount();
    EXPECT_FALSE(client.isConnected());
    EXPECT_TRUE(client.account().isEmpty());
    EXPECT_TRUE(client.accountRoot().isEmpty());
    EXPECT_TRUE(client.localPath(patternsFolder(), "saia.mod").isEmpty());
    // The count covers the signed-in account, so it drops to zero with the sign-out although the
    // file had been listed.
    EXPECT_EQ(client.pendingCount(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(client.accessToken().isEmpty());
}

// The account lives in the program's one settings store, whatever names the running
// application carries (the program and the headless tools set none).
TEST_F(OneDriveAccount, KeptInTheProgramsStoreWhateverTheApplicationIsCalled)
{
    // Both names are global to the process, so they are saved here and put back at the end for the
    // tests that follow.
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // Changed before connecting: a store located through these names would put the account in
    // another place, and the checks through settings:: would not find it.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("outro"));
    connectDirectly();
    EXPECT_TRUE(settings::contains("nuvem/onedrive/token"));
    EXPECT_EQ(client.account(), settings::value("nuvem/onedrive/conta").toString());
    client.disconnectAccount();
    EXPECT_FALSE(settings::contains("nuvem/onedrive/token"));
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
}

// Letters become lower case, accented ones stay, and slash, backslash and colon turn into
// underscores. Blank names and the two dot names give "conta", because "." and ".." would point to
// the root folder itself or to its parent.
TEST(OneDriveNames, FolderSafeName)
{
    const struct
    {
        QString account;
        QString folder;
    } cases[] = {
        {"Ana.Souza@Exemplo.com", "ana.souza@exemplo.com"},
        {"  ", "conta"},
        {"", "conta"},
        {"José Conceição", "josé_conceição"},
        {"a/b:c\\d", "a_b_c_d"},
        {"..", "conta"},
        {".", "conta"},
        {"x-y_z", "x-y_z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        EXPECT_EQ(folderSafeName(c.account), c.folder);
    }
}

class OneDriveMirror : public CloudTest
{
};

// A cloud file lies below the root as account, folder and file. Anything with fewer levels, such
// as estado.json directly in the account folder, gives two empty results.
TEST_F(OneDriveMirror, RelativePaths)
{
    const QString root = OneDrive::localRoot();
    ASSERT_TRUE(root.endsWith("/Brelande/Talvora/nuvem"));
    const struct
    {
        // The path is cleaned before it is judged: "Encaixes/../Modelagens" becomes "Modelagens",
        // and a path that climbs out through ".." is refused. The root with an "x" attached is a
        // different folder, although the text begins the same.
        QString path;
        QString relative;
        // The root matches in any letter case, but the result begins with the root's own spelling
        // and keeps the account as it was written in the path.
        QString account;
    } cases[] = {
        {root + "/ana@x.com/Modelagens/saia.mod", "Modelagens/saia.mod", root + "/ana@x.com"},
        {root.toUpper() + "/Ana@x.com/Encaixes/e.tlx", "Encaixes/e.tlx", root + "/Ana@x.com"},
        {root + "/ana@x.com/./Encaixes/../Modelagens/s.mod", "Modelagens/s.mod",
         root + "/ana@x.com"},
        {root + "/ana@x.com/estado.json", "", ""},
        {root + "/solto.mod", "", ""},
        {root + "x/ana/Modelagens/s.mod", "", ""},
        {root + "/ana/../../fora/Modelagens/s.mod", "", ""},
        {"/tmp/Modelagens/s.mod", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QString account;
        EXPECT_EQ(OneDrive::relativePath(c.path, &account), c.relative);
        EXPECT_EQ(account, c.account);
        EXPECT_EQ(OneDrive::isCloudFile(c.path), !c.relative.isEmpty());
    }
}

TEST_F(OneDriveMirror, PendingListKeepsEachFileOnce)
{
    connectDirectly();
    EXPECT_EQ(client.localPath(sheetsFolder(), "f.fch"),
              OneDrive::localRoot() + "/ana@exemplo.com/Fichas técnicas/f.fch");
    const QString a = mirrorFile(patternsFolder(), "a.mod", "a");
    const QString b = mirrorFile(markersFolder(), "b.tlx", "b");
    const QString other = OneDrive::localRoot() + "/bia@exemplo.com/Modelagens/c.mod";

    client.addPending(a);
    client.addPending(a);
    client.addPending(b);
    client.addPending(other);
    client.addPending("/tmp/x.mod");
    // Five calls, three changes: the repeated file and the path outside the mirror announce
    // nothing.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(client.pendingCount(), 2) << "only the signed-in account's list counts";
    // The file of the other account goes into the list kept in that account's own folder, whoever
    // is signed in.
    EXPECT_EQ(OneDrive::loadState(OneDrive::localRoot() + "/bia@exemplo.com").pending,
              QStringList{"Modelagens/c.mod"});

    changes = 0;
    client.clearPending(OneDrive::localRoot() + "/ana@exemplo.com/Modelagens/nada.mod");
    // Removing a file that is not listed changes nothing and so sends no notice.
    EXPECT_EQ(changes, 0);
    client.clearPending(a);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(OneDrive::loadState(client.accountRoot()).pending, QStringList{"Encaixes/b.tlx"});
}

TEST_F(OneDriveMirror, StateFileForm)
{
    const QString folder = OneDrive::localRoot() + "/ana";
    SyncState state;
    // Inserted in reverse order, and with quotation marks inside the values, which must survive
    // the JSON escaping.
    state.etags.insert("Modelagens/z.mod", "\"{Z},2\"");
    state.etags.insert("Encaixes/a.tlx", "\"{A},1\"");
    // This order is not alphabetical, so the comparison at the end shows that the pending list
    // keeps its sequence.
    state.pending = {"Modelagens/z.mod", "Encaixes/a.tlx"};
    OneDrive::saveState(folder, state);

    QFile file(folder + "/estado.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\n    \"etags\": {")) << "written indented";
    const QJsonObject root = QJsonDocument::fromJson(text).object();
    // QJsonObject returns its keys sorted, so the result does not depend on the order of
    // insertion.
    EXPECT_EQ(root.keys(), (QStringList{"etags", "pendentes"}));
    EXPECT_EQ(root["etags"].toObject().keys(), (QStringList{"Encaixes/a.tlx", "Modelagens/z.mod"}));
    const SyncState back = OneDrive::loadState(folder);
    EXPECT_EQ(back.etags, state.etags);
    EXPECT_EQ(back.pending, state.pending);
}

// A damaged file must not stop the client: what cannot be used is read as empty, and the rest is
// kept.
TEST_F(OneDriveMirror, DamagedStateFilesReadAsEmptyOrLenient)
{
    const QString folder = OneDrive::localRoot() + "/ana";
    QDir().mkpath(folder);
    const struct
    {
        QByteArray content;
        // A container of the wrong type gives an empty result. A wrong value inside a good one
        // becomes an empty string and keeps its place: {"a":7,"b":"t"} gives "a" an empty tag and
        // leaves "b" intact, and ["x",3] gives "x" and an empty entry.
        QMap<QString, QString> etags;
        QStringList pending;
    } cases[] = {
        {"{ not json", {}, {}},
        {R"({"etags":[1],"pendentes":{"a":1}})", {}, {}},
        {R"({"etags":{"a":7,"b":"t"},"pendentes":["x",3]})", {{"a", ""}, {"b", "t"}}, {"x", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content.constData());
        QFile file(folder + "/estado.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes the buffered bytes out; loadState() opens the file on its own and could
        // otherwise find it empty.
        file.close();
        const SyncState state = OneDrive::loadState(folder);
        EXPECT_EQ(state.etags, c.etags);
        EXPECT_EQ(state.pending, c.pending);
    }
    // A folder without a state file reads as empty too, the normal case for a new account.
    EXPECT_TRUE(OneDrive::loadState(folder + "/nenhuma").pending.isEmpty());
}

} // namespace
} // namespace cloud
