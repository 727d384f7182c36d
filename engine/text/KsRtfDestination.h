#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/KsString.h"
#include "engine/text/RtfControlWords.h"

class KsRtfParser;

// What a destination is told besides text.
enum class RtfAction : int {
    ParagraphEnd = 0,    // \par and its kin
    ParagraphReset = 1,  // \pard: the paragraph properties were reset
    DocumentEnd = 3,     // the end of the document: close everything
    PageBreak = 4,       // \page: the paragraph ends; the next block starts a page
};

// Where the text of an RTF group goes. The parser tokenizes and keeps the group properties; the
// destination of the group in force receives the decoded text in runs of uniform properties and
// the structural actions, and turns them into events (or drops them). A group that switches the
// destination gets a new one, which ends with the group.
class KsRtfDestination {
public:
    explicit KsRtfDestination(KsRtfParser& parser) : parser_(parser) {}
    virtual ~KsRtfDestination() = default;
    KsRtfDestination(const KsRtfDestination&) = delete;
    KsRtfDestination& operator=(const KsRtfDestination&) = delete;

    virtual RtfDestinationKind kind() const = 0;
    virtual void OnTableAction(int /*action*/, int /*parameter*/) {}
    virtual void OnAction(RtfAction /*action*/) {}
    // A run of text (NUL-terminated after `length` units).
    virtual void OnText(const unit16* /*text*/, int /*length*/, int /*flags*/) {}
    // Raw bytes of \bin.
    virtual void OnBinary(const uint8_t* /*data*/, size_t /*size*/) {}
    // A picture read by a group inside this destination, stored under `name`.
    virtual void OnPicture(const string16& /*name*/) {}
    // A word only some destinations act on (list tables, numbering, notes, pictures).
    virtual void OnStructure(RtfStructureWord /*word*/, int /*parameter*/) {}
    // A note read by a group inside this destination was filed under `id` ("n1", "e1"): the
    // text gets a link to it showing `label`; `footnote` says it belongs at the foot of a page.
    virtual void OnNoteReference(const string16& /*id*/, const string16& /*label*/,
                                 bool /*footnote*/) {}
    // The group that made this destination current has ended; what it collected goes out now.
    virtual void Finish() {}

protected:
    KsRtfParser& parser_;
};

// Drops everything: the font and colour tables, headers, footers, unknown groups marked with \*,
// a note inside a note. Pictures inside it are dropped too.
class KsRtfNullDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::Null; }
};
