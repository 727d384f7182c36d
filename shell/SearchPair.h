#pragma once

#include <functional>

#include "engine/core/KsString.h"
#include "engine/view/ViewSearch.h"

// What the search dialog's buttons and keys do with the reader's search: each takes one step
// through the hits of the text (KsDocView::stepSearch), forwards or backwards, and says what to
// tell the reader.

enum class SearchButton {
    Ok,        // Enter: forwards; an empty text does nothing
    Next,      // forwards (Next, F3)
    Previous,  // backwards (Previous, Shift+Enter, Shift+F3)
};

enum class SearchOutcome {
    NotRun,     // OK with an empty text
    Found,      // the view moved to the hit and marks it
    Wrapped,    // the view went around the end of the book to the first (last) hit
    EndOfBook,  // no hit after (before) the current one; the next step wraps
    NoMatches,  // the text is not in the book: the dialog says "No matches found."
    Refused,    // no text to look for, or one too long
};

// One step of the view's search: text, direction, case.
using ViewSearchStep =
    std::function<SearchStep(const string16& text, SearchDirection direction, SearchCase searchCase)>;

SearchOutcome RunSearchButton(SearchButton button, const string16& text, SearchCase searchCase,
                              const ViewSearchStep& step);

// The message for an outcome ("" for none); `button` tells the direction of the end reached and
// `text` whether a refused text was empty.
const char* SearchOutcomeMessage(SearchOutcome outcome, SearchButton button,
                                 const string16& text);

// The message of SearchOutcome::NoMatches.
extern const char* const kNoMatchesMessage;
