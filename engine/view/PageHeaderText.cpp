/*
 * Builds the page header's texts without drawing them. Widths come from the font's measureRun,
 * which fills a width per character that grows with the prefix, so the last entry is the whole
 * text's width. HeaderPageInfo formats the right-hand fields from the flags. HeaderTitleText picks
 * the left-hand text for the free width, and FitHeaderText then cuts any text to a width with
 * "...".
 */
#include "engine/view/PageHeaderText.h"

#include <vector>

namespace {

// Space the header keeps free beside its left-hand text, in pixels.
constexpr int kTitleSlack = 10;

}  // namespace

int HeaderTextWidth(KsFont& font, const string16& text) {
    if (text.Empty()) return 0;
    std::vector<int32_t> widths(static_cast<size_t>(text.Length()));
    std::vector<uint8_t> flags(widths.size());
    font.measureRun(text.CStr(), text.Length(), widths.data(), flags.data(), 0, '?');
    // The width entries are cumulative, so the last one is the width of the whole text.
    return widths.back();
}

string16 HeaderPageInfo(int flags, int pageIndex, int pageCount, int percent, int battery) {
    string16 text;
    if (pageCount <= 0) return text;
    if (flags & PGHDR_PAGE_NUMBER) text.AppendDecimal(int64_t{pageIndex} + 1);
    if (flags & PGHDR_PAGE_COUNT) {
        if (!text.Empty()) text.AppendLatin1(" / ");
        text.AppendDecimal(pageCount);
    }
    if (flags & PGHDR_PERCENT) {
        if (!text.Empty()) text.AppendLatin1("  ");
        // Percent is in hundredths, so 352 prints "3,52%" and 305 prints "3,05%" through the ",0"
        // padding.
        const int hundredths = percent % 100;
        text.AppendDecimal(percent / 100);
        text.AppendLatin1(hundredths < 10 ? ",0" : ",");
        text.AppendDecimal(hundredths);
        text.AppendLatin1("%");
    }
    if ((flags & PGHDR_BATTERY) && battery >= 0) {
        if (!text.Empty()) text.AppendLatin1("  ");
        text.AppendLatin1("[");
        text.AppendDecimal(battery);
        text.AppendLatin1("%]");
    }
    return text;
}

string16 FitHeaderText(KsFont& font, const string16& text, int width) {
    if (HeaderTextWidth(font, text) <= width) return text;
    // Widths of every prefix at once, so the search costs one measuring.
    std::vector<int32_t> widths(static_cast<size_t>(text.Length()));
    std::vector<uint8_t> flags(widths.size());
    font.measureRun(text.CStr(), text.Length(), widths.data(), flags.data(), 0, '?');
    const int ellipsis = HeaderTextWidth(font, string16("..."));
    // Tries the longest prefix first. Prefix `length` ends at widths[length - 1]; with width 100
    // and an ellipsis of 15, the first prefix at most 85 wide is kept.
    for (int32_t length = text.Length() - 1; length >= 2; --length) {
        // A prefix never ends between the two halves of a surrogate pair.
        if ((text[length] & 0xFC00) == 0xDC00) continue;
        if (widths[static_cast<size_t>(length - 1)] + ellipsis <= width)
            return text.Left(length) + string16("...");
    }
    return string16();
}

string16 HeaderTitleText(KsFont& font, const string16& author, const string16& title, int pageIndex,
                         int width) {
    string16 text;
    if (!author.Empty() && !title.Empty()) {
        const string16 authorDot = author + string16(".");
        // When "Author.", the title and the slack exceed the width, the page parity picks one. For
        // example, with width 300, a title of 200 and "Author." of 120, page index 4 shows the
        // author.
        if (width < HeaderTextWidth(font, title) + HeaderTextWidth(font, authorDot) + kTitleSlack)
            text = (pageIndex & 1) ? title : author;
        else
            text = authorDot + string16("  ") + title;
    } else {
        text = author.Empty() ? title : author;
    }
    return FitHeaderText(font, text, width);
}
