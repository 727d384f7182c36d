#pragma once

#include <unordered_map>

#include "engine/core/KsString.h"

// The paragraph styles of an RTF style sheet, as far as they make headings: a style is a heading
// of level N (1 the highest) when its name is "heading N" (in any case, before a comma that
// lists other names of the style), or when it has \outlinelevel N-1; else it has the level of
// the style it is based on.
class RtfStyleSheet {
public:
    // Records a paragraph style; `outlineLevel` and `basedOn` are 0 for none, else the RTF
    // value plus 1. Entries beyond kMaxRtfStyles are ignored; a number seen again replaces.
    void Add(int number, const string16& name, int outlineLevel, int basedOn);

    // The heading level of a style (1 to kMaxRtfHeadingLevel), or 0 for a style that is no
    // heading or that the sheet does not hold.
    int HeadingLevel(int number) const;
    // Some style has a heading level of its own.
    bool HasHeadings() const { return hasHeadings_; }

private:
    struct Style {
        int level;    // own level, 0 for none
        int basedOn;  // style number plus 1, 0 for none
    };
    std::unordered_map<int, Style> styles_;
    bool hasHeadings_ = false;
};

// The heading level a style name gives ("heading 2" gives 2), or 0.
int HeadingLevelOfStyleName(const string16& name);
// The heading level of an \outlinelevel value plus 1 (outline level 0 is heading 1; level 9 is
// body text), or 0.
int HeadingLevelOfOutline(int outlineLevelPlusOne);
