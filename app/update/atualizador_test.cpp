#include "app/update/atualizador.h"

#include "app/update/installer.h"
#include "app/update/testing/update_stand_in.h"
#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"

#include "core/testing/wait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTemporaryDir>

#include <functional>

namespace {

using core::testing::waitUntil;

using atualizacao::Atualizador;
using atualizacao::OfferChoice;
using atualizacao::Versao;
using atualizacao::testing::KeyPair;
using atualizacao::testing::UpdateStandIn;

// Goes under the signature together with the manifest bytes, and has to match the prefix the
// updater verifies with: the case below that publishes under another one ends in the signature
// error.
const QByteArray kPrefix("Talvora-atu-v1\n");
// Repeats the text readManifest reports, letter for letter, because the tests compare the
// beginning of lastError with it.
const QString kBadSignature = QStringLiteral(
    "A resposta do servidor de atualização não tem a assinatura certa: nada foi baixado.");
// A wrong size and a wrong digest share this one message, so the download cases for either expect
// the same text.
const QString kMismatch = QStringLiteral("O instalador baixado não confere com o publicado "
                                         "(tamanho ou SHA-256 diferente). Nada foi instalado.");

// An installer that notes its arguments in the file named by TALVORA_TESTE_INSTALADOR.
const QByteArray kInstaller = "#!/bin/sh\necho \"$@\" > \"$TALVORA_TESTE_INSTALADOR\"\n";

// Writes into lists owned by ScriptedUi rather than its own, because the updater receives this
// object as a unique_ptr and a test still reads the values after it is gone. Both pointers must be
// set before the first call, as neither setter checks them.
class ScriptedProgress : public atualizacao::DownloadProgress
{
  public:
    QList<int>* values = nullptr;
    QStringList* labels = nullptr;
    bool cancelAtOnce = false;
    void setValue(int permille) override
    {
        values->append(permille);
        // The value is noted before the cancel, so a cancelled download still leaves its first
        // value in the list.
        if (cancelAtOnce)
            cancel();
    }
    void setLabel(const QString& text) override { labels->append(text); }
};

// Answers the updater's questions from preset fields and records what it was asked, so dialogs can
// be tested without a window. The presets stay in force from one call to the next until a test
// changes them.
class ScriptedUi : public atualizacao::Interaction
{
  public:
    atualizacao::OfferAnswer answer;
    // False unless a test sets it, so by default a finished download is not followed by an
    // install.
    bool yes = false;
    bool cancelDownload = false;
    QStringList shown; // "kind: title: text"
    QList<atualizacao::OfferTexts> offers;
    // Runs parallel to offers: the entry at an index tells whether that offer could be skipped.
    QList<bool> skipOffered;
    QList<int> values;
    QStringList labels;

