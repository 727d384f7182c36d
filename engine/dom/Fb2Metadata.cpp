/*
 * Reads FictionBook metadata by resolving path strings under /FictionBook/description with
 * ldomPosition::fromString and taking the found node's text or attributes. NodeAt and TextAt give
 * null or an empty string when a path names nothing, so each public function returns empty fields
 * instead of failing. People are gathered by numbering author or translator elements one at a
 * time.
 */
#include "engine/dom/Fb2Metadata.h"

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPosition.h"

namespace {

// Caps how many numbered author or translator elements are probed.
constexpr int kMaxFb2Authors = 16;
const char* const kTitleInfo = "/FictionBook/description/title-info";

ldomNode* NodeAt(ldomDocument* document, const string16& path) {
    return ldomPosition::fromString(document, path).getNode();
}

string16 TextAt(ldomDocument* document, const string16& path) {
    ldomNode* node = NodeAt(document, path);
    return node ? node->text() : string16();
}

string16 TitleInfoPath(const char* rest) {
    string16 path(kTitleInfo);
    path.AppendLatin1(rest);
    return path;
}

}  // namespace

string16 Fb2Title(ldomDocument* document) {
    return TextAt(document, TitleInfoPath("/book-title")).Trim();
}

string16 Fb2Language(ldomDocument* document) {
    return TextAt(document, TitleInfoPath("/lang"));
}

string16 Fb2Series(ldomDocument* document, int* number) {
    // The number is reset first, so it stays 0 when there is no sequence or its number is missing,
    // not an integer, negative or above INT32_MAX; "12" gives 12, "-3" gives 0.
    if (number) *number = 0;
    ldomNode* sequence = NodeAt(document, TitleInfoPath("/sequence"));
    if (!sequence) return string16();
    string16 name = sequence->attrValue("name");
    if (number) {
        int64_t value = 0;
        string16 digits = sequence->attrValue("number");
        if (digits.Trim().ParseInt64(value) && value >= 0 && value <= INT32_MAX)
            *number = static_cast<int>(value);
    }
    return name.Trim();
}

namespace {

// Up to kMaxFb2Authors people of title-info at `element` ("author", "translator"), each as
// first, middle and last name joined by single spaces (empty parts left out), joined by the
// separator.
string16 Fb2People(ldomDocument* document, const char* element, const string16& separator,
                   MiddleName middleName) {
    string16 people;
    // Probes 1-based paths such as title-info/author[1] and stops at the first missing index; a
    // person whose name parts are all empty is skipped, but the loop continues.
    for (int i = 1; i <= kMaxFb2Authors; ++i) {
        string16 path = TitleInfoPath("/");
        path.AppendLatin1(element);
        path.Append('[');
        path.AppendDecimal(i);
        path.Append(']');
        if (!NodeAt(document, path)) break;
        string16 person;
        for (const char* part : {"/first-name", "/middle-name", "/last-name"}) {
            string16 partPath = path;
            partPath.AppendLatin1(part);
            string16 name = TextAt(document, partPath).Trim();
            if (name.Empty()) continue;
            // Only "/middle-name" has 'm' as its second character; Initial keeps one character and
            // a period, so "Maria" becomes "M.".
            if (middleName == MiddleName::Initial && part[1] == 'm') {
                name = name.Left(1);
                name.Append('.');
            }
            if (!person.Empty()) person.Append(' ');
            person.Append(name);
        }
        if (person.Empty()) continue;
        if (!people.Empty()) people.Append(separator);
        people.Append(person);
    }
    return people;
}

string16 PublishInfoText(ldomDocument* document, const char* element) {
    string16 path("/FictionBook/description/publish-info/");
    path.AppendLatin1(element);
    return TextAt(document, path).Trim();
}

}  // namespace

string16 Fb2Authors(ldomDocument* document, const string16& delimiter, MiddleName middleName) {
    return Fb2People(document, "author", delimiter.Empty() ? string16(", ") : delimiter,
                     middleName);
}

BookMetadataFields Fb2PublishingFields(ldomDocument* document) {
    BookMetadataFields fields;
    fields.publisher = PublishInfoText(document, "publisher");
    fields.date = PublishInfoText(document, "year");
    // Falls back to title-info/date only when publish-info has no year text.
    if (fields.date.Empty()) fields.date = TextAt(document, TitleInfoPath("/date")).Trim();
    fields.isbn = PublishInfoText(document, "isbn");
    // Translators are always joined with ", " and keep full middle names.
    fields.contributor = Fb2People(document, "translator", string16(", "), MiddleName::Full);
    return fields;
}
