/*
 * Turns lines of backslash-escaped markup into events on a KsXMLParserCallback: sections, titles,
 * paragraphs, inline style elements, links, anchors, images and rules. ProcessLine is the per-line
 * entry point and hands each escape to ProcessEscape. Plain text collects in pending_ and is
 * flushed into a paragraph that opens only when text or markup needs one. styles_ is a stack of
 * the open inline letters, so every paragraph reopens them at its start and closes them at its
 * end; sectionLevels_ is a stack of open section levels. Finish must run last to close whatever is
 * still open.
 */
#include "engine/text/PmlWriter.h"

#include "engine/core/StringUtils.h"
#include "engine/text/CodePages.h"
#include "engine/text/KsXMLParserCallback.h"

namespace {

constexpr unit16 kSoftHyphen = 0x00AD;
// The highest level a \X escape can give; \X7 is read as level 4.
constexpr int kMaxChapterLevel = 4;
// Style letters of \Sp (superscript) and \Sb (subscript), apart from the letters of \b and \B.
constexpr unit16 kSuperscriptStyle = '^';
constexpr unit16 kSubscriptStyle = '_';

// Maps a style letter of styles_ to its element name; any letter not listed, including the 'a'
// pushed by StartLink, gives the link element "a".
const char16_t* StyleElement(unit16 letter) {
    switch (letter) {
        case 'b':
        case 'B':
            return u"b";
        case 'i':
            return u"i";
        case 'u':
            return u"u";
        case 's':
            return u"strikethrough";
        case kSuperscriptStyle:
            return u"sup";
        case kSubscriptStyle:
            return u"sub";
        default:
            return u"a";
    }
}

// True for empty text as well, so an empty pending buffer counts as blank.
bool IsBlankText(const string16& text) {
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text[i] != ' ' && text[i] != '\t') return false;
    return true;
}

// The value of `count` digits of a base at text[pos], or -1 when they are not all digits.
int DigitsValue(const string16& text, int32_t pos, int count, int base) {
    // Digits that would run past the end of the text give -1, so \U near the end of a line is not
    // read out of range.
    if (pos + count > text.Length()) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = HexDigitValue(text[pos + i]);
        // A hex digit of 10 to 15 is rejected when base is 10, so \a1F0 gives -1.
        if (digit < 0 || digit >= base) return -1;
        value = value * base + digit;
    }
    return value;
}

}  // namespace

// The windows-1252 table serves \a escapes with codes 128 to 255.
PmlWriter::PmlWriter(KsXMLParserCallback* callback)
    : callback_(callback), codeTable_(GetCharsetTableByName("windows-1252")) {}

void PmlWriter::AppendText(unit16 c) {
    // Text inside a \v hidden span is dropped here, but style and structure escapes in it still
    // emit tags.
    if (!hidden_) pending_.Append(c);
}

void PmlWriter::FlushText() {
    if (pending_.Empty()) return;
    callback_->OnText(pending_.CStr(), pending_.Length(), 0);
    pending_.Clear();
}

// Does nothing when a paragraph is already open. For example, indented and centred gives
// "margin-left: 15%; text-align: center; " with no text-indent, while centred alone adds
// "text-indent: 0px; ".
void PmlWriter::StartParagraph() {
    if (paragraphOpen_) return;
    callback_->OnTagOpen(u"", u"p");
    string16 style;
    if (indented_) style.AppendLatin1("margin-left: 15%; ");
    if (align_ == 'c') {
        style.AppendLatin1("text-align: center; ");
        if (!indented_) style.AppendLatin1("text-indent: 0px; ");
    } else if (align_ == 'r') {
        style.AppendLatin1("text-align: right; ");
    }
    if (!style.Empty()) callback_->OnAttribute(u"", u"style", style.CStr());
    callback_->OnTagBody();
    // Reopens every open style, outermost first, so a style span that crossed a paragraph break
    // continues in the new paragraph.
    for (int32_t i = 0; i < styles_.Length(); ++i)
        callback_->OnBareTagOpen(u"", StyleElement(styles_[i]));
    paragraphOpen_ = true;
}

void PmlWriter::EndParagraph() {
    // Blanks alone (the indentation of markup lines) make no paragraph.
    if (!paragraphOpen_ && IsBlankText(pending_)) pending_.Clear();
    // Non-blank pending text opens a paragraph of its own so that it is not lost.
    if (!pending_.Empty()) {
        StartParagraph();
        FlushText();
    }
    if (!paragraphOpen_) return;
    // Closes the styles innermost first, the reverse of the order StartParagraph opened them, to
    // keep the elements nested.
    for (int32_t i = styles_.Length() - 1; i >= 0; --i)
        callback_->OnTagClose(u"", StyleElement(styles_[i]));
    callback_->OnTagClose(u"", u"p");
    paragraphOpen_ = false;
}

