#pragma once

#include "engine/text/KsRtfDestination.h"

// The document information group (\info): its own text is dropped; the title and author fields
// inside it are kept for the book's description.
class KsRtfInfoDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;
    RtfDestinationKind kind() const override { return RtfDestinationKind::Info; }
};

// One field of the information group (\title, \author): collects its text and hands it to the
// parser when the field's group ends.
class KsRtfInfoFieldDestination final : public KsRtfDestination {
public:
    KsRtfInfoFieldDestination(KsRtfParser& parser, RtfInfoField field)
        : KsRtfDestination(parser), field_(field) {}
    RtfDestinationKind kind() const override { return RtfDestinationKind::InfoField; }
    void OnText(const unit16* text, int length, int flags) override;
    void Finish() override;

private:
    RtfInfoField field_;
    string16 text_;
};
