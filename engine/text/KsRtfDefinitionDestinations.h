#pragma once

#include "engine/text/KsRtfDestination.h"
#include "engine/text/RtfListTable.h"

// The destinations of the groups that define what the text refers to: the style sheet, the list
// tables, the \pn numbering of a paragraph and the list marker text. None of them shows text;
// each tells the parser what it read.

// \stylesheet: every entry ends with ';' after its name; the entry's number, outline level and
// base style are the group properties in force at that point.
class KsRtfStyleSheetDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::StyleSheet; }
    void OnText(const unit16* text, int length, int flags) override;

private:
    string16 name_;
};

// \listtable: list definitions with their levels.
class KsRtfListTableDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::ListTable; }
    void OnStructure(RtfStructureWord word, int parameter) override;
};

// \listoverridetable: the list each \ls number stands for.
class KsRtfListOverrideTableDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::ListOverrideTable; }
    void OnStructure(RtfStructureWord word, int parameter) override;
};

// \listtext, \pntext: the marker of a list item written out as text. The reader draws markers of
// its own, so the text is not shown; it marks the paragraph as a list item all the same.
class KsRtfListTextDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::ListText; }
    void OnText(const unit16* text, int length, int flags) override;
    void Finish() override;

private:
    string16 marker_;
};

// \pn: the numbering of the paragraph (level, bullet or number, format, start).
class KsRtfNumberingDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::Numbering; }
    void OnStructure(RtfStructureWord word, int parameter) override;
    void Finish() override;

private:
    RtfNumbering numbering_;
};
