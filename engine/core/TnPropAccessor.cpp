/*
 * Implements TnPropAccessor's typed helpers on top of the subclass's readText, writeText and
 * contains. Values are parsed from text by the free parsers here and formatted with snprintf or
 * FormatInt when written. A typed read is false both when the key is missing and when its text
 * does not parse, and each ...Or reader then returns the default. The ...IfAbsent writers check
 * contains first and never overwrite. EscapeValue and UnescapeValue are the byte-level pair used
 * for values in the text form.
 */
#include "engine/core/TnPropAccessor.h"

#include <cstdio>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TnPropContainer.h"

// Matching is exact and case-sensitive against these spellings only, so "True" or " yes" fail and
// leave value untouched.
bool ParseBoolText(const string16& text, bool& value) {
    static const char* const kTrue[] = {"true", "TRUE", "yes", "YES", "1"};
    static const char* const kFalse[] = {"false", "FALSE", "no", "NO", "0"};
    for (const char* t : kTrue)
        if (text == t) return value = true, true;
    for (const char* f : kFalse)
        if (text == f) return value = false, true;
    return false;
}

// Needs "#" or "0x" (not "0X") followed only by hex digits, at least one; "#ff8000" gives
// 0xFF8000. writeHex's form and writeColor's wider outputs such as "#80ff0000" read back to the
// same number.
bool ParseColorText(const string16& text, uint32_t& value) {
    int32_t start;
    if (text.StartsWith("#"))
        start = 1;
    else if (text.StartsWith("0x"))
        start = 2;
    else
        return false;
    if (start >= text.Length()) return false;
    uint32_t acc = 0;
    for (int32_t i = start; i < text.Length(); ++i) {
        int d = HexDigitValue(text[i]);
        if (d < 0) return false;
        acc = (acc << 4) | static_cast<uint32_t>(d);
    }
    value = acc;
    return true;
}

namespace {

// Reads "{n,n,...}" with exactly `count` integers.
bool ParseBraced(const string16& text, int* out, int count) {
    // Spaces are allowed only inside the braces, where each comma-separated piece is trimmed, so
    // "{1, 2,3 ,4}" reads four values. A wrong piece count, or any piece ParseInt rejects, fails
    // the read; out may then be partly filled, but the callers copy it only on success.
    if (!text.StartsWith("{") || !text.EndsWith("}")) return false;
    string16 inner = text.Substr(1, text.Length() - 2);
    KsString16Collection parts = SplitByChar(inner, u',');
    if (parts.Length() != count) return false;
    for (int i = 0; i < count; ++i) {
        string16 part = parts[i];
        part.Trim();
        int32_t v;
        if (!part.ParseInt(v)) return false;
        out[i] = v;
    }
    return true;
}

string16 Ascii(const char* text) {
    return string16(text);
}

}  // namespace

bool ParseRectText(const string16& text, KsRect& value) {
    int v[4];
    if (!ParseBraced(text, v, 4)) return false;
    value = {v[0], v[1], v[2], v[3]};
    return true;
}

bool ParsePointText(const string16& text, KsPoint& value) {
    int v[2];
    if (!ParseBraced(text, v, 2)) return false;
    value = {v[0], v[1]};
    return true;
}

// The default is converted from UTF-8 only when readText fails.
string16 TnPropAccessor::readTextOr(const char* key, const char* defaultValue) const {
    string16 value;
    return readText(key, value) ? value : Utf8ToString16(defaultValue);
}

string16 TnPropAccessor::readTextOr(const char* key, const string16& defaultValue) const {
    string16 value;
    return readText(key, value) ? value : defaultValue;
}

void TnPropAccessor::writeTextIfAbsent(const char* key, const string16& value) {
    if (!contains(key)) writeText(key, value);
}

void TnPropAccessor::writeTextIfAbsent(const char* key, const char* value) {
    if (!contains(key)) writeText(key, Utf8ToString16(value));
}

void TnPropAccessor::writeText(const char* key, const char* value) {
    writeText(key, Utf8ToString16(value));
}

void TnPropAccessor::writeText(const char* key, const string8& value) {
    writeText(key, Utf8ToString16(value));
}

// The stored text must equal FormatInt's text of an allowed value exactly, so a stored " 7" is
// replaced even when 7 is allowed. An empty list leaves the key alone.
void TnPropAccessor::restrictToList(const char* key, const int* values, int valueCount) {
    if (valueCount <= 0) return;
    string16 current;
    if (readText(key, current)) {
        for (int i = 0; i < valueCount; ++i)
            if (current == string16::FormatInt(values[i])) return;
    }
    writeInt(key, values[0]);
}

// values is a null-terminated list of UTF-8 texts. A null or empty list does nothing; otherwise an
// unlisted or missing value becomes values[0].
void TnPropAccessor::restrictToList(const char* key, const char* const* values) {
    if (!values || !values[0]) return;
    string16 current;
    if (readText(key, current)) {
        for (int i = 0; values[i]; ++i)
            if (current == Utf8ToString16(values[i])) return;
    }
    writeText(key, values[0]);
}

bool TnPropAccessor::readInt(const char* key, int32_t& value) const {
    string16 text;
    return readText(key, text) && text.ParseInt(value);
}

