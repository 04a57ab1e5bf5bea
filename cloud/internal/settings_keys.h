// Setting keys of the cloud client.
#pragma once

#include <QString>

namespace cloud::keys {

inline const QString clientId = QStringLiteral("nuvem/onedrive/clientId");
inline const QString token = QStringLiteral("nuvem/onedrive/token"); // protected refresh token
inline const QString account = QStringLiteral("nuvem/onedrive/conta");
inline const QString name = QStringLiteral("nuvem/onedrive/nome");

} // namespace cloud::keys
