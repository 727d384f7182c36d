#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/dom/ldomDocumentGeometry.h"
#include "engine/graphics/KsDrawBuf.h"
#include "engine/graphics/KsFont.h"
#include "engine/graphics/KsImageSource.h"

class HyphMethod;
class ldomNode;

// Flags of a source item.
enum : uint32_t {
    SRC_ALIGN_MASK = 0x0007,  // a non-zero alignment starts a new paragraph
    SRC_ALIGN_INHERIT = 0,
    SRC_ALIGN_LEFT = 1,
    SRC_ALIGN_RIGHT = 2,
    SRC_ALIGN_CENTER = 3,
    SRC_ALIGN_JUSTIFY = 4,
    SRC_OWN_TEXT = 0x0008,  // the item keeps a copy of its text
    SRC_VALIGN_SUB = 0x0010,
    SRC_VALIGN_SUPER = 0x0020,
    SRC_PREFORMATTED = 0x0080,
    SRC_UNDERLINE = 0x0100,
    SRC_OVERLINE = 0x0200,
    SRC_LINE_THROUGH = 0x0400,
    SRC_BLINK = 0x0800,  // drawn as an underline
    SRC_DECORATION_MASK = 0x0F00,
    SRC_HYPHENATE = 0x1000,  // the words of the item may be hyphenated
    SRC_RUN_IN = 0x2000,     // the next item continues this paragraph
    SRC_MARK_FIRST_WORD = 0x4000,
    SRC_IS_IMAGE = 0x8000,
    SRC_LAST_LINE_MASK = 0x70000,  // alignment of the paragraph's last line
    SRC_LAST_LINE_LEFT = 0x10000,
    SRC_LAST_LINE_RIGHT = 0x20000,
    SRC_LAST_LINE_CENTER = 0x30000,
};

// Flags of a formatted word.
enum : uint8_t {
    WORD_STRETCHABLE_SPACE = 0x01,  // followed by a space that may widen or narrow
    WORD_CAN_BREAK_AFTER = 0x02,
    WORD_ADD_HYPHEN = 0x04,  // the line ends inside the word: a hyphen is drawn after it
    WORD_MARKED = 0x40,      // first word of an item with SRC_MARK_FIRST_WORD
    WORD_IS_IMAGE = 0x80,
};

// Character flags the formatter adds to those of measuring (CharFlags.h).
constexpr uint8_t CHAR_IS_IMAGE = 0x20;
constexpr uint8_t CHAR_RUN_START = 0x40;  // starts the paragraph or an item that sets an alignment

// Kinds of bookmark marks that Draw highlights (flags of a marked range).
enum : uint32_t {
    MARK_COMMENT = 0x04,
    MARK_CORRECTION = 0x08,
    // A selection mark: the search hit the reader is at (drawn darker than the other hits).
    MARK_CURRENT_HIT = 0x10,
    // A reader's highlight, filled under the text in the colour numbered by the bits at
    // MARK_COLOUR_SHIFT (HighlightOptions::highlightColours).
    MARK_HIGHLIGHT = 0x20,
    MARK_COLOUR_SHIFT = 8,
};

// No colour: the item takes the buffer's colour.
constexpr uint32_t kNoColor = 0xFFFFFFFF;

// One input item: a run of text in one font, or an inline image.
struct SourceLine {
    ldomNode* node = nullptr;  // the text node, or the image element (may be null)
    int16_t margin = 0;        // first-line indent; negative: hanging indent
    uint8_t lineSpacing = 16;  // sixteenths of the font height
    int8_t letterSpacing = 0;  // pixels
    uint32_t color = kNoColor;
    uint32_t bgColor = kNoColor;
    uint32_t flags = 0;
    uint32_t index = 0;  // position among the items
    // Text.
    KsRef<KsFont> font;
    const unit16* text = nullptr;
    uint16_t length = 0;
    // Where the text starts in its node. 32 bits: a node's text split into several items goes on
    // past 65535.
    uint32_t offset = 0;
    // The hyphenation of the item's language; null: the reader's current method.
    HyphMethod* hyph = nullptr;
    // Image.
    uint16_t width = 0;
    uint16_t height = 0;
    KsImageSourceRef image;  // drawn in place of the node's image when set

