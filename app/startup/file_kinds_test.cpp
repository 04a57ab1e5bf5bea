/*
 * Checks the classification of names by a table and the splitting of a drop by one mixed list. No
 * files are needed, since only the names count.
 */
#include "app/startup/file_kinds.h"

#include "core/units/testing/qt_printers.h"

#include <gtest/gtest.h>

namespace file_kinds {
namespace {

TEST(FileKinds, AcceptedAndOpened)
{
    struct Row
    {
        const char* name;
        bool accepted;
        bool open;
    };
    // Upper and mixed case stand beside lower case, and the rejected rows include near misses:
    // "a.hgl" is not .hpgl, and "dxf" has no dot.
    const Row rows[] = {
        {"a.dxf", true, false},  {"A.DXF", true, false},      {"a.plt", true, false},
        {"a.hpgl", true, false}, {"a.hpg", true, false},      {"a.txt", true, false},
        {"a.CUT", true, false},  {"a.tlx", true, true},       {"a.Tlx", true, true},
        {"a.zqd", true, true},   {"a.MOD", true, true},       {"a.zqmod", true, true},
        {"a.fch", false, false}, {"a.zqficha", false, false}, {"dxf", false, false},
        {"a.hgl", false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(isAcceptedFile(r.name), r.accepted);
        EXPECT_EQ(isFileToOpen(r.name), r.open);
    }
}

TEST(FileKinds, DropSplitsOpenFromImport)
{
    const DroppedFiles d = sortDroppedFiles(
        {"/p/frente.DXF", "/p/risco.Tlx", "/p/ficha.fch", "/p/camisa.mod", "/p/b.plt"});
    // Five names go in and four come out: the .fch file is dropped silently, and the others keep
    // their order.
    EXPECT_EQ(d.open, (QStringList{"/p/risco.Tlx", "/p/camisa.mod"}));
    EXPECT_EQ(d.import, (QStringList{"/p/frente.DXF", "/p/b.plt"}));
    EXPECT_TRUE(sortDroppedFiles({"/p/ficha.fch", "/p/f.zqficha"}).open.isEmpty());
}

} // namespace
} // namespace file_kinds
