#pragma once

#include "engine/books/FontObfuscation.h"
#include "engine/streams/StreamProxy.h"

// An obfuscated font of an EPUB book, de-obfuscated while it is read: the bytes of the file's
// obfuscated start are XORed with the key as they pass, without a copy of the file. Every other
// operation goes to the wrapped stream.
class FontDemanglingStream final : public StreamProxy {
public:
    FontDemanglingStream(KsRef<KsStream> base, const FontObfuscationKey& key)
        : StreamProxy(std::move(base)), key_(key) {}

    KsStatus Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) override;
    // The CRC of the de-obfuscated bytes, read for it.
    KsStatus ComputeCrc32(uint32_t* crc) override { return KsStream::ComputeCrc32(crc); }

private:
    FontObfuscationKey key_;
};
