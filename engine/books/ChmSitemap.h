#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/text/KsXMLParserCallback.h"

// One entry of a CHM contents file (".hhc", an HTML "sitemap"): an `object` of type
// "text/sitemap" inside `ul` lists, with `param` children named "Name" (the title) and "Local"
// (the target: a file of the book, with an anchor after "#", or a URL). The level is the number of
// `ul` lists around it (1 for the top).
struct ChmSitemapEntry {
    string16 title;
    string16 local;  // empty for a heading that only groups the entries below it
    int level = 1;
};

// Collects the entries of a contents file from the HTML parser's events, in their order. HTML
// leaves `li` and `param` open; only `ul` (the nesting) and `object` (an entry) matter, so the
// events are read as they come rather than through a document tree. Entries outside any list and
// entries without a title are left out; at most kMaxChmContentsEntries are kept.
class ChmSitemapReader final : public KsXMLParserCallback {
public:
    const std::vector<ChmSitemapEntry>& entries() const { return entries_; }

    void OnStop() override { finishObject(); }
    ldomNode* OnTagOpen(const unit16* nsPrefix, const unit16* tagName) override;
    void OnAttribute(const unit16* nsPrefix, const unit16* name, const unit16* value) override;
    void OnTagBody() override;
    void OnTagClose(const unit16* nsPrefix, const unit16* tagName) override;
    void OnText(const unit16*, int, int) override {}
    bool OnBinaryData(const string16&, const uint8_t*, int) override { return false; }

private:
    enum class Tag { Other, Object, Param };

    void finishObject();

    std::vector<ChmSitemapEntry> entries_;
    Tag tag_ = Tag::Other;
    int level_ = 0;
    bool inObject_ = false;
    int objectLevel_ = 0;
    bool isSitemap_ = false;
    bool hasTitle_ = false;
    bool hasLocal_ = false;
    string16 title_;
    string16 local_;
    string16 paramName_;
    string16 paramValue_;
};

// The parent of each entry of a contents list given by its levels: the nearest entry before it
// with a lower level, so that an entry whose parent level is missing (a skipped level, or a first
// entry deeper than 1) joins its nearest ancestor instead of being lost; -1 for the top. Nesting
// stops at kMaxChmContentsDepth: deeper entries join the deepest allowed one.
std::vector<int> ChmContentsParents(const std::vector<int>& levels);
