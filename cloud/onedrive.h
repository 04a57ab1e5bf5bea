// The OneDrive client: pattern, marker and technical-sheet files kept in the application folder
// of the user's OneDrive, with a working copy of each in a local mirror folder.
//
// What it keeps on this computer:
// - in the program's settings store (core/settings/settings_store.h): `nuvem/onedrive/clientId`,
//   `nuvem/onedrive/token` (the refresh token, encrypted for this user, see user_protection.h;
//   never in clear), `nuvem/onedrive/conta`, `nuvem/onedrive/nome`;
// - the access token, in memory only;
// - the mirror: application-local data folder + "/nuvem" / account folder / "Modelagens",
//   "Encaixes" or "Fichas técnicas" / file, and one `estado.json` per account folder with the
//   entity tags of the copies and the files still waiting for upload.
//
// Every request is synchronous: it waits in a nested event loop, so timers and socket handlers
// (and, with a progress display, user input) run meanwhile. Where the desktop program passes its
// window, this interface takes an `Interaction` (interaction.h), null for none.
//
// Base addresses: `authorityBase` and `graphBase` replace the built-in ones when not empty; the
// environment variable ZQ_TEST_ONEDRIVE=<base> sets them to <base>/login and <base>/graph.
// With ZQ_TEST_ONEDRIVE_NAVEGADOR set, sign-in fetches the authorization address itself
// instead of opening a browser.
//
// GUI thread only; failures are a bool (or an empty text) plus a Portuguese message.
#pragma once

#include "cloud/interaction.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace cloud {

// One HTTP exchange.
struct Reply
{
    int status = 0;      // HTTP status; 0 when no answer came (no connection, time-out, cancel)
    QByteArray body;     // the whole answer body
    QString error;       // transport error text, only when status is 0
    QByteArray location; // raw "Location" header, empty when absent
    bool cancelled = false;
};

// Request headers in the order they are sent.
using Headers = QList<QPair<QByteArray, QByteArray>>;

// One file of an application subfolder.
struct RemoteItem
{
    QString id;
    QString name;
    QString eTag;
    QString modifiedBy; // display name of the last modifier
    QString webUrl;
    qint64 size = 0;    // bytes
    QDateTime modified; // invalid when the service's text is no valid date
};

// One account's `estado.json`.
struct SyncState
{
    QMap<QString, QString> etags; // relative path -> entity tag the local copy matches
    QStringList pending;          // relative paths waiting for upload, oldest first, each once
};

enum class UploadResult {
    Sent = 0,     // the cloud holds the file now; taken off the pending list
    Conflict = 1, // the cloud version changed since the stored entity tag (HTTP 412)
    Deferred = 2, // no answer or cancelled; put on the pending list
    Failed = 3,   // anything else; put on the pending list for 429 and 500 and above
};

QString patternsFolder(); // "Modelagens"
QString markersFolder();  // "Encaixes"
QString sheetsFolder();   // "Fichas técnicas"

// The account as a folder name: lower case, letters, digits and ".-_@" kept, anything else "_";
// "conta" when nothing (or only dots) remains.
QString folderSafeName(const QString& account);

// UTF-8 bytes with letters, digits and "-._~" kept and every other byte as "%XX" (upper case).
QString percentEncode(const QString& text);
// Pairs in order as key=value joined by "&", both sides percent-encoded.
QString formEncode(const QList<QPair<QString, QString>>& pairs);

// The user's message for a failed reply.
QString errorText(const Reply& reply);

// The standard progress display of one cloud operation (title "OneDrive"), or null without an
// interface.
std::unique_ptr<Progress> progressDialog(const QString& label, Interaction* ui);

class OneDrive : public QObject
{
    Q_OBJECT

  public:
    // The sign-in wait ends after this long without an answer from the browser.
    static constexpr int signInWaitMs = 300000;
    static constexpr qint64 simpleUploadLimit = 4194304; // bytes; larger files go in a session
    static constexpr qint64 uploadPieceSize = 3276800;   // bytes per piece of a session

