/*
 * Builds export records for the view's highlights and writes them out as Markdown or JSON.
 * CollectExportedHighlights pairs each highlight with the section title at the start of its range
 * and the index of the page whose vertical span holds that start. HighlightsMarkdown and
 * HighlightsJson then take that list, with the book's title and authors, and turn every 16-bit
 * text into UTF-8 through Utf8. Both writers print pages 1-based.
 */
#include "engine/view/HighlightExport.h"

#include <cstdio>

#include "engine/core/StringConvert.h"
#include "engine/view/BookmarkTexts.h"
#include "engine/view/KsDocView.h"

namespace {

// Indexed by the colour's value masked to 0..3 in HighlightsJson.
const char* const kColourNames[kHighlightColourCount] = {"yellow", "green", "blue", "pink"};

std::string Utf8(const string16& text) {
    return String16ToUtf8(text).CStr();
}

std::string JsonString(const string16& text) {
    std::string out = "\"";
    for (const char c : Utf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Each line of the text behind the Markdown quote marker.
std::string Quoted(const string16& text) {
    std::string out = "> ";
    for (const char c : Utf8(text)) {
        if (c == '\n') {
            out += "\n> ";
        } else {
            out += c;
        }
    }
    return out + "\n";
}

}  // namespace

std::vector<ExportedHighlight> CollectExportedHighlights(KsDocView& view) {
    std::vector<ExportedHighlight> list;
    const KsPageList& pages = view.getPageList();
    for (const TextHighlight& highlight : view.getHighlights()) {
        ExportedHighlight item;
        item.highlight = highlight;
        const ldomXRange range = view.highlightRange(highlight);
        // A highlight whose range is invalid keeps an empty chapter and page -1.
        int y = 0;
        if (range.isValid()) {
            item.chapter = SectionTitleAt(range.getStart());
            if (view.positionToY(range.getStart(), y))
                for (int i = 0; i < pages.count(); ++i)
                    if (y >= pages[i].start && y < pages[i].start + pages[i].height) {
                        item.page = i;
                        break;
                    }
        }
        list.push_back(std::move(item));
    }
    return list;
}

std::string HighlightsMarkdown(const string16& title, const string16& authors,
                               const std::vector<ExportedHighlight>& highlights) {
    std::string out = "# " + Utf8(title) + "\n\n";
    if (!authors.Empty()) out += Utf8(authors) + "\n\n";
    for (const ExportedHighlight& item : highlights) {
        out += Quoted(item.highlight.quote);
        if (!item.highlight.note.Empty()) out += "\nNote: " + Utf8(item.highlight.note) + "\n";
        std::string where;
        if (!item.chapter.Empty()) where = Utf8(item.chapter);
        // The 0-based page prints one higher: index 4 gives "Chapter 2, page 5" after a chapter,
        // or "Page 5" alone.
        if (item.page >= 0)
            where += (where.empty() ? "Page " : ", page ") + std::to_string(item.page + 1);
        if (item.highlight.lost) where += where.empty() ? "Lost" : " (lost)";
        // Without chapter, page or loss the italic line is left out.
        if (!where.empty()) out += "\n*" + where + "*\n";
        out += "\n";
    }
    return out;
}

std::string HighlightsJson(const string16& title, const string16& authors,
                           const std::vector<ExportedHighlight>& highlights) {
    std::string out = "{\"title\": " + JsonString(title) + ", \"authors\": " +
                      JsonString(authors) + ", \"highlights\": [";
    for (size_t i = 0; i < highlights.size(); ++i) {
        const ExportedHighlight& item = highlights[i];
        // Only items after the first are preceded by a comma.
        out += i == 0 ? "\n  " : ",\n  ";
        out += "{\"quote\": " + JsonString(item.highlight.quote);
        out += ", \"note\": " + JsonString(item.highlight.note);
        out += ", \"colour\": \"" +
               std::string(kColourNames[static_cast<int>(item.highlight.colour) & 3]) + "\"";
        out += ", \"chapter\": " + JsonString(item.chapter);
        // A highlight without a page stays -1, so 0 never appears as a page.
        out += ", \"page\": " + std::to_string(item.page < 0 ? -1 : item.page + 1);
        out += std::string(", \"lost\": ") + (item.highlight.lost ? "true" : "false") + "}";
    }
    // An empty list closes on the same line as "[]}".
    return out + (highlights.empty() ? "]}\n" : "\n]}\n");
}
