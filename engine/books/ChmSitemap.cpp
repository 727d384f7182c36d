/*
 * Gathers contents entries from HTML parser events with a small state machine. OnTagOpen counts
 * `ul` depth and starts an entry at each `object`. OnAttribute and OnTagBody fill in its type,
 * title and target from `param` tags. finishObject decides whether to keep the entry and is
 * reached from a closing `object`, the next opening `object`, or OnStop. ChmContentsParents later
 * turns the kept levels into parent indices.
 */
#include "engine/books/ChmSitemap.h"

#include <utility>

#include "engine/core/Limits.h"

namespace {

// Compares case-insensitively by lowering the whole text; `ascii` must already be lowercase, and a
// null text never matches.
bool IsName(const unit16* text, const char* ascii) {
    if (!text) return false;
    string16 lower(text);
    lower.ToLower();
    return lower == ascii;
}

}  // namespace

ldomNode* ChmSitemapReader::OnTagOpen(const unit16* /*nsPrefix*/, const unit16* tagName) {
    // Every opening tag resets tag_, so attributes of `li` or other tags never reach an entry.
    tag_ = Tag::Other;
    if (IsName(tagName, "ul")) {
        ++level_;
    } else if (IsName(tagName, "object")) {
        // An object left open ends where the next one starts.
        finishObject();
        tag_ = Tag::Object;
        inObject_ = true;
        // The level is taken when the object opens, so a later `ul` does not change it.
        objectLevel_ = level_;
        isSitemap_ = false;
        title_.Clear();
        local_.Clear();
        hasTitle_ = hasLocal_ = false;
    } else if (IsName(tagName, "param")) {
        tag_ = Tag::Param;
        paramName_.Clear();
        paramValue_.Clear();
    }
    return nullptr;
}

void ChmSitemapReader::OnAttribute(const unit16* /*nsPrefix*/, const unit16* name,
                                   const unit16* value) {
    if (tag_ == Tag::Object && IsName(name, "type")) {
        isSitemap_ = IsName(value, "text/sitemap");
    } else if (tag_ == Tag::Param) {
        if (IsName(name, "name")) paramName_ = string16(value);
        if (IsName(name, "value")) paramValue_ = string16(value);
    }
}

void ChmSitemapReader::OnTagBody() {
    // Runs after the tag's attributes, so paramName_ and paramValue_ are complete here; params
    // outside an object are ignored.
    if (tag_ != Tag::Param || !inObject_) return;
    // The first "Name" and the first "Local" count.
    if (!hasTitle_ && IsName(paramName_.CStr(), "name")) {
        title_ = paramValue_;
        hasTitle_ = true;
    } else if (!hasLocal_ && IsName(paramName_.CStr(), "local")) {
        local_ = paramValue_;
        hasLocal_ = true;
    }
}

void ChmSitemapReader::OnTagClose(const unit16* /*nsPrefix*/, const unit16* tagName) {
    if (IsName(tagName, "ul")) {
        // A stray `</ul>` cannot push the level below 0.
        if (level_ > 0) --level_;
    } else if (IsName(tagName, "object")) {
        finishObject();
    }
}

void ChmSitemapReader::finishObject() {
    if (!inObject_) return;
    inObject_ = false;
    title_.Trim();
    local_.Trim();
    // Level 0 means outside every list; a title that is empty after trimming drops the entry.
    if (!isSitemap_ || objectLevel_ < 1 || title_.Empty()) return;
    if (entries_.size() >= kMaxChmContentsEntries) return;
    entries_.push_back({title_, local_, objectLevel_});
}

std::vector<int> ChmContentsParents(const std::vector<int>& levels) {
    std::vector<int> parents;
    parents.reserve(levels.size());
    std::vector<std::pair<int, int>> open;  // level, index of the entries open above
    for (size_t i = 0; i < levels.size(); ++i) {
        // A stack of open entries. For levels {1,3,2}, entry 0 gets -1, entry 1 gets 0, and entry
        // 2 pops the level-3 entry and also gets 0.
        while (!open.empty() && open.back().first >= levels[i])
            open.pop_back();
        // Keeps at most kMaxChmContentsDepth - 1 ancestors open, so the new entry sits at that
        // depth at most.
        while (open.size() >= static_cast<size_t>(kMaxChmContentsDepth))
            open.pop_back();
        parents.push_back(open.empty() ? -1 : open.back().second);
        open.emplace_back(levels[i], static_cast<int>(i));
    }
    return parents;
}
