/*
 * Runs the migration against a settings store and data folders that are emptied before each test.
 * The former application's side is filled by hand, the migration is called, and the results are
 * read back through the settings functions and from the disk.
 */
#include "app/startup/migration.h"

#include "core/settings/settings_store.h"
#include "core/settings/testing/settings_sandbox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {

// ASSERT_TRUE returns only from this helper, so after a failed open the test goes on and fails at
// its later checks.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker text tells a file that is not there from one that is empty.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class MigrationTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes first, since the former store is opened below and must land in the same temporary
        // place.
        testing_support::clearSettings();
        QCoreApplication::setOrganizationName(QStringLiteral("Brelande"));
        QCoreApplication::setApplicationName(QStringLiteral("Talvora"));
        former = std::make_unique<QSettings>(QStringLiteral("Brelande"), QStringLiteral("Ferunda"));
        former->clear();
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // The former folder is the sibling of the current one, the same path the migration
        // derives.
        formerData = QDir(QFileInfo(data).absolutePath()).filePath(QStringLiteral("Ferunda"));
        // The folder itself must go, not just its contents: the migration skips a data folder that
        // exists, even an empty one.
        QDir(data).removeRecursively();
        QDir(formerData).removeRecursively();
    }

    std::unique_ptr<QSettings> former; // made once the store is in the temporary folder
    QString data;
    QString formerData;
};

} // namespace

TEST_F(MigrationTest, FirstStartBringsTheFormerSettingsAndFoldersOnce)
{
    former->setValue(QStringLiteral("nest/width"), 1600);
    former->setValue(QStringLiteral("aparencia/tema"), QStringLiteral("escuro"));
    // Writes the values out at once instead of leaving them pending in this object.
    former->sync();
    writeFile(QDir(formerData).filePath("logo_relatorio.png"), "png");
    // A hidden file in a subfolder covers both the descent and the hidden entries.
    writeFile(QDir(formerData).filePath("nuvem/.estado.json"), "{}");

    migrateFormerSettings();
    EXPECT_EQ(settings::value("nest/width").toInt(), 1600);
    EXPECT_EQ(settings::value("aparencia/tema").toString(), QStringLiteral("escuro"));
    EXPECT_TRUE(settings::value("migracao/ferunda").toBool());
    EXPECT_EQ(contents(QDir(data).filePath("logo_relatorio.png")), QByteArray("png"));
    EXPECT_EQ(contents(QDir(data).filePath("nuvem/.estado.json")), QByteArray("{}"));

    // The flag is set: a later start copies nothing, even into an empty store and no folder.
    former->setValue(QStringLiteral("nest/gap"), 3);
    former->sync();
    // A value other than the former 1600 shows whether the second call writes over it.
    settings::setValue("nest/width", 1200);
    // With the folder gone, only the flag can keep the second call from copying it again.
    QDir(data).removeRecursively();
    migrateFormerSettings();
    EXPECT_EQ(settings::value("nest/width").toInt(), 1200);
    EXPECT_FALSE(settings::value("nest/gap").isValid());
    EXPECT_FALSE(QFileInfo::exists(data));
}

TEST_F(MigrationTest, NothingOfTalvoraIsReplaced)
{
    former->setValue(QStringLiteral("nest/width"), 1600);
    former->sync();
    writeFile(QDir(formerData).filePath("a.txt"), "antigo");
    // One unrelated key makes the store count as used, so nest/width must stay unset although it
    // does not clash with anything.
    settings::setValue("ui/unidade", 1);
    QDir().mkpath(data); // exists, even empty
    migrateFormerSettings();
    EXPECT_FALSE(settings::value("nest/width").isValid());
    EXPECT_TRUE(settings::value("migracao/ferunda").toBool());
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath("a.txt")));
}

// Both trees lie under the former data folder, which SetUp removes, so no test leaves files for
// the next.
TEST_F(MigrationTest, CopyFolderTreeNeverOverwrites)
{
    const QString source = QDir(formerData).filePath("origem");
    const QString target = QDir(formerData).filePath("destino");
    writeFile(QDir(source).filePath("a.mod"), "novo");
    writeFile(QDir(source).filePath("sub/b.tlx"), "b");
    writeFile(QDir(source).filePath(".oculto"), "o");
    // The same name on both sides with different contents: "meu" must survive "novo", while the
    // rest of the tree is still copied.
    writeFile(QDir(target).filePath("a.mod"), "meu");
    copyFolderTree(source, target);
    EXPECT_EQ(contents(QDir(target).filePath("a.mod")), QByteArray("meu"));
    EXPECT_EQ(contents(QDir(target).filePath("sub/b.tlx")), QByteArray("b"));
    EXPECT_EQ(contents(QDir(target).filePath(".oculto")), QByteArray("o"));

    // A source that does not exist must not even create the target folder.
    copyFolderTree(QDir(formerData).filePath("nao_existe"), QDir(formerData).filePath("x"));
    EXPECT_FALSE(QFileInfo::exists(QDir(formerData).filePath("x")));
}
