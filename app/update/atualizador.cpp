/*
 * Looks for a newer version on the server and fetches its installer. check() sends the request,
 * onCheckFinished() sorts the reply and fills `available`, and showUpdateDialog() offers what is
 * stored there and calls download() when the user accepts. download() also serves
 * downloadAvailable(), which shows no progress. Both requests pass their redirects through
 * followAllowedRedirects(). `checking` spans a check from its start to its reply, and the download
 * waits in a nested event loop, so other events, even another check, can run while it is under
 * way.
 */
#include "app/update/atualizador.h"

#include "core/settings/settings_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace atualizacao {
namespace {

const QString kNotifyKey = QStringLiteral("atualizacao/avisar");
const QString kSkipKey = QStringLiteral("atualizacao/pular");
const QString kServerKey = QStringLiteral("atualizacao/servidor");
const QString kCheckTitle = QStringLiteral("Procurar atualização");
const QString kUpdateTitle = QStringLiteral("Atualizar o Talvora");
// Used both when too many bytes arrive and when the final size or digest differs.
const QString kMismatch =
    QStringLiteral("O instalador baixado não confere com o publicado (tamanho ou SHA-256 "
                   "diferente). Nada foi instalado.");

QString programVersion()
{
    return QCoreApplication::applicationVersion();
}

// Stores the message when the caller asked for one; error may be null.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString redirectRefused(const QString& target)
{
    return QStringLiteral("O servidor de atualização mandou buscar em um endereço sem HTTPS "
                          "(%1): nada foi baixado.")
        .arg(target);
}

// Leaves out any user name and password in the address, since the text ends up in messages.
QString shown(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

// Follows the reply's redirects only to an allowed address, and never from HTTPS to plain HTTP
// (not even to this computer); a refused one aborts the reply and *refused names its target.
// The request (for `from`) must carry the user-verified redirect policy.
void followAllowedRedirects(QNetworkReply* reply, const QUrl& from, QObject* context,
                            QUrl* refused)
{
    // The address reached so far, shared with the lambda because it must outlive this function. A
    // relative redirect is resolved against it, and since it moves with each hop, a chain from
    // HTTP to HTTPS and back to HTTP is refused at the last step.
    auto current = std::make_shared<QUrl>(from);
    QObject::connect(reply, &QNetworkReply::redirected, context,
                     [reply, current, refused](const QUrl& to) {
                         const QUrl target = current->resolved(to);
                         const bool lessSafe =
                             current->scheme().toLower() == QLatin1String("https") &&
                             target.scheme().toLower() != QLatin1String("https");
                         if (!lessSafe && isAllowedUpdateUrl(target)) {
                             *current = target;
                             // Under the user-verified policy the reply waits for this signal
                             // before it goes on.
                             emit reply->redirectAllowed();
                             return;
                         }
                         *refused = target;
                         // Must come after *refused is set: abort() finishes the reply, and
                         // whoever handles that reads *refused to tell a refusal from a network
                         // error.
                         reply->abort();
                     });
}

} // namespace

// Defined here so that the vtables of these two interfaces have one home.
DownloadProgress::~DownloadProgress() = default;
Interaction::~Interaction() = default;

Atualizador::Atualizador(QObject* parent)
    : QObject(parent), network(new QNetworkAccessManager(this)), publicKey(builtInPublicKey()),
      prefix(manifestPrefix())
{
    // Lets a Versao travel in queued signal connections, which need the type registered.
    qRegisterMetaType<atualizacao::Versao>();
}

Atualizador::~Atualizador() = default;

// check() does not consult this setting; whoever starts automatic checks has to ask first.
bool Atualizador::notifyEnabled()
{
    return settings::value(kNotifyKey, true).toBool();
}

QString Atualizador::server()
{
    return settings::value(kServerKey, QStringLiteral(TALVORA_UPDATE_SERVER)).toString();
}

bool Atualizador::verifyManifest(const QByteArray& body, Versao* out, QString* error) const
{
    return readManifest(body, publicKey, prefix, programVersion(), out, error);
}

void Atualizador::check(bool manual)
{
    // A manual check made while an automatic one is running is dropped too, and shows nothing.
    if (checking)
        return;
    checking = true;
    const QUrl url(server() + QStringLiteral("/api/v1/versao"), QUrl::TolerantMode);
    // Ends a check that never sent a request. It must clear `checking`, or no later check would
    // start.
    const auto refuse = [&](const QString& text) {
        checking = false;
        lastError = text;
        if (manual && interaction)
            interaction->inform(kCheckTitle, lastError);
    };
    if (server().isEmpty() || !url.isValid() || url.scheme().isEmpty()) {
        // No address to ask: the same outcome as a server that cannot be reached.
        refuse(QStringLiteral("Sem conexão com o servidor de atualização (o endereço do "
                              "servidor não está configurado)."));
        return;
    }
    if (!isAllowedUpdateUrl(url)) {
        refuse(QStringLiteral("O endereço do servidor de atualização (%1) não usa HTTPS: a "
                              "procura foi recusada. Peça ao suporte o endereço https:// "
                              "certo.")
                   .arg(server()));
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    // Without this policy Qt would settle redirects by itself, and followAllowedRedirects() would
    // have no say.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = network->get(request);
    // Shared, because the reply finishes after check() has returned; the lambda below keeps the
    // address alive until then.
    auto refused = std::make_shared<QUrl>();
    followAllowedRedirects(reply, url, this, refused.get());
    connect(reply, &QNetworkReply::finished, this, [this, reply, manual, refused] {
        onCheckFinished(reply, manual, refused->isEmpty() ? QString() : shown(*refused));
    });
}

void Atualizador::onCheckFinished(QNetworkReply* reply, bool manual,
                                  const QString& refusedRedirect)
{
    // The reply is still emitting its signal, so it is deleted later, from the event loop.
    reply->deleteLater();
    // Cleared before any dialog opens, so a message left on screen does not block the next check.
    checking = false;
    QString error;
    Versao candidate;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The order matters: a refused redirect was aborted and a 404 is also a network error, so both
    // must be tested before the general case or their own messages would be lost.
    if (!refusedRedirect.isEmpty())
        error = redirectRefused(refusedRedirect);
    else if (status == 404)
        error = QStringLiteral("Ainda não há versão publicada para atualizar.");
    else if (reply->error() != QNetworkReply::NoError)
        error = QStringLiteral("Sem conexão com o servidor de atualização (%1).")
                    .arg(reply->errorString());
    else
        (void)verifyManifest(reply->readAll(), &candidate, &error);
    lastError = error;
    // Failure is judged by the text alone, so verifyManifest() has to fill it whenever it rejects
    // a body. `available` keeps the result of the last successful check.
    if (!error.isEmpty()) {
        if (manual && interaction)
            interaction->inform(kCheckTitle, error);
        return;
    }
    // Equal counts as not newer. Clearing `available` also withdraws a version found by an earlier
    // check.
    if (compareVersions(candidate.versao, programVersion()) <= 0) {
        available = Versao();
        emit nadaNovo();
        if (manual && interaction)
            interaction->inform(
                kCheckTitle, QStringLiteral("Você já está com a versão mais nova do Talvora (%1).")
                                 .arg(programVersion()));
        return;
    }
    available = candidate;
    // An important version is offered even if the user skipped it.
    const bool skipped =
        candidate.versao == settings::value(kSkipKey).toString() && !candidate.importante;
    if (!skipped || manual)
        emit disponivel(candidate);
    // An ordinary version found by an automatic check is only signalled; the dialog opens by
    // itself for manual checks and important versions.
    if (manual || candidate.importante)
        showUpdateDialog();
}

void Atualizador::showUpdateDialog()
{
    if (available.versao.isEmpty())
        return;
    // A copy, because a check that finishes while the dialog or the download is running may
    // replace `available`.
    const Versao v = available;
    OfferAnswer answer;
    // With no interaction the answer stays Later with the current setting, so the value is written
    // back unchanged and nothing is downloaded.
    answer.notify = notifyEnabled();
    if (interaction)
        answer = interaction->offer(offerTexts(v, programVersion()), !v.importante, answer.notify);
    settings::setValue(kNotifyKey, answer.notify);
    if (answer.choice == OfferChoice::Skip) {
        // Only this exact version is remembered, so the next one is offered again.
        settings::setValue(kSkipKey, v.versao);
        return;
    }
    if (answer.choice != OfferChoice::Update)
        return;
    QString error;
    const QString path = download(v, true, &error);
    if (path.isEmpty()) {
        if (interaction)
            interaction->warn(kUpdateTitle, error);
        return;
    }
    // On No the checked installer stays in the folder, and no signal is sent.
    if (interaction &&
        interaction->askYesNo(
            kUpdateTitle,
            QStringLiteral("O Talvora %1 foi baixado e conferido.\n\nO programa vai fechar para "
                           "instalar (o Windows pode pedir permissão) e abre de novo sozinho no "
                           "fim. Instalar agora?")
                .arg(v.versao)))
        emit instalar(path, v.versao);
}

QString Atualizador::downloadAvailable(QString* error)
{
    if (available.versao.isEmpty()) {
        fail(error, QStringLiteral("Nenhuma versão nova."));
        return {};
    }
    return download(available, false, error);
}

QString Atualizador::download(const Versao& v, bool interactive, QString* error)
{
    // A url that does not start with "http" is taken as a path on the server and put after its
    // address.
    const QUrl url(v.url.startsWith(QLatin1String("http")) ? v.url : server() + v.url,
                   QUrl::TolerantMode);
    if (!isAllowedUpdateUrl(url)) {
        fail(error, QStringLiteral("O instalador publicado está num endereço sem HTTPS (%1): "
                                   "nada foi baixado.")
                        .arg(shown(url)));
        return {};
    }
    const QString folder = downloadFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::TempLocation)
                               : downloadFolder;
    QDir().mkpath(folder);
    // Only the file-name part of the manifest's name: it never chooses the folder.
    QString name = QFileInfo(v.arquivo).fileName();
    // For example, "../../x.exe" has become "x.exe" by now. A name ending in a slash gives an
    // empty one, and "." and ".." would name folders, so these get a fixed name.
    if (name.isEmpty() || name == QLatin1String("..") || name == QLatin1String("."))
        name = QStringLiteral("Talvora-instalador.exe");
    const QString path = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file beside the target; an older file at this path stays
    // untouched until commit().
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(error,
             QStringLiteral("Não foi possível gravar em %1.").arg(QDir::toNativeSeparators(path)));
        return {};
    }

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(60000);
    QNetworkReply* reply = network->get(request);
    // A local that the redirect handler writes to, so that handler must be disconnected before
    // this function returns.
    QUrl refused;
    followAllowedRedirects(reply, url, this, &refused);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool tooLong = false;
    std::unique_ptr<DownloadProgress> progress;
    if (interactive && interaction) {
        progress = interaction->progress(kUpdateTitle,
                                         QStringLiteral("Baixando o Talvora %1…").arg(v.versao));
        if (progress) {
            // Cancelling aborts the reply, which finishes it and so ends the event loop below.
            connect(progress.get(), &DownloadProgress::canceled, reply, &QNetworkReply::abort);
            progress->setValue(0);
        }
    }
    auto take = [&] {
        const QByteArray chunk = reply->readAll();
        if (tooLong || chunk.isEmpty())
            return;
        // Tested before hashing and writing, so the file never grows past the announced size. With
        // 1000 announced and 900 received, a chunk of 150 is dropped whole and the download stops.
        if (received + chunk.size() > v.tamanho) {
            // More than the manifest announced: not the published installer.
            tooLong = true;
            reply->abort();
            return;
        }
        hash.addData(chunk);
        file.write(chunk);
        received += chunk.size();
        if (progress) {
            progress->setValue(downloadPermille(received, v.tamanho));
            progress->setLabel(downloadLabel(v.versao, received, v.tamanho));
        }
    };
    connect(reply, &QNetworkReply::readyRead, this, take);
    // A reply that has already finished will not emit finished again, and the loop would never
    // end.
    if (!reply->isFinished()) {
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // Collects bytes that arrived with the end of the reply; with none left it does nothing.
    take();
    // Has to be read before reset() destroys the display.
    const bool cancelled = progress && progress->wasCanceled();
    progress.reset();
    const QNetworkReply::NetworkError networkError = reply->error();
    const QString networkText = reply->errorString();
    // Removes the handlers that hold references to locals of this function, since the reply itself
    // lives on until the event loop deletes it.
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();

    // Cancelling, a refused redirect and an excess of bytes all abort the reply and so leave a
    // network error too. They are tested first so that the message names the real cause.
    if (cancelled) {
        file.cancelWriting();
        fail(error, QStringLiteral("Download cancelado."));
        return {};
    }
    if (!refused.isEmpty()) {
        file.cancelWriting();
        fail(error, redirectRefused(shown(refused)));
        return {};
    }
    if (tooLong) {
        file.cancelWriting();
        fail(error, kMismatch);
        return {};
    }
    if (networkError != QNetworkReply::NoError) {
        file.cancelWriting();
        fail(error,
             QStringLiteral("O download parou (%1). Tente de novo mais tarde.").arg(networkText));
        return {};
    }
    // Catches a body that ended early as well as changed bytes. toHex() gives lower-case digits,
    // so the manifest's digest must be in lower case to match.
    if (received != v.tamanho || QString::fromLatin1(hash.result().toHex()) != v.sha256) {
        file.cancelWriting();
        fail(error, kMismatch);
        return {};
    }
    // Also reports earlier write errors: QSaveFile remembers a failed write and then refuses to
    // commit.
    if (!file.commit()) {
        fail(error, QStringLiteral("Não foi possível gravar o instalador em %1.")
                        .arg(QDir::toNativeSeparators(path)));
        return {};
    }
    // Adds the right to execute and keeps the permissions the file already has.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser);
    return path;
}

} // namespace atualizacao
