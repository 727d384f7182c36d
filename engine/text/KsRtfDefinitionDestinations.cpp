/*
 * Stores what the definition groups say in the parser rather than showing it. Style sheet names go
 * to the parser's style sheet, and list and override words go to its list table as they are read.
 * The list marker text and \pn numbering are collected in the destination and handed over in
 * Finish, when the group ends. AppendBounded caps every collected string.
 */
#include "engine/text/KsRtfDefinitionDestinations.h"

#include "engine/core/Limits.h"
#include "engine/text/KsRtfParser.h"

namespace {

// A style name or list marker longer than this is cut (it is only looked at, never shown).
constexpr int kMaxDefinitionTextUnits = 256;

// Appends at most what still fits under kMaxDefinitionTextUnits. With 250 units held and a run of
// 10, only 6 are kept; once the string is full, further text is dropped.
void AppendBounded(string16& to, const unit16* text, int length) {
    const int room = kMaxDefinitionTextUnits - to.Length();
    if (room > 0) to.Append(text, length < room ? length : room);
}

}  // namespace

// A name may arrive split over several runs, so name_ carries the unfinished part from call to
// call. Each ';' completes one entry: the runs "Head" and "ing 1;Normal;" give "Heading 1" and
// "Normal".
void KsRtfStyleSheetDestination::OnText(const unit16* text, int length, int /*flags*/) {
    int start = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] != ';') continue;
        AppendBounded(name_, text + start, i - start);
        // Only paragraph styles are registered, using the property values in force when this run
        // was handed over. The name is cleared for every kind, so a character style's name never
        // runs into the next entry.
        if (parser_.GetProperty(RtfProperty::StyleKind) == RTF_STYLE_PARAGRAPH)
            parser_.styleSheet().Add(parser_.GetProperty(RtfProperty::Style), name_,
                                     parser_.GetProperty(RtfProperty::OutlineLevel),
                                     parser_.GetProperty(RtfProperty::StyleBasedOn));
        name_.Clear();
        start = i + 1;
    }
    AppendBounded(name_, text + start, length - start);
}

// Each word goes to the parser's list table in the order read; words other than these five are
// ignored.
void KsRtfListTableDestination::OnStructure(RtfStructureWord word, int parameter) {
    RtfListTable& table = parser_.listTable();
    switch (word) {
        case RtfStructureWord::List:
            table.BeginList();
            break;
        case RtfStructureWord::ListLevel:
            table.BeginLevel();
            break;
        case RtfStructureWord::LevelFormat:
            table.SetLevelFormat(parameter);
            break;
        case RtfStructureWord::LevelStart:
            table.SetLevelStart(parameter);
            break;
        case RtfStructureWord::ListId:
            table.SetListId(parameter);
            break;
        default:
            break;
    }
}

void KsRtfListOverrideTableDestination::OnStructure(RtfStructureWord word, int parameter) {
    RtfListTable& table = parser_.listTable();
    switch (word) {
        case RtfStructureWord::ListOverride:
            table.BeginOverride();
            break;
        case RtfStructureWord::ListId:
            table.SetOverrideListId(parameter);
            break;
        case RtfStructureWord::OverrideNumber:
            table.SetOverrideNumber(parameter);
            break;
        default:
            break;
    }
}

void KsRtfListTextDestination::OnText(const unit16* text, int length, int /*flags*/) {
    // The marker is kept only so the paragraph counts as a list item; its length is bounded like a
    // style name.
    AppendBounded(marker_, text, length);
}

void KsRtfListTextDestination::Finish() {
    // The marker is handed over even when trimming leaves it empty, and the parser still marks the
    // next paragraph as a list item.
    marker_.Trim();
    parser_.SetListMarker(marker_);
}

void KsRtfNumberingDestination::OnStructure(RtfStructureWord word, int parameter) {
    switch (word) {
        case RtfStructureWord::NumberingLevel:
            numbering_.active = true;
            // The level word counts from 1 and the stored level from 0, so a parameter of 1 gives
            // level 0; TakeListItem clamps levels outside the list range.
            numbering_.level = parameter - 1;
            break;
        case RtfStructureWord::NumberingBullet:
            numbering_.active = true;
            numbering_.bullet = true;
            numbering_.level = 0;
            break;
        case RtfStructureWord::NumberingBody:
            numbering_.active = true;
            numbering_.level = 0;
            break;
        case RtfStructureWord::NumberingFormat:
            numbering_.format = parameter;
            break;
        case RtfStructureWord::NumberingStart:
            numbering_.start = parameter;
            break;
        default:
            break;
    }
}

// Numbering reaches the parser only if a level, bullet or body word was seen; a format or start
// alone changes nothing.
void KsRtfNumberingDestination::Finish() {
    if (numbering_.active) parser_.SetNumbering(numbering_);
}
