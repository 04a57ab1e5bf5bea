// Listing an application subfolder and downloading its files into the mirror or anywhere.
#include "cloud/onedrive.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace cloud {
namespace {

// Tries the format with milliseconds first, then whole seconds. Text that neither can read gives
// an invalid QDateTime, which stays in the item without failing the listing.
QDateTime parseModified(const QString& text)
{
    const QDateTime precise = QDateTime::fromString(text, Qt::ISODateWithMs);
    return precise.isValid() ? precise : QDateTime::fromString(text, Qt::ISODate);
}

RemoteItem readItem(const QJsonObject& entry)
{
    RemoteItem item;
    item.id = entry.value(QLatin1String("id")).toString();
    item.name = entry.value(QLatin1String("name")).toString();
    item.eTag = entry.value(QLatin1String("eTag")).toString();
    item.webUrl = entry.value(QLatin1String("webUrl")).toString();
    // JSON numbers arrive as doubles, exact up to 2^53 bytes. A missing size reads as 0.
    item.size = static_cast<qint64>(entry.value(QLatin1String("size")).toDouble());
    item.modified = parseModified(entry.value(QLatin1String("lastModifiedDateTime")).toString());
    // A missing level reads as an empty object, so an entry without a user ends with an empty name
    // instead of an error.
    item.modifiedBy = entry.value(QLatin1String("lastModifiedBy"))
                          .toObject()
                          .value(QLatin1String("user"))
                          .toObject()
                          .value(QLatin1String("displayName"))
                          .toString();
    return item;
}

// A name the service gives must name a file inside its folder, nothing above or beside it.
bool isPlainName(const QString& name)
{
    // Both separators are refused on every platform. Only the whole names "." and ".." are
    // refused, so "a..b" passes.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QChar(0));
}

// Returns false so that callers can write `return fail(...)`; a null `error` just drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

// Reads page after page until one has no next link. On failure `items` keeps the files of the
// pages already read, so callers must look at the result and not only at the list.
bool OneDrive::listFolder(const QString& folder, QList<RemoteItem>* items, QString* error,
                          Interaction* ui)
{
    items->clear();
    const std::unique_ptr<Progress> progress =
        progressDialog(QStringLiteral("Lendo a pasta %1 do OneDrive…").arg(folder), ui);
    // The number of pages is not known beforehand, so there is no percentage to show.
    if (progress)
        progress->setBusy();
    // `$select` limits the answer to the fields that readItem and the `file` test below use; a new
    // field in readItem must be added here too, or it will always be empty.
    Reply reply =
        graphRequest("GET",
                     QStringLiteral("/me/drive/special/approot:/%1:/children?$select=id,name,size,"
                                    "lastModifiedDateTime,eTag,lastModifiedBy,file,webUrl&$top=200")
                         .arg(percentEncode(folder)),
                     {}, {}, progress.get());
    for (;;) {
        if (reply.status == 404) // the subfolder does not exist yet
            return true;
        if (reply.status != 200)
            return fail(error, errorText(reply));
        const QJsonObject page = QJsonDocument::fromJson(reply.body).object();
        for (const QJsonValue& value : page.value(QLatin1String("value")).toArray()) {
            const QJsonObject entry = value.toObject();
            // Entries without a `file` property, such as subfolders, are skipped.
            if (entry.contains(QLatin1String("file")))
                items->append(readItem(entry));
        }
        const QString next = page.value(QLatin1String("@odata.nextLink")).toString();
        if (next.isEmpty())
            return true;
        // The link is a complete address, so graphRequest checks its server before sending the
        // token. With 200 entries a page, 450 files take three requests.
        reply = graphRequest("GET", next, {}, {}, progress.get());
    }
}

bool OneDrive::download(const RemoteItem& item, QByteArray* content, QString* error,
                        Interaction* ui)
{
    const std::unique_ptr<Progress> progress =
        progressDialog(QStringLiteral("Baixando %1 do OneDrive…").arg(item.name), ui);
    // The id is encoded because it can hold reserved characters: "ITEM!1" becomes "ITEM%211". An
    // authorized request does not follow redirects, so a 302 comes back here with its location.
    Reply reply = graphRequest(
        "GET", QStringLiteral("/me/drive/items/%1/content").arg(percentEncode(item.id)), {}, {},
        progress.get());
    // Graph sends the content from a pre-authenticated address, which gets no token.
    if (reply.status >= 300 && reply.status <= 399 && !reply.location.isEmpty())
        reply = request("GET", QUrl::fromEncoded(reply.location, QUrl::TolerantMode), {}, {}, false,
                        progress.get());
    // After a redirect this judges the second reply. A redirect without a location also ends here
    // as an error, and `content` is left untouched.
    if (reply.status != 200)
        return fail(error, errorText(reply));
    *content = reply.body;
    return true;
}

bool OneDrive::downloadToLocal(const QString& folder, const RemoteItem& item, QString* localPath,
                               QString* error, Interaction* ui)
{
    // Checked before the download, so a refused name causes no request and touches no file.
    if (!isPlainName(folder) || !isPlainName(item.name))
        return fail(error,
                    QStringLiteral("O OneDrive deu um nome de arquivo que não serve aqui: %1.")
                        .arg(item.name));
    QByteArray content;
    if (!download(item, &content, error, ui))
        return false;
    // `this->` is needed because the parameter of the same name hides the method.
    const QString path = this->localPath(folder, item.name);
    if (path.isEmpty())
        return fail(error, QStringLiteral("Entre na conta do OneDrive."));
    const QString folderPath = accountRoot() + u'/' + folder;
    // Second check, on the finished path: its parent must be exactly the mirror folder. The
    // comparison is textual, so accountRoot() has to be absolute and free of "..", or every
    // download would be refused.
    if (QFileInfo(QDir::cleanPath(path)).absolutePath() != folderPath)
        return fail(error,
                    QStringLiteral("O OneDrive deu um nome de arquivo que não serve aqui: %1.")
                        .arg(item.name));

    QSaveFile file(path);
    // The folder must exist before the open, since QSaveFile puts its temporary file beside the
    // target. The chain stops at the first failure, and without commit() the previous copy stays
    // as it was.
    const bool written = QDir().mkpath(folderPath) && file.open(QIODevice::WriteOnly) &&
                         file.write(content) == content.size() && file.commit();
    if (!written)
        return fail(error, QStringLiteral("Não consegui gravar a cópia em %1.")
                               .arg(QDir::toNativeSeparators(path)));

    // The tag is recorded only once the file is in place, so a failed write never leaves a new
    // eTag beside an old copy.
    SyncState state = loadState(accountRoot());
    state.etags.insert(folder + u'/' + item.name, item.eTag);
    saveState(accountRoot(), state);
    // The downloaded version replaces local changes that were not sent.
    clearPending(path);
    if (localPath)
        *localPath = path;
    return true;
}

// Writes a copy that has no tie to the mirror: no eTag is recorded and no pending mark is cleared.
// `target` is used as given.
bool OneDrive::saveCopy(const RemoteItem& item, const QString& target, QString* error,
                        Interaction* ui)
{
    QByteArray content;
    if (!download(item, &content, error, ui))
        return false;
    QSaveFile file(target);
    // The target's folder is not created here; if it is missing, open() fails and the system's
    // reason goes into the message.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
        return fail(error, QStringLiteral("Não consegui gravar em %1 (%2).")
                               .arg(QDir::toNativeSeparators(target), file.errorString()));
    return true;
}

} // namespace cloud
