/*
 * Launches the installer as an independent process and turns a failed launch into a message for
 * the user.
 */
#include "app/update/installer.h"

#include <QDir>
#include <QProcess>

namespace atualizacao {

QStringList installerArguments()
{
    return {QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
            QStringLiteral("/NORESTART"), QStringLiteral("/RELANCAR=1")};
}

bool startInstaller(const QString& path, QString* error)
{
    // Success means the process was launched; how the installation ends is not known here, since
    // nothing waits for it.
    if (QProcess::startDetached(path, installerArguments(), QString()))
        return true;
    if (error)
        *error = QStringLiteral("Não foi possível iniciar o instalador %1. O Talvora continua "
                                "aberto; tente atualizar de novo mais tarde.")
                     .arg(QDir::toNativeSeparators(path));
    return false;
}

} // namespace atualizacao
