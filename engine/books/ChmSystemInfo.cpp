/*
 * Parses the bytes of #SYSTEM one record at a time into a ChmSystemInfo, keeping texts as raw
 * bytes and picking the book's charset. An LCID record sets the charset from its code page and
 * overwrites any earlier value. A default font record sets it only when no LCID has been seen and
 * no earlier font has set it. Decode later converts the stored texts with that charset through
 * DecodeCharsetBytes.
 */
#include "engine/books/ChmSystemInfo.h"

#include <cstdlib>
#include <cstring>

#include "engine/books/ChmBytes.h"
#include "engine/core/Log.h"
#include "engine/text/CharsetText.h"
#include "engine/text/CodePages.h"

namespace {

// Bytes of a code 4 record before the part that is skipped: LCID and four flags.
constexpr uint16_t kLcidRecordBytes = 20;

// Maps a Windows font charset number to a decoder name that DecodeCharsetBytes knows.
struct FontCharset {
    int number;  // a Windows font charset (the last field of the default font)
    const char* charset;
};

// The East Asian charsets select the double-byte decoders by their code page names.
constexpr FontCharset kFontCharsets[] = {
    {0, "windows-1252"},   {128, "cp932"},        {129, "cp949"},        {134, "cp936"},
    {136, "cp950"},        {161, "windows-1253"}, {162, "windows-1254"}, {177, "windows-1255"},
    {178, "windows-1256"}, {186, "windows-1257"}, {204, "windows-1251"}, {238, "windows-1250"},
};

// Cuts at the first 0 byte inside the record, or keeps the full length: "abc\0xyz" (7 bytes) gives
// "abc".
std::string TextOf(const uint8_t* data, uint16_t length) {
    const void* zero = std::memchr(data, 0, length);
    return std::string(
        reinterpret_cast<const char*>(data),
        zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data) : length);
}

// The charset the default font names ("Tahoma,8,204"), or null.
const char* FontCharsetName(const std::string& font) {
    // Only the last field counts: "Tahoma,8,204" gives "204".
    const size_t comma = font.rfind(',');
    if (comma == std::string::npos) return nullptr;
    const char* digits = font.c_str() + comma + 1;
    while (*digits == ' ')
        ++digits;
    // Without a digit here, strtol would give 0 and wrongly match windows-1252, so "Arial,8,"
    // yields null.
    if (*digits < '0' || *digits > '9') return nullptr;
    const long number = std::strtol(digits, nullptr, 10);
    for (const FontCharset& entry : kFontCharsets)
        if (entry.number == number) return entry.charset;
    return nullptr;
}

}  // namespace

string16 ChmSystemInfo::Decode(const std::string& text) const {
    return DecodeCharsetBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                              charset.c_str());
}

bool ParseChmSystem(const uint8_t* data, size_t size, ChmSystemInfo& info) {
    // Resets the output first, so nothing from an earlier parse remains. On failure it holds only
    // the records read before the damage.
    info = ChmSystemInfo();
    if (size < 4) return false;
    info.version = ChmU32(data);
    bool charsetFromFont = false;
    // records is counted only after a record's body finishes, so a record that fails its checks is
    // not counted.
    for (size_t at = 4; at < size; ++info.records) {
        // Checked as size - at so the test cannot overflow; at never exceeds size here.
        if (size - at < 4) return false;
        const uint16_t code = ChmU16(data + at);
        const uint16_t length = ChmU16(data + at + 2);
        at += 4;
        // For example, a record declaring 10 bytes with 6 left fails the whole parse.
        if (size - at < length) return false;
        const uint8_t* record = data + at;
        at += length;
        switch (code) {
            case 0:
                info.contentsFile = TextOf(record, length);
                break;
            case 1:
                info.indexFile = TextOf(record, length);
                break;
            case 2:
                info.defaultTopic = TextOf(record, length);
                break;
            case 3:
                info.title = TextOf(record, length);
                break;
            case 4: {
                // A record too short for the LCID and its flags is skipped whole.
                if (length < kLcidRecordBytes) break;
                info.hasLcid = true;
                info.lcid = ChmU32(record);
                for (int i = 0; i < 4; ++i)
                    info.flags[i] = ChmU32(record + 4 + 4 * i) == 1;
                const int codePage = LcidToCodePage(static_cast<int>(info.lcid));
                info.charset = GetCodePageName(codePage);
                charsetFromFont = false;
                const char* language = LcidToLanguage(static_cast<int>(info.lcid));
                info.language = language ? language : "";
                LogWarn("CHM LCID: %08x, charset=%s", info.lcid, info.charset.c_str());
                break;
            }
            case 7:
                // The binary index is read only for version 3 and later, and only from records of
                // at least 4 bytes.
                if (info.version > 2 && length >= 4) info.binaryIndex = ChmU32(record);
                break;
            case 11:
                if (info.version >= 3 && length >= 4) info.binaryContents = ChmU32(record);
                break;
            case 16: {
                info.defaultFont = TextOf(record, length);
                LogWarn("CHM default font: %s", info.defaultFont.c_str());
                // A font after an LCID never replaces the LCID's charset, and only the first font
                // naming a known charset counts.
                if (info.hasLcid || charsetFromFont) break;
                if (const char* charset = FontCharsetName(info.defaultFont)) {
                    info.charset = charset;
                    charsetFromFont = true;
                    LogWarn("CHM charset detected from default font: %s", charset);
                }
                break;
            }
            default:
                break;
        }
    }
    return true;
}
