// A process killed at any moment of an autosave leaves a whole index that names only whole
// copies of the documents it says, and the next start recovers them.
#include "app/recovery/recovery.h"
#include "app/recovery/testing/generations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <random>

namespace {

using recovery::testing::generationOf;

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The generation an index item was written for: "<document> g<generation>".
int itemGeneration(const recovery::RecoveryItem& item)
{
    return item.nome.section(QLatin1String(" g"), 1).toInt();
}

} // namespace

// Each trial kills the writer at a random moment (a fixed seed) after its first autosave and
// then does what the next start does. With documents that change places between autosaves
// (renumber), a copy must still hold the document its index entry names, at the entry's
// generation: reopened under another's title and file, a save would write one garment's work
// over another's file.
TEST(RecoveryCrash, KillDuringAutosaveAlwaysLeavesARecoverableSet)
{
    struct Case
    {
        const char* mode; // the writer's documents: "" the same ones, "renumber" moving
        int trials;
        unsigned seed;
    };
    const Case cases[] = {{"", 300, 45}, {"renumber", 250, 46}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QTemporaryDir base;
        const QString root = base.filePath(QStringLiteral("recuperacao"));
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<int> delayUs(0, 30000);
        recovery::testing::GenerationSource documents;
        documents.renumber = QByteArray(c.mode) == "renumber";
        int killedMidAutosave = 0;
        for (int trial = 0; trial < c.trials; ++trial) {
            SCOPED_TRACE(trial);
            QProcess writer;
            QStringList args{root};
            if (documents.renumber)
                args << QStringLiteral("renumber");
            writer.start(QStringLiteral(TALVORA_WRITER_DRIVER), args);
            ASSERT_TRUE(writer.waitForStarted(30000));
            // Wait for the session folder and the first whole autosave.
            QByteArray out;
            while (!out.contains("\n1\n")) {
                ASSERT_TRUE(writer.waitForReadyRead(60000)) << out.toStdString();
                out += writer.readAllStandardOutput();
            }
            const QString folder = QString::fromLocal8Bit(out.left(out.indexOf('\n')));
            QThread::usleep(static_cast<unsigned long>(delayUs(random)));
            ::kill(static_cast<pid_t>(writer.processId()), SIGKILL);
            ASSERT_TRUE(writer.waitForFinished(30000));

            recovery::RecoveryIndex index;
            ASSERT_TRUE(recovery::readIndex(folder, &index));
            ASSERT_FALSE(index.itens.isEmpty());
            const int generation = itemGeneration(index.itens.front());
            EXPECT_EQ(index.itens.size(), documents.documentsOf(generation));
            QStringList named{recovery::kIndexFile, recovery::kLockFile};
            for (const recovery::RecoveryItem& item : index.itens) {
                const QString document = item.nome.section(QLatin1Char(' '), 0, 0);
                const QByteArray bytes = contents(QDir(folder).filePath(item.arquivo));
                // Whole, of the document the entry names, of the entry's own autosave.
                EXPECT_EQ(itemGeneration(item), generation) << item.arquivo.toStdString();
                EXPECT_EQ(generationOf(bytes, document), generation)
                    << item.arquivo.toStdString() << " " << bytes.left(60).toStdString();
                EXPECT_EQ(item.original, documents.originalOf(document));
                named << item.arquivo;
            }
            const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
            killedMidAutosave += std::any_of(files.begin(), files.end(), [&](const QString& f) {
                return !named.contains(f);
            });

            recovery::Session next(root);
            ASSERT_TRUE(next.start(QDateTime::currentDateTime(), 1000000 + trial, nullptr));
            ASSERT_EQ(next.orphanSessions(), QStringList{folder});
            const recovery::RestoreResult restored = recovery::restoreBackups(
                folder, [](const recovery::RecoveryItem& item, const QString& path) {
                    return generationOf(contents(path),
                                        item.nome.section(QLatin1Char(' '), 0, 0)) > 0;
                });
            EXPECT_EQ(restored.reopened, index.itens.size());
            EXPECT_FALSE(QDir(folder).exists());
            next.end();
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
        std::printf("%s: killed while an autosave was being written: %d of %d\n",
                    documents.renumber ? "documents changing places" : "the same documents",
                    killedMidAutosave, c.trials);
    }
}
