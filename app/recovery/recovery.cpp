#include "app/recovery/recovery.h"

#include "core/settings/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>

#include <limits>
#include <utility>

QString recoveryRoot()
{
    const QString base =
        qEnvironmentVariableIsSet("ZQ_RECUPERA_DIR")
            ? qEnvironmentVariable("ZQ_RECUPERA_DIR")
            : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    return base.isEmpty() ? QStringLiteral("recuperacao")
                          : QDir(base).filePath(QStringLiteral("recuperacao"));
}

namespace recovery {
namespace {

const QString kMinutesKey = QStringLiteral("autosave/minutos");
constexpr int kDefaultMinutes = 3;
const QString kLocalTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");

// Written to a temporary file beside the target and renamed over it.
bool saveWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

RecoveryItem itemFrom(const QJsonObject& o)
{
    return {o.value(QLatin1String("tipo")).toString(), o.value(QLatin1String("arquivo")).toString(),
            o.value(QLatin1String("original")).toString(),
            o.value(QLatin1String("nome")).toString()};
}

// The copy's file inside the folder: only the file-name part of "arquivo" counts, so an
// index can never make restore open or delete a file elsewhere.
QString copyPath(const QString& folder, const RecoveryItem& item)
{
    return QDir(folder).filePath(QFileInfo(item.arquivo).fileName());
}

bool isOwnFile(const QString& name)
{
    return name == kIndexFile || name.startsWith(kLockFile);
}

} // namespace

bool readIndex(const QString& sessionFolder, RecoveryIndex* out)
{
    QFile file(QDir(sessionFolder).filePath(kIndexFile));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    out->quando =
        QDateTime::fromString(root.value(QLatin1String("quando")).toString(), Qt::ISODate);
    out->itens.clear();
    for (const QJsonValue& v : root.value(QLatin1String("itens")).toArray())
        out->itens.append(itemFrom(v.toObject()));
    return true;
}

QByteArray indexJson(const RecoveryIndex& index)
{
    QJsonArray items;
    for (const RecoveryItem& item : index.itens) {
        QJsonObject o;
        o.insert(QLatin1String("tipo"), item.tipo);
        o.insert(QLatin1String("arquivo"), item.arquivo);
        o.insert(QLatin1String("original"), item.original);
        o.insert(QLatin1String("nome"), item.nome);
        items.append(o);
    }
    QJsonObject root;
    root.insert(QLatin1String("quando"), index.quando.toString(kLocalTimeFormat));
    root.insert(QLatin1String("itens"), items);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Session::Session(QString root) : root_(std::move(root)) {}

Session::~Session()
{
    if (lock_)
        lock_->unlock();
}

bool Session::start(const QDateTime& now, qint64 pid, QString* error)
{
    folder_.clear();
    lock_.reset();
    const QDir root(root_);
    const QString name =
        now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-') + QString::number(pid);
    if (QDir().mkpath(root_)) {
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const QString folder = root.absoluteFilePath(
                attempt == 1 ? name : name + QLatin1Char('-') + QString::number(attempt));
            if (!QDir().mkpath(folder))
                break;
            auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(kLockFile));
            lock->setStaleLockTime(0); // abandoned only when its process is gone, never by age
            if (lock->tryLock(100)) {
                folder_ = folder;
                lock_ = std::move(lock);
                return true;
            }
        }
    }
    if (error)
        *error = QStringLiteral("Não foi possível preparar a pasta de recuperação (%1): o "
                                "salvamento automático fica desligado até o Talvora ser aberto "
                                "de novo.")
                     .arg(QDir::toNativeSeparators(root.absolutePath()));
    return false;
}

