/*
 * Checks which entries a support bundle gets and how they are named, the size limit, the computer
 * text and the destination. A fake source supplies drafts and tabs from memory, while the current
 * pattern file is a real file in a temporary folder, because supportEntries reads it from disk. No
 * archive is written; the tests look at the returned entries.
 */
#include "app/recovery/support_bundle.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QTemporaryDir>

namespace {

using recovery::OpenDocument;

// Returns the lists a test assigns to it, in their order, so a test can close or add documents
// between two calls of supportEntries.
class Source : public recovery::DocumentSource
{
  public:
    QList<OpenDocument> drafts;
    QList<OpenDocument> tabs;
    QString current;
    QList<OpenDocument> unsavedDrafts() override { return drafts; }
    QList<OpenDocument> markerTabs(bool modifiedOnly) override
    {
        EXPECT_FALSE(modifiedOnly); // the bundle takes every tab
        return tabs;
    }
    bool nestingRuns() override { return false; }
    QString currentPatternFile() override { return current; }
};

// Reduces the entries to their names in order, so one comparison shows both which entries exist
// and how they are sequenced.
QStringList names(const QList<SupportEntry>& entries)
{
    QStringList out;
    for (const SupportEntry& e : entries)
        out.append(e.name);
    return out;
}

} // namespace

TEST(SupportBundle, EntriesNameEveryOpenDocument)
{
    QTemporaryDir dir;
    const QString current = dir.filePath(QStringLiteral("Saia evasê.mod"));
    QFile file(current);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"formato\":\"Talvora-modelagem\"}");
    file.close();

    Source source;
    source.drafts = {{1, "m1", {}, QStringLiteral("Modelagem 1")},
                     {2, {}, {}, QStringLiteral("não escrito")},
                     {3, "m3", {}, QStringLiteral("Blusa/Frente")}};
    source.tabs = {{1, "t1", {}, QStringLiteral("Calça/Frente")},
                   {2, "t2", {}, QString()},
                   {3, {}, {}, QStringLiteral("vazio")}};
    source.current = current;
    // Entry numbers come from the documents and not from their position in the bundle. Draft 2 has
    // no bytes and is dropped, but the next one stays number 3. The slash in a title becomes an
    // underscore, and the tab without a title is called "sem_nome".
    const QList<SupportEntry> entries =
        recovery::supportEntries(QString(), QStringLiteral("computador"), source);
    EXPECT_EQ(names(entries),
              (QStringList{"descricao.txt", "computador.txt", "modelagem_1_Modelagem 1.mod",
                           "modelagem_3_Blusa_Frente.mod", "modelagem_aberta_Saia evasê.mod",
                           "encaixe_1_Calça_Frente.tlx", "encaixe_2_sem_nome.tlx"}));
    EXPECT_TRUE(entries[0].bytes.isEmpty()); // an empty description still has its entry
    // Index 4 follows the two texts and the two drafts that were kept; its bytes are those of the
    // file on disk.
    EXPECT_EQ(entries[4].bytes, QByteArray("{\"formato\":\"Talvora-modelagem\"}"));

    // A current file that is gone, or a draft never saved, adds nothing.
    source.current = dir.filePath(QStringLiteral("sumiu.mod"));
    source.drafts.clear();
    source.tabs.resize(1);
    EXPECT_EQ(names(recovery::supportEntries(QStringLiteral("a"), QString(), source)),
              (QStringList{"descricao.txt", "computador.txt", "encaixe_1_Calça_Frente.tlx"}));
}

