#pragma once

#include <cstdint>

#include "engine/core/Types.h"

// A way of finding the places inside a word after which a line may end with a hyphen. The method
// only adds CHAR_HYPH_WRAP_AFTER to `flags`; it never clears a flag.
class HyphMethod {
public:
    // `widths[i]` is the cumulative width in pixels from the caller's origin (line or word start)
    // up to and including word[i]; `maxWidth` is the largest cumulative width that the text before
    // a hyphen plus the hyphen may reach. Returns whether the method examined the word.
    virtual bool hyphenate(const unit16* word, int32_t length, const uint16_t* widths,
                           uint8_t* flags, uint16_t hyphenWidth, uint16_t maxWidth) = 0;
    virtual ~HyphMethod() = default;
};

// What a hyphenated word keeps of its letters: a word of fewer letters is never hyphenated, and
// a break leaves at least so many letters before and after the hyphen.
inline constexpr int kMinHyphenatedWordLetters = 7;
inline constexpr int kMinLettersBeforeHyphen = 2;
inline constexpr int kMinLettersAfterHyphen = 3;
// Consecutive lines of a paragraph that may end with a hyphen.
inline constexpr int kMaxHyphenatedLinesInARow = 2;

// The method in force for the whole process, read at every call. It starts as the method that
// finds no places; the view replaces it by a dictionary of the book's language.
HyphMethod& CurrentHyphMethod();
// Makes `method` (not owned; it must live until replaced) the current method; null brings back
// the method that finds no places.
void SetCurrentHyphMethod(HyphMethod* method);
// The method that finds no places.
HyphMethod& NoHyphenation();
