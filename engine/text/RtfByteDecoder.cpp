/*
 * Implements the byte decoder plus the maps from RTF font character sets and language identifiers
 * to Windows code pages. SetCodePage picks either a single-byte table or a double-byte charset,
 * flushing any character begun under the old one. Decode then either looks the byte up in the
 * table or appends it to pending_ and feeds the pending bytes to DecodeDoubleByte until they are
 * used up or a character needs more input. Flush turns leftover pending bytes into one '?'.
 */
#include "engine/text/RtfByteDecoder.h"

#include <cstring>

#include "engine/text/CodePages.h"

namespace {

// The East Asian ANSI code pages of Windows and the decoders that read them.
bool DoubleByteOf(int codePage, DoubleByteCharset& charset) {
    // Any other code page gives false and leaves charset as it was.
    switch (codePage) {
        case 932:
            charset = DoubleByteCharset::ShiftJis;
            return true;
        case 936:
            charset = DoubleByteCharset::Gbk;
            return true;
        case 949:
            charset = DoubleByteCharset::EucKr;
            return true;
        case 950:
            charset = DoubleByteCharset::Big5;
            return true;
        default:
            return false;
    }
}

}  // namespace

int RtfByteDecoder::SetCodePage(int codePage, unit16* out) {
    // Choosing the code page in force keeps any pending lead byte.
    if (codePage == codePage_) return 0;
    // Pending bytes belong to the old code page, so they are finished before the switch.
    const int flushed = Flush(out);
    codePage_ = codePage;
    table_ = DoubleByteOf(codePage, doubleByte_) ? nullptr : GetCodePageTable(codePage);
    return flushed;
}

int RtfByteDecoder::Flush(unit16* out) {
    if (pendingLength_ == 0) return 0;
    // Any number of pending bytes becomes a single '?'.
    pendingLength_ = 0;
    out[0] = '?';
    return 1;
}

int RtfByteDecoder::Decode(uint8_t byte, unit16* out) {
    if (table_) {
        // Bytes below 0x80 map to themselves; 0xE9 reads table entry 0x69, and an entry of 0 means
        // the byte is undefined and yields nothing.
        const unit16 unit = byte < 0x80 ? byte : table_[byte - 0x80];
        if (unit == 0) return 0;
        out[0] = unit;
        return 1;
    }
    // An ASCII byte outside a double-byte character passes straight through; a NUL byte yields
    // nothing.
    if (pendingLength_ == 0 && byte < 0x80) {
        if (byte == 0) return 0;
        out[0] = byte;
        return 1;
    }
    // Room is there because pendingLength_ is always below 4 between calls: the check below drops
    // the bytes once four are held.
    pending_[pendingLength_++] = byte;
    int written = 0;
    while (pendingLength_ > 0) {
        const DoubleByteProgress progress =
            DecodeDoubleByte(doubleByte_, pending_, static_cast<size_t>(pendingLength_),
                             out + written, static_cast<size_t>(kMaxUnitsPerByte - written));
        written += static_cast<int>(progress.produced);
        const int consumed = static_cast<int>(progress.consumed);
        if (consumed == 0) {
            // A lead byte waits for its trail; the pending buffer never needs more than the
            // longest character (three bytes), so a fourth byte means the decoder is stuck.
            if (progress.needMoreInput && pendingLength_ < static_cast<int>(sizeof pending_)) break;
            pendingLength_ = 0;
            // The '?' is written only while out has room.
            if (written < kMaxUnitsPerByte) out[written++] = '?';
            break;
        }
        pendingLength_ -= consumed;
        // The bytes not yet consumed move to the front and are decoded again, so after a broken
        // pair the second byte can start a character of its own.
        std::memmove(pending_, pending_ + consumed, static_cast<size_t>(pendingLength_));
    }
    return written;
}

int RtfCharsetCodePage(int charset) {
    // 128, 129, 134 and 136 give the code pages that SetCodePage sends to the double-byte
    // decoders.
    switch (charset) {
        case 128:  // SHIFTJIS_CHARSET
            return 932;
        case 129:  // HANGUL_CHARSET
            return 949;
        case 134:  // GB2312_CHARSET
            return 936;
        case 136:  // CHINESEBIG5_CHARSET
            return 950;
        case 161:  // GREEK_CHARSET
            return 1253;
        case 163:  // VIETNAMESE_CHARSET
            return 1258;
        case 162:  // TURKISH_CHARSET
            return 1254;
        case 177:  // HEBREW_CHARSET
            return 1255;
        case 178:  // ARABIC_CHARSET
            return 1256;
        case 186:  // BALTIC_CHARSET
            return 1257;
        case 204:  // RUSSIAN_CHARSET
            return 1251;
        case 222:  // THAI_CHARSET
            return 874;
        case 238:  // EASTEUROPE_CHARSET
            return 1250;
        default:
            return 0;
    }
}

int RtfLanguageCodePage(int lcid) {
    switch (lcid) {
        case 1054:  // Thai
            return 874;
        case 1066:  // Vietnamese
            return 1258;
        default:
            // Any other identifier, including 1024, the default of \lang without a parameter, is
            // left to LcidToCodePage.
            return LcidToCodePage(lcid);
    }
}
