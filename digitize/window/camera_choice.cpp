/*
 * Picks a camera and a resolution to start with and stores captured photos. Both choices prefer
 * what was saved and otherwise fall back to the largest picture size; for resolutions this relies
 * on the list being sorted largest first. Captures are written as JPEG under a name made from
 * their time, without overwriting an existing file.
 */
#include "digitize/window/camera_choice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QStandardPaths>

#include <algorithm>

namespace digitize {

namespace {

long long area(QSize s)
{
    // Widened before multiplying, so that large sizes do not overflow int.
    return static_cast<long long>(s.width()) * s.height();
}

} // namespace

int chooseCamera(const std::vector<CameraEntry>& cameras, const QByteArray& savedId)
{
    if (cameras.empty())
        return -1;
    for (std::size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i].id == savedId)
            return static_cast<int>(i);
    // With no saved match, the camera offering the largest format wins, the first on a tie; if
    // none lists a format, the first camera is used.
    int best = 0;
    long long bestArea = 0;
    for (std::size_t i = 0; i < cameras.size(); ++i)
        for (const VideoFormat& f : cameras[i].formats)
            if (area(f.size) > bestArea) {
                bestArea = area(f.size);
                best = static_cast<int>(i);
            }
    return best;
}

std::vector<ResolutionItem> resolutionItems(const std::vector<VideoFormat>& formats)
{
    std::vector<int> kept; // one format index per resolution, in the order first met
    for (std::size_t i = 0; i < formats.size(); ++i) {
        // Of formats with equal size the one with the highest frame rate is kept, in the place of
        // the first. 1280 × 720 at 30, 1920 × 1080 at 30 and 1280 × 720 at 60 leave indices 2 and
        // 1, which the sort turns into 1 and 2.
        auto same = std::find_if(kept.begin(), kept.end(), [&](int k) {
            return formats[static_cast<std::size_t>(k)].size == formats[i].size;
        });
        if (same == kept.end())
            kept.push_back(static_cast<int>(i));
        else if (formats[i].maxFrameRate > formats[static_cast<std::size_t>(*same)].maxFrameRate)
            *same = static_cast<int>(i);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
        return area(formats[static_cast<std::size_t>(a)].size) >
               area(formats[static_cast<std::size_t>(b)].size);
    });
    std::vector<ResolutionItem> items;
    for (int k : kept) {
        const QSize s = formats[static_cast<std::size_t>(k)].size;
        // 1920 × 1080 reads "1920 × 1080 (2.1 MP)". chooseResolution compares this whole text with
        // the saved one, so a change of wording makes saved choices miss.
        items.push_back({QStringLiteral("%1 × %2 (%3 MP)")
                             .arg(s.width())
                             .arg(s.height())
                             .arg(QString::number(area(s) / 1e6, 'f', 1)),
                         k});
    }
    return items;
}

int chooseResolution(const std::vector<ResolutionItem>& items, const QString& saved)
{
    if (items.empty())
        return -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].text == saved)
            return static_cast<int>(i);
    return 0;
}

QString cameraPhotoFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) +
           QStringLiteral("/Talvora/Fotos");
}

QString writeCapture(const QImage& image, const QString& folder, const QDateTime& when)
{
    if (image.isNull() || !QDir().mkpath(folder))
        return {};
    const QString stem =
        folder + QStringLiteral("/camera_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    // The first name has no number; further captures within the same second get _2, _3 and so on.
    for (int n = 1; n < 10000; ++n) {
        const QString path =
            stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + QStringLiteral(".jpg");
        QFile file(path);
        // NewOnly: the name is taken by the open itself, so no other capture can slip in
        // between the look and the write.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a name already taken is worth another number. Other failures, such as a folder
            // without write permission, would repeat for each one.
            if (QFileInfo::exists(path))
                continue;
            return {};
        }
        QImageWriter writer(&file, "jpg");
        writer.setQuality(95);
        // The flush brings out errors that buffering could hide, such as a full disk; a file that
        // fails is removed so that no partial photo stays behind.
        const bool written = writer.write(image) && file.flush();
        file.close();
        if (!written) {
            file.remove();
            return {};
        }
        return path;
    }
    return {};
}

} // namespace digitize
