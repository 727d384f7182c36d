/*
 * Collects author names from the meta children of /html/head whose name attribute marks an author,
 * dropping empty and repeated contents, keeping at most 16 and joining them with the delimiter.
 */
#include "engine/dom/HtmlMetadata.h"

#include <vector>

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomPosition.h"

namespace {

constexpr int kMaxHtmlAuthors = 16;

// Taken by value so trimming and lowering change only the copy; " DC.Creator" matches as
// "dc.creator".
bool NamesAnAuthor(string16 name) {
    name.Trim().ToLower();
    return name == "author" || name == "dc.creator" || name == "dcterms.creator";
}

}  // namespace

string16 HtmlAuthors(ldomDocument* document, const string16& delimiter) {
    ldomNode* head = ldomPosition::fromString(document, string16("/html/head")).getNode();
    if (!head) return string16();
    std::vector<string16> authors;
    // Scanning stops once 16 authors are kept.
    for (int i = 0; i < head->childCount() && static_cast<int>(authors.size()) < kMaxHtmlAuthors;
         ++i) {
        const ldomNode* meta = head->childAt(i);
        if (meta->isText() || !meta->isNodeName("meta") || !NamesAnAuthor(meta->attrValue("name")))
            continue;
        string16 content = meta->attrValue("content");
        content.CollapseSpaces(SpaceCollapse::None);
        content.Trim();
        // An empty content is treated as already seen, so it is dropped; the comparison is exact,
        // so names differing in case are both kept.
        bool repeated = content.Empty();
        for (const string16& known : authors)
            repeated = repeated || known == content;
        if (!repeated) authors.push_back(content);
    }
    const string16 separator = delimiter.Empty() ? string16(", ") : delimiter;
    string16 joined;
    for (const string16& author : authors) {
        if (!joined.Empty()) joined.Append(separator);
        joined.Append(author);
    }
    return joined;
}
