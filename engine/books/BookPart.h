#pragma once

#include "engine/core/KsString.h"

// One document of a book that the reader merges with the book's other documents (an EPUB spine
// item, a CHM topic): its file in the book's container and the id of the fragment it becomes,
// which links between the parts point at.
struct BookPart {
    string16 path;
    string16 fragmentId;
};
