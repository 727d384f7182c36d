#pragma once

#include <cstdint>

#include "engine/core/KsString.h"

// The colours a reader highlights text in.
enum class HighlightColour : uint8_t { Yellow = 0, Green = 1, Blue = 2, Pink = 3 };
constexpr int kHighlightColourCount = 4;

// Highlights kept for one book; one more is refused.
constexpr int kMaxHighlightsPerBook = 10000;
// Longest note on a highlight, in characters; a longer one is cut there.
constexpr int kMaxHighlightNoteChars = 4000;
// Longest quote kept with a highlight, and the words kept on either side of it, in characters.
constexpr int kMaxHighlightQuoteChars = 4000;
constexpr int kHighlightContextChars = 40;

// A reader's highlight: a stretch of the book's text kept as document positions (path text), so
// it outlives every new layout, in one of the highlight colours, with an optional note.
struct TextHighlight {
    uint32_t id = 0;  // 0: none; unique within the book
    string16 start;   // path text of the first character
    string16 end;     // path text just after the last one
    HighlightColour colour = HighlightColour::Yellow;
    string16 note;
    // The text highlighted and the words around it when it was made: they find the highlight
    // again when its positions no longer hold (the book's file changed).
    string16 quote;
    string16 before;
    string16 after;
    // Neither its positions nor its quote were found in the book: listed, never drawn or dropped.
    bool lost = false;
    bool operator==(const TextHighlight&) const = default;
};

// Control characters other than the line feed become spaces, and the quote, context and note
// are cut to their longest lengths.
void CleanHighlightTexts(TextHighlight& highlight);

// The colour of a number read from a file or a menu; out-of-range numbers give yellow.
HighlightColour HighlightColourOf(int number);
