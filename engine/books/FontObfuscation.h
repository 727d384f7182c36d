#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/KsString.h"

// The two ways EPUB books hide their embedded fonts from copying. Neither is DRM: the key comes
// from the book's own identifier, and only the start of the font file is changed.
enum class FontObfuscation {
    None,   // not a font obfuscation: real encryption
    Idpf,   // http://www.idpf.org/2008/embedding
    Adobe,  // http://ns.adobe.com/pdf/enc#RC
};

// The obfuscation an encryption.xml algorithm URI names; None for any other algorithm.
FontObfuscation FontObfuscationOfAlgorithm(const string16& algorithm);

// The key and how many leading bytes of a font it covers.
struct FontObfuscationKey {
    std::vector<uint8_t> bytes;  // empty when the book gives no usable key
    uint32_t obfuscatedBytes = 0;
};

// IDPF: SHA-1 of the package's unique identifier with all white space (space, tab, CR, LF)
// removed; it covers the first 1040 bytes. Empty for an empty identifier.
FontObfuscationKey IdpfObfuscationKey(const string16& uniqueIdentifier);
// Adobe: the 16 bytes of the identifier's hexadecimal digits (a leading "urn:uuid:" dropped,
// other characters skipped); it covers the first 1024 bytes. Empty unless exactly 16 bytes result.
FontObfuscationKey AdobeObfuscationKey(const string16& identifier);

// XORs the bytes of `data`, which lie at `fileOffset` of the font file, with the key where they
// fall within the obfuscated start of the file. The operation is its own inverse.
void ApplyFontObfuscation(const FontObfuscationKey& key, uint64_t fileOffset, uint8_t* data,
                          size_t size);
