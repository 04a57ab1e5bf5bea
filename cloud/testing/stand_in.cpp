#include "cloud/testing/stand_in.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace cloud::testing {
namespace {

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QByteArray graphError(const QString& code, const QString& message)
{
    QJsonObject error;
    error.insert(QLatin1String("code"), code);
    error.insert(QLatin1String("message"), message);
    QJsonObject root;
    root.insert(QLatin1String("error"), error);
    return json(root);
}

QByteArray tokenError(const QString& error, const QString& description)
{
    QJsonObject root;
    root.insert(QLatin1String("error"), error);
    root.insert(QLatin1String("error_description"), description);
    return json(root);
}

QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& b : raw)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

QString valueOf(const QList<QPair<QString, QString>>& pairs, const QString& key)
{
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return {};
}

QStringList keysOf(const QList<QPair<QString, QString>>& pairs)
{
    QStringList keys;
    for (const auto& pair : pairs)
        keys.append(pair.first);
    return keys;
}

} // namespace

StandIn::StandIn()
{
    reset();
}

StandIn::~StandIn() = default;

void StandIn::reset()
{
    clear();
    sessions_.clear();
    code_.clear();
    redirectUri_.clear();
    clientId = QStringLiteral("6f1c2d3e-4a5b-4c6d-8e7f-90a1b2c3d4e5");
    mail = QStringLiteral("ana@exemplo.com");
    principalName = QStringLiteral("ana.souza@exemplo.onmicrosoft.com");
    displayName = QStringLiteral("Ana Souza");
    expiresIn = 3600;
    issueRefresh = true;
    accessToken.clear();
    refreshToken.clear();
    authorizeKeys.clear();
    tokenKeys.clear();
    lastState.clear();
    lastChallenge.clear();
    lastError.clear();
    drive.clear();
    redirectDownloads = true;
    pagingOrigin.clear();
}

void StandIn::attach(OneDrive& client) const
{
    client.authorityBase = base() + QStringLiteral("/login");
    client.graphBase = base() + QStringLiteral("/graph");
}

QString StandIn::newTag()
{
    return QStringLiteral("\"{%1},%2\"").arg(randomHex(4)).arg(++counter_);
}

StandIn::File& StandIn::put(const QString& folder, const QString& name, const QByteArray& content)
{
    if (File* existing = find(folder, name)) {
        existing->content = content;
        existing->eTag = newTag();
        return *existing;
    }
    File file;
    file.id = QStringLiteral("ITEM!%1").arg(drive.size() + 1);
    file.folder = folder;
    file.name = name;
    file.content = content;
    file.eTag = newTag();
    drive.append(file);
    return drive.last();
}

StandIn::File* StandIn::find(const QString& folder, const QString& name)
{
    for (File& file : drive)
        if (file.folder == folder && file.name == name && !file.isFolder)
            return &file;
    return nullptr;
}

QString StandIn::authorize(const QUrl& url)
{
    const QList<QPair<QString, QString>> query =
        core::testing::decodeFormPairs(url.query(QUrl::FullyEncoded).toUtf8());
    authorizeKeys = keysOf(query);
    lastState = valueOf(query, QStringLiteral("state"));
    lastChallenge = valueOf(query, QStringLiteral("code_challenge"));
    const QStringList expected{
        "client_id",      "response_type",         "redirect_uri", "response_mode", "scope",
        "code_challenge", "code_challenge_method", "state",        "prompt"};
    lastError.clear();
    if (authorizeKeys != expected)
        lastError = QStringLiteral("query keys out of order: ") + authorizeKeys.join(u',');
    else if (valueOf(query, QStringLiteral("client_id")) != clientId)
        lastError = QStringLiteral("unknown client");
    else if (valueOf(query, QStringLiteral("code_challenge_method")) != QLatin1String("S256") ||
             lastChallenge.size() != 43)
        lastError = QStringLiteral("S256 challenge of 43 characters expected");
    if (!lastError.isEmpty())
        return {};
    redirectUri_ = valueOf(query, QStringLiteral("redirect_uri"));
    code_ = QStringLiteral("code-") + randomHex(12);
    return code_;
}

QByteArray StandIn::issueTokens()
{
    accessToken = QStringLiteral("at-") + randomHex(24);
    QJsonObject answer;
    answer.insert(QLatin1String("token_type"), QStringLiteral("Bearer"));
    answer.insert(QLatin1String("access_token"), accessToken);
    if (expiresIn >= 0)
        answer.insert(QLatin1String("expires_in"), expiresIn);
    if (issueRefresh) {
        refreshToken = QStringLiteral("rt-") + randomHex(24);
        answer.insert(QLatin1String("refresh_token"), refreshToken);
    }
    return json(answer);
}

