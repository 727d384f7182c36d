/*
 * Validates and normalises the reader's view settings. kRules gives each known key a kind of value
 * and says whether changing it moves text. ReaderSettingKeys lists the keys in table order, and
 * ReaderSettingMovesText reads the flag. BoundReaderSetting returns the canonical text of an
 * allowed value, or an empty string to refuse it.
 */
#include "engine/view/ReaderSettingRules.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/view/ViewSettingsKeys.h"

namespace {

enum class Kind { Colour, Switch, Face, FontSize, Interline, Margin };

struct Rule {
    const char* key;
    Kind kind;
    bool movesText;
};

constexpr Rule kRules[] = {
    {PROP_FONT_COLOR, Kind::Colour, false},         {PROP_BACKGROUND_COLOR, Kind::Colour, false},
    {PROP_DISPLAY_INVERSE, Kind::Switch, false},    {PROP_FONT_FACE, Kind::Face, true},
    {PROP_FONT_SIZE, Kind::FontSize, true},         {PROP_INTERLINE_SPACE, Kind::Interline, true},
    {PROP_PAGE_MARGIN_TOP, Kind::Margin, true},     {PROP_PAGE_MARGIN_BOTTOM, Kind::Margin, true},
    {PROP_PAGE_MARGIN_LEFT, Kind::Margin, true},    {PROP_PAGE_MARGIN_RIGHT, Kind::Margin, true},
    {PROP_HYPHENATION_ENABLED, Kind::Switch, true}, {PROP_EMBEDDED_STYLES, Kind::Switch, true},
    {PROP_EMBEDDED_FONTS, Kind::Switch, true},
};

// Searches the table linearly; a null or unknown key gives null, which every caller here treats as
// refusal or "no relayout".
const Rule* RuleOf(const char* key) {
    if (!key) return nullptr;
    for (const Rule& rule : kRules)
        if (std::strcmp(rule.key, key) == 0) return &rule;
    return nullptr;
}

// A plain decimal number of at most 6 digits (no sign, blanks or other characters).
bool ParseSmallNumber(string16 text, int& value) {
    // Blanks are trimmed first, so " 12 " reads 12, while "+5" and "-1" fail on the sign. Six
    // digits keep the value at most 999999, well within int.
    text.Trim();
    if (text.Empty() || text.Length() > 6) return false;
    int acc = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') return false;
        acc = acc * 10 + (c - u'0');
    }
    value = acc;
    return true;
}

// "0x" or "#" followed by one to eight hex digits; the colour bytes of the value.
bool ParseColour(const string16& text, uint32_t& colour) {
    int32_t start = 0;
    if (text.StartsWith("0x") || text.StartsWith("0X"))
        start = 2;
    else if (text.StartsWith("#"))
        start = 1;
    else
        return false;
    const int32_t digits = text.Length() - start;
    // No blanks are trimmed here. Up to eight digits are read and the top byte dropped, so
    // "#80FF8800" gives 0xFF8800, and "#F" gives 0x00000F rather than a CSS shorthand.
    if (digits < 1 || digits > 8) return false;
    uint32_t acc = 0;
    for (int32_t i = start; i < text.Length(); ++i) {
        const char16_t c = text[i];
        int d = -1;
        if (c >= u'0' && c <= u'9') d = c - u'0';
        if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
        if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
        if (d < 0) return false;
        acc = (acc << 4) | static_cast<uint32_t>(d);
    }
    colour = acc & 0xFFFFFF;
    return true;
}

string16 NumberText(int value) {
    return string16::FormatInt(value);
}

}  // namespace

const std::vector<const char*>& ReaderSettingKeys() {
    // The list is built once, on first use, so the key order always matches kRules.
    static const std::vector<const char*> keys = [] {
        std::vector<const char*> list;
        for (const Rule& rule : kRules)
            list.push_back(rule.key);
        return list;
    }();
    return keys;
}

const std::vector<int>& InterlineSpaceSteps() {
    // These are fixed ascending choices. BoundReaderSetting does not require a value to be one of
    // them, only within its limits.
    static const std::vector<int> steps = {70,  75,  80,  85,  90,  95,  100, 105, 110, 115,
                                           120, 125, 130, 135, 140, 145, 150, 160, 180, 200};
    return steps;
}

const std::vector<int>& PageMarginSteps() {
    static const std::vector<int> steps = {0,  1,  2,  3,  4,  5,  6,  8,   10,  12,  14,  15, 16,
                                           20, 25, 30, 40, 50, 60, 80, 100, 130, 150, 200, 300};
    return steps;
}

string16 BoundReaderSetting(const char* key, const string16& text,
                            const KsString16Collection& faces, const std::vector<int>& fontSizes) {
    const Rule* rule = RuleOf(key);
    if (!rule) return string16();
    int number = 0;
    switch (rule->kind) {
        case Kind::Colour: {
            uint32_t colour = 0;
            if (!ParseColour(text, colour)) return string16();
            char hex[16];
            // The colour is at most 0xFFFFFF, so "#ff8800" becomes "0x00FF8800". Any spelling of
            // one colour yields the same text, which lets values be compared as text.
            std::snprintf(hex, sizeof hex, "0x%08X", colour);
            return string16(hex);
        }
        case Kind::Switch:
            // Only 0 and 1 pass; "01" is normalised to "1".
            if (!ParseSmallNumber(text, number) || number > 1) return string16();
            return NumberText(number);
        case Kind::Face:
            // The text must equal an installed face name exactly.
            for (int32_t i = 0; i < faces.Length(); ++i)
                if (faces[i] == text) return text;
            return string16();
        case Kind::FontSize:
            // The size must lie between the smallest and largest allowed sizes but need not be one
            // of them. With no allowed sizes, every size is refused.
            if (fontSizes.empty() || !ParseSmallNumber(text, number)) return string16();
            if (number < *std::min_element(fontSizes.begin(), fontSizes.end()) ||
                number > *std::max_element(fontSizes.begin(), fontSizes.end()))
                return string16();
            return NumberText(number);
        case Kind::Interline:
            if (!ParseSmallNumber(text, number) || number < kMinInterlineSpace ||
                number > kMaxInterlineSpace)
                return string16();
            return NumberText(number);
        case Kind::Margin:
            // No lower check is needed because the parse admits no sign, so margins run from 0 to
            // kMaxPageMargin.
            if (!ParseSmallNumber(text, number) || number > kMaxPageMargin) return string16();
            return NumberText(number);
    }
    return string16();
}

// Returns false for unknown keys.
bool ReaderSettingMovesText(const char* key) {
    const Rule* rule = RuleOf(key);
    return rule && rule->movesText;
}
