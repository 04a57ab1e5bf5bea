/*
 * Builds the paths, texts and link behind the help menu, and shows nothing itself. The order of
 * the list from manualCandidates decides which copy findManual returns when several exist. An
 * empty result from findManual calls for missingManualMessage; a path that the reader then refuses
 * goes into unopenedManualMessage.
 */
#include "app/help/help.h"

#include "core/settings/settings_store.h"

#include <QDir>
#include <QFileInfo>

namespace help {

QStringList manualCandidates(const QString& programFolder)
{
    QStringList paths;
    for (const char* part :
         {"/manual/", "/../docs/manual/", "/../../docs/manual/", "/../../../docs/manual/"})
        paths.append(programFolder + QLatin1String(part) + kManualFileName);
    return paths;
}

QString findManual(const QString& programFolder)
{
    // isFile passes over a folder that bears the manual's name. The absolute path returned has the
    // "/../" steps of the candidate folded away.
    for (const QString& path : manualCandidates(programFolder))
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    return {};
}

QString missingManualMessage(const QString& programFolder)
{
    return QStringLiteral("O manual não foi encontrado na pasta do programa (%1). Reinstale o "
                          "Talvora.")
        .arg(QDir::toNativeSeparators(programFolder + QStringLiteral("/manual")));
}

QString unopenedManualMessage(const QString& manualPath)
{
    return QStringLiteral("Não foi possível abrir o PDF. Instale um leitor de PDF (o Microsoft "
                          "Edge serve) e tente de novo.\n\n%1")
        .arg(QDir::toNativeSeparators(manualPath));
}

QString supportAddress()
{
    return settings::value(QStringLiteral("suporte/email"),
                           QStringLiteral("suporte@brelande.com.br"))
        .toString();
}

QString aboutText(const QString& version)
{
    return QStringLiteral("<b style='font-size:16px'>Talvora %1</b><br>Sistema de "
                          "Desenvolvimento de Vestuário")
        .arg(version);
}

QString aboutInformation(const QString& hostName, const QString& qtVersion)
{
    // The box shows this as rich text, so a host name such as "corte<1>" must become
    // "corte&lt;1&gt;" or part of it would be read as a tag.
    return QStringLiteral("Computador: %1<br>Qt %2 · câmera: sim")
        .arg(hostName.toHtmlEscaped(), qtVersion);
}

} // namespace help

QUrl supportMailUrl(const QString& subject)
{
    // Encoding keeps "&" and "#" in a subject from ending it early: "a&b" becomes "a%26b".
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(subject));
    return QUrl(QStringLiteral("mailto:%1?subject=%2").arg(help::supportAddress(), encoded),
                QUrl::TolerantMode);
}
