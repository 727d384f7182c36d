#pragma once

#include <memory>

#include "engine/text/KsRtfDefDestination.h"
#include "engine/text/RtfEventRecorder.h"

// A footnote or endnote (\footnote; \ftnalt makes it an endnote): its text is built like the
// document's own (paragraphs, bold, italic, tables), without sections or headings, and kept
// aside. When the group ends, the parser files the note and the text around it gets the link.
class KsRtfNoteDestination final : public KsRtfDestination {
public:
    // `maxUnits`: the text the note may keep (what the notes before it left of their bound).
    KsRtfNoteDestination(KsRtfParser& parser, int maxUnits);
    ~KsRtfNoteDestination() override;

    RtfDestinationKind kind() const override { return RtfDestinationKind::Note; }
    void OnTableAction(int action, int parameter) override {
        body_->OnTableAction(action, parameter);
    }
    void OnAction(RtfAction action) override { body_->OnAction(action); }
    void OnText(const unit16* text, int length, int flags) override {
        body_->OnText(text, length, flags);
    }
    void OnPicture(const string16& name) override { body_->OnPicture(name); }
    void OnStructure(RtfStructureWord word, int parameter) override;
    void Finish() override;

private:
    std::unique_ptr<RtfEventRecorder> recorder_;
    std::unique_ptr<KsRtfDefDestination> body_;
    bool endnote_ = false;
};