    OneDrive();
    ~OneDrive() override;
    // The process-wide client.
    static OneDrive& instance();

    QString authorityBase; // identity platform's OAuth 2.0 base when not empty
    QString graphBase;     // Microsoft Graph base when not empty

    // How a browser is opened for sign-in; false when it could not be. Defaults to the
    // desktop's opener command.
    void setBrowserOpener(std::function<bool(const QUrl&)> opener);

    // Account and settings.
    QString account() const;
    bool isConnected() const;
    QString clientId() const;
    void setClientId(const QString& id);
    void disconnectAccount();
    // Takes a token response of the identity platform: keeps the access token, stores the
    // refresh token protected. False (and nothing changed) when there is no access token or
    // the refresh token cannot be protected and stored.
    [[nodiscard]] bool storeTokens(const QByteArray& body, QString* error = nullptr);

    // Local mirror.
    static QString localRoot();
    QString accountRoot() const;
    QString localPath(const QString& folder, const QString& name) const;
    static QString relativePath(const QString& localPath, QString* accountFolder = nullptr);
    static bool isCloudFile(const QString& localPath);
    static SyncState loadState(const QString& accountFolder);
    static void saveState(const QString& accountFolder, const SyncState& state);
    void addPending(const QString& localPath);
    void clearPending(const QString& localPath);
    int pendingCount() const;

    // HTTP. `request` sends one exchange; with `authorize` it adds the access token and
    // never follows redirects. `graphRequest` takes a Graph path (or a complete Graph URL) and
    // repeats once after a 401 with a renewed token.
    Reply request(const QByteArray& method, const QUrl& url, const QByteArray& body,
                  const Headers& headers, bool authorize, Progress* progress);
    Reply graphRequest(const QByteArray& method, const QString& pathOrUrl, const QByteArray& body,
                       const Headers& headers, Progress* progress);

    // Sign-in and access token.
    QString authority() const;
    [[nodiscard]] bool connectAccount(Interaction* ui, QString* error = nullptr);
    QString accessToken(QString* error = nullptr);
    // The page the loopback server answers the browser with.
    static QByteArray replyPage(const QString& title, const QString& message);

    // Listing and download.
    [[nodiscard]] bool listFolder(const QString& folder, QList<RemoteItem>* items,
                                  QString* error = nullptr, Interaction* ui = nullptr);
    [[nodiscard]] bool download(const RemoteItem& item, QByteArray* content,
                                QString* error = nullptr, Interaction* ui = nullptr);
    [[nodiscard]] bool downloadToLocal(const QString& folder, const RemoteItem& item,
                                       QString* localPath = nullptr, QString* error = nullptr,
                                       Interaction* ui = nullptr);
    [[nodiscard]] bool saveCopy(const RemoteItem& item, const QString& target,
                                QString* error = nullptr, Interaction* ui = nullptr);

    // Upload and pending uploads.
    UploadResult upload(const QString& path, bool force, QString* error = nullptr,
                        Interaction* ui = nullptr);
    void uploadAfterSave(Interaction* ui, const QString& path);
    int sendPending(Interaction* ui, bool ask);
    void rememberETag(const QString& folder, const QString& name, const QString& eTag);

  signals:
    void message(const QString& text);
    void changed();

  private:
    QString graphRoot() const;
    void clearAccessToken();
    QString storedRefreshToken() const;
    bool sameAccountFolder(const QString& accountFolder) const;
    // Changes the pending list of the account folder holding the file; saves and emits
    // `changed` when `edit` says it changed something.
    bool editPending(const QString& localPath,
                     const std::function<bool(QStringList&, const QString&)>& edit);
    Reply tokenRequest(const QList<QPair<QString, QString>>& pairs);

    QString accessToken_;
    QDateTime accessExpiry_; // UTC; null when none
    std::function<bool(const QUrl&)> openBrowser_;
};

} // namespace cloud
