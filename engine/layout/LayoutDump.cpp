/*
 * Walks the laid-out document tree in order, skipping invisible elements, and rebuilds the
 * formatted lines of each block laid out as text, to report their text, absolute top, first-word x
 * and whether they continue the previous line in the source. LayoutWalker adds each element's
 * stored y to its parent's to get absolute positions, and calls the callbacks that the caller sets
 * before walk(). DumpLayout prints elements and lines indented by depth. PageTexts and
 * DumpPageTexts put each line on a page by its top, using a binary search of the page list.
 * DumpPageTexts also lists each footnote fragment as the lines whose bands lie inside it.
 */
#include "engine/layout/LayoutDump.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Limits.h"
#include "engine/core/StringConvert.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/layout/BlockBox.h"
#include "engine/layout/FormattedTextCache.h"

namespace {

// A value outside the listed enumerators falls through to "unknown".
const char* MethodName(RenderMethod method) {
    switch (method) {
        case RenderMethod::Invisible:
            return "invisible";
        case RenderMethod::Block:
            return "block";
        case RenderMethod::Final:
            return "final";
        case RenderMethod::Inline:
            return "inline";
        case RenderMethod::ListItem:
            return "list-item";
        case RenderMethod::Table:
            return "table";
        case RenderMethod::TableRowGroup:
            return "row-group";
        case RenderMethod::TableHeaderGroup:
            return "header-group";
        case RenderMethod::TableFooterGroup:
            return "footer-group";
        case RenderMethod::TableRow:
            return "row";
        case RenderMethod::TableColumnGroup:
            return "column-group";
        case RenderMethod::TableColumn:
            return "column";
        case RenderMethod::TableCell:
            return "cell";
        case RenderMethod::TableCaption:
            return "caption";
        case RenderMethod::RunIn:
            return "run-in";
    }
    return "unknown";
}

// The characters of a line and where its words start and end in the source items.
struct LineSpan {
    // Item indexes stay -1 until a word is seen; lastEnd is one past the line's last source
    // offset, and 1 for an image, which counts as one unit.
    int firstItem = -1, firstOffset = 0;
    int lastItem = -1, lastEnd = 0;
};

// Rebuilds the line from its words' source ranges and fills span on the way. Each text unit gets
// its item's font; an image becomes a bracketed placeholder whose units get null fonts.
LaidOutLine TextOf(const FormattedText& text, const FormattedLine& line, LineSpan& span) {
    LaidOutLine out;
    span = LineSpan();
    for (const FormattedWord& word : line.words) {
        const int index = static_cast<int>(word.srcIndex);
        // A word whose source index lies past the items is skipped and leaves span as it was.
        if (index >= text.GetSourceCount()) continue;
        const SourceLine& source = text.GetSource(index);
        if (word.isImage() || source.isImage()) {
            char buffer[48];
            // buildLine stores an image's height in word.offset, so the placeholder reads width by
            // height.
            std::snprintf(buffer, sizeof buffer, "[image %dx%d]", int(word.width),
                          int(word.offset));
            out.text.AppendLatin1(buffer);
            out.fonts.resize(size_t(out.text.Length()), nullptr);
            if (span.firstItem < 0) span.firstItem = index, span.firstOffset = 0;
            span.lastItem = index;
            span.lastEnd = 1;
            continue;
        }
        if (!source.text) continue;
        // Offsets are clamped to the item's length, so a word reaching past its item yields only
        // the units that exist.
        const int start = std::min<int>(word.offset, source.length);
        const int end = std::min<int>(start + word.length, source.length);
        for (int i = start; i < end; ++i) {
            const unit16 c = source.text[i];
            out.text.Append(c == '\t' || c == '\n' || c == '\r' ? unit16(' ') : c);
            out.fonts.push_back(source.font.Get());
        }
        if (span.firstItem < 0) span.firstItem = index, span.firstOffset = start;
        span.lastItem = index;
        span.lastEnd = end;
        // Each text word overwrites the flag, so it follows the last text word of the line; image
        // words leave it alone.
        out.hyphenated = (word.flags & WORD_ADD_HYPHEN) != 0;
    }
    return out;
}

// Whether `next` starts where `previous` stopped in the source: in the same item at the same
// offset, or at the start of the item after one that the previous line finished, in the same
// paragraph.
bool Adjacent(const FormattedText& text, const LineSpan& previous, const LineSpan& next) {
    // Example: a previous line ending in item 3 at offset 10 joins a next line starting in item 3
    // at 10, but not one starting at 11, because the last word's length excludes the spaces kept
    // at the break.
    if (previous.lastItem < 0 || next.firstItem < 0) return false;
    if (next.firstItem == previous.lastItem) return next.firstOffset == previous.lastEnd;
    // Crossing into another item requires the very next item, entered at offset 0.
    if (next.firstItem != previous.lastItem + 1 || next.firstOffset != 0) return false;
    const SourceLine& last = text.GetSource(previous.lastItem);
    // An item with an alignment starts a new paragraph (unless a run-in heading leads into it).
    const SourceLine& first = text.GetSource(next.firstItem);
    if ((first.flags & SRC_ALIGN_MASK) && !(last.flags & SRC_RUN_IN)) return false;
    // The previous item is finished when it is an image or its last unit was reached.
    return last.isImage() || previous.lastEnd >= last.length;
}

// Walks the visible elements in document order with their absolute corners.
class LayoutWalker {
public:
    explicit LayoutWalker(ldomDocument& document) : document_(document) {}
    // Either callback may be left empty; set them before calling walk().
    std::function<void(ldomNode*, int depth)> onElement;
    std::function<void(const LaidOutLine&)> onLine;

