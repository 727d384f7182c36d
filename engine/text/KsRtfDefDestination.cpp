#include "engine/text/KsRtfDefDestination.h"

#include "engine/core/Limits.h"
#include "engine/text/KsRtfParser.h"
#include "engine/text/KsXMLParserCallback.h"

namespace {

// A centred paragraph whose first run is shorter than this is a heading.
constexpr int kMaxHeadingUnits = 200;

constexpr const char16_t* kTableElements[] = {u"table", u"tr", u"td"};

// The list-style-type of an ordered list's format other than decimal, or null.
const char16_t* ListStyleOf(int format) {
    switch (format) {
        case RTF_NUMBER_UPPER_ROMAN:
            return u"list-style-type: upper-roman";
        case RTF_NUMBER_LOWER_ROMAN:
            return u"list-style-type: lower-roman";
        case RTF_NUMBER_UPPER_LETTER:
            return u"list-style-type: upper-alpha";
        case RTF_NUMBER_LOWER_LETTER:
            return u"list-style-type: lower-alpha";
        case RTF_NUMBER_NONE:
            return u"list-style-type: none";
        default:
            return nullptr;
    }
}

}  // namespace

KsRtfDefDestination::KsRtfDefDestination(KsRtfParser& parser, KsXMLParserCallback* events,
                                         RtfTextMode mode)
    : KsRtfDestination(parser), events_(events), mode_(mode) {}

void KsRtfDefDestination::SetTableLevel(int level) {
    if (level == tableLevel_) return;
    // A paragraph never spans a cell boundary, and a table is no part of a list.
    CloseParagraph();
    if (tableLevel_ == 0) {
        CloseLists();
        EmitPageBreak();
    }
    for (; tableLevel_ < level; ++tableLevel_)
        events_->OnBareTagOpen(u"", kTableElements[tableLevel_]);
    for (; tableLevel_ > level; --tableLevel_)
        events_->OnTagClose(u"", kTableElements[tableLevel_ - 1]);
}

void KsRtfDefDestination::CloseParagraph() {
    if (paragraphOpen_) {
        events_->OnTagClose(u"", paragraphIsItem_ ? u"li" : u"p");
        parser_.updateProgress();
        paragraphOpen_ = false;
        paragraphIsItem_ = false;
    }
    if (headingOpen_) {
        events_->OnTagClose(u"", headingIsSubtitle_ ? u"subtitle" : u"title");
        headingOpen_ = false;
    }
}

void KsRtfDefDestination::EnsureSection() {
    // Text before the first heading of a document with heading styles stays out of sections.
    if (!parser_.styleSheet().HasHeadings()) OpenSection();
}

void KsRtfDefDestination::OpenSection() {
    if (mode_ != RtfTextMode::Document || !sections_.empty()) return;
    events_->OnBareTagOpen(u"", u"section");
    sections_.push_back(1);
}

void KsRtfDefDestination::CloseSections(int depth) {
    CloseParagraph();
    CloseLists();
    SetTableLevel(0);
    for (; static_cast<int>(sections_.size()) > depth; sections_.pop_back())
        events_->OnTagClose(u"", u"section");
    if (depth == 0) titledLevel_ = 0;
}

void KsRtfDefDestination::EmitPageBreak() {
    if (!pageBreakPending_) return;
    pageBreakPending_ = false;
    EnsureSection();
    events_->OnEmptyTag(u"", u"pagebreak");
}

void KsRtfDefDestination::OpenStyledHeading(int level) {
    if (level > kMaxRtfHeadingLevel) level = kMaxRtfHeadingLevel;
    styledHeadings_ = true;
    pageBreakPending_ = false;  // a title starts a page of its own
    if (titledLevel_ != level) {
        // A heading of a level skipped over (a level 3 right under a level 1) nests one deep.
        int keep = static_cast<int>(sections_.size());
        while (keep > 0 && sections_[static_cast<size_t>(keep) - 1] >= level)
            --keep;
        CloseSections(keep);
        events_->OnBareTagOpen(u"", u"section");
        sections_.push_back(level);
    }
    events_->OnBareTagOpen(u"", u"title");
    headingOpen_ = true;
    headingIsSubtitle_ = false;
    headingAllowed_ = false;
    titledLevel_ = level;
    events_->OnBareTagOpen(u"", u"p");
    paragraphOpen_ = true;
    lastEndedWithSpace_ = false;
}

