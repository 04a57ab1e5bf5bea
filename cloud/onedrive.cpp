// The client object, its settings, the protected refresh token, the local mirror and the
// per-account state files.
#include "cloud/onedrive.h"

#include "cloud/internal/settings_keys.h"
#include "cloud/user_protection.h"
#include "core/settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

#ifndef TALVORA_ONEDRIVE_CLIENT_ID
// Lets the literal below compile when the build defines no identifier.
#define TALVORA_ONEDRIVE_CLIENT_ID ""
#endif

namespace cloud {
namespace {

// The identifier of the application registered with the identity platform, set by the
// release build; empty when none was registered, so the user is asked for one.
const QString builtInClientId = QStringLiteral(TALVORA_ONEDRIVE_CLIENT_ID);

// Used for both protecting and unprotecting the refresh token, so the two calls must keep sharing
// this one value.
const QByteArray protectionDescription = QByteArrayLiteral("Talvora OneDrive");

// True means only that the opener command started, not that a page appeared. The address travels
// as one argument without a shell, so characters such as "&" need no quoting.
bool openWithDesktop(const QUrl& url)
{
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   {QString::fromUtf8(url.toEncoded())});
}

} // namespace

QString patternsFolder()
{
    return QStringLiteral("Modelagens");
}
QString markersFolder()
{
    return QStringLiteral("Encaixes");
}
QString sheetsFolder()
{
    return QStringLiteral("Fichas técnicas");
}

QString folderSafeName(const QString& account)
{
    QString name = account.trimmed().toLower();
    for (QChar& c : name) {
        const bool kept = c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' || c == u'@';
        if (!kept)
            c = u'_';
    }
    // "." and ".." would name the mirror root or its parent instead of a folder of its own.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'.'; }))
        return QStringLiteral("conta");
    return name;
}

// The environment is read during construction, so a test must set the variable before creating a
// client, and before the first call of `instance()` for the shared one.
OneDrive::OneDrive() : openBrowser_(openWithDesktop)
{
    const QString testBase = qEnvironmentVariable("ZQ_TEST_ONEDRIVE");
    if (!testBase.isEmpty()) {
        authorityBase = testBase + QStringLiteral("/login");
        graphBase = testBase + QStringLiteral("/graph");
    }
}

OneDrive::~OneDrive() = default;

OneDrive& OneDrive::instance()
{
    static OneDrive client;
    return client;
}

void OneDrive::setBrowserOpener(std::function<bool(const QUrl&)> opener)
{
    openBrowser_ = std::move(opener);
}

QString OneDrive::account() const
{
    return settings::value(keys::account).toString();
}

// Looks only at what is stored: the token is neither decrypted nor tried against the service, so
// true does not promise that the next request will be accepted.
bool OneDrive::isConnected() const
{
    return settings::contains(keys::token) && !account().isEmpty();
}

// A stored identifier wins over the built-in one; a blank stored value counts as none.
QString OneDrive::clientId() const
{
    const QString stored = settings::value(keys::clientId).toString().trimmed();
    return stored.isEmpty() ? builtInClientId : stored;
}

void OneDrive::clearAccessToken()
{
    accessToken_.clear();
    accessExpiry_ = QDateTime();
}

void OneDrive::setClientId(const QString& id)
{
    const QString trimmed = id.trimmed();
    // Compares with the identifier in effect, so entering the built-in one while nothing is stored
    // writes nothing and keeps the sign-in. Entering an empty text over a stored identifier goes
    // on and makes the built-in one effective again.
    if (trimmed == clientId())
        return;
    const auto store = settings::open();
    store->setValue(keys::clientId, trimmed);
    // Tokens issued for one application identifier are never used with another.
    store->remove(keys::token);
    store->remove(keys::account);
    store->remove(keys::name);
    clearAccessToken();
    emit changed();
}

void OneDrive::disconnectAccount()
{
    // The client identifier and the mirror folder stay, including the account's list of pending
    // uploads, which is found again when the same account reconnects.
    settings::remove({keys::token, keys::account, keys::name});
    clearAccessToken();
    emit changed();
}

