#include "shell/SearchPair.h"

const char* const kNoMatchesMessage = "No matches found.";

SearchOutcome RunSearchPair(SearchButton button, const string16& text, SearchCase searchCase,
                            const ViewTextSearch& search) {
    if (button == SearchButton::Ok && text.Empty()) return SearchOutcome::NotRun;
    const SearchDirection direction =
        button == SearchButton::Previous ? SearchDirection::Backward : SearchDirection::Forward;
    for (const SearchOrigin origin : {SearchOrigin::Continue, SearchOrigin::WrapAround})
        if (search(text, origin, direction, searchCase)) return SearchOutcome::Found;
    return SearchOutcome::NoMatches;
}
