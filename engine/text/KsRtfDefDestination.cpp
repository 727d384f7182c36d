#include "engine/text/KsRtfDefDestination.h"

#include "engine/text/KsRtfParser.h"
#include "engine/text/KsXMLParserCallback.h"

namespace {

// A centred paragraph whose first run is shorter than this is a heading.
constexpr int kMaxHeadingUnits = 200;

constexpr const char16_t* kTableElements[] = {u"table", u"tr", u"td"};

}  // namespace

KsXMLParserCallback* KsRtfDefDestination::callback() const {
    return parser_.callback();
}

void KsRtfDefDestination::SetTableLevel(int level) {
    if (level == tableLevel_) return;
    // A paragraph never spans a cell boundary.
    CloseParagraph();
    KsXMLParserCallback* events = callback();
    for (; tableLevel_ < level; ++tableLevel_)
        events->OnBareTagOpen(u"", kTableElements[tableLevel_]);
    for (; tableLevel_ > level; --tableLevel_)
        events->OnTagClose(u"", kTableElements[tableLevel_ - 1]);
}

void KsRtfDefDestination::CloseParagraph() {
    KsXMLParserCallback* events = callback();
    if (paragraphOpen_) {
        events->OnTagClose(u"", u"p");
        parser_.updateProgress();
        paragraphOpen_ = false;
    }
    if (headingOpen_) {
        events->OnTagClose(u"", headingIsSubtitle_ ? u"subtitle" : u"title");
        headingOpen_ = false;
    }
}

void KsRtfDefDestination::EnsureSection() {
    if (sectionOpen_) return;
    callback()->OnBareTagOpen(u"", u"section");
    sectionOpen_ = true;
}

void KsRtfDefDestination::EnsureParagraph(bool centred, bool separator) {
    parser_.BeginBody();
    const bool inTable = parser_.GetProperty(RtfProperty::InTable) != 0;
    // A table ends where the paragraphs after its last row are no longer in it.
    if (!inTable && tableLevel_ > 0) SetTableLevel(0);
    if (!paragraphOpen_ && headingAllowed_ && centred && !separator && !inTable)
        OnAction(RtfAction::DocumentEnd);  // the section ends; the heading starts the next one
    EnsureSection();
    KsXMLParserCallback* events = callback();
    if (inTable) {
        SetTableLevel(3);
    } else if (!headingOpen_ && !paragraphOpen_ && centred) {
        headingIsSubtitle_ = separator;
        events->OnBareTagOpen(u"", separator ? u"subtitle" : u"title");
        headingOpen_ = true;
        headingAllowed_ = false;
    }
    if (!paragraphOpen_) {
        if (!headingOpen_) headingAllowed_ = true;
        events->OnBareTagOpen(u"", u"p");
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
        // A paragraph of nothing but blanks is an empty line; blanks inside a paragraph or a
        // table are nothing.
        if (!paragraphOpen_ && !inTable && tableLevel_ == 0) {
            parser_.BeginBody();
            EnsureSection();
            callback()->OnEmptyTag(u"", u"empty-line");
        }
        return;
    }
    const bool centred = parser_.GetProperty(RtfProperty::Alignment) == RTF_ALIGN_CENTER &&
                         run.Length() < kMaxHeadingUnits;
    const bool separator = run == "* * *";
    EnsureParagraph(centred, separator);

    KsXMLParserCallback* events = callback();
    const char16_t* opened[3];
    int openCount = 0;
    if (parser_.GetProperty(RtfProperty::Bold)) opened[openCount++] = u"strong";
    if (parser_.GetProperty(RtfProperty::Italic)) opened[openCount++] = u"emphasis";
    if (parser_.GetProperty(RtfProperty::Subscript))
        opened[openCount++] = u"sub";
    else if (parser_.GetProperty(RtfProperty::Superscript))
        opened[openCount++] = u"sup";
    for (int i = 0; i < openCount; ++i)
        events->OnBareTagOpen(u"", opened[i]);
    events->OnText(run.CStr(), run.Length(), flags);
    lastEndedWithSpace_ = run[run.Length() - 1] == ' ';
    for (int i = openCount - 1; i >= 0; --i)
        events->OnTagClose(u"", opened[i]);
}

void KsRtfDefDestination::OnPicture(const string16& name) {
    EnsureParagraph(false, false);
    KsXMLParserCallback* events = callback();
    events->OnTagOpen(u"", u"img");
    events->OnAttribute(u"", u"src", name.CStr());
    events->OnTagBody();
    events->OnTagClose(u"", u"img");
    lastEndedWithSpace_ = false;
}

void KsRtfDefDestination::OnAction(RtfAction action) {
    switch (action) {
        case RtfAction::ParagraphEnd:
            CloseParagraph();
            break;
        case RtfAction::DocumentEnd:
            CloseParagraph();
            SetTableLevel(0);
            if (sectionOpen_) {
                callback()->OnTagClose(u"", u"section");
                sectionOpen_ = false;
            }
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
            parser_.BeginBody();
            EnsureSection();
            SetTableLevel(3);
            SetTableLevel(2);
            break;
        default:
            break;
    }
}
