#pragma once
// The whole of a binary file read into memory, refusing what cannot be such a file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Reads the file at `path` into `bytes`. Returns why it was not read, in a sentence that names
// the file: it cannot be opened or read, it is a folder or no regular file (a pipe is not
// waited on), or it is larger than `maxBytes`. `kind` names what the file should be ("a stream
// file"). Empty when it was read.
std::string ReadFileBytes(const std::string& path, std::string_view kind, size_t maxBytes,
                          std::vector<uint8_t>& bytes);
