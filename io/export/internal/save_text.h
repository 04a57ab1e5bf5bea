// The one way the plotter and cutter writers put a finished text on disk: through QSaveFile,
// so the target is replaced only after the whole text was written and a failure half way
// leaves the previous file as it was.
#pragma once

#include <string>

namespace core::output_internal {

enum class SaveResult {
    Saved,
    NotCreated, // the file (or its temporary twin) could not be opened for writing
    NotWritten, // writing or the final rename failed; the previous file is unchanged
};

// Writes `content` exactly (raw bytes, no line-end translation) to the file at `path`.
SaveResult saveText(const std::wstring& path, const std::string& content);

} // namespace core::output_internal
