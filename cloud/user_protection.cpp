#include "cloud/user_protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cloud {
namespace {

constexpr int keySize = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;
constexpr int nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr int tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// The key bytes, wiped when the holder goes.
struct Key
{
    unsigned char bytes[keySize];
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Reads exactly keySize bytes from the key file. False when it is missing or has another size.
bool readKey(const QByteArray& path, Key* key, int* errorCode)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        *errorCode = errno;
        return false;
    }
    unsigned char extra = 0;
    const ssize_t got = ::read(fd, key->bytes, keySize);
    const ssize_t more = got == keySize ? ::read(fd, &extra, 1) : 0;
    ::close(fd);
    *errorCode = EINVAL;
    return got == keySize && more == 0;
}

// Writes a new random key to a private temporary file and links it into place, so a second
// process starting at the same moment either wins or reads the winner's key, never half a file.
bool createKey(const QByteArray& path, Key* key, QString* error)
{
    randombytes_buf(key->bytes, keySize);
    unsigned char suffix[8];
    randombytes_buf(suffix, sizeof suffix);
    const QByteArray temporary =
        path + ".tmp-" + QByteArray(reinterpret_cast<const char*>(suffix), 8).toHex();
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *error = systemError(errno);
        return false;
    }
    const bool written =
        ::fchmod(fd, 0600) == 0 && ::write(fd, key->bytes, keySize) == keySize && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        *error = systemError(writeError);
        return false;
    }
    const int linked = ::link(temporary.constData(), path.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked == 0)
        return true;
    if (linkError != EEXIST) {
        *error = systemError(linkError);
        return false;
    }
    int readError = 0;
    if (readKey(path, key, &readError))
        return true;
    *error = systemError(readError);
    return false;
}

bool sodiumReady()
{
    return sodium_init() >= 0;
}

} // namespace

QString userKeyPath()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                           QStringLiteral("/protecao.chave"));
}

bool protectForUser(const QByteArray& plain, const QByteArray& description, QByteArray* blob,
                    QString* error)
{
    QString why;
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!sodiumReady())
        return fail(QStringLiteral("biblioteca de criptografia indisponível"));
    const QString path = userKeyPath();
    const QByteArray nativePath = QFile::encodeName(path);
    Key key;
    int readError = 0;
    if (!readKey(nativePath, &key, &readError)) {
        if (readError != ENOENT)
            return fail(QStringLiteral("chave de %1 ilegível: %2")
                            .arg(QDir::toNativeSeparators(path), systemError(readError)));
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !createKey(nativePath, &key, &why))
            return fail(QStringLiteral("não consegui criar a chave %1: %2")
                            .arg(QDir::toNativeSeparators(path), why));
    }
    QByteArray out(nonceSize + plain.size() + tagSize, Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(nonce, nonceSize);
    unsigned long long cipherLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            nonce + nonceSize, &cipherLength, reinterpret_cast<const unsigned char*>(plain.data()),
            plain.size(), reinterpret_cast<const unsigned char*>(description.data()),
            description.size(), nullptr, nonce, key.bytes) != 0)
        return fail(QStringLiteral("falha da criptografia"));
    out.truncate(nonceSize + static_cast<qsizetype>(cipherLength));
    *blob = out;
    return true;
}

bool unprotectForUser(const QByteArray& blob, const QByteArray& description, QByteArray* plain)
{
    plain->clear();
    if (!sodiumReady() || blob.size() < nonceSize + tagSize)
        return false;
    Key key;
    int readError = 0;
    if (!readKey(QFile::encodeName(userKeyPath()), &key, &readError))
        return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(blob.data());
    QByteArray out(blob.size() - nonceSize - tagSize, Qt::Uninitialized);
    unsigned long long plainLength = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(out.data()), &plainLength, nullptr, nonce + nonceSize,
            blob.size() - nonceSize, reinterpret_cast<const unsigned char*>(description.data()),
            description.size(), nonce, key.bytes) != 0)
        return false;
    out.truncate(static_cast<qsizetype>(plainLength));
    *plain = out;
    return true;
}

} // namespace cloud
