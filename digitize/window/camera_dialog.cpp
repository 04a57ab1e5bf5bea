/*
 * Runs the capture dialog: the chosen camera delivers frames to a video sink, onFrame() keeps the
 * newest one and passes some on to the view, and a timer starts board searches on the picture
 * shown. Filling goes in a fixed order, cameras, resolutions, camera start, because the later
 * steps read the combos. A search hands its outline back through a queued call to
 * boardSearchDone(); detecting_ is set and cleared on the GUI thread, which keeps searches from
 * overlapping. capture() writes the file first and then decides whether the dialog closes.
 */
#include "digitize/window/camera_dialog.h"

#include <QApplication>
#include <QCamera>
#include <QCameraDevice>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "core/settings/settings_store.h"
#include "digitize/board.h"
#include "digitize/window/camera_choice.h"
#include "digitize/window/camera_view.h"
#include "ui/foundation/localize.h"

namespace {

const QString kDeviceKey = QStringLiteral("camera/dispositivo");
const QString kResolutionKey = QStringLiteral("camera/resolucao");

constexpr int kSearchWidth = 1400;   // px, the board search's picture at most
constexpr int kShowEveryMs = 80;     // live frames shown at most this often
constexpr int kSearchEveryMs = 1500; // board searches at most this often

// Asks the system again on each call instead of keeping devices, so a camera unplugged since the
// combo was filled gives nullopt and the callers stop there.
std::optional<QCameraDevice> deviceWithId(const QByteArray& id)
{
    for (const QCameraDevice& device : QMediaDevices::videoInputs())
        if (device.id() == id)
            return device;
    return std::nullopt;
}

// Keeps the order of videoFormats(): an index into entry.formats is also the index of the matching
// QCameraFormat, which fillResolutions() relies on.
digitize::CameraEntry entryOf(const QCameraDevice& device)
{
    digitize::CameraEntry entry{device.id(), {}};
    for (const QCameraFormat& f : device.videoFormats())
        entry.formats.push_back({f.resolution(), f.maxFrameRate()});
    return entry;
}

} // namespace

struct CameraDialog::Private
{
    // Must be joined before it is assigned again or destroyed: std::thread ends the program when
    // either happens to a joinable thread.
    std::thread worker;
    // The worker reads this through a plain pointer, which stays valid because the destructor
    // joins the worker before Private goes away.
    std::atomic<bool> stop{false};
    QMediaCaptureSession session;
    QCamera* camera = nullptr;
    QVideoSink* sink = nullptr;
    QVideoFrame latestFrame;
    // Milliseconds since the epoch; the initial 0 lets the first frame through onFrame()'s limit
    // at once.
    qint64 lastShownMs = 0;
    std::vector<QCameraFormat> formats; // of the resolution list, by item data
};

