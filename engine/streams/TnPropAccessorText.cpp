// The property file format of TnPropAccessor (its loadText and saveText): the members are
// declared in engine/core/TnPropAccessor.h and defined here, beside the streams they read and
// write, so that the core library needs no stream.
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/core/TnPropAccessor.h"
#include "engine/streams/KsMemoryStream.h"
#include "engine/streams/KsStream.h"

bool TnPropAccessor::loadText(KsStream& stream) {
    KsStreamMode mode = stream.GetMode();
    if (mode != KS_MODE_READ && mode != KS_MODE_READWRITE) return false;
    ks_pos_t size = stream.GetSize();
    ks_pos_t position = stream.GetPos();
    if (size == KS_POS_UNKNOWN || position == KS_POS_UNKNOWN || position >= size) return false;
    ks_pos_t length = size - position;
    if (length > kMaxPropertyFileBytes) return false;
    std::vector<char> data(length);
    ks_pos_t got = 0;
    if (stream.Read(data.data(), length, &got) != KS_OK) return false;
    const char* p = data.data();
    const char* end = p + got;
    if (got >= 3 && static_cast<uint8_t>(p[0]) == 0xEF && static_cast<uint8_t>(p[1]) == 0xBB &&
        static_cast<uint8_t>(p[2]) == 0xBF)
        p += 3;
    // Line breaks before the first line are skipped like those between lines, so that a key never
    // starts with one (it could not be written back).
    while (p < end && (*p == '\r' || *p == '\n'))
        ++p;
    while (p < end) {
        // A line ends at LF or at CR followed by LF; a lone CR belongs to the line.
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\n' &&
               !(*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n'))
            ++lineEnd;
        if (*p != '#') {
            const char* eq = p + 1;
            while (eq < lineEnd && *eq != '=')
                ++eq;
            if (lineEnd > p && eq < lineEnd) {
                string8 key;
                key.Append(p, static_cast<int32_t>(eq - p));
                string8 value = UnescapeValue(eq + 1, static_cast<int32_t>(lineEnd - eq - 1));
                if (static_cast<int32_t>(eq - p) == key.Length())  // no zero byte inside the key
                    writeText(key.CStr(),
                              Utf8ToString16(value.CStr(), static_cast<size_t>(value.Length())));
            }
        }
        p = lineEnd;
        while (p < end && (*p == '\r' || *p == '\n'))
            ++p;
    }
    return true;
}

bool TnPropAccessor::saveText(KsStream& stream) const {
    KsStreamMode mode = stream.GetMode();
    if (mode != KS_MODE_WRITE && mode != KS_MODE_APPEND && mode != KS_MODE_READWRITE) return false;
    KsRef<KsStream> buffer = CreateMemoryStream();
    bool ok = buffer->WriteAll("\xEF\xBB\xBF", 3);
    string8 prefix = keyPrefix();
    for (int i = 0; ok && i < count(); ++i) {
        string8 line = prefix;
        line.Append(nameAt(i));
        line.Append('=');
        line.Append(EscapeValue(String16ToUtf8(valueAt(i))));
        line.Append("\r\n");
        ok = buffer->WriteAll(line.CStr(), static_cast<ks_pos_t>(line.Length()));
    }
    if (!ok) return false;
    ks_pos_t size = buffer->GetSize();
    return PumpStream(stream, *buffer) == size;
}
