/*
 * Checks the manifest code from the bare signature up to the finished dialog and progress texts,
 * with no server involved. Published Ed25519 vectors pin the signature check, while the manifest
 * cases sign their own JSON with a throwaway key and hand readManifest the same JSON answer a
 * server would send. Most refusal cases start from one good manifest and change a single thing, so
 * the expected Portuguese message shows which check refused it. The text test switches the
 * process-wide default locale and has to put it back at the end.
 */
#include "app/update/manifest.h"

#include "app/update/testing/update_stand_in.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace {

using atualizacao::Versao;
using atualizacao::testing::KeyPair;
using atualizacao::testing::signedAnswer;

QByteArray hex(const char* digits)
{
    return QByteArray::fromHex(digits);
}

QByteArray b64(const QByteArray& bytes)
{
    return bytes.toBase64();
}

// Must equal the prefix line of the build, which BuiltInKeyAndPrefix checks: 14 visible characters
// and the line feed make the 15 bytes. The other tests pass it explicitly, so they do not depend
// on the built-in key.
const QByteArray kPrefix("Talvora-atu-v1\n");

// A manifest that passes each check. The digest is in capitals on purpose, so that the accepted
// result shows the lowering to lower case, and the empty minima keeps the version from being
// important.
QJsonObject goodManifest()
{
    return QJsonObject{{"produto", "Talvora"},
                       {"versao", "2026.2"},
                       {"minima", ""},
                       {"url", "/instaladores/Talvora-2026.2.exe"},
                       {"sha256", QString(64, QLatin1Char('A'))},
                       {"notas", "Correções no encaixe."},
                       {"arquivo", "Talvora-2026.2.exe"},
                       {"tamanho", 2500000}};
}

// The layout of the JSON does not matter, since the signature covers these exact bytes and the
// answer carries them in Base64 rather than as nested JSON.
QByteArray manifestBytes(const QJsonObject& m)
{
    return QJsonDocument(m).toJson();
}

} // namespace

