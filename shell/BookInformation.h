#pragma once

#include <string>
#include <vector>

class KsDocView;

// The book's metadata as the information dialog shows it: seven texts read from the document
// properties of the reader's view, each "" when the book does not give it.
struct BookInformation {
    std::string title;        // "doc.title"
    std::string authors;      // "doc.authors"
    std::string publisher;    // "doc.publisher"
    std::string date;         // "doc.date": the publication year (or date) as the book gives it
    std::string isbn;         // "doc.ibsn": the key the MOBI import writes the ISBN under
    std::string contributor;  // "doc.contributor"
    std::string rights;       // "doc.rights"
};

BookInformation ReadBookInformation(const KsDocView& view);

struct LabelledText {
    std::string label;
    std::string text;
};

// The dialog's rows in order: "Title", "Authors", "Publisher", "Publication year", "ISBN",
// "Contributor", "Rights".
std::vector<LabelledText> BookInformationRows(const BookInformation& information);

// The dialog's caption.
extern const char* const kInformationCaption;  // "Information"
