/*
 * Protects and reopens small secrets with the key file of the test environment, then looks at what
 * is left on disk. The tests cover a round trip, blobs that must be refused and a key path that
 * cannot hold a file. The key appears with the first protecting call, and a failed call must leave
 * its output empty.
 */
#include "cloud/user_protection.h"

#include "cloud/testing/environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace cloud {
namespace {

class UserProtection : public testing::CloudTest
{
};

TEST_F(UserProtection, RoundTripUnderOnePrivateKey)
{
    QByteArray first;
    QByteArray second;
    ASSERT_TRUE(protectForUser("segredo", "Talvora OneDrive", &first));
    ASSERT_TRUE(protectForUser("segredo", "Talvora OneDrive", &second));
    EXPECT_NE(first, second) << "each blob has its own nonce";
    EXPECT_FALSE(first.contains("segredo"));

    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(userKeyPath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(QDir(QFileInfo(userKeyPath()).absolutePath()).entryList(QDir::Files).size(), 1)
        << "no temporary key file stays behind";

    for (const QByteArray& blob : {first, second}) {
        QByteArray plain;
        ASSERT_TRUE(unprotectForUser(blob, "Talvora OneDrive", &plain));
        EXPECT_EQ(plain, "segredo");
    }
}

TEST_F(UserProtection, RefusesWhatDoesNotOpen)
{
    QByteArray blob;
    ASSERT_TRUE(protectForUser("segredo", "Talvora OneDrive", &blob));
    QByteArray flipped = blob;
    // The blob ends in the authentication tag, so changing one bit of its last byte must make the
    // whole blob fail.
    flipped[flipped.size() - 1] = static_cast<char>(flipped.back() ^ 1);

    // A full blob here has 24 + 7 + 16 = 47 bytes; cut to 30 it keeps the nonce but only 6 bytes
    // after it, too few for a tag.
    struct Case
    {
        const char* what;
        QByteArray blob;
        QByteArray description;
    } cases[] = {
        {"other description", blob, "Outro uso"},
        {"damaged blob", flipped, "Talvora OneDrive"},
        {"truncated blob", blob.left(30), "Talvora OneDrive"},
        {"empty blob", QByteArray(), "Talvora OneDrive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray plain = "left over";
        EXPECT_FALSE(unprotectForUser(c.blob, c.description, &plain));
        EXPECT_TRUE(plain.isEmpty());
    }

    // A new key (another user, a lost key file) opens nothing made under the old one.
    ASSERT_TRUE(QFile::remove(userKeyPath()));
    QByteArray plain;
    EXPECT_FALSE(unprotectForUser(blob, "Talvora OneDrive", &plain));
    // This call creates a new key and writes its blob into plain, so the next check meets a wrong
    // key, not a missing one.
    ASSERT_TRUE(protectForUser("x", "Talvora OneDrive", &plain));
    EXPECT_FALSE(unprotectForUser(blob, "Talvora OneDrive", &plain));
}

TEST_F(UserProtection, UnusableKeyFileIsAnError)
{
    ASSERT_TRUE(QDir().mkpath(userKeyPath())); // a folder where the key should be
    QByteArray blob;
    QString error;
    EXPECT_FALSE(protectForUser("segredo", "Talvora OneDrive", &blob, &error));
    EXPECT_TRUE(blob.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
} // namespace cloud
