#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/KsString.h"
#include "engine/layout/KsFootnote.h"
#include "engine/layout/KsPageLine.h"
#include "engine/layout/KsPageList.h"
#include "engine/streams/DeadlineTimer.h"

class KsLoadingCallback;

// Collects what the block renderer lays out — every line of text, table row and block
// boundary with its page-break rules, footnote bodies and the links to them — and then splits
// the lines into pages with the footnotes of each page at its bottom. A context without a page
// list only measures: it keeps lines but no footnotes or links (tables lay their cells out in
// such a context).
class KsPageContext {
public:
    // `pages` (not owned) receives the pages on Split; null for a measuring context.
    KsPageContext(KsPageList* pages, int pageHeight, KsLoadingCallback* progress = nullptr);
    ~KsPageContext();
    KsPageContext(const KsPageContext&) = delete;
    KsPageContext& operator=(const KsPageContext&) = delete;

    // Appends a line from top to bottom (document pixels). Lines come in document order; a line
    // that starts above the end of the previous one (a negative margin pulled it up) is kept
    // from that end on, so that the lines never overlap and every pixel row belongs to one line.
    void AddLine(int32_t top, int32_t bottom, uint16_t flags);
    // The next line of the text flow starts a new page: a forced break asked for by an element
    // that may have no line of its own to carry it (an empty page-break marker).
    void breakBeforeNextLine();
    // While a footnote body is rendered its lines also belong to that footnote.
    void enterFootNote(const string16& id);
    void leaveFootNote();
    bool insideFootNote() const { return current_ != nullptr; }
    // Links the last line to the footnote with this id.
    void addLink(const string16& id);

    // Rendering progress: `total` elements are going to be rendered.
    void setElementCount(int total) { total_ = total; }
    // Counts n more rendered elements; true when a progress report was made.
    bool updateRenderProgress(int n);

    // Splits the lines into pages, appended to the page list (nothing without one).
    void Split();

    bool buildsPages() const { return pages_ != nullptr; }
    KsPageList* pageList() const { return pages_; }
    int pageHeight() const { return pageHeight_; }
    const std::vector<KsPageLine>& lines() const { return lines_; }
    // The footnote with that id, or null.
    const KsFootnote* footnote(const string16& id) const;
    int footnoteCount() const { return static_cast<int>(footnotes_.size()); }

private:
    KsFootnote* footnoteFor(const string16& id);

    KsPageList* pages_;
    int pageHeight_;
    KsLoadingCallback* progress_;
    std::vector<KsPageLine> lines_;
    struct IdHash {
        size_t operator()(const string16& id) const { return static_cast<uint32_t>(id.Hash()); }
    };
    std::unordered_map<string16, std::unique_ptr<KsFootnote>, IdHash> footnotes_;
    KsFootnote* current_ = nullptr;
    bool breakPending_ = false;
    int total_ = 0;
    int rendered_ = 0;
    int lastPercent_ = 0;
    DeadlineTimer timer_{0};
};
