// Drives the pattern-file reader from raw bytes. A read either fails with a message and leaves
// the caller's draft as it was, or gives a draft whose invariants hold: ids unique and positive,
// every line's ends exist, every position sane, and saving it gives a file that reads back to
// the same document. The lenient read of recovery copies takes whatever the plain read takes,
// alike and without a change, and what it takes holds the same invariants.
#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "pattern/draft.h"
#include "pattern/file/draft_file.h"

namespace {

[[noreturn]] void violated(const char* what)
{
    std::fprintf(stderr, "fuzz_draft_file: %s\n", what);
    std::abort();
}

void checkDraft(const pattern::Draft& d)
{
    std::set<int> ids;
    for (const pattern::DraftPoint& p : d.points) {
        if (p.id <= 0 || !ids.insert(p.id).second)
            violated("point id not positive or not unique");
        if (!pattern::isSaneCoordinate(p.pos.x) || !pattern::isSaneCoordinate(p.pos.y))
            violated("point position out of range");
        if (p.id >= d.nextId)
            violated("id counter does not continue above a point id");
    }
    for (const pattern::DraftLine& l : d.lines) {
        if (l.id <= 0 || !ids.insert(l.id).second)
            violated("line id not positive or not unique among points and lines");
        if (!d.findPoint(l.a) || !d.findPoint(l.b))
            violated("line end names no point");
        if (l.id >= d.nextId)
            violated("id counter does not continue above a line id");
    }
    std::set<std::string> pieceIds;
    for (const pattern::PatternPiece& p : d.pieces)
        if (p.id.empty() || !pieceIds.insert(p.id).second)
            violated("piece id empty or repeated");
    std::set<std::string> linkIds;
    for (const pattern::SeamLink& l : d.links)
        if (l.id.empty() || !linkIds.insert(l.id).second)
            violated("link id empty or repeated");
}

}  // namespace

// The lenient read: every value it changed now lies within the bounds, and a file the plain
// read took it takes alike, changing nothing.
void checkLenientRead(const QByteArray& bytes, bool plainTook, std::uint64_t plainFingerprint)
{
    pattern::Draft lenient;
    std::vector<pattern::ClampedValue> clamped;
    QString error;
    if (!pattern::readDraftBytes(bytes, lenient, &error, &clamped)) {
        if (plainTook)
            violated("the lenient read refused what the plain read took");
        return;
    }
    checkDraft(lenient);
    for (const pattern::ClampedValue& c : clamped)
        if (!pattern::isSaneCoordinate(c.to) || pattern::isSaneCoordinate(c.from))
            violated("a clamped value was within the bounds, or still is not");
    if (plainTook && (!clamped.empty() || lenient.fingerprint() != plainFingerprint))
        violated("the lenient read changed a file the plain read took");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        pattern::Draft plain;
        const bool took = pattern::readDraftBytes(bytes, plain, nullptr);
        checkLenientRead(bytes, took, plain.fingerprint());
    }
    pattern::Draft draft;
    draft.addPoint({1.0, 2.0});
    const std::uint64_t before = draft.fingerprint();
    QString error;
    if (!pattern::readDraftBytes(bytes, draft, &error)) {
        if (error.isEmpty())
            violated("a failed read gave no message");
        if (draft.fingerprint() != before)
            violated("a failed read changed the caller's draft");
        return 0;
    }
    checkDraft(draft);
    if (!pattern::checkDraftForSave(draft, &error))
        return 0;  // refused before writing: the save says why and keeps the old file
    const QByteArray saved = QJsonDocument(pattern::draftToJson(draft)).toJson();
    pattern::Draft again;
    if (!pattern::readDraftBytes(saved, again, &error))
        violated("a saved draft does not read back");
    if (again.fingerprint() != draft.fingerprint())
        violated("a saved draft reads back different");
    return 0;
}