bool OneDrive::storeTokens(const QByteArray& body, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // A body that is not JSON gives an empty object and so ends in the missing access token branch
    // below.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QString access = answer.value(QLatin1String("access_token")).toString();
    if (access.isEmpty()) {
        const QString description = answer.value(QLatin1String("error_description")).toString();
        // The service's description can span several lines; only the first is shown to the user.
        const QString firstLine = description.section(u'\n', 0, 0);
        return fail(firstLine.isEmpty() ? QStringLiteral("A Microsoft não devolveu o acesso.")
                                        : firstLine);
    }
    // A missing or non-numeric lifetime counts as one hour, and a very short one is raised to a
    // minute: 10 becomes 60.
    const QJsonValue lifetime = answer.value(QLatin1String("expires_in"));
    // Bounded above as well, so an absurd lifetime cannot overflow the date arithmetic.
    const double seconds =
        lifetime.isDouble() ? std::clamp(lifetime.toDouble(), 60.0, 1e9) : 3600.0;

    const QString refresh = answer.value(QLatin1String("refresh_token")).toString();
    // An answer without a refresh token is accepted and leaves the stored one in place.
    if (!refresh.isEmpty()) {
        // Without a stored refresh token the account would look connected only until the
        // access token runs out; a sign-in that cannot keep it must fail instead.
        QByteArray blob;
        QString why;
        if (!protectForUser(refresh.toUtf8(), protectionDescription, &blob, &why) || blob.isEmpty())
            return fail(
                QStringLiteral("Não consegui guardar o acesso ao OneDrive neste computador (%1).")
                    .arg(why));
        const auto store = settings::open();
        store->setValue(keys::token, QString::fromLatin1(blob.toBase64()));
        // Settings are normally written later; syncing now makes a write error visible in
        // `status()` before success is reported.
        store->sync();
        if (store->status() != QSettings::NoError)
            return fail(QStringLiteral("Não consegui guardar o acesso ao OneDrive neste "
                                       "computador (configurações não gravadas)."));
    }
    // Assigned last, so every failing return above leaves the previous access token and its expiry
    // as they were.
    accessToken_ = access;
    accessExpiry_ = QDateTime::currentDateTimeUtc().addSecs(static_cast<qint64>(seconds));
    return true;
}

QString OneDrive::storedRefreshToken() const
{
    const QByteArray blob =
        QByteArray::fromBase64(settings::value(keys::token).toString().toLatin1());
    QByteArray plain;
    // A token that is absent and one that cannot be unprotected look the same to the caller: an
    // empty text.
    if (blob.isEmpty() || !unprotectForUser(blob, protectionDescription, &plain))
        return {};
    return QString::fromUtf8(plain);
}

QString OneDrive::localRoot()
{
    // Cleaned and with forward slashes, because `relativePath` and `sameAccountFolder` compare
    // paths as text against this form.
    return QDir::cleanPath(QDir::fromNativeSeparators(QStandardPaths::writableLocation(
                               QStandardPaths::AppLocalDataLocation)) +
                           QStringLiteral("/nuvem"));
}

QString OneDrive::accountRoot() const
{
    // Without a connected account there is no folder; `localPath`, `pendingCount` and
    // `rememberETag` rely on this empty result to do nothing.
    if (!isConnected())
        return {};
    return localRoot() + u'/' + folderSafeName(account());
}

QString OneDrive::localPath(const QString& folder, const QString& name) const
{
    const QString root = accountRoot();
    if (root.isEmpty())
        return {};
    return root + u'/' + folder + u'/' + name;
}

QString OneDrive::relativePath(const QString& localPath, QString* accountFolder)
{
    // Resolves ".." before the prefix test, so a path that climbs out of the mirror is not taken
    // for a file inside it.
    const QString clean =
        QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(localPath)).absoluteFilePath());
    // The closing slash keeps a sibling folder such as "nuvem2" from matching.
    const QString prefix = localRoot() + u'/';
    if (!clean.startsWith(prefix, Qt::CaseInsensitive))
        return {};
    const QString rest = clean.mid(prefix.size());
    // For "conta1/Modelagens/saia.mod" the slash is at 6: the account folder ends there and
    // "Modelagens/saia.mod" is returned. `accountFolder` is written only when a path is returned.
    const qsizetype slash = rest.indexOf(u'/');
    if (slash <= 0)
        return {};
    const QString relative = rest.mid(slash + 1);
    // A file directly inside an account folder (estado.json) is no cloud file.
    if (!relative.contains(u'/'))
        return {};
    if (accountFolder)
        *accountFolder = prefix + rest.left(slash);
    return relative;
}

