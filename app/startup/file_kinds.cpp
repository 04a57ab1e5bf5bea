/*
 * Sorts file names by their ending alone, without looking at the disk. One suffix test that
 * ignores case serves the other functions, and the accepted names include those to open, so the
 * drop splitter needs only two questions per name.
 */
#include "app/startup/file_kinds.h"

#include <initializer_list>

namespace file_kinds {
namespace {

// The suffixes carry their dot, so a bare "dxf" does not match ".dxf".
bool endsWithAny(const QString& name, std::initializer_list<const char*> suffixes)
{
    for (const char* s : suffixes) {
        if (name.endsWith(QLatin1String(s), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

bool isFileToOpen(const QString& name)
{
    return endsWithAny(name, {".tlx", ".zqd", ".mod", ".zqmod"});
}

bool isPatternFileName(const QString& name)
{
    return endsWithAny(name, {".mod", ".zqmod"});
}

bool isAcceptedFile(const QString& name)
{
    return isFileToOpen(name) ||
           endsWithAny(name, {".dxf", ".plt", ".hpgl", ".hpg", ".txt", ".cut"});
}

DroppedFiles sortDroppedFiles(const QStringList& localFiles)
{
    DroppedFiles d;
    for (const QString& f : localFiles) {
        if (!isAcceptedFile(f))
            continue;
        (isFileToOpen(f) ? d.open : d.import) << f;
    }
    return d;
}

} // namespace file_kinds