    // Offers go into their own lists and not into shown, so a test that expects silence has to
    // look at both.
    atualizacao::OfferAnswer offer(const atualizacao::OfferTexts& texts, bool canSkip,
                                   bool) override
    {
        offers.append(texts);
        skipOffered.append(canSkip);
        return answer;
    }
    std::unique_ptr<atualizacao::DownloadProgress> progress(const QString& title,
                                                            const QString& label) override
    {
        // The first label is kept here in shown; the labels list receives only the later texts
        // that come through setLabel.
        shown.append(QStringLiteral("progress: %1: %2").arg(title, label));
        auto p = std::make_unique<ScriptedProgress>();
        p->values = &values;
        p->labels = &labels;
        p->cancelAtOnce = cancelDownload;
        return p;
    }
    void inform(const QString& title, const QString& text) override
    {
        shown.append(QStringLiteral("inform: %1: %2").arg(title, text));
    }
    void warn(const QString& title, const QString& text) override
    {
        shown.append(QStringLiteral("warn: %1: %2").arg(title, text));
    }
    bool askYesNo(const QString& title, const QString& text) override
    {
        shown.append(QStringLiteral("ask: %1: %2").arg(title, text));
        return yes;
    }
};

// Gives each test a fresh server, key pair, download folder and updater, wired together in SetUp.
// Signals are collected in offered, nothingNew and installs, which add up over a whole test unless
// the test clears them.
class UpdaterTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // Comes first so that the settings written by the tests go to the temporary store and not
        // to the user's own.
        testing_support::useTemporarySettings();
        // QCoreApplication keeps referring to argc and argv after its constructor returns, so they
        // are static like the application itself.
        static int argc = 1;
        static char name[] = "app_update_tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("Brelande"));
        QCoreApplication::setApplicationName(QStringLiteral("Talvora"));
        // The version that published ones are measured against: 2026.2 is newer, while 2026.0
        // counts as the same because a missing part is read as 0.
        QCoreApplication::setApplicationVersion(QStringLiteral("2026"));
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }

    void SetUp() override
    {
        // Clearing comes before the server address is stored, since the other order would lose the
        // address again.
        testing_support::clearSettings();
        settings::setValue(QStringLiteral("atualizacao/servidor"), server.base());
        key = KeyPair::make();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty key.
        ASSERT_FALSE(key.publicKey.isEmpty());
        updater.publicKey = key.publicKey;
        updater.downloadFolder = folder.path();
        updater.interaction = &ui;
        QObject::connect(&updater, &Atualizador::disponivel,
                         [this](const Versao& v) { offered.append(v.versao); });
        QObject::connect(&updater, &Atualizador::nadaNovo, [this] { ++nothingNew; });
        // The signal is only noted, as path|version, and starts nothing. The test that really runs
        // an installer calls startInstaller itself.
        QObject::connect(&updater, &Atualizador::instalar,
                         [this](const QString& path, const QString& version) {
                             installs.append(path + QLatin1Char('|') + version);
                         });
    }

    // A manifest of the installer bytes served at /instaladores/<name>.
    QJsonObject manifestFor(const QByteArray& bytes, const QString& version = "2026.2",
                            const QString& name = "Talvora-2026.2.sh")
    {
        server.files.insert(QStringLiteral("/instaladores/") + name, bytes);
        // Size and digest come from the same bytes the server hands out, so the manifest is right
        // until a test changes a field. The address is a bare path, which the updater completes
        // with the server's own. JSON numbers are doubles, hence the cast of the size.
        return QJsonObject{
            {"produto", "Talvora"},
            {"versao", version},
            {"url", QStringLiteral("/instaladores/") + name},
            {"sha256", QString::fromLatin1(
                           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())},
            {"arquivo", name},
            {"tamanho", static_cast<double>(bytes.size())}};
    }

    void checkAndWait(bool manual)
    {
        // The check goes on after this call returns, so its results may be read only once checking
        // is false again. A timeout ends just this helper, not the test that called it.
        updater.check(manual);
        ASSERT_TRUE(waitUntil([this] { return !updater.checking; }));
    }

    QStringList downloaded() const
    {
        // Hidden files are listed too, so that a partial download left under a dotted name would
        // also be noticed.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    }

    UpdateStandIn server;
    KeyPair key;
    QTemporaryDir folder;
    ScriptedUi ui;
    // Declared after server, folder and ui and therefore destroyed before them, so the interaction
    // pointer stays good for the updater's whole life.
    Atualizador updater;
    QStringList offered;
    int nothingNew = 0;
    QStringList installs;
};

} // namespace

// An automatic check that finds an ordinary new version emits disponivel and fills available, but
// opens no dialog and shows no message. The request count also shows that one check asks the
// server once.
TEST_F(UpdaterTest, AutomaticCheckReportsANewerSignedVersionQuietly)
{
    QJsonObject m = manifestFor(kInstaller);
    m.insert("notas", "Corrige o PLT.");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    EXPECT_EQ(offered, QStringList{"2026.2"});
    EXPECT_EQ(updater.available.versao, QStringLiteral("2026.2"));
    EXPECT_EQ(updater.available.notas, QStringLiteral("Corrige o PLT."));
    EXPECT_TRUE(updater.lastError.isEmpty());
    EXPECT_TRUE(ui.shown.isEmpty());
    EXPECT_TRUE(ui.offers.isEmpty());
    ASSERT_EQ(server.seen("GET", "/api/v1/versao").size(), 1);
}