void KsRtfDefDestination::OpenListElement(const RtfListItem& item) {
    if (item.ordered()) {
        events_->OnTagOpen(u"", u"ol");
    } else {
        events_->OnTagOpen(u"", u"ul");
    }
    if (const char16_t* style = ListStyleOf(item.format))
        events_->OnAttribute(u"", u"style", style);
    if (item.ordered() && item.start != 1) {
        const string16 start = string16::FormatInt(item.start);
        events_->OnAttribute(u"", u"start", start.CStr());
    }
    events_->OnTagBody();
    lists_.push_back({item.list, item.format});
}

void KsRtfDefDestination::CloseList() {
    if (lists_.empty()) return;
    const OpenList& list = lists_.back();
    const bool ordered = list.format != RTF_NUMBER_BULLET && list.format != RTF_NUMBER_NONE;
    events_->OnTagClose(u"", ordered ? u"ol" : u"ul");
    lists_.pop_back();
}

void KsRtfDefDestination::CloseLists() {
    while (!lists_.empty())
        CloseList();
}

void KsRtfDefDestination::OpenListItem(const RtfListItem& item) {
    const size_t depth = static_cast<size_t>(item.level) + 1;
    EnsureSection();
    if (lists_.empty()) EmitPageBreak();
    pageBreakPending_ = false;
    while (lists_.size() > depth)
        CloseList();
    // Another list, or another numbering, at the same level is a list of its own.
    if (lists_.size() == depth &&
        (lists_.back().list != item.list || lists_.back().format != item.format))
        CloseList();
    // A deeper list goes into the list around it, after the item before it, as the HTML import
    // nests lists.
    while (lists_.size() < depth)
        OpenListElement(item);
    events_->OnBareTagOpen(u"", u"li");
    paragraphOpen_ = true;
    paragraphIsItem_ = true;
    headingAllowed_ = true;
    titledLevel_ = 0;
    lastEndedWithSpace_ = false;
}

void KsRtfDefDestination::EnsureParagraph(bool centred, bool separator) {
    const bool document = mode_ == RtfTextMode::Document;
    if (document) parser_.BeginBody();
    const bool inTable = parser_.GetProperty(RtfProperty::InTable) != 0;
    // A table ends where the paragraphs after its last row are no longer in it.
    if (!inTable && tableLevel_ > 0) SetTableLevel(0);
    if (paragraphOpen_ && !inTable) return;
    const RtfListItem item = parser_.TakeListItem();
    if (!paragraphOpen_ && !inTable) {
        const int level = document ? parser_.ParagraphHeadingLevel() : 0;
        if (level > 0) {
            OpenStyledHeading(level);
            // A numbered heading keeps its number: the reader draws no markers in titles.
            if (!item.marker.Empty()) {
                string16 number = item.marker;
                number.CollapseSpaces(SpaceCollapse::None);
                number.Append(u' ');
                events_->OnText(number.CStr(), number.Length(), 0);
                lastEndedWithSpace_ = true;
            }
            return;
        }
        if (item.isItem) {
            OpenListItem(item);
            return;
        }
    }
    const bool guessHeading = document && !inTable && centred && (separator || !styledHeadings_);
    if (!paragraphOpen_ && headingAllowed_ && guessHeading && !separator)
        CloseSections(0);  // the section ends; the heading starts the next one
    if (!paragraphOpen_ && !inTable) CloseLists();
    if (guessHeading && !separator) OpenSection();
    EnsureSection();
    if (inTable) {
        SetTableLevel(3);
    } else if (!headingOpen_ && !paragraphOpen_ && guessHeading) {
        pageBreakPending_ = false;  // a title starts a page of its own
        headingIsSubtitle_ = separator;
        events_->OnBareTagOpen(u"", separator ? u"subtitle" : u"title");
        headingOpen_ = true;
        headingAllowed_ = false;
    } else {
        EmitPageBreak();
    }
    if (!paragraphOpen_) {
        if (!headingOpen_) {
            headingAllowed_ = true;
            titledLevel_ = 0;
        }
        events_->OnBareTagOpen(u"", u"p");
        paragraphOpen_ = true;
        lastEndedWithSpace_ = false;
    }
}