// RFC 8032, section 7.1: keys from their seeds, the signatures made from them, and their
// verification through the manifest check (prefix and payload are two parts of one message).
TEST(VerifySignedPayload, PassesTheRfc8032Vectors)
{
    // All fields but the name are hex. The message of TEST 1 is empty, which the manifest check
    // treats differently from the RFC.
    struct Vector
    {
        const char* name;
        const char* seed;
        const char* publicKey;
        const char* message;
        const char* signature;
    };
    const Vector vectors[] = {
        {"TEST 1", "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
         "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
         "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
         "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b"},
        {"TEST 2", "4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
         "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
         "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
         "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00"},
        {"TEST 3", "c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
         "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
         "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac"
         "18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a"},
        {"TEST SHA(abc)", "833fe62409237b9d62ec77587520911e9a759cec1d19755b7da901b96dca3d42",
         "ec172b93ad5e563bf4932c70e1245034c35467ef2efd4d64ebf819683467e2bf",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f",
         "dc2a4459e7369633a52b1bf277839a00201009a3efbf3ecb69bea2186c26b589"
         "09351fc9ac90b3ecfdfbc7c66431e0303dca179c138ac17ad9bef1177331a704"},
    };
    for (const Vector& v : vectors) {
        SCOPED_TRACE(v.name);
        const QByteArray message = hex(v.message);
        const QByteArray signature = hex(v.signature);
        // libsodium writes through the raw pointers without knowing the buffer sizes, so both
        // arrays need their full length beforehand.
        QByteArray publicKey(crypto_sign_PUBLICKEYBYTES, '\0');
        QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
        ASSERT_EQ(crypto_sign_seed_keypair(
                      reinterpret_cast<unsigned char*>(publicKey.data()),
                      reinterpret_cast<unsigned char*>(secretKey.data()),
                      reinterpret_cast<const unsigned char*>(hex(v.seed).constData())),
                  0);
        EXPECT_EQ(publicKey, hex(v.publicKey));
        // Ed25519 signing uses no random input, so the same key and message must give the
        // published signature byte for byte.
        EXPECT_EQ((KeyPair{publicKey, secretKey}.sign(message)), signature);

        // Moving the cut shows that only the joined bytes count. The 2-byte message of TEST 3
        // splits into prefix af and payload 82, the 64-byte one into 32 and 32, and the single
        // byte of TEST 2 goes wholly to the payload behind an empty prefix.
        const qsizetype cut = message.size() / 2; // the prefix part, the rest is the payload
        QByteArray payload;
        const bool valid = atualizacao::verifySignedPayloadWith(
            publicKey, message.left(cut), b64(message.mid(cut)), b64(signature), &payload);
        // An empty payload is refused before any signature is checked.
        EXPECT_EQ(valid, !message.isEmpty());
        // With an empty payload the refusals below would come from the payload check and prove
        // nothing about signature or key.
        if (!valid)
            continue;
        EXPECT_EQ(payload, message.mid(cut));

        // One bit is enough to break the signature. The copy detaches on the write, so the good
        // signature stays intact for the cases after it.
        QByteArray flipped = signature;
        flipped[10] = static_cast<char>(flipped[10] ^ 0x01);
        EXPECT_FALSE(atualizacao::verifySignedPayloadWith(
            publicKey, message.left(cut), b64(message.mid(cut)), b64(flipped), nullptr));
        QByteArray otherKey = publicKey;
        otherKey[0] = static_cast<char>(otherKey[0] ^ 0x01);
        EXPECT_FALSE(atualizacao::verifySignedPayloadWith(
            otherKey, message.left(cut), b64(message.mid(cut)), b64(signature), nullptr));
        // A byte short: libsodium's detached check takes no signature length and reads 64 bytes,
        // so the length has to be checked before it.
        EXPECT_FALSE(atualizacao::verifySignedPayloadWith(
            publicKey, message.left(cut), b64(message.mid(cut)), b64(signature.left(63)), nullptr));
        // The first 64 of these 65 bytes are a valid signature, so only the length check can
        // refuse this one.
        EXPECT_FALSE(atualizacao::verifySignedPayloadWith(
            publicKey, message.left(cut), b64(message.mid(cut)), b64(signature + '\0'), nullptr));
    }
}

TEST(VerifySignedPayload, BuiltInKeyAndPrefix)
{
    EXPECT_EQ(atualizacao::manifestPrefix(), kPrefix);
    // A build without a key accepts nothing, not even a well-formed signature.
    if (atualizacao::builtInPublicKey().isEmpty()) {
        const KeyPair key = KeyPair::make();
        // This is the global function, which takes no key argument and uses the built-in one. The
        // signature is genuine for its own fresh key, so the refusal comes from the missing
        // built-in key and not from a malformed input.
        EXPECT_FALSE(
            verifySignedPayload(kPrefix, b64("{}"), b64(key.sign(kPrefix + "{}")), nullptr));
    } else {
        EXPECT_EQ(atualizacao::builtInPublicKey().size(), 32);
    }
}

TEST(CompareVersions, DottedNumbersPartByPart)
{
    // The pairs cover numeric against text order (3 is below 10), a missing part (1.2 equals
    // 1.2.0), an empty part (1..2 equals 1.0.2), a part that is no number (1.x equals 1.0) and an
    // empty version, which equals 0.
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"0.62.10", "0.62.9", 1}, {"0.9.9", "0.10.0", -1},
        {"1.2", "1.2.0", 0},      {"2026.1", "2026", 1},
        {"2026", "2026", 0},      {"1..2", "1.0.2", 0},
        {"1.x", "1.0", 0},        {"", "0", 0},
        {"3", "10", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const int r =
            atualizacao::compareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 first: a result
        // of 5 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
    }
}

