#include "cloud/testing/environment.h"

#include "cloud/user_protection.h"
#include "core/settings/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace cloud::testing {
namespace {

QStringList& logLines()
{
    static QStringList lines;
    return lines;
}

void catchLog(QtMsgType, const QMessageLogContext&, const QString& text)
{
    logLines().append(text);
}

// A loopback port nobody listens on: bound for a moment, then released.
quint16 unusedLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

void prepareEnvironment()
{
    static bool ready = false;
    if (ready)
        return;
    ready = true;
    // Widget tests make their application (and its temporary settings folders) first.
    const bool ownApplication = QCoreApplication::instance() == nullptr;
    static QTemporaryDir home;
    if (ownApplication) {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    }
    qputenv("ZQ_TEST_ONEDRIVE",
            QStringLiteral("http://127.0.0.1:%1").arg(unusedLoopbackPort()).toUtf8());
    static int argc = 1;
    static char name[] = "cloud_tests";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QCoreApplication> app;
    if (ownApplication)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Brelande"));
    QCoreApplication::setApplicationName(QStringLiteral("Talvora"));
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    qInstallMessageHandler(catchLog);
}

void resetEnvironment()
{
    settings::open()->clear();
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .removeRecursively();
    qunsetenv("ZQ_TEST_ONEDRIVE_NAVEGADOR");
}

QString settingsFile()
{
    return settings::open()->fileName();
}

QStringList loggedLines()
{
    return logLines();
}

std::unique_ptr<Progress> ScriptedInteraction::progress(const ProgressLook& look)
{
    progressLooks.append(look);
    progressLogs.append(std::make_shared<ProgressLog>());
    auto display = std::make_unique<ScriptedProgress>(look, progressLogs.last());
    if (onProgress)
        onProgress(*display);
    return display;
}

void ScriptedInteraction::inform(const QString& title, const QString& text)
{
    shown.append(QStringLiteral("inform: %1: %2").arg(title, text));
}

void ScriptedInteraction::warn(const QString& title, const QString& text)
{
    shown.append(QStringLiteral("warn: %1: %2").arg(title, text));
}

bool ScriptedInteraction::askYesNo(const QString& title, const QString& text)
{
    shown.append(QStringLiteral("ask: %1: %2").arg(title, text));
    return yes;
}

bool ScriptedInteraction::choose(const Choice& choice)
{
    shown.append(QStringLiteral("choose: %1: %2").arg(choice.title, choice.text));
    return accept;
}

void CloudTest::SetUp()
{
    resetEnvironment();
    standIn.reset();
    standIn.attach(client);
    QObject::disconnect(&client, nullptr, nullptr, nullptr);
    client.disconnectAccount();
    messages.clear();
    changes = 0;
    // A test never opens a real browser.
    client.setBrowserOpener([](const QUrl&) { return false; });
    QObject::connect(&client, &OneDrive::message,
                     [this](const QString& text) { messages.append(text); });
    QObject::connect(&client, &OneDrive::changed, [this] { ++changes; });
}

void CloudTest::connectDirectly()
{
    ASSERT_TRUE(client.storeTokens(standIn.issueTokens()));
    settings::setValue(QStringLiteral("nuvem/onedrive/conta"), standIn.mail);
    ASSERT_TRUE(client.isConnected());
    standIn.requests.clear();
}

QString CloudTest::mirrorFile(const QString& folder, const QString& name, const QByteArray& content)
{
    const QString path = client.localPath(folder, name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace cloud::testing
