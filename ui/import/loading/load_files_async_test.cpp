/*
 * Checks loadFilesAsync against a direct loadFiles call on one plotter file and one path that does
 * not exist, then that no dialog remains and an empty list gives no records.
 */
#include "ui/import/loading/load_files_async.h"

#include "ui/testing/gui_app.h"

#include <QFile>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace core::importer {
namespace {

TEST(LoadFilesAsync, GivesWhatLoadFilesGives)
{
    testing_support::guiApp();
    QTemporaryDir dir;
    const QString square = dir.filePath("square.plt");
    QFile f(square);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("IN;SP1;PU0,0;PD4000,0,4000,4000,0,4000,0,0;");
    // Closing flushes the buffered write, so the loader reads the whole square.
    f.close();
    QWidget window;
    const QList<QString> paths{square, dir.filePath("missing.dxf")};
    const std::vector<LoadedDxf> got = loadFilesAsync(paths, &window);
    const std::vector<LoadedDxf> expected = loadFiles(paths);
    // A wrong count must stop the test, because the checks below index both records.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].ok);
    EXPECT_EQ(got[0].drawing.contours.size(), expected[0].drawing.contours.size());
    EXPECT_FALSE(got[1].ok);
    EXPECT_EQ(got[1].error, expected[1].error);
    // The busy indicator lives only for the call.
    EXPECT_TRUE(window.findChildren<QProgressDialog*>().isEmpty());
    EXPECT_TRUE(loadFilesAsync({}, &window).empty());
}

} // namespace
} // namespace core::importer
