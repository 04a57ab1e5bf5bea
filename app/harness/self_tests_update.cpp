// The updater self test: versions compared, a newer version announced by an automatic check
// on the status-bar button without a window over the work, the update dialog pictured and put
// off with "Depois", the installer downloaded and its digest checked, a manifest altered in one
// version number and a signature checked under another prefix line refused, the running version
// published by the test server's administration command, and a last check that finds nothing
// newer and hides the button. It ends with "ATUALIZACAO: N falha(s)".
//
// The test server and its administration command are outside the program; the variables
//   ZQ_TEST_ATUALIZACAO_SERVIDOR  its base address (required: without it nothing is asked),
//   ZQ_TEST_ATUALIZACAO_PASTA     the folder of its command "admin.py" (run with python3),
//   ZQ_TEST_ATUALIZACAO_DADOS     its data folder, handed to the command in
//                                 TALVORA_ATUALIZACAO_DADOS,
//   ZQ_TEST_ATUALIZACAO_CHAVE     the public key it signs with (64 hex digits), trusted in
//                                 place of the built-in one for this run only
// say where it is. The run never installs anything (the window does not start an installer
// while ZQ_TEST_ATUALIZACAO is set), and the server address the user had is put back at the end.
#include "app/harness/captures.h"
#include "app/harness/report.h"
#include "app/harness/self_tests.h"
#include "app/shell/main_window.h"
#include "app/shell/status_bar.h"
#include "app/shell/window_services.h"
#include "app/update/atualizador.h"
#include "core/settings/settings_store.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace harness {

namespace {

const QString kServerKey = QStringLiteral("atualizacao/servidor");
constexpr int kSliceMs = 100;
// A check answers within a few slices; the limit only guards against a server that never does.
constexpr int kMaxSlices = 600;
constexpr int kAdminLimitMs = 30000;

// Starts an automatic check and waits in slices until its reply was handled; true when
// `signal` was emitted meanwhile.
template <typename Signal> bool checkAndWaitFor(atualizacao::Atualizador& updater, Signal signal)
{
    auto came = std::make_shared<bool>(false);
    const QMetaObject::Connection c =
        QObject::connect(&updater, signal, &updater, [came] { *came = true; });
    updater.check(false);
    for (int i = 0; i < kMaxSlices && !*came && updater.checking; ++i)
        waitEvents(kSliceMs);
    QObject::disconnect(c);
    return *came;
}

// The version answer of the test server fetched with a request of our own; empty on failure.
QJsonObject fetchAnswer(const QString& base)
{
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(base + QStringLiteral("/api/v1/versao"))};
    request.setTransferTimeout(30000);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body =
        reply->error() == QNetworkReply::NoError ? reply->readAll() : QByteArray();
    reply->deleteLater();
    return QJsonDocument::fromJson(body).object();
}

QString fileDigest(const QString& path, bool* opened)
{
    QFile file(path);
    *opened = !path.isEmpty() && file.open(QIODevice::ReadOnly);
    if (!*opened)
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

// Puts the update dialog off: once it is the active modal window, pictures it at `shot` and
// clicks "Depois" (or, when the dialog has no such button, rejects it and says so).
void answerLater(const Failures& failures, const QString& shot, int triesLeft)
{
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        if (triesLeft > 0)
            QTimer::singleShot(kSliceMs, [failures, shot, triesLeft] {
                answerLater(failures, shot, triesLeft - 1);
            });
        return;
    }
    dialog->grab().save(shot);
    const QString later = QObject::tr("Depois");
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == later) {
            button->click();
            return;
        }
    }
    reportCheck(*failures, false, QStringLiteral("janela da versão nova com o botão 'Depois'"));
    dialog->reject();
}

// Runs the test server's administration command and waits for it; its exit code, -1 when it
// did not run or end in time.
int runAdmin(const QStringList& arguments)
{
    QProcess admin;
    admin.setWorkingDirectory(qEnvironmentVariable("ZQ_TEST_ATUALIZACAO_PASTA"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TALVORA_ATUALIZACAO_DADOS"),
               qEnvironmentVariable("ZQ_TEST_ATUALIZACAO_DADOS"));
    admin.setProcessEnvironment(env);
    admin.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    admin.setStandardOutputFile(QProcess::nullDevice());
    admin.start(QStringLiteral("python3"), QStringList{QStringLiteral("admin.py")} + arguments);
    QEventLoop loop;
    QObject::connect(&admin, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&admin, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kAdminLimitMs, &loop, &QEventLoop::quit);
    if (admin.state() != QProcess::NotRunning)
        loop.exec();
    if (admin.state() != QProcess::NotRunning) {
        admin.kill();
        admin.waitForFinished(10000);
        return -1;
    }
    return admin.exitStatus() == QProcess::NormalExit && admin.error() != QProcess::FailedToStart
               ? admin.exitCode()
               : -1;
}

} // namespace

