// A stand-in for the update server on 127.0.0.1, for tests: it answers the version check with
// a scripted body (or status), serves installer files, and redirects where told. publish()
// signs a manifest with a key pair of the test's own.
//
// GUI thread only; it serves from the event loop the updater waits in.
#pragma once

#include "core/testing/loopback_http.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <sodium.h>

namespace atualizacao::testing {

// A throwaway Ed25519 key pair.
struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;

    static KeyPair make()
    {
        KeyPair k;
        k.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
        k.secretKey.resize(crypto_sign_SECRETKEYBYTES);
        if (sodium_init() < 0 ||
            crypto_sign_keypair(reinterpret_cast<unsigned char*>(k.publicKey.data()),
                                reinterpret_cast<unsigned char*>(k.secretKey.data())) != 0)
            return {};
        return k;
    }

    QByteArray sign(const QByteArray& message) const
    {
        QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char*>(secretKey.constData()));
        return signature;
    }
};

// The server's answer for the manifest bytes, signed over prefix + manifest.
inline QByteArray signedAnswer(const KeyPair& key, const QByteArray& prefix,
                               const QByteArray& manifest)
{
    QJsonObject answer;
    answer.insert(QLatin1String("manifesto"), QString::fromLatin1(manifest.toBase64()));
    answer.insert(QLatin1String("assinatura"),
                  QString::fromLatin1(key.sign(prefix + manifest).toBase64()));
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

class UpdateStandIn : public core::testing::LoopbackHttpServer
{
  public:
    int versionStatus = 200;
    QByteArray versionBody;
    QHash<QString, QByteArray> files;     // path -> bytes
    QHash<QString, QByteArray> redirects; // path -> Location of a 302

    void publish(const KeyPair& key, const QByteArray& prefix, const QJsonObject& manifest)
    {
        versionStatus = 200;
        versionBody = signedAnswer(key, prefix, QJsonDocument(manifest).toJson());
    }

  protected:
    core::testing::HttpAnswer serve(const core::testing::HttpRequest& request) override
    {
        if (request.method != "GET")
            return {405, {}, {}, false};
        if (request.path == QLatin1String("/api/v1/versao"))
            return {versionStatus, versionBody, {}, false};
        if (redirects.contains(request.path))
            return {302, {}, {{"Location", redirects.value(request.path)}}, false};
        if (files.contains(request.path))
            return {200,
                    files.value(request.path),
                    {{"Content-Type", "application/octet-stream"}},
                    false};
        return {404, {}, {}, false};
    }
};

} // namespace atualizacao::testing
