// Choosing the camera and its resolution for the camera capture dialog, on plain records of
// what Qt Multimedia reports (a camera's id and its video formats), so the choice is tested
// without a camera; and where captures are stored.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

namespace digitize {

// One video format a camera offers.
struct VideoFormat
{
    QSize size;
    float maxFrameRate = 0.0f;
};

// One camera: its device id and its video formats in the platform's order.
struct CameraEntry
{
    QByteArray id;
    std::vector<VideoFormat> formats;
};

// The camera to start: the one whose id is savedId; else the one offering the largest picture
// (width · height over all its formats, the earlier camera on a tie); else the first. -1 when
// there is no camera.
int chooseCamera(const std::vector<CameraEntry>& cameras, const QByteArray& savedId);

// One entry of the resolution list: its text "1920 × 1080 (2.1 MP)" and the format it stands
// for (an index into the formats given).
struct ResolutionItem
{
    QString text;
    int format = -1;
};

// One item per resolution, largest picture first (equal areas in the order met): of formats
// with the same resolution the one with the highest frame rate, a later one only when its
// rate is strictly higher.
std::vector<ResolutionItem> resolutionItems(const std::vector<VideoFormat>& formats);

// The item whose text is saved, else the first (the largest); -1 for an empty list.
int chooseResolution(const std::vector<ResolutionItem>& items, const QString& saved);

// The user's pictures folder followed by "/Talvora/Fotos": captures are stored there, and the
// watched photo folder starts there.
QString cameraPhotoFolder();

// Stores image as a JPEG of quality 95 in folder (made with its parents when missing), named
// "camera_" + when as yyyyMMdd_HHmmss + ".jpg", or, when that name is taken, with "_2", "_3", …
// before the extension: a capture never replaces a file. The path written, or empty when the
// folder or the file could not be written (nothing is left behind then).
QString writeCapture(const QImage& image, const QString& folder, const QDateTime& when);

} // namespace digitize