    bool isImage() const { return (flags & SRC_IS_IMAGE) != 0; }
};

struct FormattedWord {
    uint32_t srcIndex = 0;  // the source item
    uint16_t width = 0;
    int16_t x = 0;  // from the line's x
    int8_t y = 0;   // baseline shift (down is positive); 0 for images
    uint8_t flags = 0;
    uint16_t offset = 0;  // in the item's text; for an image its height
    uint16_t length = 0;
    uint16_t minWidth = 0;  // width with the largest allowed space condensing

    bool isImage() const { return (flags & WORD_IS_IMAGE) != 0; }
};

struct FormattedLine {
    std::vector<FormattedWord> words;
    int y = 0;  // from the top of the formatted text
    int16_t x = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t baseline = 0;  // from the line top
};

// How images are scaled: per kind (block or inline image, enlarging or shrinking) a mode (0 keep
// the size, 1 integer steps, 2 free) and the largest enlargement.
struct ImageScalingMode {
    int mode = 0;
    int scale = 1;
};
struct ImageScalingOptions {
    ImageScalingMode zoomInBlock, zoomInInline, zoomOutBlock, zoomOutInline;
};

// Highlighting of selections and bookmarks, and whether the book's own colours are drawn.
struct HighlightOptions {
    uint32_t selectionColor = 0xC0C0C0;
    uint32_t commentColor = 0xA08000;
    uint32_t correctionColor = 0xA00000;
    int mode = 0;  // 0 off, 1 fill, 2 underline
    // Fills of the reader's highlights (yellow, green, blue, pink), drawn whatever the mode.
    std::array<uint32_t, 4> highlightColours{0xFFF0A0, 0xC8F0C0, 0xC0DCFF, 0xFFC8E0};
    // False on a page whose colours the reader turned (night): text and background colours the
    // book's styles give are meant for a light page and could hide the text, so the page's own
    // colours are drawn instead. Pictures are drawn either way.
    bool bookColours = true;
    bool operator==(const HighlightOptions&) const = default;
};

using ldomMarkedRangeList = std::vector<ldomMarkedRange>;

// A paragraph-like block laid out for a width: the block renderer adds the source items of an
// element's inline content, Format breaks them into paragraphs of aligned lines of words, Draw
// paints them. Line and word positions serve the page splitter, selection and search.
class FormattedText {
public:
    explicit FormattedText(int width = 1);
    ~FormattedText();
    FormattedText(const FormattedText&) = delete;
    FormattedText& operator=(const FormattedText&) = delete;

    // Appends text; the length is taken from the text when 0. With SRC_OWN_TEXT the text is
    // copied, otherwise it must outlive the formatted text. A run longer than 65535 units
    // becomes several items. Values beyond their fields are clamped (margin to 16 bits, line
    // spacing to 0-255, letter spacing to -128-127).
    void addTextRun(KsRef<KsFont> font, const unit16* text, int length, uint32_t color,
                    uint32_t bgColor, uint32_t flags, int lineSpacing, int margin, ldomNode* node,
                    uint32_t offset, int letterSpacing);
    // Appends an image item of the given size (SRC_IS_IMAGE is added).
    void addInlineObject(int width, int height, uint32_t flags, int lineSpacing, int margin,
                         ldomNode* node, int letterSpacing);
    // Appends the image of an element, with its size; a 16 x 16 placeholder when the element has
    // no readable image.
    void addImage(ldomNode* node, uint32_t flags, int lineSpacing, int margin);
    // Appends an image given as a source (images that belong to no element).
    void addImageSource(KsImageSourceRef image, uint32_t flags, int lineSpacing, int margin);

