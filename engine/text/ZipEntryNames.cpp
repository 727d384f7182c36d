/*
 * Decodes a ZIP entry's raw name bytes into UTF-16 through a single-byte code page table chosen by
 * the host byte.
 */
#include "engine/text/ZipEntryNames.h"

#include "engine/core/StringConvert.h"
#include "engine/text/CodePages.h"

string16 DecodeDosZipName(const string8& name, uint8_t hostSystem) {
    const unit16* table = GetCodePageTable(hostSystem == 0 ? 866 : 1251);
    return BytesToString16(reinterpret_cast<const uint8_t*>(name.CStr()), size_t(name.Length()),
                           table);
}
