#pragma once

#include "engine/books/BookXmlReader.h"

// Reads META-INF/container.xml of an EPUB book: the path of the package file, the "full-path" of
// the first container/rootfiles/rootfile whose media type is "application/oebps-package+xml".
class EpubContainerReader final : public BookXmlReader {
public:
    // Empty when the file names no package.
    const string16& packagePath() const { return packagePath_; }

protected:
    void startElement(const string16& name, int depth) override;
    void endElement(const string16&, int) override {}

private:
    string16 packagePath_;
};
