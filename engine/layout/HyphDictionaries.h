#pragma once

#include "engine/core/KsString.h"

class HyphMethod;

// Finding and choosing hyphenation dictionaries. The dictionaries are the hyph_<language>.dic
// and hyph_<language>_<REGION>.dic files of one folder (the system's, set when the program is
// built; tests and tools may point elsewhere).

void SetHyphDictionaryDir(const string8& dir);
string8 GetHyphDictionaryDir();

// The language code of a book's language text: "en-US", "en_us" and "eng" give "en_US", "en_US"
// and "en"; "" when the text names no language this knows.
string8 NormalizeHyphLanguage(const string8& language);
// The dictionary file for a language ("en", "en-GB", "rus"...): the region's own, the language's
// own, the language's main region (ru_RU, es_ES), then any region; "" when there is none.
string8 FindHyphDictionary(const string8& language);

// Makes the current hyphenation method the one the reader's settings ask for: none when
// `enabled` is false, otherwise the dictionary of `language` ("auto": the book's language, given
// as `documentLanguage`). Dictionaries stay loaded for the life of the process. Returns the
// dictionary file in use, "" when hyphenation finds no places (soft hyphens still break lines).
string8 SelectHyphenation(bool enabled, const string8& language, const string8& documentLanguage);

// Whether the last SelectHyphenation turned hyphenation on.
bool HyphenationEnabled();
// The hyphenation of text in `language` (a lang attribute's value): its dictionary, or the method
// that finds no places when there is none or hyphenation is off. Each language is looked up once.
HyphMethod& HyphMethodForLanguage(const string8& language);