// Each way an answer can be refused runs twice, as an automatic and as a manual check. Both must
// set lastError and offer nothing; only the manual one may tell the user.
TEST_F(UpdaterTest, RefusedAnswersShowOnlyInManualChecks)
{
    const QString noVersion = QStringLiteral("Ainda não há versão publicada para atualizar.");
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        QString error;
    };
    const QList<Case> cases{
        {"404", [&] { server.versionStatus = 404; }, noVersion},
        {"flipped manifest byte",
         [&] {
             server.publish(key, kPrefix, manifestFor(kInstaller));
             // One character of the Base64 manifest, so one of its bytes changes.
             const qsizetype at = server.versionBody.indexOf("\"manifesto\":\"") + 40;
             // The search text is 13 characters long, so index 40 lies 27 characters into the
             // Base64, where a character carries the low six bits of the 21st byte. An 'A' becomes
             // 'B' and anything else becomes 'A', so the character really changes and the text
             // still decodes.
             server.versionBody[at] = server.versionBody[at] == 'A' ? 'B' : 'A';
         },
         kBadSignature},
        {"another prefix",
         [&] { server.publish(key, "Talvora-atu-v2\n", manifestFor(kInstaller)); }, kBadSignature},
        {"sha256 of 63 characters",
         [&] {
             // The shortened digest is signed like any other manifest, so it passes the signature
             // and is stopped by the length test in readManifest.
             QJsonObject m = manifestFor(kInstaller);
             m.insert("sha256", m.value("sha256").toString().left(63));
             server.publish(key, kPrefix, m);
         },
         QStringLiteral("O servidor de atualização mandou um manifesto incompleto.")},
        {"server gone", [&] { server.drop("GET", "/api/v1/versao", 10); }, // Qt asks again once
         QStringLiteral("Sem conexão com o servidor de atualização (")},
    };
    for (const Case& c : cases) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (manual ? " manual" : " automatic"));
            // One updater goes through all ten passes, five cases twice, so what the previous pass
            // left is cleared before the next case is arranged.
            server.clear();
            ui.shown.clear();
            offered.clear();
            c.arrange();
            checkAndWait(manual);
            // Only the beginning is compared, because the connection message goes on after its
            // opening bracket with details of the failure.
            EXPECT_TRUE(updater.lastError.startsWith(c.error)) << updater.lastError.toStdString();
            EXPECT_TRUE(offered.isEmpty());
            // This is not cleared between passes, so it also shows that none of the earlier
            // refusals left a version behind.
            EXPECT_TRUE(updater.available.versao.isEmpty());
            EXPECT_EQ(ui.shown.size(), manual ? 1 : 0);
            if (manual) {
                EXPECT_TRUE(ui.shown.value(0).startsWith(
                    QStringLiteral("inform: Procurar atualização: ") + c.error));
            }
            EXPECT_TRUE(server.seen("GET", "/instaladores").isEmpty());
            EXPECT_TRUE(downloaded().isEmpty());
        }
    }
    // A refused answer must not be taken for being up to date, which has a signal of its own.
    EXPECT_EQ(nothingNew, 0);
    EXPECT_TRUE(installs.isEmpty());

    // No server configured: no request at all.
    settings::setValue(QStringLiteral("atualizacao/servidor"), QString());
    // Empties the request list, so that what it holds after the check can only come from that
    // check.
    server.clear();
    checkAndWait(true);
    EXPECT_TRUE(updater.lastError.startsWith(QStringLiteral("Sem conexão")));
    EXPECT_TRUE(server.requests.isEmpty());
}

// With the program at 2026 and 2026.0 published, the first parts are equal and the missing second
// part counts as 0, so the comparison gives 0 and nothing is offered. The message names the
// program's version, not the published one.
TEST_F(UpdaterTest, SameVersionIsNothingNew)
{
    server.publish(key, kPrefix, manifestFor(kInstaller, "2026.0"));
    checkAndWait(true);
    EXPECT_EQ(nothingNew, 1);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(ui.shown, QStringList{"inform: Procurar atualização: Você já está com a versão "
                                    "mais nova do Talvora (2026)."});
}

