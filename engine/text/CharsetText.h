#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/KsString.h"

// Short texts stored as bytes of a named charset (titles and names inside book containers):
// UTF-8, the double-byte charsets (GBK, Big5, Shift_JIS, EUC-JP, EUC-KR and their code page
// names) and the single-byte code pages of the name table. An unknown name or a Unicode form
// other than UTF-8 reads as windows-1252. The text ends at the first 0 byte.
string16 DecodeCharsetBytes(const uint8_t* bytes, size_t length, const char* charsetName);
