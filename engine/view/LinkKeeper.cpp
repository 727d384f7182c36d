/*
 * Collects link elements into a shared range list during a range walk. The constructor records the
 * data indexes of links already in the list. onText then adds each newly met enclosing link once,
 * keyed by its data index. EnclosingLink finds that element by walking up from the node.
 */
#include "engine/view/LinkKeeper.h"

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"

LinkKeeper::LinkKeeper(ldomXRangeList& links) : links_(links) {
    for (const ldomXRange& link : links_)
        if (const ldomNode* node = link.getStart().getNode()) seen_.insert(node->getDataIndex());
}

void LinkKeeper::onText(const ldomXRange& range) {
    const ldomNode* link = EnclosingLink(range.getStart().getNode());
    // insert reports false in .second when the link was already added, whether by this walk or
    // before it.
    if (!link || !seen_.insert(link->getDataIndex()).second) return;
    links_.add(ldomXRange::ofNode(link));
}

ldomNode* EnclosingLink(const ldomNode* node) {
    const ldomDocument* document = node ? node->getDocument() : nullptr;
    if (!document) return nullptr;
    const uint16_t linkId = document->findElementNameIndex(string16("a"));
    const uint16_t hrefId = document->findAttrNameIndex(string16("href"));
    // A zero index means the document never named an "a" element or an "href" attribute, so it can
    // hold no link.
    if (!linkId || !hrefId) return nullptr;
    for (ldomNode* e = node->isText() ? node->parent() : const_cast<ldomNode*>(node); e;
         e = e->parent()) {
        // The nearest "a" decides: one without an href ends the search, even when an outer "a" has
        // one.
        if (e->isElement() && e->nameId() == linkId)
            return e->attrValue(kAnyNamespace, hrefId).Empty() ? nullptr : e;
    }
    return nullptr;
}
