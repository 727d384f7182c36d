#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/layout/HyphMethod.h"

struct _HyphenDict;

// Hyphenation by a dictionary of TeX patterns read with libhyphen (the hyph_*.dic files of the
// system's hyphenation packages). Words are folded to lower case and encoded in the dictionary's
// own charset (UTF-8, or an 8-bit one such as KOI8-R or ISO8859-1) before they are looked up.
// The file is read when the first word is hyphenated, not when the dictionary is chosen: the
// German one takes seconds and tens of megabytes, which a book that is only opened (or never laid
// out) should not pay.
class HyphDictionary final : public HyphMethod {
public:
    explicit HyphDictionary(string8 path);
    ~HyphDictionary() override;
    HyphDictionary(const HyphDictionary&) = delete;
    HyphDictionary& operator=(const HyphDictionary&) = delete;

    // Reads the file if that has not been tried yet; false (and one log line) when it cannot be
    // read as a dictionary, and then the dictionary finds no places.
    bool load();
    bool isLoaded() const { return dict_ != nullptr; }

    // Marks the places of the dictionary whose text plus hyphen fits within maxWidth. False for
    // words it cannot look up: shorter than 2 or longer than 64 units, or with characters the
    // dictionary's charset lacks, and for a dictionary that could not be read.
    bool hyphenate(const unit16* word, int32_t length, const uint16_t* widths, uint8_t* flags,
                   uint16_t hyphenWidth, uint16_t maxWidth) override;

    const string8& path() const { return path_; }

private:
    // The word in the dictionary's charset, one character a unit of `word`; false when a
    // character has no code there.
    bool encode(const unit16* word, int32_t length, std::string& bytes) const;

    string8 path_;
    bool tried_ = false;
    _HyphenDict* dict_ = nullptr;
    bool utf8_ = false;
    // For 8-bit dictionaries: the characters of bytes 0x80-0xFF, sorted by character.
    std::vector<std::pair<unit16, uint8_t>> highBytes_;
};

// The character as the dictionaries spell it: letters of the Latin, Greek and Cyrillic
// alphabets in lower case.
unit16 FoldCaseForHyphenation(unit16 ch);
