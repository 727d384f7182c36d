#include "engine/books/FontDemanglingStream.h"

KsStatus FontDemanglingStream::Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) {
    ks_pos_t got = 0;
    // The position is taken before the read because it is the file offset of the buffer's first
    // byte. When it is unknown, the bytes pass unchanged.
    const ks_pos_t position = Base()->GetPos();
    const KsStatus status = Base()->Read(buffer, count, &got);
    if (bytesRead) *bytesRead = got;
    if (position != KS_POS_UNKNOWN)
        ApplyFontObfuscation(key_, position, static_cast<uint8_t*>(buffer), got);
    return status;
}
