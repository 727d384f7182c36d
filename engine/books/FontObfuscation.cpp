#include "engine/books/FontObfuscation.h"

#include <algorithm>

#include "engine/core/Sha1.h"
#include "engine/core/StringConvert.h"
#include "engine/core/StringUtils.h"

namespace {

constexpr uint32_t kIdpfObfuscatedBytes = 1040;
constexpr uint32_t kAdobeObfuscatedBytes = 1024;
constexpr size_t kAdobeKeyBytes = 16;

}  // namespace

FontObfuscation FontObfuscationOfAlgorithm(const string16& algorithm) {
    string16 uri = algorithm;
    // Trimmed first, so white space around the URI in the XML does not prevent a match.
    uri.Trim();
    if (uri == "http://www.idpf.org/2008/embedding") return FontObfuscation::Idpf;
    if (uri == "http://ns.adobe.com/pdf/enc#RC") return FontObfuscation::Adobe;
    return FontObfuscation::None;
}

FontObfuscationKey IdpfObfuscationKey(const string16& uniqueIdentifier) {
    string16 identifier;
    // Only these four characters are removed; any other white space stays part of the hashed
    // identifier.
    for (unit16 u : uniqueIdentifier)
        if (u != ' ' && u != '\t' && u != '\r' && u != '\n') identifier.Append(u);
    FontObfuscationKey key;
    if (identifier.Empty()) return key;
    const string8 utf8 = String16ToUtf8(identifier);
    // SHA-1 yields 20 bytes, so the key repeats every 20 bytes across the 1040 covered.
    const Sha1Digest digest = Sha1(utf8.CStr(), size_t(utf8.Length()));
    key.bytes.assign(digest.begin(), digest.end());
    key.obfuscatedBytes = kIdpfObfuscatedBytes;
    return key;
}

FontObfuscationKey AdobeObfuscationKey(const string16& identifier) {
    string16 text = identifier;
    text.Trim();
    if (text.StartsWith("urn:uuid:")) text = text.Substr(9);
    std::vector<uint8_t> bytes;
    int high = -1;
    for (unit16 u : text) {
        const int digit = HexDigitValue(u);
        // Characters that are not hex digits, such as a UUID's hyphens, are skipped. Digits pair
        // up in order, high nibble first, so "a1" gives 0xa1.
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high << 4 | digit));
            high = -1;
        }
    }
    FontObfuscationKey key;
    // Exactly 32 digits are needed. With 33 digits, one is left pending in high and the key is
    // empty, as it also is with 30 or 34.
    if (bytes.size() != kAdobeKeyBytes || high >= 0) return key;
    key.bytes = std::move(bytes);
    key.obfuscatedBytes = kAdobeObfuscatedBytes;
    return key;
}

void ApplyFontObfuscation(const FontObfuscationKey& key, uint64_t fileOffset, uint8_t* data,
                          size_t size) {
    if (key.bytes.empty() || fileOffset >= key.obfuscatedBytes) return;
    // At fileOffset 1000 with 100 bytes and 1040 bytes covered, only 40 bytes change. The key
    // index counts from the file offset, so split reads give the same result as one read.
    const size_t count =
        static_cast<size_t>(std::min<uint64_t>(size, key.obfuscatedBytes - fileOffset));
    const size_t keyLength = key.bytes.size();
    for (size_t i = 0; i < count; ++i)
        data[i] ^= key.bytes[size_t((fileOffset + i) % keyLength)];
}
