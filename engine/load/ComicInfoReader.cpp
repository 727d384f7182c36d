/*
 * Collects the title, writers and pencillers from elements directly under the ComicInfo root.
 * Between a start tag and its end tag, `collecting_` points at the field being filled. authors()
 * then splits both lists and joins the distinct names.
 */
#include "engine/load/ComicInfoReader.h"

#include <vector>

namespace {

// Longest title or list of names kept (code units).
constexpr int32_t kMaxComicInfoValueUnits = 1024;

void AddNames(const string16& list, std::vector<string16>& names) {
    int32_t start = 0;
    // The loop runs one past the end so the last name is cut without a trailing separator. Both
    // ',' and ';' separate, so "A; B,,A" gives A, B.
    for (int32_t i = 0; i <= list.Length(); ++i) {
        if (i < list.Length() && list[i] != u',' && list[i] != u';') continue;
        string16 name = list.Substr(start, i - start);
        name.Trim();
        start = i + 1;
        if (name.Empty()) continue;
        bool known = false;
        for (const string16& other : names)
            known = known || other == name;
        if (!known) names.push_back(name);
    }
}

}  // namespace

void ComicInfoReader::startElement(const string16& name, int depth) {
    // Any new element stops collecting, so text inside nested elements never reaches a field.
    collecting_ = nullptr;
    // Only elements at depth 2 whose depth-1 open element is ComicInfo count.
    if (depth != 2 || openElement(1) != "ComicInfo") return;
    if (name == "Title")
        collecting_ = &title_;
    else if (name == "Writer")
        collecting_ = &writers_;
    else if (name == "Penciller")
        collecting_ = &pencillers_;
}

void ComicInfoReader::endElement(const string16& /*name*/, int /*depth*/) {
    // The value is trimmed only when its element closes, because text may arrive in pieces.
    if (collecting_) collecting_->Trim();
    collecting_ = nullptr;
}

void ComicInfoReader::text(const unit16* text, int length) {
    // Each piece is appended within the kMaxComicInfoValueUnits bound.
    if (collecting_) AppendLimited(*collecting_, text, length, kMaxComicInfoValueUnits);
}

string16 ComicInfoReader::authors() const {
    std::vector<string16> names;
    AddNames(writers_, names);
    AddNames(pencillers_, names);
    string16 joined;
    for (const string16& name : names) {
        if (!joined.Empty()) joined.Append(u", ");
        joined.Append(name);
    }
    return joined;
}