void KsRtfDefDestination::OnText(const unit16* text, int length, int flags) {
    string16 run(text, length);
    // Spaces at the start of a paragraph, and spaces after a run that ended with one, go.
    const bool keepLeading = paragraphOpen_ && !lastEndedWithSpace_;
    run.CollapseSpaces(keepLeading
                           ? SpaceCollapse::KeepLeadingSpace | SpaceCollapse::KeepTrailingSpace
                           : SpaceCollapse::KeepTrailingSpace);
    const bool inTable = parser_.GetProperty(RtfProperty::InTable) != 0;
    if (run.Empty()) {
        // A paragraph of nothing but blanks is an empty line; blanks inside a paragraph, a
        // list or a table are nothing, and so are blank lines where a page break is to come.
        if (!paragraphOpen_ && !inTable && tableLevel_ == 0 && lists_.empty() &&
            !pageBreakPending_) {
            if (mode_ == RtfTextMode::Document) parser_.BeginBody();
            EnsureSection();
            events_->OnEmptyTag(u"", u"empty-line");
        }
        return;
    }
    const bool centred = parser_.GetProperty(RtfProperty::Alignment) == RTF_ALIGN_CENTER &&
                         run.Length() < kMaxHeadingUnits;
    const bool separator = run == "* * *";
    EnsureParagraph(centred, separator);

    const char16_t* opened[3];
    int openCount = 0;
    if (parser_.GetProperty(RtfProperty::Bold)) opened[openCount++] = u"strong";
    if (parser_.GetProperty(RtfProperty::Italic)) opened[openCount++] = u"emphasis";
    if (parser_.GetProperty(RtfProperty::Subscript))
        opened[openCount++] = u"sub";
    else if (parser_.GetProperty(RtfProperty::Superscript))
        opened[openCount++] = u"sup";
    for (int i = 0; i < openCount; ++i)
        events_->OnBareTagOpen(u"", opened[i]);
    events_->OnText(run.CStr(), run.Length(), flags);
    lastEndedWithSpace_ = run[run.Length() - 1] == ' ';
    for (int i = openCount - 1; i >= 0; --i)
        events_->OnTagClose(u"", opened[i]);
}

void KsRtfDefDestination::OnPicture(const string16& name) {
    EnsureParagraph(false, false);
    events_->OnTagOpen(u"", u"img");
    events_->OnAttribute(u"", u"src", name.CStr());
    events_->OnTagBody();
    events_->OnTagClose(u"", u"img");
    lastEndedWithSpace_ = false;
}

void KsRtfDefDestination::OnNoteReference(const string16& id, const string16& label,
                                          bool footnote) {
    EnsureParagraph(false, false);
    const string16 href = string16("#") + id;
    events_->OnTagOpen(u"", u"a");
    events_->OnAttribute(u"", u"href", href.CStr());
    if (footnote) events_->OnAttribute(u"", u"type", u"note");
    events_->OnTagBody();
    events_->OnText(label.CStr(), label.Length(), 0);
    events_->OnTagClose(u"", u"a");
    lastEndedWithSpace_ = false;
}

void KsRtfDefDestination::OnAction(RtfAction action) {
    switch (action) {
        case RtfAction::ParagraphEnd:
            CloseParagraph();
            break;
        case RtfAction::PageBreak:
            CloseParagraph();
            if (mode_ == RtfTextMode::Document) pageBreakPending_ = true;
            break;
        case RtfAction::DocumentEnd:
            CloseSections(0);
            pageBreakPending_ = false;
            break;
        case RtfAction::ParagraphReset:
            break;
    }
}

void KsRtfDefDestination::OnTableAction(int action, int /*parameter*/) {
    switch (action) {
        case RTF_TABLE_ROW_END:
            if (tableLevel_ > 1) SetTableLevel(1);
            break;
        case RTF_TABLE_LAST_ROW:
            if (tableLevel_ >= 1) SetTableLevel(0);
            break;
        case RTF_TABLE_CELL_END:
            // An empty cell still takes its place in the row.
            if (tableLevel_ == 0 && parser_.GetProperty(RtfProperty::InTable) == 0) break;
            if (mode_ == RtfTextMode::Document) parser_.BeginBody();
            EnsureSection();
            SetTableLevel(3);
            SetTableLevel(2);
            break;
        default:
            break;
    }
}