core::testing::HttpAnswer StandIn::serve(const SeenRequest& request)
{
    Answer answer;
    const QString& path = request.path;
    if (request.method == "GET" && path == QLatin1String("/login/authorize")) {
        const QUrl url(base() + QString::fromUtf8(request.target));
        const QString code = authorize(url);
        if (code.isEmpty()) {
            answer.status = 400;
            answer.body = tokenError(QStringLiteral("invalid_request"), lastError);
            return answer;
        }
        QUrl back(redirectUri_);
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("code"), code);
        query.addQueryItem(QStringLiteral("state"), lastState);
        back.setQuery(query);
        answer.status = 302;
        answer.headers.append({"Location", back.toEncoded()});
        return answer;
    }
    if (request.method == "POST" && path == QLatin1String("/login/token"))
        return token(request);
    if (path.startsWith(QLatin1String("/graph/")))
        return graph(request, path.mid(6));
    if (request.method == "GET" && path.startsWith(QLatin1String("/download/"))) {
        const QString id = path.mid(10);
        if (request.has("Authorization"))
            return {
                400, graphError("invalidRequest", "token sent to the download address"), {}, false};
        for (const File& file : drive)
            if (file.id == id)
                return {200, file.content, {}, false};
        return {404, graphError("itemNotFound", "no such item"), {}, false};
    }
    if (request.method == "PUT" && path.startsWith(QLatin1String("/upload/")))
        return uploadPiece(request, path.mid(8));
    return {404, graphError("itemNotFound", "unknown address"), {}, false};
}

StandIn::Answer StandIn::token(const SeenRequest& request)
{
    if (request.header("Content-Type") != "application/x-www-form-urlencoded")
        return {400, tokenError("invalid_request", "form body expected"), {}, false};
    const QList<QPair<QString, QString>> form = core::testing::decodeFormPairs(request.body);
    tokenKeys = keysOf(form);
    const QString grant = valueOf(form, QStringLiteral("grant_type"));
    if (valueOf(form, QStringLiteral("client_id")) != clientId)
        return {400, tokenError("unauthorized_client", "unknown client"), {}, false};
    if (grant == QLatin1String("authorization_code")) {
        const QByteArray verifier = valueOf(form, QStringLiteral("code_verifier")).toLatin1();
        const QString computed = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (code_.isEmpty() || valueOf(form, QStringLiteral("code")) != code_)
            lastError = QStringLiteral("unknown or used code");
        else if (valueOf(form, QStringLiteral("redirect_uri")) != redirectUri_)
            lastError = QStringLiteral("redirect_uri differs");
        else if (verifier.size() != 64 || computed != lastChallenge)
            lastError = QStringLiteral("PKCE verification failed");
        else
            lastError.clear();
        code_.clear(); // a code is good for one exchange only
        if (!lastError.isEmpty())
            return {400, tokenError("invalid_grant", lastError), {}, false};
        return {200, issueTokens(), {}, false};
    }
    if (grant == QLatin1String("refresh_token")) {
        if (refreshToken.isEmpty() ||
            valueOf(form, QStringLiteral("refresh_token")) != refreshToken)
            return {400,
                    tokenError("invalid_grant", "AADSTS70000: refresh token revoked.\nTrace"),
                    {},
                    false};
        return {200, issueTokens(), {}, false};
    }
    return {400, tokenError("unsupported_grant_type", grant), {}, false};
}

StandIn::Answer StandIn::fileAnswer(const File& file, int status) const
{
    QJsonObject item;
    item.insert(QLatin1String("id"), file.id);
    item.insert(QLatin1String("name"), file.name);
    item.insert(QLatin1String("eTag"), file.eTag);
    item.insert(QLatin1String("size"), static_cast<double>(file.content.size()));
    return {status, json(item), {}, false};
}

StandIn::Answer StandIn::graph(const SeenRequest& request, const QString& path)
{
    if (accessToken.isEmpty() ||
        request.header("Authorization") != "Bearer " + accessToken.toUtf8())
        return {401,
                graphError("InvalidAuthenticationToken",
                           "Access token has expired or is not yet valid."),
                {},
                false};
    if (request.method == "GET" && path == QLatin1String("/me")) {
        QJsonObject me;
        me.insert(QLatin1String("displayName"), displayName);
        me.insert(QLatin1String("mail"), mail.isEmpty() ? QJsonValue() : QJsonValue(mail));
        me.insert(QLatin1String("userPrincipalName"), principalName);
        return {200, json(me), {}, false};
    }
    const QString approot = QStringLiteral("/me/drive/special/approot:/");
    if (request.method == "GET" && path.startsWith(approot) &&
        path.endsWith(QLatin1String(":/children")))
        return listing(request, path.mid(approot.size()).chopped(10));
    if (request.method == "GET" && path.startsWith(QLatin1String("/me/drive/items/")) &&
        path.endsWith(QLatin1String("/content"))) {
        const QString id = path.mid(16).chopped(8);
        for (const File& file : drive) {
            if (file.id != id)
                continue;
            if (!redirectDownloads)
                return {200, file.content, {}, false};
            return {302,
                    {},
                    {{"Location", (base() + QStringLiteral("/download/") + id).toUtf8()}},
                    false};
        }
        return {404, graphError("itemNotFound", "The resource could not be found."), {}, false};
    }
    const bool content = path.endsWith(QLatin1String(":/content"));
    const bool session = path.endsWith(QLatin1String(":/createUploadSession"));
    if ((request.method == "PUT" && content) || (request.method == "POST" && session)) {
        const QString item = path.mid(approot.size()).section(u':', 0, 0);
        const QString folder = item.section(u'/', 0, 0);
        const QString name = item.section(u'/', 1);
        File* existing = find(folder, name);
        const QByteArray condition = request.header("If-Match");
        if (!condition.isEmpty() && (!existing || existing->eTag.toUtf8() != condition))
            return {412, graphError("preconditionFailed", "ETag does not match."), {}, false};
        if (content)
            return fileAnswer(put(folder, name, request.body), existing ? 200 : 201);
        const QString id = randomHex(8);
        sessions_.insert(id, {folder, name, 0, {}});
        QJsonObject answer;
        answer.insert(QLatin1String("uploadUrl"), base() + QStringLiteral("/upload/") + id);
        return {200, json(answer), {}, false};
    }
    return {404, graphError("itemNotFound", "The resource could not be found."), {}, false};
}

