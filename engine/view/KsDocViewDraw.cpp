// The view's screen images: the two-slot cache, one or two pages (or a band of the scroll strip)
// drawn into a buffer of the view's size, each page with its header, text and footnotes.
#include <algorithm>
#include <memory>

#include "engine/core/Log.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsColorDrawBuf.h"
#include "engine/graphics/KsGrayDrawBuf.h"
#include "engine/layout/DrawDocument.h"
#include "engine/view/KsDocView.h"
#include "engine/view/PageHeaderText.h"

namespace {

// Footnotes start this far below the text; their separator line lies halfway.
constexpr int kFootnoteGap = 8;
constexpr int kFootnoteRule = 4;
// Transparency of the footnote separator (0 opaque ... 0xFF invisible).
constexpr uint32_t kRuleTransparency = 0x55000000;

}  // namespace

bool KsDocView::screenImageKeys(int delta, int& position, int& page) {
    placePosition();
    position = -1;
    page = -1;
    if (pages_.empty()) return false;
    if (pageMode()) {
        const int wanted = currentPageIndex() + delta * visiblePages();
        if (!pageIndexValid(wanted)) return false;
        page = wanted;
        return true;
    }
    int wanted = currentY() + delta * dy_;
    const int last = std::max(documentHeight() - dy_, 0);
    if (delta != 0 && (wanted < 0 || wanted > last)) {
        // A screen before the first or after the last one only exists as far as the strip goes.
        if (currentY() == (delta < 0 ? 0 : last)) return false;
        wanted = std::clamp(wanted, 0, last);
    }
    position = wanted;
    return true;
}

KsPageImageRef KsDocView::getScreenImage(int delta) {
    int position = -1;
    int page = -1;
    if (!screenImageKeys(delta, position, page)) return nullptr;
    // An image keeps the time it was drawn at; a new minute draws the header again.
    if ((pageHeaderFlags_ & PGHDR_CLOCK) && pageMode() && clockText() != clockText_)
        clearPageImageCache();
    KsPageImageRef image = pageImages_.find(position, page);
    if (image) return image;
    cachePageImage(delta);
    return pageImages_.find(position, page);
}

void KsDocView::cachePageImage(int delta) {
    int position = -1;
    int page = -1;
    if (!screenImageKeys(delta, position, page) || pageImages_.find(position, page)) return;
    const int depth = bitsPerPixel_ == -1 ? 32 : bitsPerPixel_;
    std::unique_ptr<KsDrawBuf> buffer = pageImages_.takeSpareBuffer();
    if (buffer && buffer->GetBitsPerPixel() != depth) buffer.reset();
    if (!buffer && depth == 32)
        buffer = std::make_unique<KsColorDrawBuf>(dx_, dy_, 32);
    else if (!buffer)
        buffer = std::make_unique<KsGrayDrawBuf>(dx_, dy_, depth);
    drawPageImage(*buffer, position, page, ImageRotation::AsView, ImageSizing::ToView);
    pageImages_.store(position, page, MakeRef<KsPageImage>(std::move(buffer)));
}

void KsDocView::drawBackground(KsDrawBuf& buffer, int /*offsetX*/, int /*offsetY*/) {
    // FIXME: no background picture is offered, so the offsets (which would scroll a tiled
    // picture with the text) have nothing to move.
    buffer.Clear(backgroundColor_);
}

