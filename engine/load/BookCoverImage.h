#pragma once

#include "engine/graphics/KsImageSource.h"

class ldomDocument;

// The picture of a book's cover page: the first image of a FictionBook's coverpage, else the
// picture the book's container holds under the name in "doc.cover.file" (a MOBI book's EXTH 201
// image record, an EPUB package's cover item, a KF8 book's cover resource).

// Whether the book has a cover page: a FictionBook names a coverpage image (whether or not it
// decodes), or "doc.cover.file" names a picture that decodes and is at least 16 pixels wide and
// high (a smaller one is a placeholder).
bool BookHasCover(ldomDocument& document);

// The cover picture as an image source; null when the book has none or it cannot be decoded.
KsImageSourceRef BookCoverImage(ldomDocument& document);
