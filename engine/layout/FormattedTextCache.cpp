/*
 * Keeps the formatted texts of final blocks, keyed by the element's data index, in a map paired
 * with a use list whose front is the most recent key. On a miss, get builds the text from the
 * document's styles through KsFinalBlockBuilder, formats it and evicts the least recently used
 * entries beyond kMaxFormattedTexts. An entry is dropped when it is asked for at another width,
 * when its element gets an image height limit, and, for all entries, when the highlight options
 * change. List numbers and height limits outlive those drops; only clear resets them.
 */
#include "engine/layout/FormattedTextCache.h"

#include "engine/css/ldomDocumentStyles.h"
#include "engine/layout/KsFinalBlockBuilder.h"

namespace {

// Tallest image before the document knows its page height, pixels.
constexpr int kUnknownPageHeight = 4096;

ImageScalingMode ModeOf(const ldomImageScaling& scaling) {
    return {scaling.mode, scaling.scale};
}

}  // namespace

// When the document has no layout data, or layout data of another type, a new cache is made and
// set as the document's layout data.
FormattedTextCache& FormattedTextCache::of(ldomDocument& document) {
    auto* cache = dynamic_cast<FormattedTextCache*>(document.getLayoutData());
    if (!cache) {
        std::unique_ptr<FormattedTextCache> made(new FormattedTextCache(document));
        cache = made.get();
        document.setLayoutData(std::move(made));
    }
    return *cache;
}

void FormattedTextCache::clear() {
    entries_.clear();
    uses_.clear();
    imageHeightLimits_.clear();
    listNumbers_ = {};
}

void FormattedTextCache::setHighlightOptions(const HighlightOptions& options) {
    // Equal options keep the cached texts; other options drop them all, because each text took a
    // copy of the options it was built with.
    if (options == highlight_) return;
    highlight_ = options;
    entries_.clear();
    uses_.clear();
}

const FormattedText* FormattedTextCache::get(ldomNode* element, int width) {
    if (!element || !element->isElement()) return nullptr;
    const uint32_t key = element->getDataIndex();
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        Entry& entry = found->second;
        if (entry.width == width) {
            // Splice moves the key to the front without invalidating the iterator the entry keeps.
            uses_.splice(uses_.begin(), uses_, entry.use);
            return entry.text.get();
        }
        // Percent indents refer to the width: made again for another one.
        uses_.erase(entry.use);
        entries_.erase(found);
    }
    ldomDocumentStyles& styles = document_.styles();
    auto text = std::make_unique<FormattedText>(width);
    // ldomDocumentStyles keeps zoom-in inline, zoom-in block, zoom-out inline, zoom-out block.
    ImageScalingOptions scaling;
    scaling.zoomInInline = ModeOf(styles.imageScaling(0));
    scaling.zoomInBlock = ModeOf(styles.imageScaling(1));
    scaling.zoomOutInline = ModeOf(styles.imageScaling(2));
    scaling.zoomOutBlock = ModeOf(styles.imageScaling(3));
    text->setImageScaling(scaling);
    text->setMinSpaceCondensingPercent(styles.spaceCondensingPercent());
    text->setHighlightOptions(highlight_);
    // A limit set by limitImageHeight applies only to texts built after it.
    if (auto limit = imageHeightLimits_.find(key); limit != imageHeightLimits_.end())
        text->setImageHeightLimit(limit->second);
    KsFinalBlockBuilder builder(document_, width, &listNumbers_);
    uint32_t flags = builder.alignmentFlags(element);
    // Indent 0 and single line spacing (16 sixteenths of the font height) until the element's
    // own style says otherwise.
    builder.layoutFinalBlock(element, *text, flags, 0, 16);
    // Images are at most a page high; before the first layout there is no page yet.
    const int pageHeight = styles.renderContext().height;
    text->Format(width, pageHeight > 0 ? pageHeight : kUnknownPageHeight);

    // The old entry of this key was already erased on a width mismatch, so only other blocks are
    // evicted. With 256 entries, one leaves before the new one goes in, keeping the count at 256.
    while (entries_.size() >= kMaxFormattedTexts && !uses_.empty()) {
        entries_.erase(uses_.back());
        uses_.pop_back();
    }
    uses_.push_front(key);
    // Default-constructs the entry, then fills it.
    Entry& entry = entries_[key];
    entry.text = std::move(text);
    entry.width = width;
    entry.use = uses_.begin();
    return entry.text.get();
}

void FormattedTextCache::limitImageHeight(ldomNode* element, int pixels) {
    if (!element || !element->isElement()) return;
    const uint32_t key = element->getDataIndex();
    // The limit is stored even when nothing is cached, so the next build uses it. A cached text is
    // dropped so that get rebuilds it with the limit.
    imageHeightLimits_[key] = pixels;
    auto found = entries_.find(key);
    if (found == entries_.end()) return;
    uses_.erase(found->second.use);
    entries_.erase(found);
}

// Returns null for a null or non-element node, or a node without a document.
const FormattedText* buildFormattedText(ldomNode* element, int width) {
    if (!element || !element->isElement()) return nullptr;
    ldomDocument* document = element->getDocument();
    if (!document) return nullptr;
    return FormattedTextCache::of(*document).get(element, width);
}