CameraDialog::CameraDialog(const digitize::Options& options, QWidget* parent)
    : QDialog(parent), options_(options), d_(std::make_unique<Private>())
{
    setWindowTitle(tr("Capturar pela câmera"));
    resize(1180, 820);

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(tr("Câmera"), this));
    cameras_ = new QComboBox(this);
    cameras_->setMinimumWidth(280);
    row->addWidget(cameras_, 1);
    row->addSpacing(12);
    row->addWidget(new QLabel(tr("Resolução"), this));
    resolutions_ = new QComboBox(this);
    resolutions_->setMinimumWidth(200);
    resolutions_->setToolTip(
        tr("Use a maior: quanto mais pixels por centímetro, mais fiel o contorno e os piques."));
    row->addWidget(resolutions_);
    auto* refresh = new QPushButton(tr("Atualizar lista"), this);
    refresh->setToolTip(tr("Ligou a câmera agora? Clique para ela aparecer na lista."));
    row->addWidget(refresh);
    layout->addLayout(row);

    view_ = new CameraView(this);
    layout->addWidget(view_, 1);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* tips = new QLabel(tr("Dicas: câmera de frente para o centro do quadro, o quadro inteiro "
                               "na imagem, luz por igual. Espere a imagem ficar nítida (foco) "
                               "antes de capturar."),
                            this);
    tips->setWordWrap(true);
    tips->setProperty("role", QStringLiteral("hint"));
    layout->addWidget(tips);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    localize::buttons(buttons);
    // The button's click goes to capture(), and the box's accepted signal is left unconnected, so
    // the dialog stays open when the user declines the photo.
    captureButton_ = buttons->addButton(tr("Capturar"), QDialogButtonBox::AcceptRole);
    captureButton_->setObjectName(QStringLiteral("PrimaryButton"));
    captureButton_->setDefault(true);
    captureButton_->setEnabled(false);
    layout->addWidget(buttons);

    detectionTimer_ = new QTimer(this);
    detectionTimer_->setInterval(kSearchEveryMs);
    devices_ = new QMediaDevices(this);
    d_->sink = new QVideoSink(this);
    d_->session.setVideoOutput(d_->sink);

    connect(captureButton_, &QPushButton::clicked, this, &CameraDialog::capture);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(refresh, &QPushButton::clicked, this, &CameraDialog::refreshCameras);
    connect(devices_, &QMediaDevices::videoInputsChanged, this, &CameraDialog::refreshCameras);
    connect(detectionTimer_, &QTimer::timeout, this, &CameraDialog::startBoardSearch);
    connect(d_->sink, &QVideoSink::videoFrameChanged, this, &CameraDialog::onFrame);
    // Runs when the user picks another camera. The choice is saved first, then the resolutions are
    // refilled with their signals blocked, so the camera starts once and not a second time from
    // the handler below.
    connect(cameras_, &QComboBox::currentIndexChanged, this, [this] {
        settings::setValue(kDeviceKey, cameras_->currentData().toByteArray());
        fillResolutions();
        startCamera();
    });
    connect(resolutions_, &QComboBox::currentIndexChanged, this, [this] {
        settings::setValue(kResolutionKey, resolutions_->currentText());
        startCamera();
    });

    detectionTimer_->start();
    view_->setText(tr("Ligando a câmera…"));
    refreshCameras();
}

CameraDialog::~CameraDialog()
{
    // The flag goes up before the join, so a search that ends while the destructor waits sees it
    // and posts nothing.
    d_->stop.store(true);
    if (d_->worker.joinable())
        d_->worker.join(); // a running search finishes first and reports nothing
    stopCamera();
}

void CameraDialog::refreshCameras()
{
    const QByteArray saved = settings::value(kDeviceKey).toByteArray();
    QSignalBlocker block(cameras_);
    cameras_->clear();
    std::vector<digitize::CameraEntry> entries;
    // Combo items and entries are filled in step, so the index from chooseCamera() fits both.
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        cameras_->addItem(device.description(), device.id());
        entries.push_back(entryOf(device));
    }
    const int chosen = digitize::chooseCamera(entries, saved);
    if (chosen < 0) {
        // The view draws its text only while it has no picture, so the frame is cleared along with
        // setting the message. The emptied status lets showFrame() write its line for the next
        // picture.
        view_->setFrame(QImage());
        view_->setText(tr("Nenhuma câmera encontrada.\n\nLigue a webcam no USB (de preferência "
                          "numa porta USB 3, azul) e clique em Atualizar lista. Câmera "
                          "fotográfica: instale o programa de webcam do fabricante (veja o "
                          "manual, seção 3) ou use Vigiar pasta, na janela de digitalização."));
        captureButton_->setEnabled(false);
        status_->clear();
        stopCamera();
        return;
    }
    cameras_->setCurrentIndex(chosen);
    block.unblock();
    fillResolutions();
    startCamera();
}

