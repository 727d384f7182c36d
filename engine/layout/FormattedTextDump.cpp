/*
 * Turns a formatted text into readable text. FormattedLineText joins a line's words into one
 * string, writing images as a bracketed size and making line-end hyphens visible.
 * DumpFormattedText writes a header with the line count, height and width. It then writes one row
 * per line with its geometry and text between bars and, unless words are off, one indented row per
 * word with its geometry, item and flags.
 */
#include "engine/layout/FormattedTextDump.h"

#include <cstdio>

#include "engine/core/StringConvert.h"
#include "engine/graphics/CharFlags.h"

namespace {

// Words are appended as they are, with no separator added. Soft hyphens are dropped except as the
// last unit of the line's last word, where they become '-'. Tabs, newlines and carriage returns
// become spaces, so each line stays on one row.
void AppendWordText(const FormattedText& text, const FormattedWord& word, bool lastWord,
                    string16& out) {
    const SourceLine& item = text.GetSource(int(word.srcIndex));
    if (word.isImage()) {
        char image[48];
        // The image height is read from the word's offset.
        std::snprintf(image, sizeof image, "[image %dx%d]", word.width, word.offset);
        out.Append(Utf8ToString16(image));
        return;
    }
    if (!item.text) return;
    for (int k = 0; k < word.length; ++k) {
        unit16 ch = item.text[word.offset + k];
        const bool lastUnit = lastWord && k + 1 == word.length;
        if (ch == kSoftHyphen) {
            if (lastUnit) out.Append(u'-');
            continue;
        }
        if (ch == u'\t' || ch == u'\n' || ch == u'\r') ch = u' ';
        out.Append(ch);
    }
    if (lastWord && (word.flags & WORD_ADD_HYPHEN)) out.Append(u'-');
}

// Five places in the order s, b, h, m, i, each a letter when its flag is set and a dot otherwise:
// flags 0x03 give "sb...".
std::string WordFlags(uint8_t flags) {
    std::string result;
    result += (flags & WORD_STRETCHABLE_SPACE) ? 's' : '.';
    result += (flags & WORD_CAN_BREAK_AFTER) ? 'b' : '.';
    result += (flags & WORD_ADD_HYPHEN) ? 'h' : '.';
    result += (flags & WORD_MARKED) ? 'm' : '.';
    result += (flags & WORD_IS_IMAGE) ? 'i' : '.';
    return result;
}

}  // namespace

string16 FormattedLineText(const FormattedText& text, int lineIndex) {
    string16 out;
    // An index out of range gives an empty string.
    if (lineIndex < 0 || lineIndex >= text.GetLineCount()) return out;
    const FormattedLine& line = text.GetLine(lineIndex);
    for (size_t k = 0; k < line.words.size(); ++k)
        AppendWordText(text, line.words[k], k + 1 == line.words.size(), out);
    return out;
}

std::string DumpFormattedText(const FormattedText& text, DumpWords words) {
    std::string out;
    // Rows longer than the buffer are cut short by snprintf.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "lines %d, height %d, width %d\n", text.GetLineCount(),
                  text.GetHeight(), text.GetWidth());
    out += buffer;
    for (int i = 0; i < text.GetLineCount(); ++i) {
        const FormattedLine& line = text.GetLine(i);
        std::snprintf(buffer, sizeof buffer, "y %d x %d width %d height %d baseline %d |", line.y,
                      line.x, line.width, line.height, line.baseline);
        out += buffer;
        out += String16ToUtf8(FormattedLineText(text, i)).CStr();
        out += "|\n";
        // With DumpWords::No only the line rows are written.
        if (words == DumpWords::No) continue;
        for (size_t k = 0; k < line.words.size(); ++k) {
            const FormattedWord& word = line.words[k];
            std::snprintf(buffer, sizeof buffer,
                          "  x %d width %d min %d shift %d item %u flags %s |", word.x, word.width,
                          word.minWidth, word.y, word.srcIndex, WordFlags(word.flags).c_str());
            out += buffer;
            string16 wordText;
            AppendWordText(text, word, k + 1 == line.words.size(), wordText);
            out += String16ToUtf8(wordText).CStr();
            out += "|\n";
        }
    }
    return out;
}
