#pragma once

#include <cstdint>

#include "engine/core/KsString.h"
#include "engine/css/CssEnums.h"

class ldomNode;

// The marker text of a list item: a bullet (disc U+2022, circle U+25E6, square U+25AA) or the
// item's number as a decimal, roman or alphabetic numeral followed by ".". Empty for none.
string16 ListMarkerText(CssListStyleType type, int number);

class KsFont;

// The widest marker of the list laid out last, so that its items are measured once.
struct ListMarkerWidthMemo {
    const ldomNode* list = nullptr;
    uint32_t listKey = 0;
    const KsFont* font = nullptr;
    CssListStyleType type = CssListStyleType::Inherit;
    int width = 0;
};

// Remembers the last numbered item, so that numbering the items of a list in order costs one
// step per item.
struct ListNumberMemo {
    const ldomNode* list = nullptr;
    uint32_t listKey = 0;
    int itemIndex = -1;
    int number = 0;
    ListMarkerWidthMemo widths;
};

// The number of a list item: the `value` attribute of the item when it has one; otherwise one
// more than the previous item's number among its list-item siblings, the first one taking the
// list's `start` attribute (1 by default).
int ListItemNumber(const ldomNode* item, ListNumberMemo* memo = nullptr);
