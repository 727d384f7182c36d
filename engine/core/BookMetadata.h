#pragma once

#include <cstdint>

#include "engine/core/KsString.h"

class TnPropContainer;

// The book's description as the reader shows it (the information dialog, quillet-cli info):
// title, authors, publisher, date, ISBN, contributor and rights, whatever format they come from.
// Book files say what they like there, so every value is made fit for a one-line field: control
// characters become spaces, runs of blanks collapse, and a value longer than
// kMaxBookMetadataUnits is cut and ends in "…".

// Longest value kept for one field, in UTF-16 units (a list of names counts as one value).
// Hostile books give megabyte titles and thousands of creators.
constexpr int32_t kMaxBookMetadataUnits = 2048;

// The fields besides title and authors, each empty when the book does not give it.
struct BookMetadataFields {
    string16 publisher;    // "doc.publisher"
    string16 date;         // "doc.date": as the book gives it ("2011", "2022-01-23", ...)
    string16 isbn;         // "doc.ibsn": the key the MOBI import writes the ISBN under
    string16 contributor;  // "doc.contributor"
    string16 rights;       // "doc.rights"
};

// The text cleaned for display as described above.
string16 CleanMetadataText(const string16& text);

// Adds a name to a list of names joined by `separator`; a name that is empty after cleaning is
// left out. False once the list is full (it then ends in "…"), so that callers stop early.
bool AppendMetadataName(string16& list, const string16& name, const char* separator);

// Writes the non-empty fields (cleaned) into the properties; a field the book does not give
// leaves the property as it is.
void WriteBookMetadata(TnPropContainer& properties, const BookMetadataFields& fields);

// Cleans the seven shown properties ("doc.title", "doc.authors", "doc.publisher", "doc.date",
// "doc.ibsn", "doc.contributor", "doc.rights") in place, whichever import wrote them.
void CleanBookMetadata(TnPropContainer& properties);
