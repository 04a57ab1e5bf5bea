// A process killed at any moment of an autosave leaves a whole index that names only whole
// copies, and the next start recovers them.
#include "app/recovery/recovery.h"
#include "app/recovery/testing/generations.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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

TEST(RecoveryCrash, KillDuringAutosaveAlwaysLeavesARecoverableSet)
{
    QTemporaryDir base;
    const QString root = base.filePath(QStringLiteral("recuperacao"));
    std::mt19937 random(45);
    std::uniform_int_distribution<int> delayUs(0, 30000);
    int killedBetweenCopiesAndIndex = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE(trial);
        QProcess writer;
        writer.start(QStringLiteral(TALVORA_WRITER_DRIVER), {root});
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
        ASSERT_EQ(index.itens.size(), 5);
        bool newerCopy = false;
        for (const recovery::RecoveryItem& item : index.itens) {
            const QString document = item.nome.section(QLatin1Char(' '), 0, 0);
            const int copy = generationOf(contents(QDir(folder).filePath(item.arquivo)), document);
            // Each copy is whole, of the index's autosave or of the one being written.
            EXPECT_GE(copy, itemGeneration(item)) << item.arquivo.toStdString();
            EXPECT_LE(copy, itemGeneration(item) + 1) << item.arquivo.toStdString();
            newerCopy = newerCopy || copy > itemGeneration(item);
        }
        killedBetweenCopiesAndIndex += newerCopy ? 1 : 0;

        recovery::Session next(root);
        ASSERT_TRUE(next.start(QDateTime::currentDateTime(), 1000000 + trial, nullptr));
        ASSERT_EQ(next.orphanSessions(), QStringList{folder});
        const recovery::RestoreResult restored = recovery::restoreBackups(
            folder, [](const recovery::RecoveryItem& item, const QString& path) {
                return generationOf(contents(path), item.nome.section(QLatin1Char(' '), 0, 0)) > 0;
            });
        EXPECT_EQ(restored.reopened, 5);
        EXPECT_FALSE(QDir(folder).exists());
        next.end();
        if (HasFatalFailure() || HasNonfatalFailure())
            break;
    }
    std::printf("killed between the copies and the index: %d of 300\n",
                killedBetweenCopiesAndIndex);
}
