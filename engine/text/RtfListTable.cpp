/*
 * Collects an RTF document's list table and list override table while they are read, then answers
 * which numbering a paragraph's \ls and \ilvl select. The Begin calls append an entry and mark it
 * open only while there is room under kMaxRtfLists, so setters after a refused Begin do nothing
 * until a kept one follows; setters always act on the last entry. Calls that add entries or change
 * ids or numbers clear indexed_, and the next ItemOf rebuilds two hash maps from the vectors.
 * GuessListItem works from marker text alone, for paragraphs without list tables.
 */
#include "engine/text/RtfListTable.h"

#include "engine/core/Limits.h"

namespace {

// A negative level becomes 0, and any level past the deepest becomes kMaxRtfListLevels - 1.
int ClampLevel(int level) {
    if (level < 0) return 0;
    return level < kMaxRtfListLevels ? level : kMaxRtfListLevels - 1;
}

bool IsRomanLetter(unit16 c) {
    switch (c) {
        case 'i':
        case 'v':
        case 'x':
        case 'l':
        case 'c':
        case 'I':
        case 'V':
        case 'X':
        case 'L':
        case 'C':
            return true;
        default:
            return false;
    }
}

// Lowercases through the 0x20 bit before the switch; any letter other than i, v, x or l counts as
// 100, and in this file only letters that IsRomanLetter passed reach it.
int RomanValue(unit16 c) {
    switch (c | 0x20) {
        case 'i':
            return 1;
        case 'v':
            return 5;
        case 'x':
            return 10;
        case 'l':
            return 50;
        default:
            return 100;  // 'c'
    }
}

// The number a marker of `length` units shows in its format (1 when it shows none).
int MarkerNumber(const string16& marker, int length, int format) {
    int value = 0;
    // The loop stops once the value reaches 100000, which keeps a long run of digits from
    // overflowing int.
    for (int i = 0; i < length && value < 100000; ++i) {
        if (format == RTF_NUMBER_DECIMAL) {
            value = value * 10 + (marker[i] - '0');
        } else if (format == RTF_NUMBER_LOWER_ROMAN || format == RTF_NUMBER_UPPER_ROMAN) {
            // Subtractive rule, e.g. "xiv": 10 is added, 1 is subtracted because v is larger, and
            // 5 is added, giving 14.
            const int digit = RomanValue(marker[i]);
            const bool subtract = i + 1 < length && RomanValue(marker[i + 1]) > digit;
            value += subtract ? -digit : digit;
        } else {
            // The letter's place in the alphabet, with case folded by the 0x20 bit: "C" gives 3.
            // Each pass overwrites the value, which suits the one-unit markers of the letter
            // formats.
            value = (marker[i] | 0x20) - 'a' + 1;
        }
    }
    // A zero result, as from the marker "0.", falls back to 1.
    return value > 0 ? value : 1;
}

}  // namespace

RtfListTable::List* RtfListTable::CurrentList() {
    // Null when no list has begun or the last \list was refused for lack of room, so setters then
    // do nothing.
    return listOpen_ ? &lists_.back() : nullptr;
}

RtfListTable::Level* RtfListTable::CurrentLevel() {
    List* list = CurrentList();
    return list && !list->levels.empty() ? &list->levels.back() : nullptr;
}

void RtfListTable::BeginList() {
    indexed_ = false;
    // A list past kMaxRtfLists is not stored, and listOpen_ false sends its levels and id nowhere
    // rather than into the previous list.
    listOpen_ = lists_.size() < static_cast<size_t>(kMaxRtfLists);
    if (listOpen_) lists_.emplace_back();
}

void RtfListTable::BeginLevel() {
    indexed_ = false;
    List* list = CurrentList();
    // Levels beyond the deepest are read into the deepest.
    if (list && list->levels.size() < static_cast<size_t>(kMaxRtfListLevels))
        list->levels.emplace_back();
}

void RtfListTable::SetLevelFormat(int format) {
    if (Level* level = CurrentLevel()) level->format = format;
}

