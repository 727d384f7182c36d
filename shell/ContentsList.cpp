#include "shell/ContentsList.h"

#include <algorithm>

#include "engine/core/StringConvert.h"
#include "engine/dom/KsContentsEntry.h"
#include "engine/dom/ldomNode.h"
#include "engine/view/KsDocView.h"
#include "shell/BookmarkMenu.h"

namespace {

const char* const kUntitled = "Untitled";
// Bytes of a section's first line shown in place of a missing title, and how many nodes of the
// section are looked at for it.
constexpr size_t kMaxFirstLineBytes = 60;
constexpr int kMaxNodesLookedAt = 2000;

// The first text inside the node (its first paragraph's, usually), blanks collapsed and
// shortened; "" when there is none nearby.
std::string FirstTextIn(ldomNode* node) {
    std::vector<ldomNode*> pending{node};
    for (int looked = 0; !pending.empty() && looked < kMaxNodesLookedAt; ++looked) {
        ldomNode* current = pending.back();
        pending.pop_back();
        if (!current) continue;
        if (current->isText()) {
            std::string line;
            for (const char c : std::string(String16ToUtf8(current->text()).CStr())) {
                const bool blank = static_cast<unsigned char>(c) <= 0x20;
                if (blank && (line.empty() || line.back() == ' ')) continue;
                line += blank ? ' ' : c;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (!line.empty()) return ShortenedMenuText(line, kMaxFirstLineBytes);
            continue;
        }
        // Only the first children of a wide node can hold the first text looked at.
        const int children = std::min(current->childCount(), kMaxNodesLookedAt);
        for (int i = children - 1; i >= 0; --i)
            pending.push_back(current->childAt(i));
    }
    return "";
}

}  // namespace

std::vector<ContentsItem> ContentsItemsOf(KsDocView& view) {
    std::vector<ContentsItem> items;
    if (!view.getDocument()) return items;
    KsContentsEntry* root = view.updateTocPages();
    if (!root) return items;
    std::vector<KsContentsEntry*> entries;
    root->flatten(entries);
    items.reserve(entries.size());
    for (KsContentsEntry* entry : entries) {
        std::string title = String16ToUtf8(entry->getName()).CStr();
        // A section without a title (common in converted books) is named by the text it
        // starts with.
        if (ContentsTitleLine(title) == kUntitled)
            title = FirstTextIn(entry->getPosition().getNode());
        items.push_back({entry->getLevel(), ContentsTitleLine(title), entry->getPage()});
    }
    return items;
}

int ContentsEntryForScreen(const std::vector<ContentsItem>& items, const ScreenPages& screen,
                           int preferred) {
    const int count = static_cast<int>(items.size());
    const int last = std::max(screen.first, screen.last);
    if (preferred >= 0 && preferred < count && items[preferred].page >= screen.first &&
        items[preferred].page <= last)
        return preferred;
    const int readPage = screen.wholePages ? last : screen.first;
    // A table whose entries go back (a damaged or hand-made one) still gives the entry nearest
    // before the page, not merely the last one in order.
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        const int start = items[i].page;
        if (start < 0 || start > readPage) continue;
        if (chosen < 0 || start >= items[chosen].page) chosen = i;
    }
    return chosen;
}

std::string ContentsTitleLine(const std::string& title) {
    std::string line;
    line.reserve(title.size());
    bool visible = false;
    for (const char c : title) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F;
        line += control ? ' ' : c;
        if (!control && c != ' ') visible = true;
    }
    return visible ? line : kUntitled;
}
