// Upload of mirror files (one request up to 4 MiB, an upload session in pieces above), the
// upload after a local save with its conflict question, and the pending list's sending.
#include "cloud/onedrive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace cloud {
namespace {

// Writes the text only when the caller passed a pointer, and returns Failed so that upload() can
// set its reason and leave in one statement.
UploadResult failWith(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return UploadResult::Failed;
}

// "replace" lets the finished session overwrite an item of the same name. The check against
// another computer's version does not rest on this body but on the If-Match header sent with the
// same request.
QByteArray sessionRequestBody()
{
    QJsonObject item;
    item.insert(QLatin1String("@microsoft.graph.conflictBehavior"), QStringLiteral("replace"));
    QJsonObject root;
    root.insert(QLatin1String("item"), item);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace

// Callers can rely on what each result leaves behind. Sent stores the new tag and clears the
// pending entry; Deferred has queued the file; Conflict touches neither the error text, the stored
// tag nor the queue; Failed queues the file only for status 429 and 500 or above.
UploadResult OneDrive::upload(const QString& path, bool force, QString* error, Interaction* ui)
{
    QString accountFolder;
    const QString relative = relativePath(path, &accountFolder);
    if (relative.isEmpty())
        return failWith(error, QStringLiteral("Este arquivo não é da nuvem."));
    if (!sameAccountFolder(accountFolder))
        return failWith(error,
                        QStringLiteral("Entre na conta do OneDrive deste arquivo para enviar."));
    // "Modelagens/saia.mod" gives the folder "Modelagens" and the name "saia.mod". Everything
    // after the first slash goes into the name.
    const QString folder = relative.section(u'/', 0, 0);
    const QString name = relative.section(u'/', 1);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(error,
                        QStringLiteral("Não consegui ler %1.").arg(QDir::toNativeSeparators(path)));
    // The whole file is held in memory, so the total and all ranges below describe the same bytes
    // even if the file is saved again during the transfer.
    const QByteArray content = file.readAll();
    file.close();

    // With If-Match the server replaces the item only while it still has the tag stored here, and
    // answers 412 otherwise. A file without a stored tag, or a forced upload, goes without that
    // condition.
    const QString eTag = loadState(accountFolder).etags.value(relative);
    Headers headers;
    if (!force && !eTag.isEmpty())
        headers.append(qMakePair(QByteArray("If-Match"), QByteArray(eTag.toUtf8())));
    std::unique_ptr<Progress> progress =
        progressDialog(QStringLiteral("Enviando %1 para o OneDrive…").arg(name), ui);
    // The two parts are encoded separately so the slash between them stays a separator. The
    // closing colon ends the path, and the action, "/content" or "/createUploadSession", is
    // appended after it.
    const QString itemPath = QStringLiteral("/me/drive/special/approot:/%1/%2:")
                                 .arg(percentEncode(folder), percentEncode(name));

    Reply reply;
    const qint64 total = content.size();
    if (total <= simpleUploadLimit) {
        headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("application/octet-stream")));
        reply = graphRequest("PUT", itemPath + QStringLiteral("/content"), content, headers,
                             progress.get());
    } else {
        // The version condition is still in these headers, so it is tested when the session is
        // created, before any piece is sent.
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        reply = graphRequest("POST", itemPath + QStringLiteral("/createUploadSession"),
                             sessionRequestBody(), headers, nullptr);
        // Any other status skips the pieces and leaves this reply to the checks after the
        // transfer, which is how a 412 on the session becomes a Conflict.
        if (reply.status == 200) {
            const QByteArray uploadUrl = QJsonDocument::fromJson(reply.body)
                                             .object()
                                             .value(QLatin1String("uploadUrl"))
                                             .toString()
                                             .toUtf8();
            const QUrl target = QUrl::fromEncoded(uploadUrl, QUrl::TolerantMode);
            // The pieces go to the session's own address: no token and no version condition.
            for (qint64 offset = 0; offset < total;) {
                // The pieces are sent without a progress object, so a cancel takes effect only
                // between them. The reply is replaced because it still holds the answer to the
                // previous request, which would be judged by its status below.
                if (progress && progress->wasCanceled()) {
                    reply = Reply();
                    reply.cancelled = true;
                    break;
                }
                // The last piece is whatever remains, and the range's end is inclusive, hence the
                // minus one. For 9449529 bytes the third piece starts at 6553600, has 2895929
                // bytes and is sent as "bytes 6553600-9449528/9449529".
                const qint64 length = std::min(total - offset, uploadPieceSize);
                const QByteArray range = "bytes " + QByteArray::number(offset) + '-' +
                                         QByteArray::number(offset + length - 1) + '/' +
                                         QByteArray::number(total);
                reply = request(
                    "PUT", target, content.mid(offset, length),
                    {{"Content-Range", range}, {"Content-Type", "application/octet-stream"}}, false,
                    nullptr);
                // 202 means more pieces are expected, while 200 or 201 comes with the finished
                // item. On anything else the loop stops and that reply decides the outcome.
                if (reply.status != 200 && reply.status != 201 && reply.status != 202)
                    break;
                offset += length;
                if (progress)
                    progress->setValue(static_cast<int>(offset * 100 / total));
            }
        }
    }
    progress.reset();

