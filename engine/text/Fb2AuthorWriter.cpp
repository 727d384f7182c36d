/*
 * Turns a comma-separated author string into FB2 author elements by sending tag-open, text and
 * tag-close events to an XML parser callback, as if the elements had been read from a file.
 */
#include "engine/text/Fb2AuthorWriter.h"

#include "engine/core/StringUtils.h"
#include "engine/text/KsXMLParserCallback.h"

namespace {

void WriteNamePart(KsXMLParserCallback* callback, const char16_t* element, const string16& value) {
    // An empty name part still gets an open and a close tag, so every author holds all three name
    // elements.
    callback->OnBareTagOpen(u"", element);
    if (!value.Empty())
        callback->OnText(value.CStr(), value.Length(), TXT_TRIM | TXT_TRIM_DROP_EOL_HYPHENS);
    callback->OnTagClose(u"", element);
}

}  // namespace

void WriteFb2Authors(KsXMLParserCallback* callback, const string16& authors) {
    const KsString16Collection list = SplitByChar(authors, ',', SplitPieces::Normalized);
    for (int32_t a = 0; a < list.Length(); ++a) {
        const KsString16Collection names = SplitByChar(list[a], ' ', SplitPieces::Normalized);
        if (names.Length() == 0) continue;
        // For example, "Anna Maria Lee Jr" gives first "Anna", middle "Maria" and last "Lee". "Jr"
        // is dropped.
        string16 firstName = names[0], middleName, lastName;
        if (names.Length() == 2) lastName = names[1];
        if (names.Length() >= 3) {
            middleName = names[1];
            lastName = names[2];
        }
        callback->OnBareTagOpen(u"", u"author");
        WriteNamePart(callback, u"first-name", firstName);
        WriteNamePart(callback, u"middle-name", middleName);
        WriteNamePart(callback, u"last-name", lastName);
        callback->OnTagClose(u"", u"author");
    }
}