    void setImageScaling(const ImageScalingOptions& options) { imageScaling_ = options; }
    // Modes and scales in the order block zoom-in, inline zoom-in, block zoom-out, inline
    // zoom-out.
    void setImageScaling(int blockZoomInMode, int blockZoomInScale, int inlineZoomInMode,
                         int inlineZoomInScale, int blockZoomOutMode, int blockZoomOutScale,
                         int inlineZoomOutMode, int inlineZoomOutScale) {
        imageScaling_ = {{blockZoomInMode, blockZoomInScale},
                         {inlineZoomInMode, inlineZoomInScale},
                         {blockZoomOutMode, blockZoomOutScale},
                         {inlineZoomOutMode, inlineZoomOutScale}};
    }
    const ImageScalingOptions& getImageScaling() const { return imageScaling_; }
    // Pictures taller than this are shrunk to it with their proportions kept (0: no limit), so
    // that a caption fits below a picture on its page.
    void setImageHeightLimit(int pixels) { imageHeightLimit_ = pixels > 0 ? pixels : 0; }
    // Percent of its width a space may shrink to; ignored outside 25-100.
    void setMinSpaceCondensingPercent(int percent);
    int getMinSpaceCondensingPercent() const { return minSpaceWidthPercent_; }
    void setHighlightOptions(const HighlightOptions& options) { highlight_ = options; }
    void setHighlightOptions(uint32_t selectionColor, uint32_t commentColor,
                             uint32_t correctionColor, int mode) {
        highlight_ = {selectionColor, commentColor, correctionColor, mode};
    }

    // Sets the items from `first` on as a heading: they are not hyphenated, justified
    // paragraphs among them are set ragged when `ragged` is true, and the text keeps to the
    // page of what follows it.
    void setHeading(int first, bool ragged);
    // The hyphenation of the items appended from now on (their language's); null: the reader's
    // current method.
    void setItemHyphenation(HyphMethod* method) { itemHyphenation_ = method; }
    HyphMethod* itemHyphenation() const { return itemHyphenation_; }
    bool keepsWithNext() const { return keepsWithNext_; }

    // Lays the items out for `width` (negative and 0 count as 1) with images at most
    // `pageHeight` high; returns the height in pixels.
    int Format(int width, int pageHeight);
    // Draws the lines at (x, y). Marks are ranges in the coordinates of this text (start and end
    // points at the top of their lines); bookmark marks carry MARK_COMMENT or MARK_CORRECTION.
    void Draw(KsDrawBuf* buffer, int x, int y, const ldomMarkedRangeList* selectionMarks,
              const ldomMarkedRangeList* bookmarkMarks) const;

    int GetHeight() const { return height_; }
    int GetWidth() const { return width_; }
    int GetPageHeight() const { return pageHeight_; }
    int GetSourceCount() const { return int(sources_.size()); }
    const SourceLine& GetSource(int index) const { return sources_[size_t(index)]; }
    int GetLineCount() const { return int(lines_.size()); }
    const FormattedLine& GetLine(int index) const { return lines_[size_t(index)]; }

private:
    friend class ParagraphFormatter;

    SourceLine& appendItem(uint32_t flags, int lineSpacing, int margin, ldomNode* node,
                           int letterSpacing);
    void drawLine(KsDrawBuf& buffer, const FormattedLine& line, int x, int y,
                  const ldomMarkedRangeList* selectionMarks,
                  const ldomMarkedRangeList* bookmarkMarks) const;

    std::vector<SourceLine> sources_;
    // Copies of the texts of items with SRC_OWN_TEXT.
    std::vector<std::unique_ptr<unit16[]>> ownedTexts_;
    std::vector<FormattedLine> lines_;
    int height_ = 0;
    int width_ = 1;
    int pageHeight_ = 1;
    ImageScalingOptions imageScaling_;
    int imageHeightLimit_ = 0;
    int minSpaceWidthPercent_ = 50;
    HighlightOptions highlight_;
    bool keepsWithNext_ = false;
    HyphMethod* itemHyphenation_ = nullptr;
};

// Whether punctuation at the end of justified and right-aligned lines hangs into the margin
// (the reader's "tarnkit.style.floating.punctuation.enabled"); process-wide, off at start.
void SetFloatingPunctuation(bool enabled);
bool GetFloatingPunctuation();