void KsDocView::drawPageImage(KsDrawBuf& buffer, int position, int page, ImageRotation rotation,
                              ImageSizing sizing) {
    placePosition();
    // A buffer of the right size is drawn over as it is: the background below covers it all.
    if (sizing == ImageSizing::ToView && (buffer.GetWidth() != dx_ || buffer.GetHeight() != dy_))
        buffer.Resize(dx_, dy_);
    buffer.SetBackgroundColor(backgroundColor_);
    buffer.SetTextColor(textColor_);
    buffer.SetClipRect(nullptr);
    // Without a layout the screen is still the page's colour, never the buffer's old pixels.
    drawBackground(buffer, 0, pageMode() ? 0 : position);
    if (layoutValid_ && doc_ && doc_->getRootNode() && font_) {
        if (pageMode()) {
            if (page < 0) page = pageIndexForY(position);
            const bool twoPages = visiblePages() == 2;
            // A spread starts on an even page: the left rectangle never shows an odd one.
            if (twoPages) page &= ~1;
            if (pageIndexValid(page))
                drawPageTo(buffer, pages_[page], pageRects_[0], pages_.count(), 1);
            // With an odd page count the last spread has an empty right page.
            if (twoPages && pageIndexValid(page + 1))
                drawPageTo(buffer, pages_[page + 1], pageRects_[1], pages_.count(), 1);
        } else {
            buffer.SetClipGlyphs(false);
            const int width = buffer.GetWidth() - margins_.left - margins_.right;
            if (!pages_.empty() && pages_[0].type == KsPageType::Cover &&
                position < pages_[0].height) {
                const KsRect cover{margins_.left, margins_.top - position,
                                   buffer.GetWidth() - margins_.right,
                                   buffer.GetHeight() - margins_.bottom - position};
                drawCoverTo(buffer, cover);
            }
            DrawDocument(buffer, doc_->getRootNode(), margins_.left, 0, width, buffer.GetHeight(),
                         0, -position, &selectionMarks_, &pageMarks_);
        }
    }
    buffer.SetClipRect(nullptr);
    if (rotation == ImageRotation::AsView && (rotateAngle_ & 3))
        buffer.Rotate(static_cast<KsRotateAngle>(rotateAngle_ & 3));
}

void KsDocView::drawPageTo(KsDrawBuf& buffer, const KsPageRecord& page, const KsRect& rect,
                           int pageCount, int base) {
    buffer.SetClipGlyphs(pageMode());
    const bool cover = page.type == KsPageType::Cover;
    KsRect content{rect.left + margins_.left, rect.top + margins_.top, rect.right - margins_.right,
                   0};
    if (!cover) content.top += pageHeaderHeight();
    content.bottom = content.top + page.height;
    if (!cover && pageHeaderFlags_ != 0) {
        int flags = pageHeaderFlags_;
        if (visiblePages() == 2)
            flags &= (page.index & 1) ? ~PGHDR_AUTHOR : (PGHDR_AUTHOR | PGHDR_CHAPTER_MARKS);
        drawPageHeader(buffer, pageHeaderRect(page.index), base + page.index - 1, flags,
                       base + pageCount - 1);
    }
    if (cover) {
        // The cover fills the page inside its margins: the page is the cover's, with no header
        // to leave room for.
        const KsRect area{rect.left + margins_.left, rect.top + margins_.top,
                          rect.right - margins_.right, rect.bottom - margins_.bottom};
        buffer.SetClipRect(&area);
        drawCoverTo(buffer, area);
        buffer.SetClipRect(nullptr);
        return;
    }
    // Across the whole page rectangle: hanging punctuation and the hyphens of justified lines
    // stand in the side margins.
    const KsRect textClip{rect.left, content.top, rect.right, content.bottom};
    buffer.SetClipRect(&textClip);
    if (!selectionMarks_.empty())
        LogDebug("Entering DrawDocument() : %d ranges", static_cast<int>(selectionMarks_.size()));
    ldomNode* root = doc_ ? doc_->getRootNode() : nullptr;
    const int width = content.right - content.left;
    if (page.height > 0 && root)
        DrawDocument(buffer, root, content.left, content.top, width, page.height, 0, -page.start,
                     &selectionMarks_, &pageMarks_);
    int y = content.bottom + kFootnoteGap;
    bool notes = false;
    for (const KsFootnoteFragment& note : page.footnotes) {
        if (!root || note.height <= 0) continue;
        const KsRect band{rect.left, y, rect.right, y + note.height};
        buffer.SetClipRect(&band);
        DrawDocument(buffer, root, content.left, y, width, note.height, 0, -note.start,
                     &selectionMarks_, nullptr);
        y += note.height;
        notes = true;
    }
    buffer.SetClipRect(nullptr);
    if (notes) {
        const int ruleY = content.bottom + kFootnoteRule;
        buffer.FillRect(content.left, ruleY, content.right, ruleY + 1,
                        (buffer.GetTextColor() & 0xFFFFFF) | kRuleTransparency);
    }
}
