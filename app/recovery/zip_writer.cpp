#include "app/recovery/zip_writer.h"

#include <QSaveFile>

#include <zlib.h>

namespace {

constexpr std::int64_t kLocalHeader = 30;
constexpr std::int64_t kCentralHeader = 46;
constexpr std::int64_t kEndRecord = 22;
constexpr std::int64_t kMaxField32 = 0xFFFFFFFFLL; // reserved for ZIP64: never written
constexpr std::int64_t kMaxField16 = 0xFFFF;       // the same for counts and lengths
// Version made by: 2.0 on NTFS. Info-ZIP's unzip reads the names of entries made on MS-DOS
// (high byte 0) in the OEM code page even when the UTF-8 flag is set, so "Calça" would come
// out garbled; with NTFS it honours the flag, as Windows and 7-Zip do with either.
constexpr std::uint32_t kMadeBy = (11U << 8) | 20U;

void put16(QByteArray& out, std::uint32_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

void put32(QByteArray& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

std::uint32_t ZipWriter::crc32(const QByteArray& bytes)
{
    const auto* data = reinterpret_cast<const Bytef*>(bytes.constData());
    return static_cast<std::uint32_t>(::crc32_z(0, data, static_cast<z_size_t>(bytes.size())));
}

bool ZipWriter::fits(const QList<std::int64_t>& nameBytes, const QList<std::int64_t>& dataBytes,
                     QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (nameBytes.size() >= kMaxField16)
        return fail(QStringLiteral("O pacote teria %1 arquivos; o formato ZIP usado aceita no "
                                   "máximo %2.")
                        .arg(nameBytes.size())
                        .arg(kMaxField16 - 1));
    std::int64_t total = kEndRecord;
    for (qsizetype i = 0; i < nameBytes.size(); ++i) {
        if (nameBytes[i] >= kMaxField16)
            return fail(QStringLiteral("Um nome de arquivo do pacote é longo demais para o "
                                       "formato ZIP."));
        total += kLocalHeader + kCentralHeader + 2 * nameBytes[i] + dataBytes.value(i);
        if (total >= kMaxField32)
            return fail(QStringLiteral("O pacote passaria de 4 GiB, o limite do formato ZIP "
                                       "usado."));
    }
    return true;
}

QByteArray ZipWriter::build(const QList<SupportEntry>& entries, const QDateTime& stamp,
                            QString* error)
{
    QList<QByteArray> names;
    QList<std::int64_t> nameSizes;
    QList<std::int64_t> dataSizes;
    for (const SupportEntry& e : entries) {
        names.append(e.name.toUtf8());
        nameSizes.append(names.last().size());
        dataSizes.append(e.bytes.size());
    }
    if (!fits(nameSizes, dataSizes, error))
        return {};

    const QDate date = stamp.date();
    const QTime time = stamp.time();
    const int year = qMax(date.year(), 1980);
    const auto dosTime =
        static_cast<std::uint32_t>(time.hour() * 2048 + time.minute() * 32 + time.second() / 2);
    const auto dosDate =
        static_cast<std::uint32_t>((year - 1980) * 512 + date.month() * 32 + date.day());
    const std::uint32_t flags = 0x0800; // names are UTF-8

    QByteArray out;
    QByteArray central;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QByteArray& name = names[i];
        const QByteArray& data = entries[i].bytes;
        const std::uint32_t crc = crc32(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto offset = static_cast<std::uint32_t>(out.size());

        // The fields from "version needed to extract" to "extra field length", the same in
        // the local header and in the central directory.
        auto putEntry = [&](QByteArray& to) {
            put16(to, 20); // version needed to extract
            put16(to, flags);
            put16(to, 0); // stored
            put16(to, dosTime);
            put16(to, dosDate);
            put32(to, crc);
            put32(to, size); // compressed
            put32(to, size);
            put16(to, static_cast<std::uint32_t>(name.size()));
            put16(to, 0); // extra field length
        };
        out.append("PK\x03\x04", 4);
        putEntry(out);
        out.append(name);
        out.append(data);

        central.append("PK\x01\x02", 4);
        put16(central, kMadeBy);
        putEntry(central);
        put16(central, 0); // comment length
        put16(central, 0); // disk number start
        put16(central, 0); // internal attributes
        put32(central, 0); // external attributes
        put32(central, offset);
        central.append(name);
    }
    const auto centralOffset = static_cast<std::uint32_t>(out.size());
    out.append(central);
    out.append("PK\x05\x06", 4);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put16(out, static_cast<std::uint32_t>(entries.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, centralOffset);
    put16(out, 0); // comment length
    return out;
}

bool ZipWriter::write(const QString& path, const QList<SupportEntry>& entries, QString* error)
{
    const QByteArray bytes = build(entries, QDateTime::currentDateTime(), error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    // A failed open, short write or rename says nothing more than the caller's own message.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            error->clear();
        return false;
    }
    return true;
}