// Every entry's name passes the same cleaner: a reader that takes "\\" as a separator must not
// write outside its folder.
TEST(SupportBundle, TheCurrentFilesEntryNameIsCleanedLikeEveryOther)
{
    QTemporaryDir dir;
    Source source;
    // The name has to be created as one file, so this relies on a file system that takes
    // backslashes, colons and control characters as ordinary characters.
    source.current = dir.filePath(QStringLiteral("..\\..\\Calça\x01 nova:?*.mod"));
    QFile file(source.current);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    const QList<SupportEntry> entries = recovery::supportEntries(QString(), QString(), source);
    ASSERT_EQ(entries.size(), 3);
    // The six characters of "..\..\" become six underscores after the one that ends the prefix.
    // The control character becomes one more and ":?*" three, while the space and the ç stay.
    EXPECT_EQ(entries[2].name, QStringLiteral("modelagem_aberta_______Calça_ nova___.mod"));
    // The samples include a name without a suffix and one with nothing before its dot; none may
    // keep a character that Windows forbids in file names.
    for (const char* name : {"saia.mod", "sem extensão", "a.b:c", ".mod"}) {
        SCOPED_TRACE(name);
        const QString cleaned = recovery::bundleFileName(QString::fromUtf8(name));
        EXPECT_FALSE(cleaned.contains(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]"))));
    }
    EXPECT_EQ(recovery::bundleFileName(QStringLiteral("saia.mod")), QStringLiteral("saia.mod"));
    EXPECT_EQ(recovery::bundleFileName(QStringLiteral("a.b:c")), QStringLiteral("a.b_c"));
}

// The limit of the header holds for every copy: drafts, markers and the current file.
TEST(SupportBundle, CopiesOf100MiBOrMoreAreLeftOut)
{
    QTemporaryDir dir;
    // One byte below and one byte above the limit; together with the current file at exactly the
    // limit they pin down the strict comparison.
    const QByteArray under(recovery::kMaxBundleCopyBytes - 1, 'x');
    const QByteArray over(recovery::kMaxBundleCopyBytes + 1, 'x');
    Source source;
    source.drafts = {{1, under, {}, QStringLiteral("cabe")}, {2, over, {}, QStringLiteral("grande")}};
    // Here the oversized tab comes first, which shows that leaving one out does not stop the loop:
    // the second is kept, with its number 2.
    source.tabs = {{1, over, {}, QStringLiteral("grande")}, {2, under, {}, QStringLiteral("cabe")}};
    // The current file exactly at the limit (a sparse file).
    source.current = dir.filePath(QStringLiteral("aberta.mod"));
    QFile file(source.current);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing 100 MiB of data. supportEntries judges the file by its size,
    // so the content does not matter.
    ASSERT_TRUE(file.resize(recovery::kMaxBundleCopyBytes));
    file.close();
    EXPECT_EQ(names(recovery::supportEntries(QString(), QString(), source)),
              (QStringList{"descricao.txt", "computador.txt", "modelagem_1_cabe.mod",
                           "encaixe_2_cabe.tlx"}));
}

TEST(SupportBundle, ComputerDescriptionHasOneLinePerScreen)
{
    recovery::ComputerInfo info;
    info.version = QStringLiteral("2026");
    info.now = QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53));
    info.system = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    info.architecture = QStringLiteral("x86_64");
    info.qt = QStringLiteral("6.4.2");
    info.cores = 8;
    info.screens = {{QStringLiteral("HDMI-1"), 1920, 1080, 1.0},
                    {QStringLiteral("eDP-1"), 2560, 1600, 1.25}};
    info.windowWidth = 1440;
    info.windowHeight = 900;
    // Compares the whole text, which fixes the order of the lines, the final line feed and the
    // number format: 1.0 is written as "1" and 1.25 in full.
    EXPECT_EQ(recovery::computerDescription(info),
              QStringLiteral("Talvora 2026\n"
                             "Data: 2026-03-14T09:26:53\n"
                             "Sistema: Debian GNU/Linux 12 (bookworm) (x86_64)\n"
                             "Qt: 6.4.2\n"
                             "Núcleos: 8\n"
                             "Tela: HDMI-1 1920x1080 escala 1\n"
                             "Tela: eDP-1 2560x1600 escala 1.25\n"
                             "Janela: 1440x900, modo Encaixe\n"));
    // The flag changes only the mode in the last line, so checking the end of the text is enough.
    info.patternPage = true;
    EXPECT_TRUE(recovery::computerDescription(info).endsWith(
        QStringLiteral("Janela: 1440x900, modo Modelagem\n")));
}

TEST(SupportBundle, DestinationFollowsTheEnvironment)
{
    // The name stops at the minute: 07:05:59 gives "0705", with hours and minutes padded to two
    // digits.
    EXPECT_EQ(recovery::supportBundleName(QDateTime(QDate(2026, 3, 4), QTime(7, 5, 59))),
              QStringLiteral("Talvora_suporte_20260304-0705.zip"));
    const QByteArray old = qgetenv("ZQ_SUPORTE_DIR");
    qputenv("ZQ_SUPORTE_DIR", "/tmp/suporte");
    EXPECT_EQ(recovery::supportBundleFolder(), QStringLiteral("/tmp/suporte"));
    qunsetenv("ZQ_SUPORTE_DIR");
    // Without the variable the result is the desktop or the home folder, depending on the machine,
    // so the test asks only that the folder exists.
    EXPECT_TRUE(QDir(recovery::supportBundleFolder()).exists());
    // The old value is put back only if there was one, because a null array means the variable was
    // not set before the test.
    if (!old.isNull())
        qputenv("ZQ_SUPORTE_DIR", old);
}
