/*
 * Decides whether an element shows only one named picture through a depth-first walk with an
 * explicit stack. Blank text is allowed and stylesheet elements are skipped; an img's src or an
 * image's href must equal the path, and any other element is looked into. The walk gives up after
 * a fixed number of nodes.
 */
#include "engine/dom/PictureOnlyContent.h"

#include <vector>

#include "engine/dom/BuiltinNameTables.h"
#include "engine/dom/ldomNode.h"

namespace {

// A page that holds only a picture is a handful of elements.
constexpr int kMaxLookedAtNodes = 64;

// Blank means only space, tab, CR, LF or no-break space; empty text is blank.
bool IsBlank(const string16& text) {
    for (int i = 0; i < text.Length(); ++i) {
        const unit16 c = text[i];
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != 0x00A0) return false;
    }
    return true;
}

}  // namespace

bool HoldsOnlyPicture(const ldomNode* element, const string16& picturePath) {
    if (!element || !element->isElement() || picturePath.Empty()) return false;
    std::vector<const ldomNode*> pending{element};
    int looked = 0;
    int pictures = 0;
    while (!pending.empty()) {
        const ldomNode* node = pending.back();
        pending.pop_back();
        // Counts every node taken from the stack, the element itself included, so the 65th node
        // ends the search with false.
        if (++looked > kMaxLookedAtNodes) return false;
        if (node->isText()) {
            if (!IsBlank(node->text())) return false;
            continue;
        }
        if (node->isNodeName("stylesheet")) continue;
        const bool img = node->nameId() == el_img;
        if (img || node->isNodeName("image")) {
            const string16& source =
                img ? node->attrValue("src") : node->attrValue(kAnyNamespace, attr_href);
            if (source != picturePath) return false;
            ++pictures;
            continue;
        }
        // Children are pushed last to first so that they are taken in document order.
        for (int i = node->childCount() - 1; i >= 0; --i)
            if (const ldomNode* child = node->childAt(i)) pending.push_back(child);
    }
    // Wrappers and blank text with no picture at all give false.
    return pictures > 0;
}
