/*
 * Writes a finished text through one QSaveFile and reports which step failed.
 */
#include "io/export/internal/save_text.h"

#include <QSaveFile>
#include <QString>

namespace core::output_internal {

SaveResult saveText(const std::wstring& path, const std::string& content)
{
    QSaveFile file(QString::fromStdWString(path));
    if (!file.open(QIODevice::WriteOnly))
        return SaveResult::NotCreated;
    const auto size = static_cast<qint64>(content.size());
    // A short write counts as a failure too; cancelling discards the temporary file, leaving the
    // target alone.
    if (file.write(content.data(), size) != size) {
        file.cancelWriting();
        return SaveResult::NotWritten;
    }
    return file.commit() ? SaveResult::Saved : SaveResult::NotWritten;
}

} // namespace core::output_internal