void PmlWriter::CloseStylesDownTo(unit16 letter) {
    StartParagraph();
    FlushText();
    // The last occurrence is the innermost one with that letter.
    const int32_t at = styles_.FindLastUnit(letter);
    if (at < 0) return;
    // Every style opened after the target is closed as well and is not reopened; with styles_
    // "bi", closing 'b' closes i then b and leaves styles_ empty.
    for (int32_t i = styles_.Length() - 1; i >= at; --i) {
        // Closing a link element as a side effect also clears linkOpen_, so a later \q starts a
        // new link.
        if (styles_[i] == 'a') linkOpen_ = false;
        callback_->OnTagClose(u"", StyleElement(styles_[i]));
    }
    styles_.Truncate(at);
}

void PmlWriter::ToggleStyle(unit16 letter) {
    // A letter open anywhere on the stack closes it, rather than opening a second element with the
    // same letter.
    if (styles_.FindUnit(letter) >= 0) {
        CloseStylesDownTo(letter);
        return;
    }
    // Text before the escape is flushed first so it stays outside the new element.
    StartParagraph();
    FlushText();
    callback_->OnBareTagOpen(u"", StyleElement(letter));
    styles_.Append(letter);
}

void PmlWriter::StartLink(const string16& href) {
    // A second \q start while a link is open is ignored; ProcessEscape routes \q to EndLink in
    // that case.
    if (linkOpen_) return;
    StartParagraph();
    FlushText();
    callback_->OnTagOpen(u"", u"a");
    callback_->OnAttribute(u"", u"href", href.CStr());
    callback_->OnTagBody();
    // The link goes on the style stack so paragraph ends close it and later paragraphs reopen it.
    styles_.Append(unit16('a'));
    linkOpen_ = true;
}

void PmlWriter::EndLink() {
    if (!linkOpen_) return;
    // Cleared before CloseStylesDownTo so the state is right even when no 'a' is on the stack.
    linkOpen_ = false;
    CloseStylesDownTo('a');
}

void PmlWriter::AddAnchor(const string16& name) {
    StartParagraph();
    callback_->OnTagOpen(u"", u"a");
    callback_->OnAttribute(u"", u"name", name.CStr());
    callback_->OnTagBody();
    callback_->OnTagClose(u"", u"a");
}

void PmlWriter::AddImage(const string16& src) {
    callback_->OnTagOpen(u"", u"img");
    callback_->OnAttribute(u"", u"src", src.CStr());
    callback_->OnTagBody();
    callback_->OnTagClose(u"", u"img");
}

void PmlWriter::AddRule() {
    // The rule sits between paragraphs, never inside one.
    EndParagraph();
    callback_->OnEmptyTag(u"", u"hr");
}

void PmlWriter::StartSection(int level) {
    // Sections at the same or a deeper level are closed first, so a level-1 section after a
    // level-2 one becomes a sibling of its parent.
    while (!sectionLevels_.empty() && sectionLevels_.back() >= level)
        CloseSection();
    ++sectionCount_;
    // Ids count every section opened so far, so the third one is "_section3".
    string16 id("_section");
    id.Append(string16::FormatInt(sectionCount_));
    callback_->OnTagOpen(u"", u"section");
    callback_->OnAttribute(u"", u"id", id.CStr());
    callback_->OnTagBody();
    sectionLevels_.push_back(level);
    // Non-blank text still pending becomes a paragraph inside the new section.
    EndParagraph();
}

void PmlWriter::CloseSection() {
    if (sectionLevels_.empty()) return;
    // An open title and the \t indent never carry over past the section that holds them.
    EndTitle();
    indented_ = false;
    EndParagraph();
    callback_->OnTagClose(u"", u"section");
    sectionLevels_.pop_back();
}

// The title is the first child of a fresh section at the given level.
void PmlWriter::StartTitle(int level) {
    EndParagraph();
    StartSection(level);
    inTitle_ = true;
    callback_->OnBareTagOpen(u"", u"title");
}

void PmlWriter::EndTitle() {
    if (!inTitle_) return;
    EndParagraph();
    inTitle_ = false;
    callback_->OnTagClose(u"", u"title");
}

void PmlWriter::Finish() {
    // Pending text is written before the title and sections close around it.
    EndParagraph();
    EndTitle();
    while (!sectionLevels_.empty())
        CloseSection();
}

string16 PmlWriter::ReadQuotedValue(const string16& text, int32_t& pos) const {
    // Anything but =" at pos gives an empty value and leaves pos unchanged.
    if (pos + 1 >= text.Length() || text[pos] != '=' || text[pos + 1] != '"') return string16();
    const int32_t start = pos + 2;
    int32_t end = text.FindUnit('"', start);
    if (end < 0) end = text.Length();
    // Without a closing quote the value runs to the end of the line and pos ends at the length;
    // otherwise pos moves just past the quote.
    pos = end < text.Length() ? end + 1 : end;
    return text.Substr(start, end - start);
}

