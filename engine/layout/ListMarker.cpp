/*
 * Computes list markers. ListItemNumber derives an item's number from its own value attribute, the
 * list-item siblings before it and the list's start attribute, and ListMarkerText writes the
 * number as a bullet, a decimal, roman or alphabetic numeral. An optional ListNumberMemo carries
 * the last numbered item from one call to the next, tied to the list node and its data index. With
 * it, items numbered in order take a short look forward and back instead of a walk to the start of
 * the list.
 */
#include "engine/layout/ListMarker.h"

#include <algorithm>

#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomNode.h"

namespace {

// Numbers beyond this are written in decimal even for roman and alphabetic markers.
constexpr int kMaxRomanNumber = 3999;
// List numbers are kept within +/- this.
constexpr int64_t kMaxListNumber = 1000000000;

// Greedy subtraction of the largest value that fits. Example: 1994 gives m, cm, xc, iv, which
// reads "mcmxciv". The caller keeps number between 1 and 3999.
string16 Roman(int number, bool upper) {
    static const struct {
        int value;
        const char* text;
    } kDigits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                   {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                   {5, "v"},    {4, "iv"},   {1, "i"}};
    string16 out;
    for (const auto& digit : kDigits) {
        while (number >= digit.value) {
            out.AppendLatin1(digit.text);
            number -= digit.value;
        }
    }
    if (upper) out.ToUpper();
    return out;
}

// Example: 28 becomes 27, giving 'b' with 1 left; that becomes 0, giving 'a'. Reversed, this reads
// "ab". 26 gives "z" and 27 gives "aa".
string16 Alphabetic(int number, bool upper) {
    // a..z, aa..az, ba..: bijective base 26.
    string16 reversed;
    while (number > 0) {
        --number;
        reversed.Append(static_cast<unit16>((upper ? 'A' : 'a') + number % 26));
        number /= 26;
    }
    string16 out;
    for (int i = reversed.Length() - 1; i >= 0; --i)
        out.Append(reversed[i]);
    return out;
}

// The text is trimmed before parsing. On an empty or unparsable value, value keeps what the caller
// put in it, which is how start stays 1.
bool ParseNumberAttr(const ldomNode* node, const char* name, int& value) {
    const string16& text = node->attrValue(name);
    int32_t parsed = 0;
    if (text.Empty() || !string16(text).Trim().ParseInt(parsed)) return false;
    value = parsed;
    return true;
}

}  // namespace

string16 ListMarkerText(CssListStyleType type, int number) {
    string16 text;
    switch (type) {
        case CssListStyleType::Disc:
            // Bullets are returned at once, without the "." that numerals get.
            return string16::FromUnit(0x2022);
        case CssListStyleType::Circle:
            return string16::FromUnit(0x25E6);
        case CssListStyleType::Square:
            return string16::FromUnit(0x25AA);
        case CssListStyleType::LowerRoman:
        case CssListStyleType::UpperRoman:
            // Numbers outside 1..3999 for roman, and below 1 for alphabetic, are written in
            // decimal.
            if (number >= 1 && number <= kMaxRomanNumber)
                text = Roman(number, type == CssListStyleType::UpperRoman);
            else
                text = string16::FormatInt(number);
            break;
        case CssListStyleType::LowerAlpha:
        case CssListStyleType::UpperAlpha:
            if (number >= 1)
                text = Alphabetic(number, type == CssListStyleType::UpperAlpha);
            else
                text = string16::FormatInt(number);
            break;
        case CssListStyleType::Decimal:
            text = string16::FormatInt(number);
            break;
        // Any other style gives an empty marker with no ".".
        default:
            return text;
    }
    text.Append('.');
    return text;
}

int ListItemNumber(const ldomNode* item, ListNumberMemo* memo) {
    const ldomNode* list = item->parent();
    // The item's place: a few children after the remembered item when items are numbered in
    // order (a search of the list from its end would make long lists quadratic).
    int index = -1;
    // The memo counts only for the same list node with the same data index, and then only the next
    // 8 children after the remembered item are searched for this item.
    if (memo && list && memo->list == list && memo->listKey == list->getDataIndex()) {
        for (int k = memo->itemIndex + 1; k <= memo->itemIndex + 8 && k < list->childCount(); ++k) {
            const ldomNode* child = list->childAt(k);
            if (child && child->getDataIndex() == item->getDataIndex()) {
                index = k;
                break;
            }
        }
    }
    // Without a memo hit, the item's place comes from its parent.
    if (index < 0) index = item->indexInParent();
    // Clamps the number to plus or minus 1000000000 and records this item in the memo. Example:
    // value="2000000000" gives 1000000000.
    auto result = [&](int64_t number) {
        const int n =
            static_cast<int>(std::clamp<int64_t>(number, -kMaxListNumber, kMaxListNumber));
        if (memo && list) {
            memo->list = list;
            memo->listKey = list->getDataIndex();
            memo->itemIndex = index;
            memo->number = n;
        }
        return n;
    };
    int own = 0;
    // An item's own value wins before anything else, even for an item without a parent.
    if (ParseNumberAttr(item, "value", own)) return result(own);
    // An item without a parent is number 1, and the memo is left as it was.
    if (!list) return 1;
    const ldomDocument* document = item->getDocument();
    int64_t steps = 1;
    // steps counts this item plus every list-item sibling passed without a value; other nodes are
    // skipped. Example: with start=5 and siblings li, p before this item, the p is skipped and the
    // li makes steps 2, giving 5 + 2 - 1 = 6.
    for (int i = index - 1; i >= 0; --i) {
        // Reaching the remembered item adds the steps since it to its number. For in-order
        // numbering, this is one step back.
        if (memo && memo->list == list && memo->listKey == list->getDataIndex() &&
            memo->itemIndex == i)
            return result(int64_t(memo->number) + steps);
        const ldomNode* sibling = list->childAt(i);
        if (!sibling || !sibling->isElement()) continue;
        if (document && document->nodeDisplay(sibling) != CssDisplay::ListItem) continue;
        int value = 0;
        // A sibling with a value gives that value plus the steps since it: value="10" just before
        // this item gives 11.
        if (ParseNumberAttr(sibling, "value", value)) return result(int64_t(value) + steps);
        ++steps;
    }
    int start = 1;
    ParseNumberAttr(list, "start", start);
    return result(int64_t(start) + steps - 1);
}
