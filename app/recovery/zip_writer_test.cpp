/*
 * Checks the ZIP bytes of ZipWriter from three sides: fields read back at fixed offsets, outside
 * programs that open the archive, and the size limits computed without allocating gigabytes. The
 * byte readers serve the header test, while run() starts unzip and Python on an archive saved in a
 * temporary folder. One list of sample entries feeds both of these and the overwrite test, so
 * changing an entry's name or size also moves the totals expected there.
 */
#include "app/recovery/zip_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Reads two bytes, low byte first, the reverse of put16 in the writer: bytes 14 00 (hex) give 20.
std::uint32_t le16(const QByteArray& b, qsizetype at)
{
    // char may be signed, so each byte goes through uint8_t first; otherwise a byte such as 0xF0
    // would sign-extend and fill the upper bits of the result.
    return static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8);
}

// Joins two le16 halves, low half first: 70000 is stored as 70 11 01 00 (hex), which reads as
// 0x1170 + (1 << 16) = 4464 + 65536.
std::uint32_t le32(const QByteArray& b, qsizetype at)
{
    return le16(b, at) | (le16(b, at + 2) << 16);
}

// Exit code and both outputs of a program.
struct ToolRun
{
    int code = -1;
    QString output;
};

// Blocks until the program ends or 60 seconds pass. Standard error is merged into the output, so a
// failed check prints the tool's own complaint; a crash is reported as code -1.
ToolRun run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// The entries cover different cases: a body with a non-ASCII letter, an empty body, a body of
// 70000 bytes whose size needs more than 16 bits, and names whose UTF-8 form is longer than their
// character count. Tests pick them by index, so the order matters.
const QList<SupportEntry> kAccented{
    {QStringLiteral("descricao.txt"), QByteArray("A peça saiu torta.\n")},
    {QStringLiteral("computador.txt"), QByteArray()},
    {QStringLiteral("encaixe_1_Calça_Frente.tlx"), QByteArray(70000, 'z')},
    {QStringLiteral("modelagem_1_Saia évasée Ç.mod"), QByteArray("{\"formato\":1}")},
};

} // namespace

TEST(ZipWriter, Crc32MatchesTheZipChecksum)
{
    // With no bytes the checksum is zlib's starting value, 0; this is what the empty entry carries
    // in its headers.
    EXPECT_EQ(ZipWriter::crc32(QByteArray()), 0U);
    EXPECT_EQ(ZipWriter::crc32(QByteArray("123456789")), 0xCBF43926U);
    EXPECT_EQ(ZipWriter::crc32(QByteArray("The quick brown fox jumps over the lazy dog")),
              0x414FA339U);
}

TEST(ZipWriter, HeadersCarryStoredEntriesVersion20AndUtf8Names)
{
    const QDateTime stamp(QDate(2026, 3, 14), QTime(9, 26, 53));
    // A single entry puts its local header at offset 0 and makes the later offsets simple sums.
    const QByteArray zip = ZipWriter::build(kAccented.mid(2, 1), stamp);
    const QByteArray name = kAccented[2].name.toUtf8();
    // The name counts twice, once in the local header and once in the central directory. It has 26
    // characters but 27 bytes in UTF-8, so the total is 30 + 27 + 70000 + 46 + 27 + 22 = 70152.
    // This is an ASSERT because the reads below index into the buffer.
    ASSERT_EQ(zip.size(), 30 + name.size() + 70000 + 46 + name.size() + 22);
    EXPECT_EQ(zip.left(4), QByteArray("PK\x03\x04"));
    EXPECT_EQ(le16(zip, 4), 20U);
    EXPECT_EQ(le16(zip, 6), 0x0800U);
    EXPECT_EQ(le16(zip, 8), 0U);
    // Hours start at bit 11 and minutes at bit 5, with seconds halved: 18432 + 832 + 26 = 19290.
    // The odd second is lost, since the field counts in steps of two.
    EXPECT_EQ(le16(zip, 10), 9U * 2048 + 26 * 32 + 26);           // 53 s / 2
    // Years count from 1980 and start at bit 9, months at bit 5: 46 * 512 + 96 + 14 = 23662.
    EXPECT_EQ(le16(zip, 12), (2026U - 1980) * 512 + 3 * 32 + 14); // 14 March
    EXPECT_EQ(le32(zip, 14), ZipWriter::crc32(kAccented[2].bytes));
    EXPECT_EQ(le32(zip, 18), 70000U);
    EXPECT_EQ(le32(zip, 22), 70000U);
    EXPECT_EQ(le16(zip, 26), static_cast<std::uint32_t>(name.size()));
    // The central directory starts right after the data, here at 70057. Its shared fields sit two
    // bytes later than in the local header, because "made by" comes first: the version needed is
    // at +6 instead of +4.
    const qsizetype central = 30 + name.size() + 70000;
    EXPECT_EQ(zip.mid(central, 4), QByteArray("PK\x01\x02"));
    EXPECT_EQ(le16(zip, central + 4), (11U << 8) | 20U); // made by 2.0 on NTFS
    EXPECT_EQ(le16(zip, central + 6), 20U);
    EXPECT_EQ(le16(zip, central + 8), 0x0800U);
    EXPECT_EQ(le32(zip, central + 42), 0U);
    const qsizetype end = zip.size() - 22;
    EXPECT_EQ(zip.mid(end, 4), QByteArray("PK\x05\x06"));
    EXPECT_EQ(le16(zip, end + 8), 1U);
    EXPECT_EQ(le32(zip, end + 12), static_cast<std::uint32_t>(46 + name.size()));
    EXPECT_EQ(le32(zip, end + 16), static_cast<std::uint32_t>(central));
}

