#pragma once
// Replaces a file's content without ever leaving it half written: the new content goes to a
// temporary file in the same folder, is flushed to the disk and then renamed over the old file.
// When anything fails, the old file stays whole and the temporary file is removed.

#include <string>
#include <string_view>

enum class FileWriteResult {
    Written,
    CannotCreate,  // the file (or its temporary) could not be created, or may not be replaced
    CannotWrite,   // writing, flushing or replacing failed; the old file is unchanged
};

FileWriteResult SafeFileWrite(const std::string& path, std::string_view content);
