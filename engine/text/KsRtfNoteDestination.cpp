/*
 * Builds a note's text with its own Note-mode KsRtfDefDestination, which writes into a bounded
 * recorder instead of the document's callback.
 */
#include "engine/text/KsRtfNoteDestination.h"

#include "engine/text/KsRtfParser.h"

KsRtfNoteDestination::KsRtfNoteDestination(KsRtfParser& parser, int maxUnits)
    : KsRtfDestination(parser),
      recorder_(std::make_unique<RtfEventRecorder>(maxUnits)),
      body_(std::make_unique<KsRtfDefDestination>(parser, recorder_.get(), RtfTextMode::Note)) {}

KsRtfNoteDestination::~KsRtfNoteDestination() = default;

void KsRtfNoteDestination::OnStructure(RtfStructureWord word, int parameter) {
    if (word == RtfStructureWord::Endnote) endnote_ = true;
    body_->OnStructure(word, parameter);
}

void KsRtfNoteDestination::Finish() {
    // DocumentEnd closes the open elements; body_ points into recorder_, so it is released before
    // the recorder moves to the parser.
    body_->OnAction(RtfAction::DocumentEnd);
    body_.reset();
    parser_.AddNote(endnote_, std::move(recorder_));
}