    // Tested before the status, so that a cancel gets its own text instead of being reported as a
    // lost connection.
    if (reply.cancelled) {
        addPending(path);
        if (error)
            *error = QStringLiteral("Envio cancelado: o arquivo ficou neste computador e vai "
                                    "para a nuvem depois.");
        return UploadResult::Deferred;
    }
    // Status 0 stands for no HTTP answer at all; the file is queued and sendPending() tries it
    // again.
    if (reply.status == 0) {
        addPending(path);
        if (error)
            *error = QStringLiteral("Sem conexão com o OneDrive (%1).").arg(reply.error);
        return UploadResult::Deferred;
    }
    if (reply.status == 412)
        return UploadResult::Conflict;
    if (reply.status == 200 || reply.status == 201) {
        const QString newTag =
            QJsonDocument::fromJson(reply.body).object().value(QLatin1String("eTag")).toString();
        // The state is loaded again after the transfer, so that entries saved while it ran are not
        // overwritten by an older copy. An answer without a tag keeps the one already stored.
        SyncState state = loadState(accountFolder);
        if (!newTag.isEmpty())
            state.etags.insert(relative, newTag);
        const qsizetype removed = state.pending.removeAll(relative);
        saveState(accountFolder, state);
        if (removed > 0)
            emit changed();
        return UploadResult::Sent;
    }
    // These may pass with time, so the file is queued although the result is Failed. A refusal
    // such as 403 is not queued.
    if (reply.status == 429 || reply.status >= 500)
        addPending(path);
    return failWith(error, errorText(reply));
}

void OneDrive::uploadAfterSave(Interaction* ui, const QString& path)
{
    QString accountFolder;
    if (relativePath(path, &accountFolder).isEmpty())
        return;
    const QString name = QFileInfo(path).fileName();
    // The file is queued without any request, and waits until its own account is connected.
    if (!sameAccountFolder(accountFolder)) {
        addPending(path);
        emit message(QStringLiteral("%1 ficou salvo neste computador. Entre na conta do OneDrive "
                                    "dele para enviar.")
                         .arg(name));
        return;
    }
    QString why;
    UploadResult result = upload(path, false, &why, ui);
    if (result == UploadResult::Conflict) {
        Choice choice;
        choice.title = QStringLiteral("OneDrive");
        choice.text = QStringLiteral("%1 foi alterado na nuvem (por outro computador) depois que "
                                     "você abriu.")
                          .arg(name);
        choice.informative = QStringLiteral(
            "Substituir: a versão da nuvem é trocada pela sua.\nNão enviar: a sua fica só neste "
            "computador e a da nuvem continua como está. Para ver a outra versão, use Nuvem > "
            "Abrir da nuvem.");
        choice.acceptLabel = QStringLiteral("Substituir na nuvem");
        choice.rejectLabel = QStringLiteral("Não enviar");
        // Without a window nobody can agree to replace the other computer's version.
        if (!ui || !ui->choose(choice)) {
            // The file is not queued and its old tag stays, so the next save runs into the same
            // conflict and asks again.
            emit message(
                QStringLiteral("%1 salvo só neste computador (a versão da nuvem foi mantida).")
                    .arg(name));
            return;
        }
        result = upload(path, true, &why, ui);
    }
    switch (result) {
    case UploadResult::Sent:
        emit message(QStringLiteral("Salvo e enviado para o OneDrive: %1").arg(name));
        break;
    case UploadResult::Deferred:
        emit message(QStringLiteral("Sem conexão com o OneDrive: %1 ficou salvo neste computador "
                                    "e vai para a nuvem depois.")
                         .arg(name));
        break;
    case UploadResult::Conflict:
    case UploadResult::Failed: {
        const QString text =
            QStringLiteral("%1 foi salvo neste computador, mas não foi para o OneDrive:\n\n%2")
                .arg(name, why);
        if (ui)
            ui->warn(QStringLiteral("OneDrive"), text);
        else
            emit message(text);
        break;
    }
    }
}

// Tries the queue in order and returns how many files are still waiting. With ask false, or
// without an interaction, conflicting files are passed over and stay in the list.
int OneDrive::sendPending(Interaction* ui, bool ask)
{
    const QString root = accountRoot();
    if (root.isEmpty())
        return 0;
    // The loop runs over its own copy, because upload() and clearPending() change the saved list
    // while it is being walked.
    const QStringList queue = loadState(root).pending;
    for (const QString& relative : queue) {
        const QString file = root + u'/' + relative;
        if (!QFileInfo::exists(file)) {
            clearPending(file);
            continue;
        }
        const QString name = QFileInfo(file).fileName();
        QString why;
        UploadResult result = upload(file, false, &why, ui);
        if (result == UploadResult::Conflict) {
            const bool replace =
                ask && ui &&
                ui->askYesNo(QStringLiteral("OneDrive"),
                             QStringLiteral("%1 foi alterado na nuvem por outro computador.\n"
                                            "Substituir a versão da nuvem pela deste computador?")
                                 .arg(name));
            if (!replace)
                continue;
            result = upload(file, true, &why, ui);
        }
        // Deferred ends the run, as the next files would probably meet the same lack of
        // connection. Failed is passed over silently and the loop goes on with the next file.
        if (result == UploadResult::Sent)
            emit message(QStringLiteral("Enviado para o OneDrive: %1").arg(name));
        else if (result == UploadResult::Deferred)
            break;
    }
    return pendingCount();
}

} // namespace cloud
