#pragma once

#include <functional>

#include "engine/core/KsString.h"
#include "engine/view/ViewSearch.h"

// What the search dialog's buttons do with the reader's search: each runs a pair of searches in
// one direction, first on from the last hit (the view starts a new text at the page shown), then
// around the end of the book (the part on the other side of the page shown).

enum class SearchButton {
    Ok,        // Enter: forwards; an empty text does nothing
    Next,      // forwards, the empty text included (it finds nothing)
    Previous,  // backwards
};

enum class SearchOutcome {
    NotRun,     // OK with an empty text
    Found,      // the view moved to the hit and highlights it
    NoMatches,  // both searches found nothing: the dialog says "No matches found."
};

// One search of the view: text, origin, direction, case; true when something was found.
using ViewTextSearch = std::function<bool(const string16& text, SearchOrigin origin,
                                          SearchDirection direction, SearchCase searchCase)>;

SearchOutcome RunSearchPair(SearchButton button, const string16& text, SearchCase searchCase,
                            const ViewTextSearch& search);

// The message of SearchOutcome::NoMatches.
extern const char* const kNoMatchesMessage;
