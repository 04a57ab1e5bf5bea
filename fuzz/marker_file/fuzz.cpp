// Drives the marker-object reader from raw bytes, replacing and appending. A read either fails
// with a message and leaves the document as it was, or gives a document whose invariants hold
// (indices, one conflict flag per piece and their count, positions within the file's bounds)
// that passes the save check and writes a file that reads back to the same bytes, with nothing
// left out and no value changed.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "marker/document.h"

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_marker_file: %s\n", what);
    std::abort();
}

// A marker to append to and to compare with after a failed read.
const QByteArray kStart = R"({"formato":"Talvora-encaixe","versao":1,"larguraTecido":1200,
 "pecas":[{"peca":"FRENTE","modelo":"CAMISA","tamanho":"M","copia":1,"copias":1,
           "contorno":[-50,-30,50,-30,50,30,-50,30],"x":60,"y":40}],
 "grade":[{"modelo":"CAMISA","tamanho":"M","roupas":1}]})";

void checkDocument(const Document& d, bool replaced)
{
    int flags = 0;
    if (d.conflictFlags().size() != d.pieces().size())
        violated("not one conflict flag per piece");
    for (size_t k = 0; k < d.pieces().size(); ++k) {
        const MarkerPiece& p = d.pieces()[k];
        if (p.index != static_cast<int>(k))
            violated("a piece's index is not its position");
        if (p.contour.size() < 3 || p.outline.size() != p.contour.size())
            violated("a piece without a usable contour or outline");
        // An append shifts the file's pieces after the marker's, so only a replaced document
        // keeps the file's bounds.
        if (replaced && (!(std::fabs(p.state.x) <= Document::kMaxFileCoordinate) ||
                         !(std::fabs(p.state.y) <= Document::kMaxFileCoordinate)))
            violated("a position beyond the file's bounds");
        flags += d.conflictFlags()[k];
    }
    if (flags != d.conflictCount())
        violated("the conflict count does not match the flags");
    if (!d.selection().empty() || d.currentPiece() != -1 || d.undoStack()->count() != 0)
        violated("a read left a selection or an undo history");
}

} // namespace

// A fresh document holding the start marker.
std::unique_ptr<Document> startDocument()
{
    auto d = std::make_unique<Document>();
    if (!d->fromJson(kStart, false, nullptr, nullptr))
        violated("the start marker does not read");
    return d;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static const QByteArray before = startDocument()->toJson({});
    // One document per mode, kept while reads fail (they must leave it as it was) and made
    // again after a read changed it.
    static std::unique_ptr<Document> documents[2];
    for (const bool append : {false, true}) {
        std::unique_ptr<Document>& d = documents[append];
        if (!d)
            d = startDocument();
        QJsonObject meta;
        QString error;
        if (!d->fromJson(bytes, append, &meta, &error)) {
            if (error.isEmpty())
                violated("a failed read gave no message");
            if (d->toJson({}) != before)
                violated("a failed read changed the document");
            continue;
        }
        const std::unique_ptr<Document> read = std::move(d);
        checkDocument(*read, !append);
        if (!append && !read->checkForSave(&error))
            violated("a marker read from a file is refused by the save check");
        if (!read->checkForSave(&error))
            continue; // an append can pass the piece limit: the save says so
        const QByteArray saved = read->toJson(meta);
        Document again;
        QStringList leftOut;
        QStringList adjusted;
        if (!again.fromJson(saved, false, nullptr, &error, &leftOut, &adjusted))
            violated("a saved marker does not read back");
        if (again.toJson(meta) != saved)
            violated("a saved marker reads back different");
        if (!leftOut.isEmpty() || !adjusted.isEmpty())
            violated("a saved marker reads back with a word on what it changed");
    }
    return 0;
}