// A version stored as skipped stays quiet in an automatic check, is offered in a manual one, and
// is offered even automatically once the manifest marks it as important.
TEST_F(UpdaterTest, SkippedVersionIsOfferedOnlyWhenAskedOrImportant)
{
    settings::setValue(QStringLiteral("atualizacao/pular"), QStringLiteral("2026.2"));
    server.publish(key, kPrefix, manifestFor(kInstaller));
    checkAndWait(false);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_TRUE(ui.offers.isEmpty());
    // Skipping holds back the offer only: the version is still recorded, and showUpdateDialog or a
    // download could use it.
    EXPECT_EQ(updater.available.versao, QStringLiteral("2026.2"));

    checkAndWait(true);
    EXPECT_EQ(offered, QStringList{"2026.2"});
    ASSERT_EQ(ui.offers.size(), 1);
    EXPECT_TRUE(ui.skipOffered.value(0));

    QJsonObject important = manifestFor(kInstaller);
    // The program's 2026 is compared as 2026.0 with 2026.1, so it is below the minimum and the
    // update is important. The dialog then opens in an automatic check and no longer allows
    // skipping.
    important.insert("minima", "2026.1");
    server.publish(key, kPrefix, important);
    checkAndWait(false);
    ASSERT_EQ(ui.offers.size(), 2);
    EXPECT_EQ(ui.offers[1].title, QStringLiteral("Atualização importante do Talvora"));
    EXPECT_FALSE(ui.skipOffered.value(1));
}

// Each case changes the manifest before it is signed, so the check accepts it and only the
// download itself can find that the bytes do not fit.
TEST_F(UpdaterTest, DownloadIsCheckedForSizeAndDigestAsItArrives)
{
    // Three times the 1000000 bytes its manifest will state, so the download runs well past the
    // published size and the progress labels can be tested for staying within it.
    const QByteArray big(3000000, 'b');
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::function<void(QJsonObject&)> change;
        QString error; // empty: the verified installer
    };
    // One byte off in either direction must be refused, so the received size has to equal the
    // published one and not merely stay below it.
    const QList<Case> cases{
        {"as published", kInstaller, [](QJsonObject&) {}, {}},
        {"tamanho one byte short", kInstaller,
         [](QJsonObject& m) { m.insert("tamanho", m.value("tamanho").toDouble() - 1); }, kMismatch},
        {"tamanho one byte long", kInstaller,
         [](QJsonObject& m) { m.insert("tamanho", m.value("tamanho").toDouble() + 1); }, kMismatch},
        {"three megabytes where one was published", big,
         [](QJsonObject& m) { m.insert("tamanho", 1000000); }, kMismatch},
        {"another digest", kInstaller,
         [](QJsonObject& m) { m.insert("sha256", QString(64, QLatin1Char('0'))); }, kMismatch},
        {"404", kInstaller, [](QJsonObject& m) { m.insert("url", "/instaladores/sumiu.sh"); },
         QStringLiteral("O download parou (")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The labels are read at the end of each pass, so those of the previous case must not be
        // among them.
        ui.labels.clear();
        QJsonObject m = manifestFor(c.bytes);
        c.change(m);
        server.publish(key, kPrefix, m);
        checkAndWait(false);
        // Proves that the altered manifest was accepted, so a refusal that follows belongs to the
        // download.
        ASSERT_EQ(updater.available.versao, QStringLiteral("2026.2"));
        QString error;
        const QString path = updater.download(updater.available, true, &error);
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        // Path and error exclude each other: a path comes back exactly in the case that expects no
        // error.
        EXPECT_EQ(path.isEmpty(), !c.error.isEmpty());
        // A refused download leaves nothing behind; no label ever counts past the manifest.
        EXPECT_EQ(downloaded(),
                  c.error.isEmpty() ? QStringList{"Talvora-2026.2.sh"} : QStringList{});
        // Takes the two numbers from the end of a label, for example 0.5 and 1.0 from "0.5 de 1.0
        // MB". The point can be relied on because the numbers are written without regard to the
        // locale.
        static const QRegularExpression counts(QStringLiteral("([0-9.]+) de ([0-9.]+) MB$"));
        for (const QString& label : ui.labels) {
            const QRegularExpressionMatch match = counts.match(label);
            ASSERT_TRUE(match.hasMatch()) << label.toStdString();
            EXPECT_LE(match.captured(1).toDouble(), match.captured(2).toDouble())
                << label.toStdString();
        }
        if (!path.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kInstaller);
            // The installer is started directly as a program, which needs the executable bit on
            // the downloaded file.
            EXPECT_TRUE(QFileInfo(path).isExecutable());
            // The refused cases that follow expect an empty folder, so the good file has to go.
            QFile::remove(path);
        }
    }
    EXPECT_TRUE(installs.isEmpty());
}

