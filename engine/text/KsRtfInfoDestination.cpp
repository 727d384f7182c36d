/*
 * Collects one information field's text, capped at kMaxRtfInfoUnits, then collapses its spaces,
 * trims it and gives it to the parser.
 */
#include "engine/text/KsRtfInfoDestination.h"

#include "engine/core/Limits.h"
#include "engine/text/KsRtfParser.h"

void KsRtfInfoFieldDestination::OnText(const unit16* text, int length, int /*flags*/) {
    const int room = kMaxRtfInfoUnits - text_.Length();
    if (room > 0) text_.Append(text, length < room ? length : room);
}

void KsRtfInfoFieldDestination::Finish() {
    text_.CollapseSpaces(SpaceCollapse::None);
    text_.Trim();
    parser_.SetInfoField(field_, text_);
}