StandIn::Answer StandIn::listing(const SeenRequest& request, const QString& folder)
{
    QList<const File*> inFolder;
    for (const File& file : drive)
        if (file.folder == folder)
            inFolder.append(&file);
    if (inFolder.isEmpty())
        return {404, graphError("itemNotFound", "Item does not exist"), {}, false};
    const int top = valueOf(request.query, QStringLiteral("$top")).toInt();
    const int skip = valueOf(request.query, QStringLiteral("$skiptoken")).toInt();
    const int pageSize = top > 0 ? top : 200;
    QJsonArray values;
    for (int i = skip; i < inFolder.size() && i < skip + pageSize; ++i) {
        const File& file = *inFolder[i];
        QJsonObject entry;
        entry.insert(QLatin1String("id"), file.id);
        entry.insert(QLatin1String("name"), file.name);
        entry.insert(QLatin1String("eTag"), file.eTag);
        entry.insert(QLatin1String("size"), static_cast<double>(file.content.size()));
        entry.insert(QLatin1String("lastModifiedDateTime"), file.modified);
        entry.insert(QLatin1String("webUrl"),
                     file.webUrl.isEmpty() ? QStringLiteral("https://onedrive.example/") + file.id
                                           : file.webUrl);
        QJsonObject user;
        user.insert(QLatin1String("displayName"), file.modifiedBy);
        QJsonObject by;
        by.insert(QLatin1String("user"), user);
        entry.insert(QLatin1String("lastModifiedBy"), by);
        if (file.isFolder)
            entry.insert(QLatin1String("folder"), QJsonObject{{"childCount", 0}});
        else
            entry.insert(QLatin1String("file"),
                         QJsonObject{{"mimeType", "application/octet-stream"}});
        values.append(entry);
    }
    QJsonObject page;
    page.insert(QLatin1String("value"), values);
    if (skip + pageSize < inFolder.size()) {
        const QString origin = pagingOrigin.isEmpty() ? base() : pagingOrigin;
        page.insert(QLatin1String("@odata.nextLink"),
                    origin + QStringLiteral("/graph/me/drive/special/approot:/") +
                        percentEncode(folder) +
                        QStringLiteral(":/children?$top=%1&$skiptoken=%2")
                            .arg(pageSize)
                            .arg(skip + pageSize));
    }
    return {200, json(page), {}, false};
}

StandIn::Answer StandIn::uploadPiece(const SeenRequest& request, const QString& id)
{
    if (!sessions_.contains(id))
        return {404, graphError("itemNotFound", "no such upload session"), {}, false};
    if (request.has("Authorization") || request.has("If-Match"))
        return {400,
                graphError("invalidRequest", "upload pieces take no token or condition"),
                {},
                false};
    Session& session = sessions_[id];
    // "bytes first-last/total"
    const QByteArray range = request.header("Content-Range");
    const QList<QByteArray> parts = range.mid(6).split('/');
    const QList<QByteArray> bounds = parts.value(0).split('-');
    const qint64 firstByte = bounds.value(0).toLongLong();
    const qint64 lastByte = bounds.value(1).toLongLong();
    const qint64 total = parts.value(1).toLongLong();
    if (!range.startsWith("bytes ") || firstByte != session.received.size() ||
        lastByte - firstByte + 1 != request.body.size() || total <= 0)
        return {416,
                graphError("invalidRange", QString::fromLatin1("unexpected range " + range)),
                {},
                false};
    session.total = total;
    session.received += request.body;
    if (session.received.size() < total)
        return {202,
                json(QJsonObject{{"nextExpectedRanges",
                                  QJsonArray{QString::number(session.received.size()) + '-'}}}),
                {},
                false};
    const bool existed = find(session.folder, session.name) != nullptr;
    const File& file = put(session.folder, session.name, session.received);
    sessions_.remove(id);
    return fileAnswer(file, existed ? 200 : 201);
}

} // namespace cloud::testing
