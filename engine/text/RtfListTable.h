#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/text/RtfControlWords.h"

// What a paragraph is as a list item: its level (0 the outermost), whether its list counts, the
// numbering format, and the list it belongs to (items of one list at one level share a list
// element).
struct RtfListItem {
    bool isItem = false;
    int level = 0;
    int format = RTF_NUMBER_BULLET;  // RtfNumberFormat
    int start = 1;
    int list = 0;     // the \ls number, or a negative key for numbering without list tables
    string16 marker;  // the marker as text (\listtext, \pntext), when the paragraph has one

    bool ordered() const { return format != RTF_NUMBER_BULLET && format != RTF_NUMBER_NONE; }
};

// The paragraph numbering of \pn (readers before list tables): in force from the \pn group to
// the next \pard.
struct RtfNumbering {
    bool active = false;
    bool bullet = false;
    int level = 0;  // 0 the outermost
    int format = RTF_NUMBER_DECIMAL;
    int start = 1;
};

// The list table (\listtable) and the list override table (\listoverridetable) of a document:
// each \ls number of a paragraph names an override, which names a list, whose levels give the
// numbering formats.
class RtfListTable {
public:
    // Reading \listtable: a list, then its levels and formats, and its id.
    void BeginList();
    void BeginLevel();
    void SetLevelFormat(int format);
    void SetLevelStart(int start);
    void SetListId(int id);
    // Reading \listoverridetable.
    void BeginOverride();
    void SetOverrideListId(int id);
    void SetOverrideNumber(int number);

    // The item a paragraph with \ls `override` and \ilvl `level` is. An override or list that
    // the tables do not hold gives a bulleted item.
    RtfListItem ItemOf(int override, int level) const;

private:
    struct Level {
        int format = RTF_NUMBER_DECIMAL;
        int start = 1;
    };
    struct List {
        int id = 0;
        std::vector<Level> levels;
    };
    struct Override {
        int listId = 0;
        int number = 0;
    };
    List* CurrentList();
    Level* CurrentLevel();
    // Indexes the overrides by number and the lists by id (the first of each), so that a
    // paragraph's lookup does not walk the tables.
    void BuildIndex() const;

    std::vector<List> lists_;
    std::vector<Override> overrides_;
    bool listOpen_ = false;      // the last \list was kept
    bool overrideOpen_ = false;  // the last \listoverride was kept
    mutable bool indexed_ = false;
    mutable std::unordered_map<int, size_t> overrideByNumber_;
    mutable std::unordered_map<int, size_t> listById_;
};

// The item a paragraph whose list marker is only text (\pntext, \listtext without list tables)
// probably is: a number, letter or roman numeral before a full stop or bracket counts (and gives
// the list's start, should the item start a list); anything else is a bullet.
RtfListItem GuessListItem(const string16& marker);
