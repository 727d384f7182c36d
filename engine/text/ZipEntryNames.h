#pragma once

#include <cstdint>

#include "engine/core/KsString.h"

// The name of a ZIP entry that is not marked UTF-8, in the DOS code page of the archiver: cp866
// when the directory's host byte is 0 (DOS), cp1251 for any other host. Bytes below 0x80 are
// ASCII. The legacy name decoder of the archives the reader opens (KsZipArc).
string16 DecodeDosZipName(const string8& name, uint8_t hostSystem);
