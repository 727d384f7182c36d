#pragma once

#include <unordered_set>

#include "engine/dom/ldomNodeCallback.h"
#include "engine/dom/ldomXRangeList.h"

// Collects the links that have text in a range walk: for every piece of text inside a link
// element ("a" with an href), that element once, as a range covering it. Anchors without an
// href are not links. The list may already hold links (of the page before); they are kept.
class LinkKeeper : public ldomNodeCallback {
public:
    explicit LinkKeeper(ldomXRangeList& links);
    void onText(const ldomXRange& range) override;

private:
    ldomXRangeList& links_;
    std::unordered_set<uint32_t> seen_;
};

// The link element ("a" with an href) that holds the node, or null.
ldomNode* EnclosingLink(const ldomNode* node);
