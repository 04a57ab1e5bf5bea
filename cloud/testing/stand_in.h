// A stand-in for the Microsoft identity platform and the parts of Microsoft Graph the cloud
// client speaks, on 127.0.0.1, for tests. It keeps an in-memory drive, issues and checks
// tokens (PKCE S256 included), records every request it receives, and can be told to answer a
// request with a given status or to drop the connection without answering.
//
// Addresses: base()/login/authorize and /token, base()/graph/..., and two of its own for the
// pre-authenticated transfers: /download/<id> and /upload/<session>. Both of these refuse a
// request that carries "Authorization" (and uploads one with "If-Match").
//
// GUI thread only; it serves from the event loop the client waits in.
#pragma once

#include "cloud/onedrive.h"
#include "core/testing/loopback_http.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QUrl>

namespace cloud::testing {

using SeenRequest = core::testing::HttpRequest;

// Requests, faults (fail, drop), base() and port() are those of the loopback server.
class StandIn : public core::testing::LoopbackHttpServer
{
    Q_OBJECT

  public:
    struct File
    {
        QString id;
        QString folder;
        QString name;
        QByteArray content;
        QString eTag;
        QString modified = QStringLiteral("2026-03-14T09:26:53.589Z");
        QString modifiedBy = QStringLiteral("Bia Lima");
        bool isFolder = false; // a subfolder: listed without the "file" member
        QString webUrl;        // listed web address; empty: https://onedrive.example/<id>
    };

    StandIn();
    ~StandIn() override;
    // Back to the state of a new stand-in (same port).
    void reset();

    // Points the client's identity and Graph bases here.
    void attach(OneDrive& client) const;

    // Identity platform.
    QString clientId;
    QString mail;
    QString principalName;
    QString displayName;
    int expiresIn = 3600;      // below 0: the member is left out
    bool issueRefresh = true;  // put a refresh token into token answers
    QString accessToken;       // the access token Graph accepts now
    QString refreshToken;      // the refresh token the token endpoint accepts now
    QStringList authorizeKeys; // keys of the last authorization query, in order
    QStringList tokenKeys;     // keys of the last token request body, in order
    QString lastState;
    QString lastChallenge;
    QString lastError; // why the last authorization or code exchange was refused
    // Checks an authorization address like the identity platform would, remembers its PKCE
    // challenge and gives a code for it; empty (and lastError) when it is refused.
    QString authorize(const QUrl& url);
    // A token answer as the token endpoint gives it, with new tokens.
    QByteArray issueTokens();
    // Graph refuses the current access token from now on.
    void revokeAccess() { accessToken.clear(); }

    // Drive.
    QList<File> drive;
    File& put(const QString& folder, const QString& name, const QByteArray& content);
    File* find(const QString& folder, const QString& name);
    bool redirectDownloads = true; // item content answers 302 to /download/<id>
    QString pagingOrigin;          // when set, paging links point to this origin instead

  protected:
    core::testing::HttpAnswer serve(const SeenRequest& request) override;

  private:
    using Answer = core::testing::HttpAnswer;
    struct Session
    {
        QString folder;
        QString name;
        qint64 total = 0;
        QByteArray received;
    };
    Answer token(const SeenRequest& request);
    Answer graph(const SeenRequest& request, const QString& path);
    Answer listing(const SeenRequest& request, const QString& folder);
    Answer uploadPiece(const SeenRequest& request, const QString& session);
    Answer fileAnswer(const File& file, int status) const;
    QString newTag();

    QHash<QString, Session> sessions_;
    QString code_;
    QString redirectUri_;
    int counter_ = 0;
};

} // namespace cloud::testing
