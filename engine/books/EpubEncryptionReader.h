#pragma once

#include <vector>

#include "engine/books/BookXmlReader.h"

// An item of META-INF/encryption.xml: the file (its URI, relative to the top of the archive) and
// the algorithm it is encrypted or obfuscated with.
struct EpubEncryptedItem {
    string16 uri;
    string16 algorithm;
};

// Reads META-INF/encryption.xml: for every EncryptedData element, the Algorithm of its
// EncryptionMethod and the URI of its CipherData/CipherReference; an element without both adds
// nothing.
class EpubEncryptionReader final : public BookXmlReader {
public:
    const std::vector<EpubEncryptedItem>& items() const { return items_; }

protected:
    void startElement(const string16& name, int depth) override;
    void endElement(const string16& name, int depth) override;

private:
    string16 algorithm_;
    string16 uri_;
    std::vector<EpubEncryptedItem> items_;
};
