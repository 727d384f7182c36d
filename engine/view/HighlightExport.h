#pragma once

#include <string>
#include <vector>

#include "engine/view/TextHighlight.h"

class KsDocView;

// A highlight as an export lists it: with the chapter it lies in and its page (0-based, -1 when
// it has no place: lost or not laid out).
struct ExportedHighlight {
    TextHighlight highlight;
    string16 chapter;
    int page = -1;
};

// The view's highlights in reading order with their chapters and pages.
std::vector<ExportedHighlight> CollectExportedHighlights(KsDocView& view);

// Markdown: the title and the authors, then each quote as a block quote with its note, chapter
// and page; lost highlights are marked so.
std::string HighlightsMarkdown(const string16& title, const string16& authors,
                               const std::vector<ExportedHighlight>& highlights);
// JSON: {"title", "authors", "highlights": [{"quote", "note", "colour", "chapter", "page",
// "lost"}]}, UTF-8 with every control character escaped.
std::string HighlightsJson(const string16& title, const string16& authors,
                           const std::vector<ExportedHighlight>& highlights);
