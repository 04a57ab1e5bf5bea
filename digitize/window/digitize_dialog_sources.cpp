// The digitize dialog's two further photo sources: the camera, through the camera capture
// dialog, and a watched folder into which a tethered camera's program, a phone's cloud folder
// or a Wi-Fi memory card writes its pictures.
#include "digitize/window/digitize_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "core/settings/settings_store.h"
#include "digitize/window/camera_choice.h"
#include "digitize/window/camera_dialog.h"

namespace {

const QString kWatchedKey = QStringLiteral("digitalizar/pastaVigiada");

constexpr int kPollEveryMs = 2000;
constexpr int kPollAfterChangeMs = 300;
constexpr int kPollAgainMs = 700; // after a look that saw a new photo still being written

// The photos of a folder, newest first.
QFileInfoList photosIn(const QString& folder)
{
    static const QStringList patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                                      QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                                      QStringLiteral("*.tif"), QStringLiteral("*.tiff"),
                                      QStringLiteral("*.JPG"), QStringLiteral("*.JPEG")};
    return QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Time);
}

// One name per file, however the folder was written: the camera's folder and the watched one
// may be the same folder reached by different paths.
QString fileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

void DigitizeDialog::takeFromCamera()
{
    if (busy_)
        return;
    CameraDialog camera(options(), this);
    // A capture is written before the camera dialog may ask whether to use it: it is known
    // at once, so the watched folder never opens it a second time (nor a declined one).
    connect(&camera, &CameraDialog::captureStored, this, &DigitizeDialog::rememberCapture);
    if (camera.exec() != QDialog::Accepted || camera.capturedImage().isNull())
        return;
    const QString saved = camera.savedPath();
    setPhoto(camera.capturedImage(),
             saved.isEmpty() ? tr("Câmera") : QFileInfo(saved).completeBaseName());
    caption_->setText(
        saved.isEmpty()
            ? tr("Foto da câmera (não foi possível guardar em %1)")
                  .arg(QDir::toNativeSeparators(digitize::cameraPhotoFolder()))
            : tr("Foto da câmera, guardada em %1").arg(QDir::toNativeSeparators(saved)));
    detect();
}

void DigitizeDialog::rememberCapture(const QString& path)
{
    const QString key = fileKey(path);
    knownFiles_.insert(key);
    pendingSizes_.remove(key);
}

bool DigitizeDialog::chooseWatchedFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Pasta onde a câmera grava as fotos"),
        settings::value(kWatchedKey, digitize::cameraPhotoFolder()).toString(),
        QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return false;
    settings::setValue(kWatchedKey, folder);
    return watchFolder(folder);
}

bool DigitizeDialog::watchFolder(const QString& folder)
{
    stopWatching();
    watchedFolder_ = folder;
    knownFiles_.clear();
    for (const QFileInfo& photo : photosIn(folder))
        knownFiles_.insert(fileKey(photo.absoluteFilePath()));

    folderWatcher_ = new QFileSystemWatcher(this);
    if (QFileInfo(folder).isDir())
        folderWatcher_->addPath(folder);
    connect(folderWatcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        QTimer::singleShot(kPollAfterChangeMs, this, &DigitizeDialog::pollWatchedFolder);
    });
    pollTimer_ = new QTimer(this);
    pollTimer_->setInterval(kPollEveryMs);
    connect(pollTimer_, &QTimer::timeout, this, &DigitizeDialog::pollWatchedFolder);
    pollTimer_->start();

    {
        // Watching started here rather than by the button still shows on the button.
        const QSignalBlocker block(watchButton_);
        watchButton_->setChecked(true);
    }
    watchButton_->setText(tr("Parar de vigiar"));
    caption_->setText(tr("Vigiando %1: tire a foto e ela abre aqui sozinha.")
                          .arg(QDir::toNativeSeparators(folder)));
    return true;
}

void DigitizeDialog::stopWatching()
{
    // Stopped now, deleted once control is back in the event loop (a poll may be on the stack).
    if (folderWatcher_) {
        folderWatcher_->disconnect(this);
        folderWatcher_->deleteLater();
        folderWatcher_ = nullptr;
    }
    if (pollTimer_) {
        pollTimer_->stop();
        pollTimer_->deleteLater();
        pollTimer_ = nullptr;
    }
    pendingSizes_.clear();
    watchedFolder_.clear();
    {
        const QSignalBlocker block(watchButton_);
        watchButton_->setChecked(false);
    }
    watchButton_->setText(tr("Vigiar pasta…"));
}

void DigitizeDialog::pollWatchedFolder()
{
    if (watchedFolder_.isEmpty())
        return; // a single-shot poll that fires after stopWatching
    if (busy_) {
        pollHeldBack_ = true; // looked at again once detect has returned
        return;
    }
    for (const QFileInfo& photo : photosIn(watchedFolder_)) {
        const QString key = fileKey(photo.absoluteFilePath());
        if (knownFiles_.contains(key))
            continue;
        // Only the newest new photo is looked at; older ones wait for later polls.
        const qint64 size = photo.size();
        if (size != 0 && pendingSizes_.value(key, -1) == size) {
            knownFiles_.insert(key);
            pendingSizes_.remove(key);
            if (loadPhoto(photo.absoluteFilePath())) {
                caption_->setText(
                    tr("Foto nova: %1 (vigiando %2)")
                        .arg(photo.fileName(), QDir::toNativeSeparators(watchedFolder_)));
                detect();
            }
        } else {
            pendingSizes_.insert(key, size);
            QTimer::singleShot(kPollAgainMs, this, &DigitizeDialog::pollWatchedFolder);
        }
        return;
    }
}
