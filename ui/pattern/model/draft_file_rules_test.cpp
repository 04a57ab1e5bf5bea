/*
 * Pins the naming rules, the empty-draft test and the choice of page for an opened file. The first
 * two tests compare plain strings, the third fills a fresh draft in one way per case, and the last
 * writes real files into a temporary folder and sniffs them.
 */
#include "ui/pattern/model/draft_file_rules.h"

#include <gtest/gtest.h>

#include "core/units/testing/qt_printers.h"
#include "pattern/file/draft_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

using namespace pattern_page;

TEST(DraftFileRules, SaveAsNames)
{
    // The less obvious rows: ".MOD" is kept as typed, ".txt" is no known ending and stays in the
    // name, of two legacy endings only the last goes, and ".modelo" does not count as ".mod"
    // although it begins with it.
    const struct
    {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/p/camisa", "/p/camisa.mod"},       {"/p/camisa.mod", "/p/camisa.mod"},
        {"/p/camisa.MOD", "/p/camisa.MOD"},   {"/p/camisa.zqd", "/p/camisa.mod"},
        {"/p/camisa.ZqMod", "/p/camisa.mod"}, {"/p/camisa.txt", "/p/camisa.txt.mod"},
        {"/p/a.zqd.zqmod", "/p/a.zqd.mod"},   {"/p/camisa.modelo", "/p/camisa.modelo.mod"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saveAsFileName(QString::fromUtf8(c.typed)), QString::fromUtf8(c.saved))
            << c.typed;
}

TEST(DraftFileRules, ProposedNamesAndTitles)
{
    EXPECT_EQ(proposedSaveName(QString(), QStringLiteral("/home/u")),
              QStringLiteral("/home/u/modelagem.mod"));
    // The folder "/x" must not show up in the result: it serves only drafts without a path. The
    // dot in "saia.v2" must survive, since only the last ending is replaced.
    EXPECT_EQ(proposedSaveName(QStringLiteral("/a/b/saia.v2.zqmod"), QStringLiteral("/x")),
              QStringLiteral("/a/b/saia.v2.mod"));

    EXPECT_EQ(draftTitle(QString(), false), QStringLiteral("Modelagem sem nome"));
    EXPECT_EQ(draftTitle(QString(), true), QStringLiteral("Modelagem sem nome *"));
    EXPECT_EQ(draftTitle(QStringLiteral("/a/saia.v2.mod"), true), QStringLiteral("saia.v2 *"));
    EXPECT_EQ(modelNameOf(QString()), QStringLiteral("Modelagem"));
    EXPECT_EQ(modelNameOf(QStringLiteral("/a/saia.mod")), QStringLiteral("saia"));
    EXPECT_EQ(questionName(QString()), QStringLiteral("sem nome"));
    EXPECT_EQ(questionName(QStringLiteral("/a/saia.zqmod")), QStringLiteral("saia.zqmod"));
}

// A draft is empty only when it equals a blank one: a draft left with pieces (after "select all"
// and Delete, which keeps the pieces), links, sizes or model data still has work to lose.
TEST(DraftFileRules, EmptyOnlyWhenBlank)
{
    struct Case
    {
        const char* what;
        std::function<void(pattern::Draft&)> fill;
        bool empty;
    };
    const Case cases[] = {
        {"blank", [](pattern::Draft&) {}, true},
        {"used ids only",
         [](pattern::Draft& d) {
             // Adding a point and removing it leaves no content but a used id, which must not make
             // the draft count as having work in it.
             d.removePoint(d.addPoint({1, 1}));
         },
         true},
        {"a point",
         [](pattern::Draft& d) {
             d.addPoint({1, 1});
         },
         false},
        {"pieces only", [](pattern::Draft& d) { d.pieces.emplace_back(); }, false},
        {"a seam link", [](pattern::Draft& d) { d.links.emplace_back(); }, false},
        {"sizes",
         [](pattern::Draft& d) {
             d.setSizes({"P", "M"}, "M");
         },
         false},
        {"model data", [](pattern::Draft& d) { d.model["referencia"] = "123"; }, false},
        {"a dimension", [](pattern::Draft& d) { d.dimensions.emplace_back(); }, false},
    };
    for (const Case& c : cases) {
        // A new draft for each case, so that content filled in by one cannot decide the next.
        pattern::Draft d;
        c.fill(d);
        EXPECT_EQ(isEmptyDraft(d), c.empty) << c.what;
    }
    EXPECT_EQ(blankFingerprint(), pattern::Draft().fingerprint());
}

TEST(DraftFileRules, OpenTargets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file closes when f goes out of scope, so the bytes are on disk before sniffOpenPath
    // reads the returned path. The check inside is EXPECT because a fatal ASSERT cannot stand in a
    // function that returns a value.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    QString error;
    const QString pattern = dir.filePath(QStringLiteral("saia.mod"));
    // ASSERT, because sniffOpenPath also answers Pattern for a file it cannot open: if the write
    // failed, the next check could pass without having read a pattern file. The variable named
    // pattern does not get in the way of pattern::, as a name before :: is looked up among
    // namespaces and types only.
    ASSERT_TRUE(pattern::writeDraftFile(pattern, pattern::Draft(), &error)) << error.toStdString();
    EXPECT_EQ(sniffOpenPath(pattern), OpenTarget::Pattern);
    EXPECT_EQ(sniffOpenPath(write("antiga.zqmod", R"({"formato":"Ferunda-modelagem","versao":1})")),
              OpenTarget::Pattern);
    // A marker saved under the pattern extension still belongs to the marker page.
    EXPECT_EQ(sniffOpenPath(write("encaixe.mod", R"({"formato":"Talvora-encaixe","versao":1})")),
              OpenTarget::Marker);
    EXPECT_EQ(sniffOpenPath(write("lixo.zqd", "not json")), OpenTarget::Marker);
    // Valid JSON, unlike the case before, but an array at the top: the sniff asks for an object,
    // not just for text that parses.
    EXPECT_EQ(sniffOpenPath(write("lista.mod", "[1, 2]")), OpenTarget::Marker);
    // What cannot be read goes to the pattern page's open, which says why.
    EXPECT_EQ(sniffOpenPath(dir.filePath(QStringLiteral("falta.mod"))), OpenTarget::Pattern);
}

} // namespace
