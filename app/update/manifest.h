// The update manifest and its checks, without network or widgets: the Ed25519 signature over
// the built-in prefix line and the manifest bytes (libsodium, RFC 8032), the manifest's fields,
// version comparison, and the texts the update dialog and the download progress show.
//
// Server answer: a JSON object {"manifesto": Base64 of the manifest, "assinatura": Base64 of the
// 64-byte signature}. The signed message is the prefix line followed by the decoded manifest,
// so a signature made with the same key for anything else never passes as a manifest. The
// manifest: {"produto": "Talvora", "versao", "minima", "url", "sha256", "notas", "arquivo",
// "tamanho"}; other keys are ignored.
//
// The public key (32 bytes, hex) and the prefix line (15 ASCII bytes ending in a line feed) are
// build options (TALVORA_UPDATE_PUBLIC_KEY, TALVORA_UPDATE_PREFIX); a build without a key
// accepts no manifest. Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QUrl>

namespace atualizacao {

// One verified manifest.
struct Versao
{
    QString versao;          // dotted numbers
    QString minima;          // lowest version that may stay installed; may be empty
    QString url;             // absolute when it begins with "http", else a path on the server
    QString sha256;          // lower-case, 64 characters
    QString notas;           // release notes, plain text
    QString arquivo;         // file name for the download; may be empty
    qint64 tamanho = 0;      // installer size in bytes, at least 1
    bool importante = false; // minima set and the running version below it
};

// The built-in key (empty in a build without one) and prefix line.
QByteArray builtInPublicKey();
QByteArray manifestPrefix();

// Compares dotted versions part by part as decimal ints (a missing part or one that is no
// number counts as 0): negative, 0 or positive. 0.62.10 > 0.62.9; 1.2 == 1.2.0.
int compareVersions(const QString& a, const QString& b);

// Fills `out` from a server answer when its signature (under publicKey, over prefix plus the
// manifest) is valid and the manifest is Talvora's and complete; importante is decided against
// programVersion. Otherwise false with the Portuguese message of the refusal.
[[nodiscard]] bool readManifest(const QByteArray& body, const QByteArray& publicKey,
                                const QByteArray& prefix, const QString& programVersion,
                                Versao* out, QString* error);

// The verdict of the signature alone: both decoded from Base64, a non-empty payload, a 64-byte
// signature, and Ed25519 over prefix + payload under the key (32 bytes). On true the decoded
// payload goes to `payload` when it is not null.
[[nodiscard]] bool verifySignedPayloadWith(const QByteArray& publicKey, const QByteArray& prefix,
                                           const QByteArray& payloadBase64,
                                           const QByteArray& signatureBase64, QByteArray* payload);

// Whether the updater may ask an address: HTTPS, or plain HTTP only to this computer itself
// (the host 127.0.0.1, ::1 or localhost, which the tests and the self test serve). The
// signature and the digest keep a manifest and an installer whole, but the check and the
// download are not to be seen or steered by others on the way.
bool isAllowedUpdateUrl(const QUrl& url);

// Texts of the update dialog for v, with the running version.
struct OfferTexts
{
    QString title;    // "Versão nova do Talvora" or "Atualização importante do Talvora"
    QString headline; // rich text: version available and version running (both escaped)
    QString warning;  // only for an important version: why to install it soon
    QString notes;    // the notes, or "Melhorias e correções." when there are none
    QString sizeNote; // installer size and what happens when it installs
};
OfferTexts offerTexts(const Versao& v, const QString& programVersion);

// Megabytes (10^6 bytes) with a decimal point whatever the locale: one decimal below
// 10 000 000 bytes, none from there on.
QString installerMegabytes(qint64 bytes);

// Download progress per mille, at most 999 until the download is checked.
int downloadPermille(qint64 received, qint64 total);
// "Baixando o Talvora <v>… <received> de <total> MB", both with one decimal.
QString downloadLabel(const QString& version, qint64 received, qint64 total);

} // namespace atualizacao

// The Ed25519 check of a manifest under the built-in key.
[[nodiscard]] bool verifySignedPayload(const QByteArray& prefix, const QByteArray& payloadBase64,
                                       const QByteArray& signatureBase64, QByteArray* payload);

Q_DECLARE_METATYPE(atualizacao::Versao)
