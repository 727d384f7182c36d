/*
 * Derives heading levels for RTF paragraph styles: from a "heading N" name, else from the outline
 * level, else by following \sbasedon links at lookup time. Add stores only the style's own level
 * and its parent link, so a parent may be added after the styles based on it.
 */
#include "engine/text/RtfStyleSheet.h"

#include "engine/core/Limits.h"

int HeadingLevelOfStyleName(const string16& name) {
    // "heading 1", "Heading 1,h1": the first of the names, in any case.
    static const char kPrefix[] = "heading ";
    constexpr int kPrefixLength = sizeof kPrefix - 1;
    int start = 0;
    while (start < name.Length() && name[start] == ' ')
        ++start;
    // At least the prefix and one more unit must remain after the leading spaces; "heading " alone
    // gives 0.
    if (name.Length() - start < kPrefixLength + 1) return 0;
    for (int i = 0; i < kPrefixLength; ++i) {
        unit16 c = name[start + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<unit16>(c - 'A' + 'a');
        if (c != static_cast<unit16>(kPrefix[i])) return 0;
    }
    int level = 0;
    int at = start + kPrefixLength;
    for (; at < name.Length() && name[at] >= '0' && name[at] <= '9'; ++at) {
        level = level * 10 + (name[at] - '0');
        // Once the level passes kMaxRtfHeadingLevel the name is no heading, which also keeps a
        // long run of digits from overflowing.
        if (level > kMaxRtfHeadingLevel) return 0;
    }
    while (at < name.Length() && name[at] == ' ')
        ++at;
    // After the number, only spaces and then a comma may follow: "heading 2, h2" gives 2, but
    // "heading 2a" gives 0, and "heading 0" fails the final check.
    if (at < name.Length() && name[at] != ',') return 0;
    return level >= 1 ? level : 0;
}

int HeadingLevelOfOutline(int outlineLevelPlusOne) {
    return outlineLevelPlusOne >= 1 && outlineLevelPlusOne <= kMaxRtfHeadingLevel
               ? outlineLevelPlusOne
               : 0;
}

void RtfStyleSheet::Add(int number, const string16& name, int outlineLevel, int basedOn) {
    // A full sheet drops new numbers but still lets an existing number be replaced.
    if (styles_.size() >= static_cast<size_t>(kMaxRtfStyles) &&
        styles_.find(number) == styles_.end())
        return;
    int level = HeadingLevelOfStyleName(name);
    if (level == 0) level = HeadingLevelOfOutline(outlineLevel);
    styles_[number] = {level, basedOn};
    if (level > 0) hasHeadings_ = true;
}

int RtfStyleSheet::HeadingLevel(int number) const {
    // The chain of \sbasedon is followed a bounded number of steps: a style based on itself, or
    // a loop of styles, ends there without a level.
    for (int step = 0; step < kMaxRtfStyleChain; ++step) {
        const auto found = styles_.find(number);
        if (found == styles_.end()) return 0;
        if (found->second.level > 0) return found->second.level;
        if (found->second.basedOn <= 0) return 0;
        // basedOn holds the RTF number plus 1, so a stored 1 leads to style 0.
        number = found->second.basedOn - 1;
    }
    return 0;
}
