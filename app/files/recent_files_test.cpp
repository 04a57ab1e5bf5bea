/*
 * Follows the stored folder from cleared settings to one remembered file, checking the suggested
 * path before and after.
 */
#include "app/files/recent_files.h"

#include "core/settings/testing/settings_sandbox.h"
#include "core/units/testing/qt_printers.h"

#include <QDir>

#include <gtest/gtest.h>

namespace recent_files {
namespace {

TEST(RecentFiles, LastDirFollowsTheChosenFile)
{
    // A folder left in the settings would break the two expectations for an empty one.
    testing_support::clearSettings();
    EXPECT_EQ(lastDir(), "");
    EXPECT_EQ(suggestion("Encaixe 1.tlx"), "/Encaixe 1.tlx");
    rememberFolderOf("/tmp/modelos/camisa.tlx");
    EXPECT_EQ(lastDir(), "/tmp/modelos");
    EXPECT_EQ(suggestion("camisa.plt"), "/tmp/modelos/camisa.plt");
}

} // namespace
} // namespace recent_files