TEST(ReadManifest, AcceptsOnlySignedCompleteTalvoraManifests)
{
    const KeyPair key = KeyPair::make();
    // make() returns an empty pair when libsodium fails. Stopping here keeps sign() from reading
    // an empty secret key.
    ASSERT_FALSE(key.publicKey.isEmpty());
    const QString incomplete =
        QStringLiteral("O servidor de atualização mandou um manifesto incompleto.");
    const QString badSignature = QStringLiteral(
        "A resposta do servidor de atualização não tem a assinatura certa: nada foi baixado.");
    const QString foreign = QStringLiteral("O servidor publicou um arquivo que não é do Talvora.");

    // Replaces one field before the manifest is signed, so the signature is right and a refusal
    // has to come from the field itself.
    auto with = [](const char* field, const QJsonValue& value) {
        QJsonObject m = goodManifest();
        m.insert(QLatin1String(field), value);
        return manifestBytes(m);
    };
    QByteArray flipped = signedAnswer(key, kPrefix, manifestBytes(goodManifest()));
    {
        // One byte of the manifest changed after signing.
        QJsonObject outer = QJsonDocument::fromJson(flipped).object();
        QByteArray m = QByteArray::fromBase64(outer.value("manifesto").toString().toLatin1());
        // Offset 5 is the last digit of the version text, so 2026.2 becomes 2026.3. The manifest
        // stays well-formed and complete, which leaves the signature as the only ground for
        // refusal.
        m[m.indexOf("2026.2") + 5] = '3';
        // The signature in the outer object is kept as it was, made over the unchanged bytes.
        outer.insert("manifesto", QString::fromLatin1(m.toBase64()));
        flipped = QJsonDocument(outer).toJson();
    }
    // The order of the checks shows in the messages: an answer that is not JSON fails as unsigned,
    // and a signed payload that is no object counts as foreign, not incomplete. In "tamanho
    // missing" the key is still present, because a default QJsonValue is JSON null.
    const struct
    {
        const char* what;
        QByteArray body;
        QString error; // empty: accepted
    } cases[] = {
        {"good", signedAnswer(key, kPrefix, manifestBytes(goodManifest())), {}},
        {"flipped manifest byte", flipped, badSignature},
        {"another prefix", signedAnswer(key, "Talvora-atu-v2\n", manifestBytes(goodManifest())),
         badSignature},
        {"no signature", "{\"manifesto\": \"e30=\"}", badSignature},
        {"not JSON", "<html>", badSignature},
        {"produto in other case", signedAnswer(key, kPrefix, with("produto", "talvora")), foreign},
        {"payload not an object", signedAnswer(key, kPrefix, "[1, 2]"), foreign},
        {"sha256 of 63", signedAnswer(key, kPrefix, with("sha256", QString(63, 'a'))), incomplete},
        {"sha256 of 65", signedAnswer(key, kPrefix, with("sha256", QString(65, 'a'))), incomplete},
        {"tamanho 0", signedAnswer(key, kPrefix, with("tamanho", 0)), incomplete},
        {"tamanho missing", signedAnswer(key, kPrefix, with("tamanho", QJsonValue())), incomplete},
        {"empty url", signedAnswer(key, kPrefix, with("url", "")), incomplete},
        {"empty versao", signedAnswer(key, kPrefix, with("versao", "")), incomplete},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so that an empty versao after a refusal shows that nothing was
        // filled in.
        Versao v;
        QString error;
        const bool ok = atualizacao::readManifest(c.body, key.publicKey, kPrefix,
                                                  QStringLiteral("2026"), &v, &error);
        EXPECT_EQ(ok, c.error.isEmpty());
        // On success the error must stay empty, and on refusal it must be the exact message.
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(v.versao.isEmpty(), !ok);
    }

    Versao v;
    // The error pointer may be null, here on the accepting path.
    ASSERT_TRUE(atualizacao::readManifest(signedAnswer(key, kPrefix, manifestBytes(goodManifest())),
                                          key.publicKey, kPrefix, "2026", &v, nullptr));
    EXPECT_EQ(v.sha256, QString(64, QLatin1Char('a')));
    EXPECT_EQ(v.tamanho, 2500000);
    EXPECT_EQ(v.arquivo, QStringLiteral("Talvora-2026.2.exe"));
    EXPECT_FALSE(v.importante);
    // The running 2026 counts as 2026.0, which is below 2026.1, so the version becomes important.
    ASSERT_TRUE(atualizacao::readManifest(signedAnswer(key, kPrefix, with("minima", "2026.1")),
                                          key.publicKey, kPrefix, "2026", &v, nullptr));
    EXPECT_TRUE(v.importante);
    // 1e300 is far above the range of qint64, where a plain cast from double has no defined
    // result. The manifest is still accepted, and the size must come out positive.
    ASSERT_TRUE(atualizacao::readManifest(signedAnswer(key, kPrefix, with("tamanho", 1e300)),
                                          key.publicKey, kPrefix, "2026", &v, nullptr));
    EXPECT_GT(v.tamanho, 0);
}