void CameraDialog::fillResolutions()
{
    QSignalBlocker block(resolutions_);
    resolutions_->clear();
    // Cleared before the device is looked up: if the camera is gone, the combo and the formats are
    // both empty and no old index can be used.
    d_->formats.clear();
    const std::optional<QCameraDevice> device = deviceWithId(cameras_->currentData().toByteArray());
    if (!device)
        return;
    const QList<QCameraFormat> formats = device->videoFormats();
    d_->formats.assign(formats.begin(), formats.end());
    const digitize::CameraEntry entry = entryOf(*device);
    const std::vector<digitize::ResolutionItem> items = digitize::resolutionItems(entry.formats);
    // The item's data is the index into d_->formats, needed because the list is sorted and merged:
    // the first item may stand for format 5.
    for (const digitize::ResolutionItem& item : items)
        resolutions_->addItem(item.text, item.format);
    const int current =
        digitize::chooseResolution(items, settings::value(kResolutionKey).toString());
    if (current >= 0)
        resolutions_->setCurrentIndex(current);
}

void CameraDialog::stopCamera()
{
    if (!d_->camera)
        return;
    d_->camera->stop();
    // The session lets go of the camera before it is deleted. deleteLater() puts the deletion off
    // to the event loop, so a signal of this camera that is still being handled can finish.
    d_->session.setCamera(nullptr);
    d_->camera->deleteLater();
    d_->camera = nullptr;
}

void CameraDialog::startCamera()
{
    stopCamera();
    const std::optional<QCameraDevice> device = deviceWithId(cameras_->currentData().toByteArray());
    if (!device)
        return;
    d_->camera = new QCamera(*device, this);
    // An empty resolution combo gives -1; no format is set then and the camera runs with its
    // default.
    const int format =
        resolutions_->currentData().isValid() ? resolutions_->currentData().toInt() : -1;
    if (format >= 0 && format < static_cast<int>(d_->formats.size()))
        d_->camera->setCameraFormat(d_->formats[static_cast<std::size_t>(format)]);
    if (d_->camera->isFocusModeSupported(QCamera::FocusModeAuto))
        d_->camera->setFocusMode(QCamera::FocusModeAuto);
    connect(d_->camera, &QCamera::errorOccurred, this,
            [this](QCamera::Error, const QString& text) { cameraFailed(text); });
    d_->session.setCamera(d_->camera);
    view_->setFrame(QImage());
    view_->setText(tr("Ligando a câmera…"));
    d_->camera->start();
}

void CameraDialog::onFrame(const QVideoFrame& frame)
{
    d_->latestFrame = frame; // capture always takes the newest frame
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // At 30 fps frames come about 33 ms apart: after one shown at 0 ms those at 33 and 67 are
    // skipped and the one at 100 is shown. The skipped ones save the costly conversion to an
    // image.
    if (now - d_->lastShownMs < kShowEveryMs)
        return;
    d_->lastShownMs = now;
    const QImage image = frame.toImage();
    if (!image.isNull())
        showFrame(image);
}

void CameraDialog::showFrame(const QImage& image)
{
    view_->setFrame(image);
    captureButton_->setEnabled(true);
    // Written only into an empty label; otherwise the live frames would overwrite the search's
    // verdict many times a second.
    if (status_->text().isEmpty())
        status_->setText(
            tr("Imagem de %1 × %2. Procurando o quadro…").arg(image.width()).arg(image.height()));
}

void CameraDialog::setFrame(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    // The view must have the picture before startBoardSearch(), which reads it from there.
    // lastImage_ keeps the full size for capture(), while the view may hold a reduced one.
    showFrame(rgb);
    lastImage_ = rgb;
    startBoardSearch();
}

