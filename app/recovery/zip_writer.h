// The ZIP writer of the support bundle: stored entries only (no compression), one time stamp for
// all of them, names in UTF-8 with the language-encoding flag (bit 11) set, version 2.0 to
// extract (made by 2.0 on NTFS, no file attributes), no extra fields, no data descriptors, no
// ZIP64.
//
// Without ZIP64 every size and offset is a 32-bit field and the entry count a 16-bit one; an
// archive that would not fit them (4 GiB or more, 65 535 entries or more, a name of 64 KiB or
// more) is refused with a message instead of being written with wrapped fields. The values
// 0xFFFF and 0xFFFFFFFF themselves are refused too, because readers take them as the sign that
// a ZIP64 record follows.
//
// The file is built in memory and saved through a temporary file renamed over the target, so a
// failed write leaves whatever was at the path before. Any thread.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>

// One entry of the bundle: its name (may hold non-ASCII letters) and its bytes.
struct SupportEntry
{
    QString name;
    QByteArray bytes;
};

class ZipWriter
{
  public:
    // Writes the entries in list order, stamped with the current local time. True only when the
    // whole file was written. On false, error (when not null) holds why the entries do not fit
    // the format, in Portuguese, or is empty when the file could not be written.
    [[nodiscard]] static bool write(const QString& path, const QList<SupportEntry>& entries,
                                    QString* error = nullptr);

    // The archive's bytes, stamped with `stamp` (local time; years before 1980 count as
    // 1980). Empty, with error, when the entries do not fit the format.
    static QByteArray build(const QList<SupportEntry>& entries, const QDateTime& stamp,
                            QString* error = nullptr);

    // True when entries of these name and data byte sizes fit the format; otherwise error.
    [[nodiscard]] static bool fits(const QList<std::int64_t>& nameBytes,
                                   const QList<std::int64_t>& dataBytes, QString* error);

    // CRC-32 as ZIP computes it (reflected polynomial 0xEDB88320), by zlib.
    static std::uint32_t crc32(const QByteArray& bytes);
};
