#pragma once
// Reading back what a stream file recorded, for tests.

#include <cstdint>
#include <string>
#include <vector>

#include "link/StreamFile.h"

// Every byte of the whole file `path` that went in `direction`, in order.
std::vector<uint8_t> StreamBytes(const std::string& path, StreamDirection direction);

// Complete frames with the ID `id` that the link's assembler finds in `line`.
int CountFrames(const std::vector<uint8_t>& line, uint8_t id);