void RtfListTable::SetLevelStart(int start) {
    if (Level* level = CurrentLevel()) level->start = start;
}

void RtfListTable::SetListId(int id) {
    indexed_ = false;
    if (List* list = CurrentList()) list->id = id;
}

void RtfListTable::BeginOverride() {
    indexed_ = false;
    overrideOpen_ = overrides_.size() < static_cast<size_t>(kMaxRtfLists);
    if (overrideOpen_) overrides_.emplace_back();
}

void RtfListTable::SetOverrideListId(int id) {
    indexed_ = false;
    if (overrideOpen_) overrides_.back().listId = id;
}

void RtfListTable::SetOverrideNumber(int number) {
    indexed_ = false;
    if (overrideOpen_) overrides_.back().number = number;
}

void RtfListTable::BuildIndex() const {
    indexed_ = true;
    overrideByNumber_.clear();
    listById_.clear();
    for (size_t i = 0; i < overrides_.size(); ++i)
        overrideByNumber_.emplace(overrides_[i].number, i);
    // Lists without levels are left out of the index, so ItemOf never reads an empty levels
    // vector; an override that names such a list gives a bullet.
    for (size_t i = 0; i < lists_.size(); ++i)
        if (!lists_[i].levels.empty()) listById_.emplace(lists_[i].id, i);
}

RtfListItem RtfListTable::ItemOf(int override, int level) const {
    RtfListItem item;
    item.isItem = true;
    item.level = ClampLevel(level);
    // item.list keeps the \ls number even when the lookup falls back to a bullet.
    item.list = override;
    if (!indexed_) BuildIndex();
    const auto o = overrideByNumber_.find(override);
    if (o == overrideByNumber_.end()) return item;  // an override the tables lack: a bullet
    const auto l = listById_.find(overrides_[o->second].listId);
    if (l == listById_.end()) return item;  // a list the tables lack: a bullet
    const List& list = lists_[l->second];
    // A level past the list's last defined level reads the last one: \ilvl 5 in a list of 3 levels
    // uses level 2.
    const size_t at = static_cast<size_t>(item.level) < list.levels.size()
                          ? static_cast<size_t>(item.level)
                          : list.levels.size() - 1;
    item.format = list.levels[at].format;
    item.start = list.levels[at].start;
    return item;
}

RtfListItem GuessListItem(const string16& marker) {
    RtfListItem item;
    item.isItem = true;
    // Every guessed item shares the negative key -2.
    item.list = -2;
    int length = 0;
    // Measures the leading run of the marker up to a full stop, a bracket, a space or a tab.
    while (length < marker.Length() && marker[length] != '.' && marker[length] != ')' &&
           marker[length] != ' ' && marker[length] != '\t')
        ++length;
    // The run must be non-empty and end at '.' or ')'. "3." and "b)" pass; "-" runs to the end, "1
    // x" ends at a space, and both are bullets.
    if (length == 0 || length == marker.Length() ||
        (marker[length] != '.' && marker[length] != ')'))
        return item;  // no numbering mark: a bullet
    bool digits = true, roman = true;
    for (int i = 0; i < length; ++i) {
        digits = digits && marker[i] >= '0' && marker[i] <= '9';
        roman = roman && IsRomanLetter(marker[i]);
    }
    const unit16 first = marker[0];
    if (digits) {
        item.format = RTF_NUMBER_DECIMAL;
    } else if (roman && length > 1) {
        item.format = first >= 'a' ? RTF_NUMBER_LOWER_ROMAN : RTF_NUMBER_UPPER_ROMAN;
    } else if (length == 1 && first >= 'a' && first <= 'z') {
        item.format = RTF_NUMBER_LOWER_LETTER;
    } else if (length == 1 && first >= 'A' && first <= 'Z') {
        item.format = RTF_NUMBER_UPPER_LETTER;
    } else {
        return item;
    }
    item.start = MarkerNumber(marker, length, item.format);
    return item;
}
