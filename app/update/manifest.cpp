/*
 * Turns the server's answer into a Versao that can be acted on, and supplies the texts, progress
 * figures and address rule for offering and downloading it. readManifest checks the signature over
 * the decoded payload before it reads any field from it, then the product, then the required
 * fields. Keys and prefixes are passed in as parameters, with the built-in ones coming from build
 * definitions. The functions keep no state between calls.
 */
#include "app/update/manifest.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <sodium.h>

namespace atualizacao {
namespace {

const QString kBadSignature = QStringLiteral(
    "A resposta do servidor de atualização não tem a assinatura certa: nada foi baixado.");
const QString kForeign = QStringLiteral("O servidor publicou um arquivo que não é do Talvora.");
const QString kIncomplete =
    QStringLiteral("O servidor de atualização mandou um manifesto incompleto.");

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString oneDecimal(double v)
{
    return QString::number(v, 'f', 1); // QString::number ignores the locale
}

} // namespace

QByteArray builtInPublicKey()
{
    // The build definition holds the key as hex text. Its decoded length is checked where it is
    // used.
    return QByteArray::fromHex(QByteArrayLiteral(TALVORA_UPDATE_PUBLIC_KEY));
}

QByteArray manifestPrefix()
{
    return QByteArrayLiteral(TALVORA_UPDATE_PREFIX);
}

// Compares part by part as numbers, so 2026.10 is newer than 2026.9. A part missing on the shorter
// side counts as 0, which makes 2026 and 2026.0 equal.
int compareVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.split(QLatin1Char('.'));
    const QStringList pb = b.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        const int x = pa.value(i).toInt(); // not a number: 0
        const int y = pb.value(i).toInt();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool verifySignedPayloadWith(const QByteArray& publicKey, const QByteArray& prefix,
                             const QByteArray& payloadBase64, const QByteArray& signatureBase64,
                             QByteArray* payload)
{
    const QByteArray decoded = QByteArray::fromBase64(payloadBase64);
    const QByteArray signature = QByteArray::fromBase64(signatureBase64);
    // The verify call takes the signature and key as bare pointers and reads fixed lengths, so
    // both sizes must be right beforehand. sodium_init may be called repeatedly and is negative
    // only on failure.
    if (decoded.isEmpty() || signature.size() != crypto_sign_BYTES ||
        publicKey.size() != crypto_sign_PUBLICKEYBYTES || sodium_init() < 0)
        return false;
    // The signature covers the prefix and the decoded bytes, not the Base64 text, so a payload
    // signed under another prefix does not verify.
    const QByteArray message = prefix + decoded;
    if (crypto_sign_verify_detached(
            reinterpret_cast<const unsigned char*>(signature.constData()),
            reinterpret_cast<const unsigned char*>(message.constData()),
            static_cast<unsigned long long>(message.size()),
            reinterpret_cast<const unsigned char*>(publicKey.constData())) != 0)
        return false;
    if (payload)
        *payload = decoded;
    return true;
}

bool readManifest(const QByteArray& body, const QByteArray& publicKey, const QByteArray& prefix,
                  const QString& programVersion, Versao* out, QString* error)
{
    // A body that is not a JSON object gives an empty one, so its payload is empty and the answer
    // is reported as badly signed.
    const QJsonObject outer = QJsonDocument::fromJson(body).object();
    QByteArray payload;
    if (!verifySignedPayloadWith(
            publicKey, prefix, outer.value(QLatin1String("manifesto")).toString().toLatin1(),
            outer.value(QLatin1String("assinatura")).toString().toLatin1(), &payload))
        return fail(error, kBadSignature);
    const QJsonObject m = QJsonDocument::fromJson(payload).object();
    if (m.value(QLatin1String("produto")).toString() != QLatin1String("Talvora"))
        return fail(error, kForeign);
    Versao v;
    v.versao = m.value(QLatin1String("versao")).toString();
    v.minima = m.value(QLatin1String("minima")).toString();
    v.url = m.value(QLatin1String("url")).toString();
    // Lower case is the form QByteArray::toHex produces.
    v.sha256 = m.value(QLatin1String("sha256")).toString().toLower();
    v.notas = m.value(QLatin1String("notas")).toString();
    v.arquivo = m.value(QLatin1String("arquivo")).toString();
    // Read as a double and truncated; kept within what a double counts exactly, so that no
    // value of a signed manifest overflows the conversion.
    const double size = m.value(QLatin1String("tamanho")).toDouble();
    // A missing or non-numeric size reads as 0, and 0.5 also becomes 0; both are refused below as
    // incomplete.
    v.tamanho = size >= 1 ? static_cast<qint64>(qMin(size, 9007199254740992.0)) : 0;
    // Program 2026 with a minimum of 2026.1 is important; without a minimum no version is.
    v.importante = !v.minima.isEmpty() && compareVersions(programVersion, v.minima) < 0;
    if (v.versao.isEmpty() || v.url.isEmpty() || v.sha256.size() != 64 || v.tamanho < 1)
        return fail(error, kIncomplete);
    // Written only after every test has passed, so a refused manifest leaves the caller's value
    // untouched.
    if (out)
        *out = v;
    return true;
}

QString installerMegabytes(qint64 bytes)
{
    const double mb = static_cast<double>(bytes) / 1000000.0;
    // One decimal below ten million bytes, none from there on: 3000000 gives 3.0 and 12600000
    // gives 13.
    return QString::number(mb, 'f', bytes < 10000000 ? 1 : 0);
}

OfferTexts offerTexts(const Versao& v, const QString& programVersion)
{
    OfferTexts t;
    t.title = v.importante ? QStringLiteral("Atualização importante do Talvora")
                           : QStringLiteral("Versão nova do Talvora");
    // The headline is HTML, so both versions are escaped to keep a "<" in them from being read as
    // a tag.
    t.headline = QStringLiteral("<b style='font-size:15px'>Talvora %1 disponível</b><br>Você está "
                                "com a versão %2.")
                     .arg(v.versao.toHtmlEscaped(), programVersion.toHtmlEscaped());
    if (v.importante)
        t.warning = QStringLiteral("Esta atualização é importante: traz uma correção necessária. "
                                   "Instale assim que puder.");
    t.notes = v.notas.isEmpty() ? QStringLiteral("Melhorias e correções.") : v.notas;
    t.sizeNote = QStringLiteral("O instalador tem %1 MB. O Talvora fecha para instalar e abre de "
                                "novo sozinho; o que estiver aberto e sem salvar é perguntado "
                                "antes.")
                     .arg(installerMegabytes(v.tamanho));
    return t;
}

int downloadPermille(qint64 received, qint64 total)
{
    // Multiplies before dividing to keep the fraction: 500 of 2000 bytes gives 250. A total of 0
    // is treated as 1, and the cap holds even when more arrives than was announced.
    return static_cast<int>(qMin<qint64>(received * 1000 / qMax<qint64>(total, 1), 999));
}

QString downloadLabel(const QString& version, qint64 received, qint64 total)
{
    return QStringLiteral("Baixando o Talvora %1… %2 de %3 MB")
        .arg(version, oneDecimal(static_cast<double>(received) / 1000000.0),
             oneDecimal(static_cast<double>(total) / 1000000.0));
}

bool isAllowedUpdateUrl(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("http"))
        return false;
    // QUrl gives an IPv6 host without its brackets, so [::1] in an address compares as ::1.
    const QString host = url.host().toLower();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
           host == QLatin1String("localhost");
}

} // namespace atualizacao

// Fixes the key to the built-in one, so callers outside the namespace choose only the prefix.
bool verifySignedPayload(const QByteArray& prefix, const QByteArray& payloadBase64,
                         const QByteArray& signatureBase64, QByteArray* payload)
{
    return atualizacao::verifySignedPayloadWith(atualizacao::builtInPublicKey(), prefix,
                                                payloadBase64, signatureBase64, payload);
}
