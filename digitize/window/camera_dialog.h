// "Capturar pela câmera": the modal dialog that the digitize dialog opens from "Câmera…". It
// lists the computer's video cameras (webcams, and photo cameras that present themselves as
// webcams) with their resolutions, shows the live picture, looks for the digitizing board in
// the latest picture every 1.5 s and draws its outline over the picture (green when found,
// orange when not), and "Capturar" stores the newest frame at full resolution as a JPEG in the
// camera photo folder and closes the dialog.
//
// Settings (group camera/): "camera/dispositivo" (the chosen camera's device id) and
// "camera/resolucao" (the text of the chosen resolution), written when the combos change.
//
// Threads: everything runs on the GUI thread but the board search, which runs on one standard
// thread at a time on its own copies of a picture and of the options; its result comes back as
// a queued call on the application object and is dropped once the dialog is gone. The search
// is joined before the next one starts and in the destructor, after a stop flag is set, so a
// search that ends during destruction reports nothing.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPolygonF>
#include <QString>

#include <memory>

#include "digitize/records.h"

class CameraView;
class QComboBox;
class QLabel;
class QMediaDevices;
class QPushButton;
class QTimer;
class QVideoFrame;

class CameraDialog : public QDialog
{
    Q_OBJECT

  public:
    // options: the digitize dialog's options when it opened this one; the board search uses
    // all of them, the capture reads useBoard.
    CameraDialog(const digitize::Options& options, QWidget* parent = nullptr);
    ~CameraDialog() override;

    // The captured frame (RGB888), null until a capture; and the JPEG it was stored in, empty
    // until a capture and when storing failed. Read after the dialog was accepted.
    QImage capturedImage() const { return capturedImage_; }
    QString savedPath() const { return savedPath_; }

    // Shows a still picture as if it were a camera frame and looks for the board on it at once
    // (the timer keeps looking too): "Capturar" then captures the still when no camera gives a
    // frame. Lets the dialog run without a camera.
    void setFrame(const QImage& image);

    // Whether the last finished board search found the board.
    bool boardFound() const { return boardFound_; }
    // A board search is running.
    bool isSearching() const { return detecting_; }

    CameraView* view() const { return view_; }

  signals:
    // A capture was written to path: sent as soon as the file exists, before the dialog asks
    // anything, so whoever watches the folder knows the file is no new photo of its own.
    void captureStored(const QString& path);

  private:
    void refreshCameras();
    void fillResolutions();
    void startCamera();
    void onFrame(const QVideoFrame& frame);
    void showFrame(const QImage& image);
    void startBoardSearch();
    void boardSearchDone(const QPolygonF& outline, bool found, const QString& message);
    void capture();
    void cameraFailed(const QString& error);
    void stopCamera();

    struct Private;

    digitize::Options options_;
    QImage lastImage_;
    QImage capturedImage_;
    QString savedPath_;
    bool detecting_ = false;
    bool boardFound_ = false;

    QComboBox* cameras_ = nullptr;
    QComboBox* resolutions_ = nullptr;
    CameraView* view_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* captureButton_ = nullptr;
    QTimer* detectionTimer_ = nullptr;
    QMediaDevices* devices_ = nullptr;
    std::unique_ptr<Private> d_;
};
