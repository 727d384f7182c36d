#pragma once

#include <vector>

#include "engine/text/KsRtfDestination.h"
#include "engine/text/RtfListTable.h"

class KsXMLParserCallback;

// What a text destination builds: the document's body, or the text of a note (no sections or
// headings).
enum class RtfTextMode : uint8_t { Document, Note };

// The destination of the document's own text: builds the body of an FB2-shaped document.
// Paragraphs whose style (or own outline level) makes them headings of level N start a section
// with the paragraph as its title, inside the open section of the nearest higher level;
// consecutive headings of one level are titles of one section. When the style sheet has heading
// styles, the text before the first heading is no section (it would be an untitled entry of the
// contents). Until the first such heading, a short centred paragraph that follows ordinary
// text starts a section too ("* * *" a subtitle). List paragraphs become `li` elements of nested
// `ul`/`ol` lists, one level of nesting for each list level; other paragraphs are `p` elements;
// runs of bold, italic, subscript and superscript text become `strong`, `emphasis`, `sub` and
// `sup`; table cells go into `table`/`tr`/`td`; pictures become `img` elements inside the
// paragraph they stand in; a note becomes a link to it; a page break starts the next block on a
// new page (an element "pagebreak").
class KsRtfDefDestination final : public KsRtfDestination {
public:
    KsRtfDefDestination(KsRtfParser& parser, KsXMLParserCallback* events, RtfTextMode mode);

    RtfDestinationKind kind() const override { return RtfDestinationKind::Document; }
    void OnTableAction(int action, int parameter) override;
    void OnAction(RtfAction action) override;
    void OnText(const unit16* text, int length, int flags) override;
    void OnPicture(const string16& name) override;
    void OnNoteReference(const string16& id, const string16& label, bool footnote) override;

private:
    struct OpenList {
        int list;    // the list's key (RtfListItem::list)
        int format;  // RtfNumberFormat
    };

    // The table elements open: 0 none, 1 table, 2 table and row, 3 table, row and cell.
    void SetTableLevel(int level);
    void CloseParagraph();
    // Opens a section for text when none is open (except before the first heading of a
    // document with heading styles); OpenSection opens one in any case.
    void EnsureSection();
    void OpenSection();
    // Closes the sections nested deeper than `depth`.
    void CloseSections(int depth);
    // Opens the table cell or the paragraph (heading, list item) that text and pictures go into.
    void EnsureParagraph(bool centred, bool separator);
    // Opens the section and title of a heading, and the title's paragraph.
    void OpenStyledHeading(int level);
    void OpenListItem(const RtfListItem& item);
    void OpenListElement(const RtfListItem& item);
    void CloseList();
    void CloseLists();
    // Writes the page break a \page asked for, before the block that follows it.
    void EmitPageBreak();

    KsXMLParserCallback* events_;  // not owned
    RtfTextMode mode_;
    int tableLevel_ = 0;
    // The heading level of every open section, the outermost first.
    std::vector<int> sections_;
    bool headingOpen_ = false;
    bool paragraphOpen_ = false;
    bool paragraphIsItem_ = false;  // the open paragraph is a list item (`li`)
    bool lastEndedWithSpace_ = false;
    bool headingAllowed_ = true;
    bool headingIsSubtitle_ = false;
    // A styled heading was seen: centred paragraphs are no longer taken for headings.
    bool styledHeadings_ = false;
    // The level of the styled heading whose section has nothing but titles yet, else 0.
    int titledLevel_ = 0;
    bool pageBreakPending_ = false;
    std::vector<OpenList> lists_;
};