void testUpdater(MainWindow& window, const QString& folder)
{
    // Shared with the step that answers the update dialog.
    const Failures counter = newFailures();
    int& failures = *counter;
    QDir().mkpath(folder);
    const QDir out(folder);

    reportCheck(
        failures,
        atualizacao::compareVersions(QStringLiteral("0.62.10"), QStringLiteral("0.62.9")) > 0 &&
            atualizacao::compareVersions(QStringLiteral("0.62"), QStringLiteral("0.62.0")) == 0 &&
            atualizacao::compareVersions(QStringLiteral("0.9.9"), QStringLiteral("0.10.0")) < 0,
        QStringLiteral("comparar versões (0.62.10 > 0.62.9; 0.9.9 < 0.10.0)"));

    const QString base = qEnvironmentVariable("ZQ_TEST_ATUALIZACAO_SERVIDOR");
    if (base.isEmpty()) {
        reportCheck(failures, false,
                    QStringLiteral("servidor de teste em ZQ_TEST_ATUALIZACAO_SERVIDOR"));
        finishChecks(QStringLiteral("ATUALIZACAO"), failures);
        return;
    }
    const QVariant userServer = settings::value(kServerKey);
    settings::setValue(kServerKey, base);

    atualizacao::Atualizador* updater = window.services() ? window.services()->updater() : nullptr;
    QToolButton* button = window.status() ? window.status()->updateButton() : nullptr;
    reportCheck(failures, updater && button, QStringLiteral("atualizador e botão criados"));
    if (!updater || !button) {
        std::fflush(stdout);
        QCoreApplication::exit(1);
        return;
    }
    const QByteArray key = QByteArray::fromHex(qgetenv("ZQ_TEST_ATUALIZACAO_CHAVE"));
    if (!key.isEmpty())
        updater->publicKey = key;

    const bool announced = checkAndWaitFor(*updater, &atualizacao::Atualizador::disponivel);
    reportCheck(failures,
                announced && button->isVisible() &&
                    button->text().contains(QStringLiteral("9.9.9")),
                QStringLiteral("versão nova: botão '%1' na barra de baixo").arg(button->text()));
    reportCheck(failures, QApplication::activeModalWidget() == nullptr,
                QStringLiteral("aviso automático não abre janela por cima do trabalho"));
    captureWindow(window, out.filePath(QStringLiteral("a1_botao.png")));

    const QString dialogShot = out.filePath(QStringLiteral("a2_janela.png"));
    if (!updater->available.versao.isEmpty()) {
        QTimer::singleShot(500,
                           [counter, dialogShot] { answerLater(counter, dialogShot, kMaxSlices); });
        updater->showUpdateDialog();
    }

    QString error;
    const QString installer = updater->downloadAvailable(&error);
    bool opened = false;
    const QString digest = fileDigest(installer, &opened);
    reportCheck(failures, opened && digest == updater->available.sha256,
                QStringLiteral("baixou e conferiu o instalador %1 %2").arg(installer, error));

    const QJsonObject answer = fetchAnswer(base);
    const QByteArray manifest = answer.value(QLatin1String("manifesto")).toString().toLatin1();
    const QByteArray signature = answer.value(QLatin1String("assinatura")).toString().toLatin1();
    // Verified with the key this run trusts, so that only the alteration can make it fail.
    const QByteArray altered = QString::fromUtf8(QByteArray::fromBase64(manifest))
                                   .replace(QStringLiteral("9.9.9"), QStringLiteral("9.9.8"))
                                   .toUtf8()
                                   .toBase64();
    reportCheck(failures,
                !manifest.isEmpty() && altered != manifest &&
                    !atualizacao::verifySignedPayloadWith(updater->publicKey, updater->prefix,
                                                          altered, signature, nullptr),
                QStringLiteral("manifesto alterado: assinatura não confere"));
    reportCheck(failures,
                !manifest.isEmpty() &&
                    !atualizacao::verifySignedPayloadWith(updater->publicKey, QByteArray("OUTRO\n"),
                                                          manifest, signature, nullptr),
                QStringLiteral("assinatura de versão não vale com outro prefixo (não vira "
                               "certificado)"));

    const int published = runAdmin(
        {QStringLiteral("publicar-versao"), QCoreApplication::applicationVersion(), installer});
    reportCheck(failures, published == 0, QStringLiteral("servidor publica a versão atual"));

    const bool nothingNew = checkAndWaitFor(*updater, &atualizacao::Atualizador::nadaNovo);
    reportCheck(failures, nothingNew && button->isHidden(),
                QStringLiteral("já está na mais nova: botão some"));

    if (userServer.isValid())
        settings::setValue(kServerKey, userServer);
    else
        settings::remove({kServerKey});
    finishChecks(QStringLiteral("ATUALIZACAO"), failures);
}

} // namespace harness
