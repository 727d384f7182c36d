/*
 * Reads the book's seven metadata texts from the view's document properties and turns them into
 * the labelled rows of the information dialog, in a fixed order.
 */
#include "shell/BookInformation.h"

#include "engine/core/StringConvert.h"
#include "engine/view/KsDocView.h"

const char* const kInformationCaption = "Information";

namespace {

// Gives "" for a null container or a missing key, so a book without metadata yields seven empty
// texts. Values are converted to UTF-8.
std::string Property(const TnPropContainer* properties, const char* key) {
    if (!properties) return "";
    return String16ToUtf8(properties->readTextOr(key, string16())).CStr();
}

}  // namespace

BookInformation ReadBookInformation(const KsDocView& view) {
    const TnPropContainer* properties = view.getDocProps();
    BookInformation information;
    information.title = Property(properties, "doc.title");
    information.authors = Property(properties, "doc.authors");
    information.publisher = Property(properties, "doc.publisher");
    information.date = Property(properties, "doc.date");
    information.isbn = Property(properties, "doc.ibsn");
    information.contributor = Property(properties, "doc.contributor");
    information.rights = Property(properties, "doc.rights");
    return information;
}

// This row order is the dialog's order, and the date field is labelled "Publication year".
std::vector<LabelledText> BookInformationRows(const BookInformation& information) {
    return {
        {"Title", information.title},         {"Authors", information.authors},
        {"Publisher", information.publisher}, {"Publication year", information.date},
        {"ISBN", information.isbn},           {"Contributor", information.contributor},
        {"Rights", information.rights},
    };
}