    void walk() { walk(document_.getRootNode(), 0, 0); }

private:
    // Recursion stops past kMaxLayoutDepth. parentY carries the absolute top of the parent, so y
    // is the element's absolute top in 64 bits.
    void walk(ldomNode* element, int depth, int64_t parentY) {
        if (!element || !element->isElement() || depth > kMaxLayoutDepth) return;
        if (element->renderMethod() == RenderMethod::Invisible) return;
        const ldomRenderRect rect = element->renderRect();
        const int64_t y = parentY + rect.y;
        if (onElement) onElement(element, depth);
        // Only elements not laid out as text are descended into; a text block reports its lines,
        // never its child elements.
        if (!IsLaidOutAsText(element)) {
            for (int i = 0; i < element->childCount(); ++i)
                walk(element->childAt(i), depth + 1, y);
            return;
        }
        if (!onLine) return;
        const BlockPaddings paddings = PaddingsOf(document_.styles(), element, rect.width);
        const int width = std::max(rect.width - paddings.left - paddings.right, 0);
        // The lines are formatted at the content width: the block's width less its left and right
        // paddings, never below 0.
        const FormattedText* text = buildFormattedText(element, width);
        if (!text) return;
        LineSpan previous;
        for (int i = 0; i < text->GetLineCount(); ++i) {
            const FormattedLine& formatted = text->GetLine(i);
            LineSpan span;
            LaidOutLine line = TextOf(*text, formatted, span);
            // The absolute top adds the element's y, its top padding and the line's y inside the
            // formatted text, and is then narrowed to int.
            line.top = static_cast<int>(y + paddings.top + formatted.y);
            line.height = formatted.height;
            line.x = formatted.x + (formatted.words.empty() ? 0 : formatted.words[0].x);
            line.startsBlock = i == 0;
            // joinsPrevious compares this line's span with the span of the line just before it in
            // the same block; the first line only starts the block.
            line.joinsPrevious = i > 0 && Adjacent(*text, previous, span);
            previous = span;
            onLine(line);
        }
    }

    ldomDocument& document_;
};

// The page holding a document y: the last text page starting at or before it.
int PageOfY(const KsPageList& pages, int y) {
    // Binary search for the last page whose start is at or before y, relying on the pages being
    // ordered by start. Example: starts 0 (cover), 0, 800 with y=500 give index 1.
    int lo = 0, hi = pages.count() - 1, found = -1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (pages[mid].start <= y) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // A cover found there gives way to the text page before it. With none before, the first text
    // page in the list takes the y, and -1 means the list holds no text page.
    while (found > 0 && pages[found].type == KsPageType::Cover)
        --found;
    if (found < 0 || pages[found].type == KsPageType::Cover) {
        for (int i = 0; i < pages.count(); ++i)
            if (pages[i].type != KsPageType::Cover) return i;
        return -1;
    }
    return found;
}

// The text without the spaces at its end (those at its start are indentation of preformatted
// text and stay).
string8 Trimmed8(const string16& text) {
    int end = text.Length();
    // Both plain spaces and no-break spaces (U+00A0) are trimmed from the end.
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == 0x00A0))
        --end;
    return String16ToUtf8(text.Substr(0, end));
}

}  // namespace

