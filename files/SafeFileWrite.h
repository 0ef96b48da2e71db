#pragma once
// Replaces a file's content without ever leaving it half written: the new content goes to a
// temporary file in the same folder, is flushed to the disk and then renamed over the old file.
// When anything fails, the old file stays whole and the temporary file is removed. Where the
// folder refuses new files (read-only, or not ours to write) but the file itself may be written,
// the file is rewritten in place and flushed instead, so that such a file can still be saved.
// Any other reason for not having a temporary file (a full disk, no descriptor left) fails the
// save and leaves the file as it was.

#include <string>
#include <string_view>

enum class FileWriteResult {
    Written,
    CannotCreate,  // the file (or its temporary) could not be created, or may not be replaced
    CannotWrite,   // writing, flushing or replacing failed; the old file is unchanged unless it
                   // was being rewritten in place
};

FileWriteResult SafeFileWrite(const std::string& path, std::string_view content);
