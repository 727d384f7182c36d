/*
 * Builds the table of contents with a stack of open entries, one per level, seeded from the
 * document's existing tree so new entries continue after it. Each add cuts the stack to the
 * entry's level, attaches the entry under the entry then on top and pushes it, so the next entry
 * can nest below it.
 */
#include "engine/dom/KsContentsBuilder.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomDocument.h"

KsContentsBuilder::KsContentsBuilder(ldomDocument& document) : document_(document) {
    KsContentsEntry* root = document.getToc();
    open_.push_back(root);
    // Appending to a table that has entries already continues below its last top-level one.
    while (open_.back()->getChildCount() > 0)
        open_.push_back(open_.back()->getChild(open_.back()->getChildCount() - 1));
}

KsContentsEntry* KsContentsBuilder::add(int level, const string16& title, const string16& link) {
    ldomPosition position;
    if (!link.Empty()) {
        // A link that names nothing is only logged; the entry is still added with a null position
        // and an empty path.
        position = ldomPosition::fromString(&document_, link);
        if (position.isNull())
            LogDebug("Contents entry %s: its link %s names nothing", String16ToUtf8(title).CStr(),
                     String16ToUtf8(link).CStr());
    }
    return add(level, title, position, string16());
}

KsContentsEntry* KsContentsBuilder::add(int level, const string16& title,
                                        const ldomPosition& position, const string16& path) {
    // open_[k] is the parent of an entry of level k.
    const size_t depth = size_t(std::clamp(level, 0, int(open_.size()) - 1));
    open_.resize(depth + 1);
    KsContentsEntry* entry = open_.back()->addChild(title, position, path);
    open_.push_back(entry);
    return entry;
}