int Session::writeBackups(DocumentSource& source, const QDateTime& now)
{
    if (folder_.isEmpty())
        return 0;
    const QDir dir(folder_);
    RecoveryIndex index;
    index.quando = now;
    QSet<QString> written; // the copies the new index names
    QSet<QString> fresh;   // those this autosave wrote
    QHash<QString, RecoveryItem> copies;
    const qint64 autosave = ++autosaves_;
    auto copy = [&](const OpenDocument& doc, const QString& kind, const QString& suffix) {
        // A name of this autosave alone: no copy that the index on disk names is touched.
        const QString name = QStringLiteral("%1_%2-%3.%4")
                                 .arg(kind)
                                 .arg(doc.id != 0 ? doc.id : quint64(doc.number))
                                 .arg(autosave)
                                 .arg(suffix);
        if (written.contains(name))
            return;
        // Only an id names the same document from one autosave to the next; a place does not.
        const QString key = doc.id != 0 ? kind + QLatin1Char('_') + QString::number(doc.id)
                                        : QString();
        RecoveryItem item{kind, name, doc.original, doc.title};
        if (doc.bytes.isEmpty() || !saveWhole(dir.filePath(name), doc.bytes)) {
            // This document cannot be copied now: its earlier copy stays in the index.
            const auto last = lastCopies_.constFind(key);
            if (key.isEmpty() || last == lastCopies_.constEnd() ||
                !QFileInfo::exists(dir.filePath(last->arquivo)))
                return;
            item.arquivo = last->arquivo;
        } else {
            fresh.insert(name);
        }
        index.itens.append(item);
        written.insert(item.arquivo);
        if (!key.isEmpty())
            copies.insert(key, item);
    };
    for (const OpenDocument& doc : source.unsavedDrafts())
        copy(doc, kDraftKind, QStringLiteral("mod"));
    if (!source.nestingRuns()) {
        for (const OpenDocument& doc : source.markerTabs(true))
            copy(doc, kMarkerKind, QStringLiteral("tlx"));
    } else {
        // A run changes its marker when it ends: until then each tab keeps the copy it had.
        for (auto last = lastCopies_.cbegin(); last != lastCopies_.cend(); ++last)
            if (last->tipo == kMarkerKind && QFileInfo::exists(dir.filePath(last->arquivo))) {
                index.itens.append(*last);
                written.insert(last->arquivo);
                copies.insert(last.key(), *last);
            }
    }
    if (!saveWhole(dir.filePath(kIndexFile), indexJson(index))) {
        for (const QString& name : fresh)
            QFile::remove(dir.filePath(name));
        return 0;
    }
    lastCopies_ = std::move(copies);
    // Copies of earlier autosaves, and temporary files a killed write left behind.
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!isOwnFile(name) && !written.contains(name))
            QFile::remove(dir.filePath(name));
    return static_cast<int>(index.itens.size());
}

QStringList Session::orphanSessions() const
{
    QStringList result;
    const QDir root(root_);
    const QFileInfo own(folder_);
    for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString folder = root.absoluteFilePath(name);
        if (!folder_.isEmpty() && QFileInfo(folder) == own)
            continue;
        QLockFile lock(QDir(folder).filePath(kLockFile));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // its instance still runs
        lock.unlock();
        RecoveryIndex index;
        if (readIndex(folder, &index) && !index.itens.isEmpty())
            result.append(folder);
        else
            QDir(folder).removeRecursively();
    }
    return result;
}

void Session::end()
{
    if (folder_.isEmpty())
        return;
    if (lock_)
        lock_->unlock();
    lock_.reset();
    QDir(folder_).removeRecursively();
    folder_.clear();
}

QString Session::abandon()
{
    if (lock_)
        lock_->unlock();
    lock_.reset();
    return std::exchange(folder_, QString());
}

RestoreResult restoreBackups(const QString& sessionFolder, const ReopenCopy& reopen)
{
    RestoreResult result;
    RecoveryIndex index;
    if (!readIndex(sessionFolder, &index))
        return result;
    for (const RecoveryItem& item : index.itens) {
        const QString path = copyPath(sessionFolder, item);
        if (reopen(item, path)) {
            ++result.reopened;
            QFile::remove(path);
        } else {
            result.kept.append(item);
        }
    }
    if (result.kept.isEmpty()) {
        QDir(sessionFolder).removeRecursively();
    } else if (result.reopened > 0) {
        index.itens = result.kept;
        // When this fails the old index stays: it names the reopened copies, now missing, which
        // a later restore simply does not count.
        (void)saveWhole(QDir(sessionFolder).filePath(kIndexFile), indexJson(index));
    }
    return result;
}

QStringList offerLines(const QStringList& sessionFolders)
{
    QStringList lines;
    for (const QString& folder : sessionFolders) {
        RecoveryIndex index;
        if (!readIndex(folder, &index))
            continue;
        const QString when = index.quando.toString(QStringLiteral("dd/MM HH:mm"));
        for (const RecoveryItem& item : index.itens)
            lines.append(QStringLiteral("• %1 (%2, cópia de %3)").arg(item.nome, item.tipo, when));
    }
    return lines;
}

void discardSessions(const QStringList& sessionFolders)
{
    for (const QString& folder : sessionFolders)
        QDir(folder).removeRecursively();
}

int autosaveMinutes()
{
    return settings::value(kMinutesKey, kDefaultMinutes).toInt();
}

void setAutosaveMinutes(int minutes)
{
    settings::setValue(kMinutesKey, minutes);
}

int autosaveIntervalMs(int minutes)
{
    if (minutes < 1)
        return 0;
    // A value typed into the settings file by hand may be far above the dialog's 60.
    return static_cast<int>(qMin<qint64>(qint64(minutes) * 60000, std::numeric_limits<int>::max()));
}

bool recoveryPromptWanted(const QStringList& environment)
{
    for (const QString& entry : environment)
        if (entry.startsWith(QLatin1String("ZQ_NO_RECOVERY_PROMPT=")) ||
            entry.startsWith(QLatin1String("ZQ_TEST_")))
            return false;
    return true;
}

} // namespace recovery
