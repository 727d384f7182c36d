#pragma once
// What the loading records of the file a book was read from: its size and checksum in the
// document properties ("doc.file.size", "doc.file.crc32"), which the reading history keys on.
#include <string>

#include "engine/core/KsString.h"

class KsStream;
class TnPropContainer;

// The stream's size in bytes, at most INT32_MAX (properties keep ints); 0 when unknown.
int StreamSizeBytes(KsStream& stream);

// Writes "doc.file.size" and "doc.file.crc32" of `stream` and leaves it at its start.
void WriteBookFileFacts(TnPropContainer& props, KsStream& stream);

// A string16 as UTF-8 for log lines.
std::string Utf8ForLog(const string16& text);
