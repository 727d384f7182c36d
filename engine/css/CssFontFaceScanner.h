#pragma once

#include <vector>

#include "engine/core/KsString.h"

// A font a stylesheet's @font-face rule brings: the file (resolved against the stylesheet's
// folder), the family it is to be known by, and its style.
struct CssFontFaceRule {
    string16 url;
    string8 family;
    bool bold = false;
    bool italic = false;
};

// Finds the @font-face rules of a stylesheet with a small scanner (the stylesheet parser skips
// those rules): font-family, font-weight "bold", font-style "italic" and the first url() of src.
// A rule without a url adds nothing. `folder` is the stylesheet's folder in the book.
std::vector<CssFontFaceRule> ScanFontFaceRules(const string8& utf8, const string16& folder);