int32_t TnPropAccessor::readIntOr(const char* key, int32_t defaultValue) const {
    int32_t value;
    return readInt(key, value) ? value : defaultValue;
}

void TnPropAccessor::writeInt(const char* key, int32_t value) {
    writeText(key, string16::FormatInt(value));
}

void TnPropAccessor::writeIntIfAbsent(const char* key, int32_t value) {
    if (!contains(key)) writeInt(key, value);
}

// "0x%08X" always gives ten characters, which fit the 16-byte buffer.
void TnPropAccessor::writeHex(const char* key, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", value);
    writeText(key, Ascii(text));
}

void TnPropAccessor::writeHexIfAbsent(const char* key, uint32_t value) {
    if (!contains(key)) writeHex(key, value);
}

bool TnPropAccessor::readBool(const char* key, bool& value) const {
    string16 text;
    return readText(key, text) && ParseBoolText(text, value);
}

bool TnPropAccessor::readBoolOr(const char* key, bool defaultValue) const {
    bool value;
    return readBool(key, value) ? value : defaultValue;
}

void TnPropAccessor::writeBool(const char* key, bool value) {
    writeText(key, Ascii(value ? "1" : "0"));
}

bool TnPropAccessor::readInt64(const char* key, int64_t& value) const {
    string16 text;
    return readText(key, text) && text.ParseInt64(value);
}

int64_t TnPropAccessor::readInt64Or(const char* key, int64_t defaultValue) const {
    int64_t value;
    return readInt64(key, value) ? value : defaultValue;
}

void TnPropAccessor::writeInt64(const char* key, int64_t value) {
    writeText(key, string16::FormatInt(value));
}

bool TnPropAccessor::readColor(const char* key, uint32_t& value) const {
    string16 text;
    return readText(key, text) && ParseColorText(text, value);
}

uint32_t TnPropAccessor::readColorOr(const char* key, uint32_t defaultValue) const {
    uint32_t value;
    return readColor(key, value) ? value : defaultValue;
}

// Pads to six lowercase digits ("#0000ff" for 0xFF) but prints every digit of a larger value; the
// longest, "#ffffffff", still fits.
void TnPropAccessor::writeColor(const char* key, uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof(text), "#%06x", value);
    writeText(key, Ascii(text));
}

void TnPropAccessor::writeColorIfAbsent(const char* key, uint32_t value) {
    if (!contains(key)) writeColor(key, value);
}

bool TnPropAccessor::readRect(const char* key, KsRect& value) const {
    string16 text;
    return readText(key, text) && ParseRectText(text, value);
}

KsRect TnPropAccessor::readRectOr(const char* key, const KsRect& defaultValue) const {
    KsRect value;
    return readRect(key, value) ? value : defaultValue;
}

// Four ints of at most 11 characters each, plus the punctuation, stay under 64 bytes;
// ParseRectText reads them back in this order.
void TnPropAccessor::writeRect(const char* key, const KsRect& value) {
    char text[64];
    std::snprintf(text, sizeof(text), "{%d,%d,%d,%d}", value.left, value.top, value.right,
                  value.bottom);
    writeText(key, Ascii(text));
}

bool TnPropAccessor::readPoint(const char* key, KsPoint& value) const {
    string16 text;
    return readText(key, text) && ParsePointText(text, value);
}

KsPoint TnPropAccessor::readPointOr(const char* key, const KsPoint& defaultValue) const {
    KsPoint value;
    return readPoint(key, value) ? value : defaultValue;
}

void TnPropAccessor::writePoint(const char* key, const KsPoint& value) {
    char text[32];
    std::snprintf(text, sizeof(text), "{%d,%d}", value.x, value.y);
    writeText(key, Ascii(text));
}

// Entries go in by name through writeText, so shared keys take other's value, new keys are added
// and keys found only here stay. Copying onto itself would only rewrite each value with itself.
void TnPropAccessor::copyAllFrom(const TnPropAccessor& other) {
    if (&other == this) return;
    for (int i = 0; i < other.count(); ++i)
        writeText(other.nameAt(i).CStr(), other.valueAt(i));
}

// The first pass returns text unchanged when none of the four bytes occurs. Otherwise each of them
// becomes a two-byte escape, so the 3 bytes a, LF, b become a, \, n, b.
string8 TnPropAccessor::EscapeValue(const string8& text) {
    bool needed = false;
    for (char c : text) {
        if (c == '\0' || c == '\n' || c == '\r' || c == '\\') {
            needed = true;
            break;
        }
    }
    if (!needed) return text;
    string8 out;
    out.Reserve(text.Length() + 8);
    for (char c : text) {
        switch (c) {
            case '\0':
                out.Append("\\0");
                break;
            case '\n':
                out.Append("\\n");
                break;
            case '\r':
                out.Append("\\r");
                break;
            case '\\':
                out.Append("\\\\");
                break;
            default:
                out.Append(c);
        }
    }
    return out;
}

string8 TnPropAccessor::UnescapeValue(const char* text, int32_t length) {
    string8 out;
    out.Reserve(length);
    for (int32_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < length) {
            char next = text[++i];
            c = next == '0' ? '\0' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        }
        out.Append(c);
    }
    return out;
}