TEST(UpdateTexts, DialogAndProgressTextsIgnoreTheLocale)
{
    const QLocale old;
    // Brazilian Portuguese writes a decimal comma, so a text that followed the locale would give
    // 2,5 and fail below.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(atualizacao::installerMegabytes(2500000), QStringLiteral("2.5"));
    // The number of decimals is chosen from the bytes before rounding: 9 999 999 is below the
    // limit, keeps one decimal and rounds up to 10.0, while one byte more gives plain 10.
    EXPECT_EQ(atualizacao::installerMegabytes(9999999), QStringLiteral("10.0"));
    EXPECT_EQ(atualizacao::installerMegabytes(10000000), QStringLiteral("10"));
    EXPECT_EQ(atualizacao::installerMegabytes(25600000), QStringLiteral("26"));

    Versao v;
    // The tag in the version shows that the headline, which is rich text, escapes it.
    v.versao = QStringLiteral("2026.2<b>");
    v.tamanho = 2500000;
    atualizacao::OfferTexts t = atualizacao::offerTexts(v, QStringLiteral("2026"));
    EXPECT_EQ(t.title, QStringLiteral("Versão nova do Talvora"));
    EXPECT_EQ(t.headline, QStringLiteral("<b style='font-size:15px'>Talvora 2026.2&lt;b&gt; "
                                         "disponível</b><br>Você está com a versão 2026."));
    EXPECT_EQ(t.notes, QStringLiteral("Melhorias e correções."));
    EXPECT_TRUE(t.warning.isEmpty());
    EXPECT_TRUE(t.sizeNote.startsWith(QStringLiteral("O instalador tem 2.5 MB. O Talvora fecha")));
    v.importante = true;
    v.notas = QStringLiteral("Corrige o PLT.");
    t = atualizacao::offerTexts(v, QStringLiteral("2026"));
    EXPECT_EQ(t.title, QStringLiteral("Atualização importante do Talvora"));
    EXPECT_EQ(t.notes, QStringLiteral("Corrige o PLT."));
    EXPECT_FALSE(t.warning.isEmpty());

    // An unknown total of 0 must give 0 instead of a division by zero.
    EXPECT_EQ(atualizacao::downloadPermille(0, 0), 0);
    EXPECT_EQ(atualizacao::downloadPermille(1300000, 2600000), 500);
    // All bytes received would be 1000, but the result stops at 999 because the digest is still to
    // be checked.
    EXPECT_EQ(atualizacao::downloadPermille(2500000, 2500000), 999);
    EXPECT_EQ(atualizacao::downloadLabel(QStringLiteral("2026.2"), 1300000, 2500000),
              QStringLiteral("Baixando o Talvora 2026.2… 1.3 de 2.5 MB"));
    // The default locale belongs to the whole process, so tests that run later would otherwise
    // inherit it. The checks above are EXPECTs, which do not leave the test early, so this line is
    // reached.
    QLocale::setDefault(old);
}
