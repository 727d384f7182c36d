#pragma once

#include <cstdint>
#include <vector>

#include "engine/layout/FormattedText.h"

// Which part of a paragraph a run of items is: a paragraph longer than the formatting buffers
// allow is formatted in pieces, each continuing on a new line.
struct ParagraphPiece {
    bool startsParagraph = true;
    bool endsParagraph = true;
};

// Per-character working memory of one paragraph: the characters, their flags, source item and
// offset in it (-1 for images), where each starts and ends (accumulated pixels; a soft hyphen
// inside a line takes no room, so the next character starts where it started).
struct ParagraphBuffers {
    std::vector<unit16> text;
    std::vector<uint8_t> flags;
    std::vector<int32_t> source;
    std::vector<int32_t> offset;
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
    std::vector<uint8_t> measureFlags;  // one measuring run

    void resize(size_t count);
};

// Breaks one paragraph (items first ... end - 1 of the formatted text) into lines and appends
// them, aligned, to the formatted text.
class ParagraphFormatter {
public:
    ParagraphFormatter(FormattedText& text, int first, int end, ParagraphPiece piece);
    void format();

private:
    enum class BreakKind { Normal, Forced, Hyphen, Cut };
    struct LineBreak {
        int end = -1;  // last character of the line (before a forced line feed)
        int next = 0;  // first character of the next line
        BreakKind kind = BreakKind::Normal;
    };

    void copyText();
    void measure();
    void measureImage(int i, int32_t& total);
    void shiftForHangingTab();
    int availableWidth() const;
    // `hyphenAllowed`: false once kMaxHyphenatedLinesInARow lines in a row ended with a hyphen
    // (a hyphen is then used only where the line has no other break).
    LineBreak findBreak(int start, int indent, int leftOverhang, int available, bool hyphenAllowed);
    int hyphenationBreak(int start, int lastFit, int chosen, int indent, int room);
    void buildLine(int start, const LineBreak& lineBreak, int indent, int leftOverhang,
                   bool firstLine, bool lastLine);
    // Justified and right-aligned lines end at `alignWidth` (less than the width when marks hang).
    void alignLine(FormattedLine& line, int alignment, int alignWidth) const;
    int lineAlignment(bool firstLine, bool lastLine, bool& hangPunctuation) const;

    const SourceLine& itemAt(int i) const { return text_.sources_[size_t(buf_.source[size_t(i)])]; }
    int32_t widthOf(int i) const { return buf_.ends[size_t(i)] - buf_.starts[size_t(i)]; }
    // Pixels a space may give up when a line is condensed.
    int condensableRoom(int i) const;
    int italicOverhang(int i) const;
    int leftOverhang(int i) const;
    int hyphenWidth(int i) const;

    FormattedText& text_;
    int first_;
    int end_;
    ParagraphPiece piece_;
    ParagraphBuffers local_;
    ParagraphBuffers& buf_;
    int count_ = 0;
    bool hasLineFeed_ = false;
    // With a hanging indent and a tab (a list marker): the tab's index and how far the head
    // before it moves right, so that heads of different widths end at one place.
    int hangingTab_ = -1;
    int headShift_ = 0;
};
