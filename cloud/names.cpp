/*
 * Turns typed text into search keys and cloud file names, and decides which web addresses may be
 * opened. The functions keep no state; the address check alone depends on a client, whose
 * `graphBase` it reads.
 */
#include "cloud/names.h"

#include "cloud/onedrive.h"

#include <QHostAddress>

namespace cloud {
namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only literal addresses are recognised: any other host name gives a null address, and no name
    // lookup takes place.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

} // namespace

QString searchKey(const QString& text)
{
    // Decomposition splits "ç" into "c" and a combining cedilla, which the loop then drops.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            key.append(c.toLower());
    }
    return key;
}

QString cleanCloudName(const QString& typed)
{
    QString name = typed;
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|#%"))
        name.replace(bad, u'-');
    name = name.trimmed();
    // Dots and blanks can alternate at the end, so both are removed in one loop: "saia . ."
    // becomes "saia".
    while (name.endsWith(u'.') || name.endsWith(u' '))
        name.chop(1);
    return name;
}

QString withExtension(const QString& name, const QString& extension)
{
    return name.endsWith(extension, Qt::CaseInsensitive) ? name : name + extension;
}

bool isOpenableWebAddress(const QUrl& url, const OneDrive& client)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QUrl base(client.graphBase);
    return isLoopbackHost(url.host()) && isLoopbackHost(base.host()) &&
           url.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
           url.port(80) == base.port(80);
}

} // namespace cloud
