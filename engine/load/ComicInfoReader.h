#pragma once

#include "engine/books/BookXmlReader.h"

// Reads ComicInfo.xml of a comic book archive: the book's title and its authors (the writers,
// then the pencillers, each field a comma-separated list). Only children of the ComicInfo root
// count; every value is bounded.
class ComicInfoReader final : public BookXmlReader {
public:
    const string16& title() const { return title_; }
    // The writers and pencillers, in that order, joined by ", "; a name given twice is named once.
    string16 authors() const;

protected:
    void startElement(const string16& name, int depth) override;
    void endElement(const string16& name, int depth) override;
    void text(const unit16* text, int length) override;

private:
    string16 title_;
    string16 writers_;
    string16 pencillers_;
    string16* collecting_ = nullptr;
};
