/*
 * Turns a press of a search button into one step of the view's search, then into a sentence for
 * the dialog. RunSearchButton chooses the direction from the button, calls the step and maps its
 * result onto an outcome. SearchOutcomeMessage reads that outcome together with the same button to
 * phrase which end of the book was reached.
 */
#include "shell/SearchPair.h"

const char* const kNoMatchesMessage = "No matches found.";

SearchOutcome RunSearchButton(SearchButton button, const string16& text, SearchCase searchCase,
                              const ViewSearchStep& step) {
    // Only OK gives up on an empty text; Next and Previous still pass it to the step, which
    // answers Refused.
    if (button == SearchButton::Ok && text.Empty()) return SearchOutcome::NotRun;
    const SearchDirection direction =
        button == SearchButton::Previous ? SearchDirection::Backward : SearchDirection::Forward;
    switch (step(text, direction, searchCase)) {
        case SearchStep::Found:
            return SearchOutcome::Found;
        case SearchStep::Wrapped:
            return SearchOutcome::Wrapped;
        case SearchStep::EndOfBook:
            return SearchOutcome::EndOfBook;
        case SearchStep::NotFound:
            return SearchOutcome::NoMatches;
        case SearchStep::Refused:
            return SearchOutcome::Refused;
    }
    // Reached only when the step returns a value outside the listed cases.
    return SearchOutcome::NoMatches;
}

const char* SearchOutcomeMessage(SearchOutcome outcome, SearchButton button,
                                 const string16& text) {
    const bool backwards = button == SearchButton::Previous;
    switch (outcome) {
        case SearchOutcome::NotRun:
        case SearchOutcome::Found:
            return "";
        case SearchOutcome::Wrapped:
            return backwards ? "Continued from the end of the book."
                             : "Continued from the beginning of the book.";
        case SearchOutcome::EndOfBook:
            return backwards ? "Reached the beginning of the book; Previous continues from the end."
                             : "Reached the end of the book; Next continues from the beginning.";
        case SearchOutcome::NoMatches:
            return kNoMatchesMessage;
        case SearchOutcome::Refused:
            // Refused has two causes: a text longer than kMaxSearchTextUnits gets the too-long
            // message, and any other refused text, such as an empty one, gets the prompt to type.
            return text.Length() > kMaxSearchTextUnits ? "The search text is too long."
                                                       : "Type a text to search for.";
    }
    return "";
}