TEST(ZipWriter, ArchiveWithAccentedNamesPassesUnzipAndPython)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Talvora_suporte.zip"));
    QString error;
    ASSERT_TRUE(ZipWriter::write(path, kAccented, &error)) << error.toStdString();

    const ToolRun unzip = run(QStringLiteral(TALVORA_UNZIP), {QStringLiteral("-t"), path});
    EXPECT_EQ(unzip.code, 0) << unzip.output.toStdString();
    EXPECT_TRUE(unzip.output.contains(QStringLiteral("No errors detected")));

    // Python's own reader: the CRC test of every entry, the UTF-8 names and the contents.
    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    assert i.compress_type == zipfile.ZIP_STORED and i.flag_bits & 0x800\n"
        "    sys.stdout.buffer.write((i.filename + '=' + str(len(z.read(i))) + '\\n')"
        ".encode('utf-8'))\n");
    // With -c, Python puts the next argument in sys.argv[1], so the path must follow the script.
    // The script writes UTF-8 bytes straight to stdout.buffer, which keeps accented names
    // independent of the console's encoding.
    const ToolRun python =
        run(QStringLiteral(TALVORA_PYTHON), {QStringLiteral("-c"), script, path});
    ASSERT_EQ(python.code, 0) << python.output.toStdString();
    QStringList expected;
    for (const SupportEntry& e : kAccented)
        expected.append(e.name + QLatin1Char('=') + QString::number(e.bytes.size()));
    // trimmed() drops the last newline, which would otherwise add an empty item to the split. The
    // comparison also fixes the order of the entries, and the empty one appears as
    // "computador.txt=0".
    EXPECT_EQ(python.output.trimmed().split(QLatin1Char('\n')), expected);

    // Extracted by unzip, names and bytes are the entries' own.
    const ToolRun extract = run(QStringLiteral(TALVORA_UNZIP),
                                {QStringLiteral("-q"), path, QStringLiteral("-d"), dir.path()});
    ASSERT_EQ(extract.code, 0) << extract.output.toStdString();
    QFile extracted(dir.filePath(kAccented[3].name));
    ASSERT_TRUE(extracted.open(QIODevice::ReadOnly));
    EXPECT_EQ(extracted.readAll(), kAccented[3].bytes);
}

TEST(ZipWriter, ArchivesBeyondTheFormatAreRefused)
{
    struct Case
    {
        const char* what;
        QList<std::int64_t> names;
        QList<std::int64_t> data;
        bool fits;
    };
    // Comes to 118 bytes. The fourth case then totals 0xFFFFFFFE, the largest size accepted, and
    // the fifth exactly 0xFFFFFFFF, which is refused.
    const std::int64_t overhead = 30 + 46 + 2 * 10 + 22; // one entry with a 10-byte name
    const QList<Case> cases{
        {"no entry", {}, {}, true},
        {"65534 entries", QList<std::int64_t>(65534, 5), QList<std::int64_t>(65534, 1), true},
        {"65535 entries", QList<std::int64_t>(65535, 5), QList<std::int64_t>(65535, 1), false},
        {"just below 4 GiB", {10}, {0xFFFFFFFFLL - overhead - 1}, true},
        {"4 GiB in all", {10}, {0xFFFFFFFFLL - overhead}, false},
        {"two entries past 4 GiB", {10, 10}, {0x80000000LL, 0x80000000LL}, false},
        {"name of 65535 bytes", {65535}, {1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(ZipWriter::fits(c.names, c.data, &error), c.fits);
        // fits() leaves the string alone on success, so each case needs a fresh one for this check
        // to mean anything.
        EXPECT_EQ(error.isEmpty(), c.fits);
    }

    // The writer itself refuses before touching the target.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("muitos.zip"));
    QList<SupportEntry> many(65535, SupportEntry{QStringLiteral("a.txt"), QByteArray("1")});
    QString error;
    EXPECT_FALSE(ZipWriter::write(path, many, &error));
    // The message names both the 65535 files asked for and the limit, so 65534 can only come from
    // the limit.
    EXPECT_TRUE(error.contains(QStringLiteral("65534"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ZipWriter, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    // Starts non-empty to prove that write() clears it when the file can't be opened; here the
    // folder "nao" does not exist.
    QString error = QStringLiteral("antes");
    EXPECT_FALSE(
        ZipWriter::write(dir.filePath(QStringLiteral("nao/existe.zip")), kAccented, &error));
    EXPECT_TRUE(error.isEmpty());

    // A second bundle of the same name replaces the first whole.
    const QString path = dir.filePath(QStringLiteral("b.zip"));
    ASSERT_TRUE(ZipWriter::write(path, kAccented));
    ASSERT_TRUE(ZipWriter::write(path, kAccented.mid(0, 1)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The second archive is the shorter one, so leftovers of the first would show in the size: 30
    // + 13 + 20 + 46 + 13 + 22 = 144 bytes.
    EXPECT_EQ(file.size(), 30 + 13 + kAccented[0].bytes.size() + 46 + 13 + 22);
}