bool OneDrive::isCloudFile(const QString& localPath)
{
    return !relativePath(localPath).isEmpty();
}

bool OneDrive::sameAccountFolder(const QString& accountFolder) const
{
    const QString root = accountRoot();
    return !root.isEmpty() &&
           QDir::cleanPath(accountFolder).compare(root, Qt::CaseInsensitive) == 0;
}

SyncState OneDrive::loadState(const QString& accountFolder)
{
    SyncState state;
    QFile file(accountFolder + QStringLiteral("/estado.json"));
    // A missing or unreadable file yields an empty state, the normal case for an account folder
    // that has none yet.
    if (!file.open(QIODevice::ReadOnly))
        return state;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject etags = root.value(QLatin1String("etags")).toObject();
    for (auto it = etags.begin(); it != etags.end(); ++it)
        state.etags.insert(it.key(), it.value().toString());
    for (const QJsonValue& entry : root.value(QLatin1String("pendentes")).toArray())
        state.pending.append(entry.toString());
    return state;
}

void OneDrive::saveState(const QString& accountFolder, const SyncState& state)
{
    if (!QDir().mkpath(accountFolder))
        return;
    QJsonObject etags;
    for (auto it = state.etags.begin(); it != state.etags.end(); ++it)
        etags.insert(it.key(), it.value());
    QJsonObject root;
    root.insert(QLatin1String("etags"), etags);
    root.insert(QLatin1String("pendentes"), QJsonArray::fromStringList(state.pending));
    // The new content goes to a temporary file that replaces the old one on commit, so an
    // interrupted write does not leave a half-written state. Failures are not reported to the
    // caller.
    QSaveFile file(accountFolder + QStringLiteral("/estado.json"));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    file.commit();
}

bool OneDrive::editPending(const QString& localPath,
                           const std::function<bool(QStringList&, const QString&)>& edit)
{
    QString folder;
    // The folder comes from the path itself, not from the connected account, so a file of another
    // account is listed in that account's own state.
    const QString relative = relativePath(localPath, &folder);
    if (relative.isEmpty())
        return false;
    SyncState state = loadState(folder);
    // When `edit` reports no change, neither the file is rewritten nor `changed` emitted, which
    // spares listeners needless updates.
    if (!edit(state.pending, relative))
        return false;
    saveState(folder, state);
    emit changed();
    return true;
}

void OneDrive::addPending(const QString& localPath)
{
    editPending(localPath, [](QStringList& pending, const QString& relative) {
        if (pending.contains(relative, Qt::CaseSensitive))
            return false;
        // Appending keeps the oldest entry first, and the check above keeps each path listed once.
        pending.append(relative);
        return true;
    });
}

void OneDrive::clearPending(const QString& localPath)
{
    editPending(localPath, [](QStringList& pending, const QString& relative) {
        return pending.removeAll(relative) > 0;
    });
}

int OneDrive::pendingCount() const
{
    // Counts the connected account only, reading its state file again on each call.
    const QString root = accountRoot();
    return root.isEmpty() ? 0 : static_cast<int>(loadState(root).pending.size());
}

void OneDrive::rememberETag(const QString& folder, const QString& name, const QString& eTag)
{
    const QString root = accountRoot();
    if (root.isEmpty())
        return;
    SyncState state = loadState(root);
    // The key has the same "folder/name" form that `relativePath` returns, so entity tags and
    // pending entries name a file alike. An earlier tag is overwritten and `changed` is not
    // emitted.
    state.etags.insert(folder + u'/' + name, eTag);
    saveState(root, state);
}

} // namespace cloud