void ForEachLaidOutLine(ldomDocument& document,
                        const std::function<void(const LaidOutLine&)>& visit) {
    // Only onLine is set, so elements pass without output.
    LayoutWalker walker(document);
    walker.onLine = visit;
    walker.walk();
}

string8 DumpLayout(ldomDocument& document) {
    string8 out;
    char buffer[200];
    int lineDepth = 0;
    LayoutWalker walker(document);
    // lineDepth is one more than the last element's depth, so the lines of a text block are
    // indented under it.
    walker.onElement = [&](ldomNode* element, int depth) {
        const ldomRenderRect r = element->renderRect();
        string8 name = String16ToUtf8(element->name());
        // An element without a name prints as "#root" when it is the root, otherwise as "?".
        if (name.Empty()) name = element->isRoot() ? "#root" : "?";
        std::snprintf(buffer, sizeof buffer, "%*s%s %s %d,%d %dx%d\n", depth * 2, "", name.CStr(),
                      MethodName(element->renderMethod()), r.x, r.y, r.width, r.height);
        out.Append(buffer);
        lineDepth = depth + 1;
    };
    walker.onLine = [&](const LaidOutLine& line) {
        std::snprintf(buffer, sizeof buffer, "%*sline %d+%d x=%d \"", lineDepth * 2, "", line.top,
                      line.height, line.x);
        out.Append(buffer);
        out.Append(Trimmed8(line.text));
        out.Append(line.hyphenated ? "-\"\n" : "\"\n");
    };
    walker.walk();
    return out;
}

std::vector<string16> PageTexts(ldomDocument& document, const KsPageList& pages) {
    // One text per page, indexed by the page's position in the list.
    std::vector<string16> texts(static_cast<size_t>(pages.count()));
    ForEachLaidOutLine(document, [&](const LaidOutLine& line) {
        // Lines above every text page (page -1) are dropped.
        const int page = PageOfY(pages, line.top);
        if (page < 0) return;
        string16& text = texts[static_cast<size_t>(page)];
        // The separator goes to the page the line lands on: a newline before a block, a space
        // where the break dropped characters, and nothing inside a word.
        if (line.startsBlock)
            text.Append('\n');
        else if (!line.joinsPrevious)
            text.Append(' ');
        text.Append(line.text);
    });
    return texts;
}

string8 DumpPageTexts(ldomDocument& document, const KsPageList& pages) {
    struct Line {
        int top, height;
        string8 text;
    };
    std::vector<std::vector<string8>> onPage(static_cast<size_t>(pages.count()));
    std::vector<Line> lines;
    ForEachLaidOutLine(document, [&](const LaidOutLine& line) {
        string8 text = Trimmed8(line.text);
        if (line.hyphenated) text.Append('-');
        const int page = PageOfY(pages, line.top);
        if (page >= 0) onPage[static_cast<size_t>(page)].push_back(text);
        // Every line is kept with its top and height, whatever its page, so that footnote bands
        // can find their lines.
        lines.push_back({line.top, line.height, text});
    });
    // Footnote fragments are bands of the document: the lines lying in them, by position.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return a.top < b.top; });
    string8 out;
    char buffer[48];
    for (const KsPageRecord& page : pages) {
        std::snprintf(buffer, sizeof buffer, "== page %d\n", page.index);
        out.Append(buffer);
        for (const string8& text : onPage[static_cast<size_t>(page.index)]) {
            out.Append(text);
            out.Append('\n');
        }
        if (page.footnotes.empty()) continue;
        out.Append("-- notes\n");
        for (const KsFootnoteFragment& fragment : page.footnotes) {
            // Finds the first line whose top is at or below the fragment's start, then takes lines
            // while their bottoms stay inside the band. Example: a fragment at 1000 of height 60
            // takes lines at 1000+20, 1020+20 and 1040+20, and stops at 1060+20.
            auto it = std::lower_bound(lines.begin(), lines.end(), fragment.start,
                                       [](const Line& l, int y) { return l.top < y; });
            for (; it != lines.end() && it->top + it->height <= fragment.start + fragment.height;
                 ++it) {
                out.Append(it->text);
                out.Append('\n');
            }
        }
    }
    return out;
}
