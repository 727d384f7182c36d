#include "engine/text/CharsetText.h"

#include <cstring>
#include <vector>

#include "engine/core/StringConvert.h"
#include "engine/text/CharsetKinds.h"
#include "engine/text/CodePages.h"
#include "engine/text/DoubleByteDecoder.h"

namespace {

bool DoubleByteOf(KsCharsetKind kind, DoubleByteCharset& charset) {
    switch (kind) {
        case KS_CHARSET_GBK:
            charset = DoubleByteCharset::Gbk;
            return true;
        case KS_CHARSET_EUCJP:
            charset = DoubleByteCharset::EucJp;
            return true;
        case KS_CHARSET_SJIS:
            charset = DoubleByteCharset::ShiftJis;
            return true;
        case KS_CHARSET_BIG5:
            charset = DoubleByteCharset::Big5;
            return true;
        case KS_CHARSET_EUCKR:
            charset = DoubleByteCharset::EucKr;
            return true;
        default:
            return false;
    }
}

}  // namespace

string16 DecodeCharsetBytes(const uint8_t* bytes, size_t length, const char* charsetName) {
    if (!bytes) return string16();
    if (const void* zero = std::memchr(bytes, 0, length))
        length = static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes);
    const KsCharsetKind kind = CharsetKindByName(charsetName);
    if (kind == KS_CHARSET_UTF8)
        return Utf8ToString16(reinterpret_cast<const char*>(bytes), length);
    DoubleByteCharset doubleByte;
    if (DoubleByteOf(kind, doubleByte)) {
        // At most one unit per byte, plus a second unit for a composed JIS X 0213 character or
        // a surrogate pair, which take at least two bytes each.
        std::vector<unit16> units(length + 1);
        const DoubleByteProgress progress =
            DecodeDoubleByte(doubleByte, bytes, length, units.data(), units.size());
        string16 text(units.data(), static_cast<int32_t>(progress.produced));
        // A lead byte cut off at the end of the text.
        if (progress.consumed < length) text += u'?';
        return text;
    }
    const unit16* table = GetCharsetTableByName(charsetName);
    return BytesToString16(bytes, length, table ? table : GetCodePageTable(1252));
}
