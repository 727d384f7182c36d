/*
 * Collects the encrypted items of encryption.xml: opening EncryptedData clears the pending
 * algorithm and URI, its children fill them in, and closing it stores the pair.
 */
#include "engine/books/EpubEncryptionReader.h"

#include "engine/core/Limits.h"

void EpubEncryptionReader::startElement(const string16& name, int /*depth*/) {
    if (name == "EncryptedData") {
        algorithm_.Clear();
        uri_.Clear();
    } else if (name == "EncryptionMethod" && openElement(1) == "EncryptedData") {
        algorithm_ = attribute("Algorithm");
    } else if (name == "CipherReference" && openElement(1) == "CipherData") {
        uri_ = attribute("URI");
    }
}

void EpubEncryptionReader::endElement(const string16& name, int /*depth*/) {
    if (name != "EncryptedData" || algorithm_.Empty() || uri_.Empty()) return;
    // Items past kMaxEpubEncryptedItems are dropped without a warning; the pending pair is cleared
    // either way.
    if (items_.size() < kMaxEpubEncryptedItems) items_.push_back({uri_, algorithm_});
    algorithm_.Clear();
    uri_.Clear();
}