void CameraDialog::startBoardSearch()
{
    // A timer tick during a running search is simply dropped. The null check also protects the
    // division by the picture's width below.
    if (detecting_ || view_->image().isNull() || !options_.useBoard)
        return;
    detecting_ = true;
    // The previous worker has already posted its result, since detecting_ is false, so this join
    // waits for hardly more than the thread's end.
    if (d_->worker.joinable())
        d_->worker.join();
    QImage picture = view_->image();
    if (picture.width() > kSearchWidth)
        picture = picture.scaledToWidth(kSearchWidth, Qt::SmoothTransformation);
    // Factor from the searched picture to the full frame. A 3840 px frame searched at 1400 px
    // gives 2.743, so x = 700 in the search is x = 1920 in the frame.
    const double toFrame = double(view_->frameSize().width()) / picture.width();
    QPointer<CameraDialog> guard(this);
    d_->worker = std::thread([guard, picture, toFrame, options = options_, stop = &d_->stop] {
        digitize::Result found;
        // An exception that leaves a thread's function ends the whole program, so everything
        // thrown by the search is caught here.
        try {
            found = digitize::detectBoard(picture, options);
        } catch (...) {
            found = digitize::Result(); // out of memory on a huge frame: not found this time
        }
        if (stop->load())
            return;
        QPolygonF outline;
        for (const QPointF& p : found.boardOutline)
            outline << p * toFrame;
        // Posted to the application object because the dialog may be deleted before the call runs.
        // The worker only copies guard; it is tested on the GUI thread, where the dialog is also
        // destroyed.
        QMetaObject::invokeMethod(
            qApp,
            [guard, outline, board = found.boardFound, message = found.message] {
                if (guard)
                    guard->boardSearchDone(outline, board, message);
            },
            Qt::QueuedConnection);
    });
}

void CameraDialog::boardSearchDone(const QPolygonF& outline, bool found, const QString& message)
{
    // Cleared here and not in the worker, so the next search cannot start before this result has
    // been taken over.
    detecting_ = false;
    boardFound_ = found;
    view_->setBoard(outline, found);
    if (found)
        status_->setText(QStringLiteral("<span style='color:#2e9e5b'><b>%1</b></span> %2")
                             .arg(tr("Quadro achado."), message.toHtmlEscaped()));
    else
        status_->setText(QStringLiteral("<span style='color:#d98314'><b>%1</b></span> %2")
                             .arg(tr("Quadro não achado."),
                                  tr("Enquadre o quadro inteiro, de frente, com luz por igual (no "
                                     "quadro liso, deixe aparecer a parede em volta).")));
}

void CameraDialog::capture()
{
    // A valid camera frame takes precedence; otherwise lastImage_ stays as it was, such as the
    // still from setFrame().
    if (d_->latestFrame.isValid()) {
        const QImage frame = d_->latestFrame.toImage();
        if (!frame.isNull())
            lastImage_ = frame;
    }
    if (lastImage_.isNull())
        return;
    capturedImage_ = lastImage_.convertToFormat(QImage::Format_RGB888);
    // Stored before the question, so the photo exists even if the user answers No. A failed write
    // leaves savedPath_ empty, yet the dialog can still be accepted with the image in memory.
    savedPath_ = digitize::writeCapture(capturedImage_, digitize::cameraPhotoFolder(),
                                        QDateTime::currentDateTime());
    if (!savedPath_.isEmpty())
        emit captureStored(savedPath_);
    // boardFound_ is false until a search has found the board, so a capture made before the first
    // search ends asks as well.
    if (!boardFound_ && options_.useBoard &&
        localize::question(this, tr("Capturar"),
                           tr("O quadro não foi achado nesta imagem. Usar a foto assim mesmo?"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return; // the file stays in the folder
    accept();
}

void CameraDialog::cameraFailed(const QString& error)
{
    view_->setFrame(QImage());
    view_->setText(tr("A câmera não abriu: %1\n\nFeche outros programas que estejam usando a "
                      "câmera (Teams, Zoom, WhatsApp, o aplicativo Câmera do Windows) e clique "
                      "em Atualizar lista.")
                       .arg(error));
    captureButton_->setEnabled(false);
}
