/*
 * Tokenises XML, XHTML or loose HTML into the element, attribute and text events of a
 * KsXMLParserCallback. Parse runs a four-state loop. BeforeFirstTag drops everything up to the
 * first '<'. TagStart reads a tag name, a closing tag, a comment or a CDATA section. InTag reads
 * one attribute per pass until '>' or "/>". AfterTag reads text up to the next '<' and consumes
 * that '<', so TagStart always begins just after it. Text collects in pending_ and leaves in
 * pieces through HandOver, which decodes entities, trims, expands tabs and calls OnText.
 * CheckFormat reads a decoded sample; the encoding declared in the sample or in the ?xml tag
 * switches the charset, and the callback is told of each switch.
 */
#include "engine/text/KsXMLParser.h"

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/text/KsXMLParserCallback.h"
#include "engine/text/XmlSample.h"

namespace {

// Sample size in bytes, the most characters decoded from it, and the fewest needed before the
// sample is tested at all.
constexpr int kSampleBytes = 8192;
constexpr int kSampleChars = 8191;
constexpr int kMinSampleChars = 31;

// A tag or attribute name must begin with an ASCII letter, so names starting with other characters
// are not read as names.
bool IsAsciiLetter(unit16 c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsNameChar(unit16 c) {
    return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

bool IsBlankOrBreak(unit16 c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Old pages hide their styles and scripts from ancient browsers inside "<!--" ... "-->" and XHTML
// wraps them in "<![CDATA[" ... "]]>"; neither marker belongs to the style or script itself.
void BlankOutHidingMarkers(unit16* text, int length) {
    // Each marker found is overwritten by the same number of spaces, so length and positions stay
    // unchanged: "<!--x-->" becomes "    x   ". The first-character test skips positions where no
    // marker can start. The first marker that matches at a position wins.
    static const char* const kMarkers[] = {"<![CDATA[", "]]>", "<!--", "-->"};
    for (int i = 0; i < length; ++i) {
        if (text[i] != '<' && text[i] != ']' && text[i] != '-') continue;
        for (const char* marker : kMarkers) {
            int k = 0;
            while (marker[k] && i + k < length && text[i + k] == static_cast<unit16>(marker[k]))
                ++k;
            if (marker[k] == 0) {
                for (int j = 0; j < k; ++j)
                    text[i + j] = ' ';
                break;
            }
        }
    }
}

}  // namespace

KsXMLParser::KsXMLParser(KsRef<KsStream> stream, KsXMLParserCallback* callback,
                         XmlRootCheck rootCheck)
    : KsTextFileBase(std::move(stream)), rootCheck_(rootCheck) {
    callback_ = callback;
    SetFirstPagesCountdown(2000);
    // Room for one full piece plus 64 units; ReadText hands over as soon as pending_ exceeds
    // kXmlTextPieceUnits.
    pending_.reserve(kXmlTextPieceUnits + 64);
}

void KsXMLParser::Reset() {
    KsTextFileBase::Reset();
    // Every check and parse restarts the state machine before the first tag.
    state_ = State::BeforeFirstTag;
}

void KsXMLParser::SetCharset(const unit16* name) {
    KsTextFileBase::SetCharset(name);
    // Every charset switch, including the one CheckFormat makes, is reported to the callback when
    // there is one.
    if (callback_) callback_->OnCharset(name, GetCharsetTable());
}

int KsXMLParser::ReadSample(std::vector<unit16>& sample, int maxChars) {
    (void)FillBuffer(kSampleBytes);
    sample.resize(static_cast<size_t>(maxChars));
    int count = ReadTextBytes(0, static_cast<int>(bufferedBytes_), sample.data(), maxChars, 0);
    // Shrunk to the characters actually decoded, so the sample holds no unused units.
    sample.resize(static_cast<size_t>(count));
    return count;
}

bool KsXMLParser::CheckFormat() {
    Reset();
    (void)AutodetectEncoding(EncodingDetection::Full);
    Reset();
    std::vector<unit16> sample;
    bool accepted = false;
    if (ReadSample(sample, kSampleChars) >= kMinSampleChars) {
        XmlSample text(sample);
        // Fb2Only also needs a FictionBook root tag; the XHTML namespace declaration alone is
        // enough only under XmlOrXhtml.
        const bool rootOk = rootCheck_ != XmlRootCheck::Fb2Only || text.Contains("<FictionBook");
        // In "<?xml version=" the text "version=" sits at index 6, just after "<?xml "; the xmlns
        // test needs " xmlns=" past the very first unit.
        const bool xml =
            (text.Contains("<?xml") || text.Find(" xmlns=") > 0) && text.Find("version=") >= 6;
        const bool xhtml = rootCheck_ == XmlRootCheck::XmlOrXhtml &&
                           text.Contains("<html xmlns=\"http://www.w3.org/1999/xhtml\"");
        accepted = rootOk && (xml || xhtml);
        if (accepted) {
            // The declared encoding decides from here on (single or double quotes).
            string16 encoding = text.DeclaredXmlEncoding();
            if (!encoding.Empty()) SetCharset(encoding.CStr());
        }
    }
    // The sample is discarded, so parsing starts again from the first byte.
    Reset();
    return accepted;
}

// Reads [prefix:]name. The first ':' moves what was read into prefix; a second ':' stops the name,
// and the name is then refused because ':' is not an allowed follower. "dc:title " gives prefix
// "dc" and name "title". A name that reaches kMaxXmlNameUnits fails, and so does one that is empty
// after its colon. Characters read before a failure stay consumed.
bool KsXMLParser::ReadName(string16& prefix, string16& name) {
    prefix.Clear();
    name.Clear();
    if (!IsAsciiLetter(PeekChar())) return false;
    for (;;) {
        const unit16 c = PeekChar();
        if (IsNameChar(c)) {
            if (name.Length() >= kMaxXmlNameUnits) return false;
            name.Append(c);
        } else if (c == ':' && prefix.Empty()) {
            prefix = name;
            name.Clear();
        } else {
            break;
        }
        ReadChar();
    }
    if (name.Empty()) return false;
    const unit16 next = PeekChar();
    // A name ends at any white space (tab and line breaks included), '/', '=', '>', '?' or the
    // end of input.
    return Eof() || IsBlankOrBreak(next) || next == '/' || next == '=' || next == '>' ||
           next == '?';
}

void KsXMLParser::SkipComment() {
    // Every SkipChars call in this file passes one less than the length of the marker it passes
    // ("!--" is 3 units and gets 2), so new calls should keep that count.
    SkipChars(2);  // past "!--"
    while (!Eof()) {
        if (PeekChar() == '-' && PeekCharAt(1) == '-' && PeekCharAt(2) == '>') {
            SkipChars(2);
            return;
        }
        ReadChar();
    }
}

// Entered with the '<' already consumed; when SkipSpaces returns false, nothing is sent.
void KsXMLParser::ReadTagStart() {
    if (!SkipSpaces()) return;
    bool closing = false;
    bool instruction = false;
    unit16 c = PeekChar();
    if (c == '/') {
        closing = true;
        ReadChar();
    } else if (c == '?') {
        instruction = true;
        ReadChar();
    } else if (c == '!') {
        if (PeekCharAt(1) == '-' && PeekCharAt(2) == '-') {
            SkipComment();
            state_ = State::AfterTag;
            return;
        }
        static const char kCData[] = "![CDATA[";
        bool cdata = true;
        for (int i = 0; kCData[i] && cdata; ++i)
            cdata = PeekCharAt(i) == kCData[i];
        if (cdata) {
            SkipChars(7);
            ReadCData();
            state_ = State::AfterTag;
            return;
        }
    }
    // "<!DOCTYPE html>" fails ReadName at the '!', so it is skipped up to and including its '>'. A
    // name followed by '=' is also not a tag.
    if (!ReadName(tagPrefix_, tagName_) || PeekChar() == '=') {
        // Document type declarations and other unreadable tags are dropped whole.
        if (SkipToChar('>')) ReadChar();
        state_ = State::AfterTag;
        return;
    }
    // In HTML mode names are compared in lower case, which ReadRawText and the "body", "script"
    // and "style" tests rely on.
    if (htmlMode_) {
        tagPrefix_.ToLower();
        tagName_.ToLower();
    }
    // Anything after a closing tag's name is ignored up to its '>'.
    if (closing) {
        callback_->OnTagClose(tagPrefix_.CStr(), tagName_.CStr());
        if (SkipToChar('>')) ReadChar();
        state_ = State::AfterTag;
        return;
    }
    // The '?' keeps a processing instruction apart from an element: "<?xml" opens "?xml", the name
    // ReadAttribute checks for the encoding.
    if (instruction) tagName_.Insert(0, 1, u'?');
    callback_->OnTagOpen(tagPrefix_.CStr(), tagName_.CStr());
    // Progress is reported only once the body has started (see Parse).
    if (!bodyStarted_ && tagName_ == "body") bodyStarted_ = true;
    attributesInTag_ = 0;
    state_ = State::InTag;
}

// A quoted value ends at its matching quote, which is consumed. An unquoted value ends at white
// space, so a=b c gives "b". Units past kMaxXmlAttrValueUnits are still read but dropped from the
// value.
void KsXMLParser::ReadAttributeValue(string16& value) {
    value.Clear();
    unit16 quote = 0;
    if (PeekChar() == '"' || PeekChar() == '\'') quote = ReadChar();
    while (!Eof()) {
        const unit16 c = PeekChar();
        // '>' ends a value even inside quotes (and is left for the tag), so that a missing
        // closing quote cannot swallow the rest of the document.
        if (c == '>' || c == 0) break;
        if (quote ? c == quote : IsBlankOrBreak(c)) {
            if (quote) ReadChar();
            break;
        }
        if (value.Length() < kMaxXmlAttrValueUnits) value.Append(c);
        ReadChar();
    }
}

// Reads one attribute, or the end of the tag, per call from Parse's InTag state. c and d are
// peeked first because ReadName consumes what it reads.
void KsXMLParser::ReadAttribute() {
    if (!SkipSpaces()) return;
    const unit16 c = PeekChar();
    const unit16 d = PeekCharAt(1);
    if (c == '>') {
        callback_->OnTagBody();
        ReadChar();
        state_ = State::AfterTag;
        // In HTML mode the content of script and style is read at once as raw text, so a '<'
        // inside it does not start a tag.
        if (htmlMode_ && (tagName_ == "script" || tagName_ == "style")) ReadRawText(tagName_);
        return;
    }
    if (d == '>' && (c == '/' || c == '?')) {
        callback_->OnTagBody();
        callback_->OnTagClose(tagPrefix_.CStr(), tagName_.CStr());
        SkipChars(1);
        state_ = State::AfterTag;
        return;
    }
    // ReadName consumes nothing when the first unit is not a letter, so a '<' peeked above is
    // still the next unit here.
    if (!ReadName(attrPrefix_, attrName_)) {
        if (c == '<') {
            // The tag never ended: its attributes are complete, and a new tag starts here.
            callback_->OnTagBody();
            ReadChar();
            state_ = State::TagStart;
        } else {
            // A stray character in the attribute list (a lone '/', a quote, a digit...) is
            // skipped; the text after the tag is kept.
            ReadChar();
        }
        return;
    }
    SkipSpaces();
    attrValue_.Clear();
    // An attribute without '=' (such as checked) is sent with an empty value.
    if (PeekChar() == '=') {
        ReadChar();
        SkipSpaces();
        ReadAttributeValue(attrValue_);
    }
    if (htmlMode_) {
        attrPrefix_.ToLower();
        attrName_.ToLower();
    }
    // Entities are decoded only when the value holds an '&'; the decoding can only shorten it, so
    // Truncate cuts the string to the new length.
    if (attrValue_.FindUnit(u'&') >= 0) {
        const bool map8bit = (textFlags_ & TXT_MAP_8BIT_ENTITIES) != 0;
        unit16* units = attrValue_.Modify();
        int length =
            PreProcessXmlText(units, attrValue_.Length(), 0, map8bit ? GetCharsetTable() : nullptr,
                              EntityHandling::Decode);
        attrValue_.Truncate(length);
    }
    // Attributes past kMaxXmlAttributesPerTag are read but neither sent nor checked for an
    // encoding.
    if (attributesInTag_ < kMaxXmlAttributesPerTag) {
        ++attributesInTag_;
        callback_->OnAttribute(attrPrefix_.CStr(), attrName_.CStr(), attrValue_.CStr());
        // An encoding in the ?xml tag that differs from the current one switches the charset for
        // all text read after it.
        if (tagName_ == "?xml" && attrName_ == "encoding" && !attrValue_.Empty() &&
            attrValue_ != GetEncodingName())
            SetCharset(attrValue_.CStr());
    }
}

// Moves the first count units of pending_ into piece_ and leaves the rest for the next piece.
// Trimming applies under TXT_TRIM, except for preformatted text that is not split. Split pieces
// keep their leading space, because their indent was cut off deliberately. Tabs are expanded only
// in preformatted text, through expanded_, which is then swapped with piece_ so both buffers are
// reused.
void KsXMLParser::HandOver(int count, PieceEnd end, EntityHandling entities) {
    if (count <= 0) return;
    const int flags = textFlags_;
    const bool split = (flags & TXT_SPLIT_INDENTED_LINES) != 0;
    const bool map8bit = (flags & TXT_MAP_8BIT_ENTITIES) != 0;
    piece_.assign(pending_.begin(), pending_.begin() + count);
    pending_.erase(pending_.begin(), pending_.begin() + count);
    int length = PreProcessXmlText(piece_.data(), count, flags,
                                   map8bit ? GetCharsetTable() : nullptr, entities);
    if ((flags & TXT_TRIM) && (!(flags & TXT_PREFORMATTED) || split)) {
        length = TrimXmlSpaces(piece_.data(), length, (flags & TXT_TRIM_KEEP_START_SPACE) || split,
                               (flags & TXT_TRIM_KEEP_END_SPACE) != 0, end);
    }
    piece_.resize(static_cast<size_t>(length));
    if ((flags & TXT_PREFORMATTED) &&
        std::find(piece_.begin(), piece_.end(), u'\t') != piece_.end()) {
        ExpandXmlTabs(piece_.data(), length, expanded_);
        piece_.swap(expanded_);
    }
    const int textLength = static_cast<int>(piece_.size());
    piece_.push_back(0);  // the callback gets a terminated text
    callback_->OnText(piece_.data(), textLength, flags);
}

void KsXMLParser::ReadText() {
    // The flags are fetched again for every text run, since they follow the element that is open.
    textFlags_ = callback_->getFlags();
    const bool split = (textFlags_ & TXT_SPLIT_INDENTED_LINES) != 0;
    pending_.clear();
    int lastCut = 0;  // a position after which a piece may end (0 = none)
    unit16 previous = 0;
    while (!Eof() && !IsStopRequested()) {
        const unit16 c = PeekChar();
        if (c == '<') break;
        // With TXT_SPLIT_INDENTED_LINES a line break followed by indentation ends the piece before
        // the indent: "a\n  b" gives "a\n", then "  b".
        if (split && (previous == '\r' || previous == '\n') &&
            (c == ' ' || c == '\t' || c == 0xA0) && !pending_.empty()) {
            HandOver(static_cast<int>(pending_.size()), PieceEnd::EndsRun, EntityHandling::Decode);
            lastCut = 0;
        }
        Collect(c);
        ReadChar();
        // A cut point lies after a space or a lone line break; a CR followed by LF (or LF by CR)
        // is not one, so a pair is never split across pieces.
        if (c == ' ' || (c == '\r' && PeekChar() != '\n') || (c == '\n' && PeekChar() != '\r'))
            lastCut = static_cast<int>(pending_.size());
        if (static_cast<int>(pending_.size()) > kXmlTextPieceUnits) {
            // Without a cut point the piece is cut at the limit. SafeTextCut then adjusts the
            // position before HandOver takes it.
            int cut = lastCut > 0 ? lastCut : kXmlTextPieceUnits;
            cut = SafeTextCut(pending_.data(), cut);
            HandOver(cut, PieceEnd::Continues, EntityHandling::Decode);
            // lastCut moves with the data: cut at 900 while lastCut is 950 leaves a cut point at
            // 50 in what stays; otherwise none is left.
            lastCut = lastCut > cut ? lastCut - cut : 0;
        }
        previous = c;
    }
    HandOver(static_cast<int>(pending_.size()), PieceEnd::EndsRun, EntityHandling::Decode);
    // The '<' is consumed here, so TagStart begins at the tag name.
    if (PeekChar() == '<') ReadChar();
}

// Reads a CDATA section up to "]]>" or the end of input. Entities are passed as written
// (EntityHandling::Keep), and long sections leave in pieces like text.
void KsXMLParser::ReadCData() {
    textFlags_ = callback_->getFlags();
    pending_.clear();
    while (!Eof()) {
        const unit16 c = PeekChar();
        if (c == ']' && PeekCharAt(1) == ']' && PeekCharAt(2) == '>') {
            SkipChars(2);
            break;
        }
        Collect(c);
        ReadChar();
        if (static_cast<int>(pending_.size()) > kXmlTextPieceUnits) {
            int cut = SafeTextCut(pending_.data(), kXmlTextPieceUnits);
            HandOver(cut, PieceEnd::Continues, EntityHandling::Keep);
        }
    }
    HandOver(static_cast<int>(pending_.size()), PieceEnd::EndsRun, EntityHandling::Keep);
}

// Collects script or style content up to its closing tag. Capitals in the input are lowered before
// the comparison, so "</SCRIPT>" ends "script". A name that is only a prefix of a longer one does
// not end the content, because the unit after the name must be '>', '/', white space or 0.
void KsXMLParser::ReadRawText(const string16& elementName) {
    textFlags_ = callback_->getFlags();
    pending_.clear();
    auto atClosingTag = [&]() {
        if (PeekChar() != '<' || PeekCharAt(1) != '/') return false;
        for (int i = 0; i < elementName.Length(); ++i) {
            unit16 u = PeekCharAt(2 + i);
            if (u >= 'A' && u <= 'Z') u = static_cast<unit16>(u + 32);
            if (u != elementName[i]) return false;
        }
        const unit16 after = PeekCharAt(2 + elementName.Length());
        return after == '>' || after == '/' || IsBlankOrBreak(after) || after == 0;
    };
    while (!Eof() && !atClosingTag()) {
        Collect(ReadChar());
        if (static_cast<int>(pending_.size()) > kXmlTextPieceUnits) {
            int cut = SafeTextCut(pending_.data(), kXmlTextPieceUnits);
            BlankOutHidingMarkers(pending_.data(), cut);
            HandOver(cut, PieceEnd::Continues, EntityHandling::Keep);
        }
    }
    // Hiding markers are blanked in each piece just before it is handed over.
    BlankOutHidingMarkers(pending_.data(), static_cast<int>(pending_.size()));
    HandOver(static_cast<int>(pending_.size()), PieceEnd::EndsRun, EntityHandling::Keep);
    // The '<' of the closing tag is consumed and the state set to TagStart, so the closing tag is
    // read normally and sends its OnTagClose. Without a closing tag, the content runs to the end
    // of input.
    if (PeekChar() == '<') {
        ReadChar();
        state_ = State::TagStart;
    }
}

bool KsXMLParser::Parse() {
    Reset();
    // Cleared so that progress updates wait for this parse's own body tag.
    bodyStarted_ = false;
    callback_->OnStart(this);
    textFlags_ = callback_->getFlags();
    while (!Eof() && !IsStopRequested()) {
        switch (state_) {
            case State::BeforeFirstTag:
                // Anything before the first '<' is dropped.
                if (SkipToChar('<')) ReadChar();
                state_ = State::TagStart;
                break;
            case State::TagStart:
                ReadTagStart();
                break;
            case State::InTag:
                ReadAttribute();
                break;
            case State::AfterTag:
                ReadText();
                if (bodyStarted_) updateProgress();
                // A state that ReadText's run has already changed is kept; otherwise the consumed
                // '<' leads to TagStart.
                if (state_ == State::AfterTag) state_ = State::TagStart;
                break;
        }
    }
    // A tag the input ends in (or the parse is stopped in) has all the attributes it will get:
    // every open tag has its body before the stop, as the writers require.
    if (state_ == State::InTag) callback_->OnTagBody();
    callback_->OnStop();
    return true;
}
