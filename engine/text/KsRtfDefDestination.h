#pragma once

#include "engine/text/KsRtfDestination.h"

class KsXMLParserCallback;

// The destination of the document's own text: builds the body of an FB2-shaped document.
// Sections start at the first text and at every short centred paragraph that follows ordinary
// text; such centred paragraphs become the section's titles ("* * *" a subtitle); other
// paragraphs are `p` elements; runs of bold, italic, subscript and superscript text become
// `strong`, `emphasis`, `sub` and `sup`; table cells go into `table`/`tr`/`td`; pictures become
// `img` elements inside the paragraph they stand in.
class KsRtfDefDestination final : public KsRtfDestination {
public:
    using KsRtfDestination::KsRtfDestination;

    RtfDestinationKind kind() const override { return RtfDestinationKind::Document; }
    void OnTableAction(int action, int parameter) override;
    void OnAction(RtfAction action) override;
    void OnText(const unit16* text, int length, int flags) override;
    void OnPicture(const string16& name) override;

private:
    // The table elements open: 0 none, 1 table, 2 table and row, 3 table, row and cell.
    void SetTableLevel(int level);
    void CloseParagraph();
    void EnsureSection();
    // Opens the table cell or the paragraph (or heading) that text and pictures go into.
    void EnsureParagraph(bool centred, bool separator);
    KsXMLParserCallback* callback() const;

    int tableLevel_ = 0;
    bool sectionOpen_ = false;
    bool headingOpen_ = false;
    bool paragraphOpen_ = false;
    bool lastEndedWithSpace_ = false;
    bool headingAllowed_ = true;
    bool headingIsSubtitle_ = false;
};
