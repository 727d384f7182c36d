#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Reads the raw bytes of a Palm database record by its number into `out`; false when the record
// does not exist, is larger than the reader allows or cannot be read. The index readers of MOBI
// and KF8 books take their records through it, so they can be tested on records built in memory.
using PdbRecordReader = std::function<bool(uint32_t index, std::vector<uint8_t>& out)>;
