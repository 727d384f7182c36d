/*
 * Collects a paragraph's source items (text runs, images and other inline objects) with their
 * fonts, colours, spacing and flags, and formats them into lines. Items are appended in order and
 * carry their own index, and text too long for one item is split across several. Format resets the
 * lines and height and groups the items into paragraphs by their alignment flags. It cuts each
 * paragraph into pieces within a unit limit, hands each piece to a ParagraphFormatter working on
 * this object, and returns height_ after the last piece.
 */
#include "engine/layout/FormattedText.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/Limits.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"
#include "engine/layout/ParagraphFormatter.h"

namespace {

constexpr int kPlaceholderImageSide = 16;

// A process-wide switch, read and written through SetFloatingPunctuation and
// GetFloatingPunctuation; it is not tied to any FormattedText.
bool floatingPunctuation = false;

template <typename T>
T Clamp(int value) {
    // Saturates into T's range instead of wrapping. For example, a margin of 40000 becomes 32767
    // for int16_t, and a line spacing of 300 becomes 255 for uint8_t.
    return T(std::clamp<int>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

}  // namespace

void SetFloatingPunctuation(bool enabled) {
    floatingPunctuation = enabled;
}

bool GetFloatingPunctuation() {
    return floatingPunctuation;
}

// The width is kept within 1 .. kMaxFormatWidth here and again in Format.
FormattedText::FormattedText(int width) : width_(std::clamp(width, 1, kMaxFormatWidth)) {
    sources_.reserve(16);
}

FormattedText::~FormattedText() = default;

SourceLine& FormattedText::appendItem(uint32_t flags, int lineSpacing, int margin, ldomNode* node,
                                      int letterSpacing) {
    SourceLine& item = sources_.emplace_back();
    item.node = node;
    item.margin = Clamp<int16_t>(margin);
    item.lineSpacing = Clamp<uint8_t>(lineSpacing);
    item.letterSpacing = Clamp<int8_t>(letterSpacing);
    item.flags = flags;
    // index is the item's position in sources_ at append time; hyph copies the current
    // itemHyphenation_ setting.
    item.index = uint32_t(sources_.size() - 1);
    item.hyph = itemHyphenation_;
    return item;
}

void FormattedText::addTextRun(KsRef<KsFont> font, const unit16* text, int length, uint32_t color,
                               uint32_t bgColor, uint32_t flags, int lineSpacing, int margin,
                               ldomNode* node, uint32_t offset, int letterSpacing) {
    if (!text) return;
    // A length of 0 or less means the text is zero-terminated and is counted here.
    if (length <= 0) {
        length = 0;
        while (text[length])
            ++length;
    }
    // Text runs never carry the image flag, whatever the caller passed.
    flags &= ~SRC_IS_IMAGE;
    const unit16* copy = text;
    // With SRC_OWN_TEXT, the units are copied into ownedTexts_, which this object keeps. Otherwise
    // the items point into the caller's buffer, which must outlive them.
    if (flags & SRC_OWN_TEXT) {
        auto owned = std::make_unique<unit16[]>(size_t(length));
        std::memcpy(owned.get(), text, size_t(length) * sizeof(unit16));
        copy = owned.get();
        ownedTexts_.push_back(std::move(owned));
    }
    // Lengths and offsets of items are 16-bit; a longer run goes on in further items of the same
    // paragraph (never cutting a surrogate pair).
    int done = 0;
    // Because of the do-while, an empty run still adds one item of length 0.
    do {
        int piece = std::min(length - done, kMaxSourceItemUnits);
        // If a piece would end with a high surrogate and more text follows, it ends one unit
        // earlier so the pair moves to the next piece. Example: with limit N and no pairs at the
        // cuts, a run of 2N+1 units gives pieces of N, N and 1.
        if (done + piece < length && piece > 1 && copy[done + piece - 1] >= 0xD800 &&
            copy[done + piece - 1] <= 0xDBFF)
            --piece;
        // Only the first piece keeps the alignment and first-word bits. Format starts a new
        // paragraph at an item with alignment bits, so the later pieces continue the same
        // paragraph.
        const uint32_t pieceFlags =
            done == 0 ? flags : (flags & ~(SRC_ALIGN_MASK | SRC_MARK_FIRST_WORD));
        SourceLine& item = appendItem(pieceFlags, lineSpacing, margin, node, letterSpacing);
        item.color = color;
        item.bgColor = bgColor;
        item.font = font;
        item.text = copy + done;
        item.length = uint16_t(piece);
        item.offset = offset + uint32_t(done);
        done += piece;
    } while (done < length);
}

void FormattedText::addInlineObject(int width, int height, uint32_t flags, int lineSpacing,
                                    int margin, ldomNode* node, int letterSpacing) {
    SourceLine& item = appendItem(flags | SRC_IS_IMAGE, lineSpacing, margin, node, letterSpacing);
    // Sizes are kept within 1 .. 65535, so a zero or negative size still takes one pixel.
    item.width = uint16_t(std::clamp(width, 1, 0xFFFF));
    item.height = uint16_t(std::clamp(height, 1, 0xFFFF));
}

void FormattedText::addImage(ldomNode* node, uint32_t flags, int lineSpacing, int margin) {
    KsImageSourceRef image;
    if (node && !node->isNull() && node->getDocument())
        image = node->getDocument()->getNodeImageSource(node);
    // A missing image, or one without a positive size, becomes a 16 x 16 placeholder with no image
    // attached.
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0) {
        addInlineObject(kPlaceholderImageSide, kPlaceholderImageSide, flags, lineSpacing, margin,
                        node, 0);
        return;
    }
    addInlineObject(image->GetWidth(), image->GetHeight(), flags, lineSpacing, margin, node, 0);
    sources_.back().image = image;
}

void FormattedText::addImageSource(KsImageSourceRef image, uint32_t flags, int lineSpacing,
                                   int margin) {
    // Unlike in addImage, a non-null image is attached whatever its size; addInlineObject clamps
    // that size.
    const int width = image ? image->GetWidth() : kPlaceholderImageSide;
    const int height = image ? image->GetHeight() : kPlaceholderImageSide;
    addInlineObject(width, height, flags, lineSpacing, margin, nullptr, 0);
    sources_.back().image = image;
}

void FormattedText::setMinSpaceCondensingPercent(int percent) {
    // Values outside 25 .. 100 are ignored, and the previous setting stays.
    if (percent >= 25 && percent <= 100) minSpaceWidthPercent_ = percent;
}

void FormattedText::setHeading(int first, bool ragged) {
    // From item `first` on (a negative value means 0), hyphenation is turned off and, when ragged,
    // justified items become left-aligned. keepsWithNext_ is set in every case.
    for (size_t i = size_t(std::max(first, 0)); i < sources_.size(); ++i) {
        uint32_t& flags = sources_[i].flags;
        flags &= ~uint32_t(SRC_HYPHENATE);
        if (ragged && (flags & SRC_ALIGN_MASK) == SRC_ALIGN_JUSTIFY)
            flags = (flags & ~uint32_t(SRC_ALIGN_MASK)) | SRC_ALIGN_LEFT;
    }
    keepsWithNext_ = true;
}

int FormattedText::Format(int width, int pageHeight) {
    lines_.clear();
    height_ = 0;
    width_ = std::clamp(width, 1, kMaxFormatWidth);
    pageHeight_ = std::clamp(pageHeight, 1, 0xFFFF);
    const int count = int(sources_.size());
    int start = 0;
    while (start < count) {
        int end = start + 1;
        // A paragraph ends before the next item that has alignment bits, unless the item before it
        // is run-in; a run-in item thus joins its successor's paragraph.
        while (end < count && !((sources_[size_t(end)].flags & SRC_ALIGN_MASK) &&
                                !(sources_[size_t(end - 1)].flags & SRC_RUN_IN)))
            ++end;
        // Pieces of whole items within the per-paragraph unit limit.
        int pieceStart = start;
        while (pieceStart < end) {
            int pieceEnd = pieceStart;
            int64_t units = 0;
            while (pieceEnd < end) {
                const SourceLine& item = sources_[size_t(pieceEnd)];
                const int itemUnits = item.isImage() ? 1 : item.length;
                // A piece always takes at least one item, even one longer than
                // kMaxFormattedParagraphUnits; an image counts as one unit.
                if (pieceEnd > pieceStart && units + itemUnits > kMaxFormattedParagraphUnits) break;
                units += itemUnits;
                ++pieceEnd;
            }
            // ParagraphPiece tells the formatter whether this piece begins and ends its paragraph.
            // For example, a paragraph cut in three gives {true, false}, {false, false} and
            // {false, true}.
            ParagraphFormatter formatter(*this, pieceStart, pieceEnd,
                                         ParagraphPiece{pieceStart == start, pieceEnd == end});
            formatter.format();
            pieceStart = pieceEnd;
        }
        start = end;
    }
    return height_;
}
