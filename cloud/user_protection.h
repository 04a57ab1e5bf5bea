// Protection of small secrets (the cloud refresh token) for the current user of this computer:
// XChaCha20-Poly1305 under a random 32-byte key that lives in a file of mode 0600 in the user's
// application data folder, created on first use. A blob is the 24-byte nonce followed by the
// ciphertext and its tag; the description is bound to it as associated data, so a blob made for
// one purpose does not open for another. Another user, a damaged blob or a lost key gives no
// plain text. Any thread; the key file's creation is safe against concurrent first uses.
#pragma once

#include <QByteArray>
#include <QString>

namespace cloud {

// The key file: application-local data folder + "/protecao.chave".
QString userKeyPath();

// False with a message when the key cannot be had or the encryption fails.
[[nodiscard]] bool protectForUser(const QByteArray& plain, const QByteArray& description,
                                  QByteArray* blob, QString* error = nullptr);
// False when the key is missing or the blob does not open under it with this description.
[[nodiscard]] bool unprotectForUser(const QByteArray& blob, const QByteArray& description,
                                    QByteArray* plain);

} // namespace cloud