// The name in the manifest climbs out of the folder with "../..". Just its last part, instalar.sh,
// may be used, so the file still lands in the download folder.
TEST_F(UpdaterTest, DownloadTakesOnlyTheFileNameOfTheManifest)
{
    QJsonObject m = manifestFor(kInstaller);
    m.insert("arquivo", "../../fora/instalar.sh");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    QString error;
    const QString path = updater.downloadAvailable(&error);
    EXPECT_EQ(path, QDir(folder.path()).filePath(QStringLiteral("instalar.sh")));
    EXPECT_EQ(downloaded(), QStringList{"instalar.sh"});

    // An updater that has not checked yet has no version to download, and says so instead of
    // asking a server.
    Atualizador fresh;
    EXPECT_TRUE(fresh.downloadAvailable(&error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("Nenhuma versão nova."));
}

TEST(UpdateAddress, OnlyHttpsOrThisComputer)
{
    struct Case
    {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://atualiza.brelande.com.br/api/v1/versao", true},
        {"HTTPS://atualiza.brelande.com.br", true},
        {"http://127.0.0.1:8123/instaladores/x.exe", true},
        {"http://localhost/api", true},
        {"http://LOCALHOST:80", true},
        {"http://[::1]:9000/x", true},
        {"http://atualiza.brelande.com.br/api/v1/versao", false},
        {"http://127.0.0.2/x", false},
        {"http://localhost.exemplo.com.br/x", false},
        {"http://127.0.0.1.exemplo.com.br/x", false},
        {"ftp://127.0.0.1/x", false},
        {"file:///tmp/instalador.exe", false},
        {"https://", false},
        {"/api/v1/versao", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(atualizacao::isAllowedUpdateUrl(QUrl(QString::fromLatin1(c.url))), c.allowed);
    }
}

// The signature keeps a manifest whole over plain HTTP, but others on the way would still see
// and steer the check and the download: a server or an installer without HTTPS is refused
// before any request, except on this computer. 127.0.0.2 stands for any other host (it is
// loopback too, so a request that should not be made still never leaves the computer).
TEST_F(UpdaterTest, PlainHttpIsRefusedExceptToThisComputer)
{
    const QString elsewhere = server.base().replace(QLatin1String("127.0.0.1"),
                                                    QLatin1String("127.0.0.2"));
    settings::setValue(QStringLiteral("atualizacao/servidor"), elsewhere);
    checkAndWait(true);
    const QString serverRefused =
        QStringLiteral("O endereço do servidor de atualização (%1) não usa HTTPS: a procura foi "
                       "recusada. Peça ao suporte o endereço https:// certo.")
            .arg(elsewhere);
    EXPECT_EQ(updater.lastError, serverRefused);
    EXPECT_EQ(ui.shown, QStringList{QStringLiteral("inform: Procurar atualização: ") + serverRefused});
    EXPECT_TRUE(offered.isEmpty());

    // A signed manifest whose installer is on plain HTTP elsewhere.
    settings::setValue(QStringLiteral("atualizacao/servidor"), server.base());
    QJsonObject m = manifestFor(kInstaller);
    m.insert("url", elsewhere + "/instaladores/Talvora-2026.2.sh");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    // The check itself succeeds, because the manifest came from an allowed address and is signed.
    // The installer's address is judged at the download.
    ASSERT_EQ(updater.available.versao, QStringLiteral("2026.2"));
    QString error;
    EXPECT_TRUE(updater.downloadAvailable(&error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("O instalador publicado está num endereço sem HTTPS "
                                    "(%1/instaladores/Talvora-2026.2.sh): nada foi baixado.")
                         .arg(elsewhere));
    EXPECT_TRUE(downloaded().isEmpty());

    // Sent on from this computer to plain HTTP elsewhere: the installer and the check.
    server.redirects.insert("/desvio.sh", (elsewhere + "/instaladores/Talvora-2026.2.sh").toUtf8());
    // The manifest now points to this computer, so the first address is accepted and the refusal
    // has to come from looking at where the redirect leads.
    m.insert("url", "/desvio.sh");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    EXPECT_TRUE(updater.downloadAvailable(&error).isEmpty());
    EXPECT_TRUE(error.startsWith(QStringLiteral("O servidor de atualização mandou buscar em um "
                                                "endereço sem HTTPS (%1")
                                     .arg(elsewhere)))
        << error.toStdString();
    EXPECT_TRUE(downloaded().isEmpty());
    server.redirects.insert("/desvio/api/v1/versao", (elsewhere + "/api/v1/versao").toUtf8());
    // The path in the setting is kept in front of /api/v1/versao, so the check meets the redirect
    // entered just above.
    settings::setValue(QStringLiteral("atualizacao/servidor"), server.base() + "/desvio");
    checkAndWait(false);
    EXPECT_TRUE(updater.lastError.startsWith(
        QStringLiteral("O servidor de atualização mandou buscar em um endereço sem HTTPS")))
        << updater.lastError.toStdString();

    // On this computer plain HTTP serves, as every other test here shows.
    settings::setValue(QStringLiteral("atualizacao/servidor"), server.base());
    m.insert("url", "/instaladores/Talvora-2026.2.sh");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    EXPECT_FALSE(updater.downloadAvailable(&error).isEmpty()) << error.toStdString();
}

TEST_F(UpdaterTest, RedirectFromHttpsToHttpIsRefused)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath("key.pem");
    const QString certFile = dir.filePath("cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral(TALVORA_OPENSSL),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", keyFile, "-out", certFile, "-days", "2", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    QFile certPem(certFile);
    QFile keyPem(keyFile);
    ASSERT_TRUE(certPem.open(QIODevice::ReadOnly) && keyPem.open(QIODevice::ReadOnly));
    const QSslCertificate certificate(certPem.readAll());
    QSslConfiguration serverSide = QSslConfiguration::defaultConfiguration();
    serverSide.setLocalCertificate(certificate);
    serverSide.setPrivateKey(QSslKey(keyPem.readAll(), QSsl::Ec));
    UpdateStandIn secure;
    if (!secure.useTls(serverSide))
        GTEST_SKIP() << "no TLS here";
    // The default configuration applies to the whole process, which is how the updater's own
    // requests come to accept the self-signed certificate.
    QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
    trusting.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(trusting);

    // Served over HTTPS the same installer comes through, so the refusal below is the
    // redirect's.
    QJsonObject m = manifestFor(kInstaller);
    secure.files.insert("/direto.sh", kInstaller);
    m.insert("url", secure.base() + "/direto.sh");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    QString error;
    const QString direct = updater.downloadAvailable(&error);
    ASSERT_FALSE(direct.isEmpty()) << error.toStdString();
    // Removed so that the folder is empty again and the last expectation speaks for the refused
    // download alone.
    QFile::remove(direct);

    secure.redirects.insert("/instalador.sh",
                            (server.base() + "/instaladores/Talvora-2026.2.sh").toUtf8());
    m.insert("url", secure.base() + "/instalador.sh");
    server.publish(key, kPrefix, m);
    checkAndWait(false);
    // Forgets the request of the check just made, so the empty list below shows that the redirect
    // was not followed.
    server.clear();
    EXPECT_TRUE(updater.downloadAvailable(&error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("O servidor de atualização mandou buscar em um endereço sem "
                                    "HTTPS (%1/instaladores/Talvora-2026.2.sh): nada foi baixado.")
                         .arg(server.base()));
    EXPECT_EQ(secure.seen("GET", "/instalador.sh").size(), 1);
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_TRUE(downloaded().isEmpty());
}

TEST_F(UpdaterTest, UpdateDialogDownloadsAndAsksBeforeInstalling)
{
    server.publish(key, kPrefix, manifestFor(kInstaller));
    checkAndWait(false);

    // "Depois" with the check box cleared: only the setting changes.
    ui.answer = {OfferChoice::Later, false};
    updater.showUpdateDialog();
    // The second field of the answer becomes the notification setting, even when the user puts the
    // update off.
    EXPECT_FALSE(Atualizador::notifyEnabled());
    EXPECT_TRUE(server.seen("GET", "/instaladores").isEmpty());

    ui.answer = {OfferChoice::Skip, true};
    updater.showUpdateDialog();
    // Skipping stores the version number itself, so a later version is not covered by it. The
    // dialog can still be opened for the skipped version, as the next steps do.
    EXPECT_EQ(settings::value("atualizacao/pular").toString(), QStringLiteral("2026.2"));
    EXPECT_TRUE(Atualizador::notifyEnabled());

    // Downloaded and verified, then "No": the installer stays, nothing runs.
    ui.answer = {OfferChoice::Update, true};
    ui.shown.clear();
    updater.showUpdateDialog();
    // Exactly one progress window and one question: ui.yes is still false, so nothing follows the
    // question.
    ASSERT_EQ(ui.shown.size(), 2);
    EXPECT_EQ(ui.shown[0],
              QStringLiteral("progress: Atualizar o Talvora: Baixando o Talvora 2026.2…"));
    EXPECT_TRUE(ui.shown[1].startsWith(
        QStringLiteral("ask: Atualizar o Talvora: O Talvora 2026.2 foi baixado e conferido.")));
    EXPECT_TRUE(installs.isEmpty());
    EXPECT_EQ(downloaded(), QStringList{"Talvora-2026.2.sh"});
    ASSERT_FALSE(ui.values.isEmpty());
    // A complete download would come to 1000 permille, but downloadPermille stops at 999.
    EXPECT_LE(ui.values.last(), 999);

    ui.yes = true;
    updater.showUpdateDialog();
    // The signal carries the full path of the verified file and its version, and came once, for
    // the dialog answered with yes.
    EXPECT_EQ(installs, QStringList{QDir(folder.path()).filePath("Talvora-2026.2.sh") + "|2026.2"});

    // Cancelled while downloading.
    ui.cancelDownload = true;
    ui.shown.clear();
    updater.showUpdateDialog();
    EXPECT_EQ(ui.shown.last(), QStringLiteral("warn: Atualizar o Talvora: Download cancelado."));
    // ui.yes is still true here, so the unchanged count shows that a cancelled download ends
    // before the install step.
    EXPECT_EQ(installs.size(), 1);
}

TEST_F(UpdaterTest, InstallerStartsDetachedWithTheSilentArguments)
{
    server.publish(key, kPrefix, manifestFor(kInstaller));
    checkAndWait(false);
    QString error;
    const QString path = updater.downloadAvailable(&error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    const QString log = folder.filePath(QStringLiteral("argumentos.txt"));
    // The detached process inherits this environment, and the script takes from it the name of the
    // file to write.
    qputenv("TALVORA_TESTE_INSTALADOR", QFile::encodeName(log));
    ASSERT_TRUE(atualizacao::startInstaller(path, &error)) << error.toStdString();
    // The shell creates the file before echo fills it, so finding it is not enough. The closing
    // newline shows that the whole line has been written.
    ASSERT_TRUE(waitUntil([&] {
        QFile f(log);
        return f.open(QIODevice::ReadOnly) && f.readAll().endsWith('\n');
    }));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The script joins its arguments with spaces, so this fixes both their values and their order.
    EXPECT_EQ(f.readAll(), QByteArray("/SILENT /SUPPRESSMSGBOXES /NORESTART /RELANCAR=1\n"));

    // A file that does not exist cannot be started, so the call returns false and its message
    // tells the user the program stays open.
    EXPECT_FALSE(atualizacao::startInstaller(folder.filePath("sumiu.sh"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("O Talvora continua aberto"))) << error.toStdString();
}
