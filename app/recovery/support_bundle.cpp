/*
 * Collects the contents of a support bundle and chooses its folder and name; the archive itself is
 * not written here. thisComputer gathers facts about the process, the caller adds the window
 * fields, and computerDescription turns the result into the text that supportEntries places beside
 * the document copies. Titles and file names pass through sanitizeFileName before they become part
 * of an entry name.
 */
#include "app/recovery/support_bundle.h"

#include "app/recovery/file_names.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

namespace recovery {

ComputerInfo thisComputer()
{
    ComputerInfo info;
    info.version = QCoreApplication::applicationVersion();
    info.now = QDateTime::currentDateTime();
    info.system = QSysInfo::prettyProductName();
    info.architecture = QSysInfo::currentCpuArchitecture();
    info.qt = QString::fromLatin1(qVersion());
    info.cores = QThread::idealThreadCount();
    // screens() needs a GUI application. The cast fails for a plain QCoreApplication and for no
    // application at all, and the list then stays empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (const QScreen* screen : QGuiApplication::screens())
            info.screens.append({screen->name(), screen->geometry().width(),
                                 screen->geometry().height(), screen->devicePixelRatio()});
    return info;
}

QString computerDescription(const ComputerInfo& info)
{
    QString text = QStringLiteral("Talvora %1\n").arg(info.version);
    text += QStringLiteral("Data: %1\n").arg(info.now.toString(Qt::ISODate));
    text += QStringLiteral("Sistema: %1 (%2)\n").arg(info.system, info.architecture);
    text += QStringLiteral("Qt: %1\n").arg(info.qt);
    text += QStringLiteral("Núcleos: %1\n").arg(info.cores);
    // The pixel ratio is written in its shortest exact form, so 1.0 appears as "1" and 1.25 as
    // "1.25".
    for (const ScreenInfo& s : info.screens)
        text += QStringLiteral("Tela: %1 %2x%3 escala %4\n")
                    .arg(s.name)
                    .arg(s.width)
                    .arg(s.height)
                    .arg(QString::number(s.pixelRatio, 'g', QLocale::FloatingPointShortest));
    text += QStringLiteral("Janela: %1x%2, modo %3\n")
                .arg(info.windowWidth)
                .arg(info.windowHeight)
                .arg(info.patternPage ? QStringLiteral("Modelagem") : QStringLiteral("Encaixe"));
    return text;
}

QString bundleFileName(const QString& fileName)
{
    // The suffix is what follows the last dot, so "a.b:c" splits into "a" and "b:c" and becomes
    // "a.b_c". A name without a suffix is cleaned whole.
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    return sanitizeFileName(suffix.isEmpty() ? fileName : info.completeBaseName()) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + sanitizeFileName(suffix));
}

QList<SupportEntry> supportEntries(const QString& description, const QString& computer,
                                   DocumentSource& source)
{
    // Every document copy under the same limit.
    const auto fits = [](qint64 size) { return size > 0 && size < kMaxBundleCopyBytes; };
    // The upper bound is strict: a copy of exactly kMaxBundleCopyBytes is left out. The two text
    // entries below are added without this check, even when empty.
    QList<SupportEntry> entries;
    entries.append({QStringLiteral("descricao.txt"), description.toUtf8()});
    entries.append({QStringLiteral("computador.txt"), computer.toUtf8()});
    for (const OpenDocument& doc : source.unsavedDrafts())
        if (fits(doc.bytes.size()))
            entries.append({QStringLiteral("modelagem_%1_%2.mod")
                                .arg(doc.number)
                                .arg(sanitizeFileName(doc.title)),
                            doc.bytes});
    const QString current = source.currentPatternFile();
    if (!current.isEmpty()) {
        // Reads the stored version from disk, which may differ from an unsaved draft of the same
        // document. The size is checked before readAll, so an oversized file is never loaded, and
        // a missing or unreadable one just adds no entry.
        QFile file(current);
        if (file.exists() && file.open(QIODevice::ReadOnly) && fits(file.size()))
            entries.append({QStringLiteral("modelagem_aberta_") +
                                bundleFileName(QFileInfo(current).fileName()),
                            file.readAll()});
    }
    // false asks for every tab, while the autosave is concerned with modified ones.
    for (const OpenDocument& doc : source.markerTabs(false))
        if (fits(doc.bytes.size()))
            entries.append({QStringLiteral("encaixe_%1_%2.tlx")
                                .arg(doc.number)
                                .arg(sanitizeFileName(doc.title)),
                            doc.bytes});
    return entries;
}

QString supportBundleFolder()
{
    // A set variable is returned as it stands, without the existence check that the desktop folder
    // gets.
    if (qEnvironmentVariableIsSet("ZQ_SUPORTE_DIR"))
        return qEnvironmentVariable("ZQ_SUPORTE_DIR");
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir())
        return desktop;
    return QDir::homePath();
}

QString supportBundleName(const QDateTime& now)
{
    return QStringLiteral("Talvora_suporte_%1.zip")
        .arg(now.toString(QStringLiteral("yyyyMMdd-HHmm")));
}

} // namespace recovery
