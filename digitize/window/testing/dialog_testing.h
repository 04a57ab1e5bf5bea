// What the digitizing dialogs' tests share: the application with its settings, pictures folder
// and theme kept apart from the user's, photo files written from generated scenes, and where
// the pictures of the dialogs are left.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "digitize/window/camera_choice.h"
#include "ui/foundation/localize.h"
#include "ui/foundation/theme.h"
#include "ui/testing/gui_app.h"
#include "ui/testing/widget_pictures.h"

namespace digitize::testing {

// A folder that lives until the test program ends.
inline QString scratchFolder()
{
    static QTemporaryDir dir;
    return dir.path();
}

// The user's pictures folder of the tests, named in the temporary settings folder the way the
// desktop names it (XDG_PICTURES_DIR in user-dirs.dirs).
inline void usePicturesFolderOfTheTests()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir().mkpath(config);
    QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    dirs.write("XDG_PICTURES_DIR=\"" + (scratchFolder() + "/Imagens").toUtf8() + "\"\n");
    dirs.close();
    ASSERT_TRUE(cameraPhotoFolder().startsWith(scratchFolder()))
        << cameraPhotoFolder().toStdString();
}

class DialogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QApplication& app = testing_support::guiApp();
        static const bool localized = localize::install(&app);
        (void)localized;
        testing_support::clearSettings();
        usePicturesFolderOfTheTests();
        // No captures of earlier tests, and no file standing where the folder goes.
        const QString talvora = QFileInfo(cameraPhotoFolder()).path();
        QFile::remove(talvora);
        QDir(talvora).removeRecursively();
        theme::apply(&app, theme::Kind::Light);
    }
};

// The photo as a JPEG file's bytes; with an orientation tag (EXIF, 1 to 8) when given.
inline QByteArray jpegBytes(const QImage& image, int orientation = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(92);
    EXPECT_TRUE(writer.write(image));
    if (orientation == 0)
        return bytes;
    // An APP1 segment right after the start marker: "Exif", a big-endian TIFF header and one
    // directory entry, 0x0112 Orientation (SHORT, 1 value).
    QByteArray exif("Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 24);
    exif += char(0);
    exif += char(orientation);
    exif += QByteArray(2, 0) + QByteArray(4, 0);
    QByteArray segment("\xff\xe1", 2);
    const int length = static_cast<int>(exif.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return bytes.left(2) + segment + exif + bytes.mid(2);
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

// The three themes the pictures are taken in, with the name each picture carries.
struct ThemeCase
{
    theme::Kind kind;
    const char* name;
};
inline constexpr ThemeCase kThemes[] = {
    {theme::Kind::Light, "claro"}, {theme::Kind::Dark, "escuro"}, {theme::Kind::Navy, "marinho"}};

inline QString picturePath(const QString& name)
{
    return testing_support::picturePath(name, QStringLiteral("digitize/window"));
}

} // namespace digitize::testing