// Returns the index just after the escape at pos, which ProcessLine resumes from.
int32_t PmlWriter::ProcessEscape(const string16& text, int32_t pos) {
    const int32_t length = text.Length();
    // An escape this writer does not know keeps its backslash as text; the character after it
    // is read as text again.
    auto unrecognised = [&] {
        AppendText('\\');
        return pos + 1;
    };
    // A backslash that ends the line is kept as text.
    if (pos + 1 >= length) return unrecognised();
    const unit16 letter = text[pos + 1];
    int32_t next = pos + 2;
    switch (letter) {
        case '-':
            AppendText(kSoftHyphen);
            break;
        case '\\':
            AppendText('\\');
            break;
        case 'B':
        case 'b':
        case 'i':
        case 'u':
            ToggleStyle(letter);
            break;
        case 'o':
            ToggleStyle('s');
            break;
        case 'S':
            // \Sp ... \Sp superscript, \Sb ... \Sb subscript (footnote numbers of converted
            // books).
            if (next < length && (text[next] == 'p' || text[next] == 'b')) {
                ToggleStyle(text[next] == 'p' ? kSuperscriptStyle : kSubscriptStyle);
                // The 'p' or 'b' after S belongs to the escape; any other letter makes \S
                // unrecognised.
                ++next;
                break;
            }
            return unrecognised();
        case 'v':
            hidden_ = !hidden_;
            break;
        case 't':
            indented_ = !indented_;
            break;
        case 'c':
        case 'r':
            EndParagraph();
            // \c and \r toggle: the first sets align_ to that letter and the next of either kind
            // resets it, so \c then \r leaves no alignment.
            align_ = align_ == 0 ? letter : 0;
            break;
        case 'p': {
            // \p closes the current section and opens a sibling at its level, 0 when none is open.
            const int level = sectionLevels_.empty() ? 0 : sectionLevels_.back();
            CloseSection();
            StartSection(level);
            break;
        }
        case 'x':
        case 'X': {
            int level = 0;
            if (letter == 'X' && next < length) {
                const unit16 c = text[next++];
                // \X2 gives level 2; a non-digit after X gives level 1 but is still consumed,
                // while \x always gives level 0.
                level = c >= '0' && c <= '9' ? c - '0' : 1;
                if (level > kMaxChapterLevel) level = kMaxChapterLevel;
            }
            // The same escape both opens and closes a title.
            if (inTitle_)
                EndTitle();
            else
                StartTitle(level);
            break;
        }
        case 'C':
            // A chapter name for the chapter list only: \Cn="text".
            if (pos + 4 < length && text[pos + 3] == '=' && text[pos + 4] == '"') {
                // The value is skipped up to and past its closing quote, or to the end of the
                // line.
                const int32_t close = text.FindUnit('"', pos + 5);
                next = close < 0 ? length : close + 1;
            }
            break;
        case 'Q':
            AddAnchor(ReadQuotedValue(text, next));
            break;
        case 'q':
            if (linkOpen_)
                EndLink();
            else
                StartLink(ReadQuotedValue(text, next));
            break;
        case 'm':
            AddImage(ReadQuotedValue(text, next));
            break;
        case 'T':
            (void)ReadQuotedValue(text, next);
            break;
        case 'w':
            (void)ReadQuotedValue(text, next);
            AddRule();
            break;
        case 'U': {
            const int code = DigitsValue(text, pos + 2, 4, 16);
            // \U00E9 gives 0xE9 and resumes after the four digits; a zero or malformed code leaves
            // the backslash as text.
            if (code <= 0) return unrecognised();
            AppendText(static_cast<unit16>(code));
            next = pos + 6;
            break;
        }
        case 'a': {
            const int code = DigitsValue(text, pos + 2, 3, 10);
            if (code <= 0 || code > 255) return unrecognised();
            // Codes below 128 are taken as they are; for \a233 the windows-1252 table's entry 105
            // is used.
            AppendText(code < 128 ? static_cast<unit16>(code) : codeTable_[code - 128]);
            next = pos + 5;
            break;
        }
        // These escapes are known but produce nothing; only their two characters are consumed.
        case 'd':
        case 'l':
        case 'n':
        case 's':
            break;
        default:
            return unrecognised();
    }
    return next;
}

void PmlWriter::ProcessLine(const string16& text, LineEnd end) {
    const int32_t length = text.Length();
    const unit16* units = text.CStr();
    int32_t i = 0;
    while (i < length) {
        if (units[i] == '\\') {
            i = ProcessEscape(text, i);
            continue;
        }
        // Runs of text go to the pending text at once.
        int32_t run = i;
        while (run < length && units[run] != '\\')
            ++run;
        // Text between escapes is appended in one step instead of unit by unit.
        if (!hidden_) pending_.Append(units + i, run - i);
        i = run;
    }
    // Any other line end leaves the paragraph open, so the next line's text continues it.
    if (end == LineEnd::Break) EndParagraph();
}
