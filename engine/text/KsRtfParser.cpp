#include "engine/text/KsRtfParser.h"

#include <cstring>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/StringUtils.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/CodePages.h"
#include "engine/text/Fb2AuthorWriter.h"
#include "engine/text/KsRtfDefDestination.h"
#include "engine/text/KsRtfDefinitionDestinations.h"
#include "engine/text/KsRtfInfoDestination.h"
#include "engine/text/KsRtfNoteDestination.h"
#include "engine/text/KsRtfPictDestination.h"
#include "engine/text/KsXMLParserCallback.h"
#include "engine/text/RtfEventRecorder.h"

namespace {

// Bytes read from the stream at a time.
constexpr int kReadBlockBytes = 65536;
// The text flags of every run (the writers do not act on them).
constexpr int kRtfTextFlags = 0x40;
constexpr int kNoLanguage = 1024;

bool IsLetter(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

bool IsLanguage(int lcid) {
    return lcid > 0 && lcid != kNoLanguage;
}

bool AffectsCodePage(RtfProperty property) {
    switch (property) {
        case RtfProperty::CodePage:
        case RtfProperty::Language:
        case RtfProperty::DefaultLanguage:
        case RtfProperty::Font:
        case RtfProperty::DefaultFont:
            return true;
        default:
            return false;
    }
}

// The properties a destination reads when it gets a run of text: a run ends where one of them
// changes. (The others, fonts and sizes among them, may change inside a run.)
bool ShapesTextRun(RtfProperty property) {
    switch (property) {
        case RtfProperty::Bold:
        case RtfProperty::Italic:
        case RtfProperty::Subscript:
        case RtfProperty::Superscript:
        case RtfProperty::Alignment:
        case RtfProperty::InTable:
        case RtfProperty::PictureType:
        // The style sheet reads an entry's properties, and a paragraph's heading level and list
        // item are read at its first text.
        case RtfProperty::Style:
        case RtfProperty::OutlineLevel:
        case RtfProperty::StyleBasedOn:
        case RtfProperty::StyleKind:
        case RtfProperty::ListOverride:
        case RtfProperty::ListLevel:
            return true;
        default:
            return false;
    }
}

// The stored value of a property word's parameter: outline levels and base styles are kept plus
// one, so that 0 means "none".
int StoredPropertyValue(RtfProperty property, int parameter) {
    if (property != RtfProperty::OutlineLevel && property != RtfProperty::StyleBasedOn)
        return parameter;
    return parameter >= 0 && parameter < INT32_MAX ? parameter + 1 : 0;
}

string16 NoteId(const char* prefix, int number) {
    string16 id(prefix);
    id.AppendDecimal(number);
    return id;
}

}  // namespace

KsRtfParser::KsRtfParser(KsRef<KsStream> stream, KsXMLParserCallback* callback)
    : KsFileParserBase(std::move(stream)),
      callback_(callback),
      destination_(std::make_unique<KsRtfDefDestination>(*this, callback, RtfTextMode::Document)) {
    for (int& value : props_)
        value = 0;
    props_[static_cast<int>(RtfProperty::FallbackCount)] = 1;
    props_[static_cast<int>(RtfProperty::Font)] = -1;
    props_[static_cast<int>(RtfProperty::DefaultFont)] = -1;
    SetFirstPagesCountdown(1000);
}

KsRtfParser::~KsRtfParser() = default;

bool KsRtfParser::CheckFormat() {
    Reset();
    const bool rtf =
        FillBuffer(50) && bufferedBytes_ >= 5 && std::memcmp(buffer_, "{\\rtf", 5) == 0;
    Reset();
    return rtf;
}

int KsRtfParser::PeekByteSlow(int64_t ahead) {
    if (readFailed_) return -1;
    while (bufferPosition_ + ahead >= bufferedBytes_) {
        if (bufferFileOffset_ + bufferedBytes_ >= streamSize_) return -1;
        if (!FillBuffer(kReadBlockBytes)) {
            LogError("RTF: cannot read the stream at offset %lld",
                     static_cast<long long>(bufferFileOffset_ + bufferedBytes_));
            readFailed_ = true;
            return -1;
        }
    }
    return buffer_[bufferPosition_ + ahead];
}

bool KsRtfParser::Parse() {
    if (!callback_) return false;
    callback_->OnStart(this);
    callback_->OnTagOpen(u"", u"?xml");
    callback_->OnAttribute(u"", u"version", u"1.0");
    callback_->OnAttribute(u"", u"encoding", u"utf-8");
    callback_->OnTagBody();
    callback_->OnTagClose(u"", u"?xml");
    callback_->OnBareTagOpen(u"", u"FictionBook");

    text_ = std::make_unique<unit16[]>(kRtfTextRunUnits + 1);
    textLength_ = 0;
    while (!IsStopRequested()) {
        const int c = PeekByte(0);
        if (c < 0) break;
        switch (c) {
            case '{':
                // A group alone changes nothing the text run depends on; a double-byte
                // character does not span groups, though.
                FlushPendingBytes();
                Advance(1);
                PushGroup();
                break;
            case '}':
                FlushPendingBytes();
                if (GroupEndEndsTextRun()) FlushRun();
                Advance(1);
                EndGroup();
                break;
            case '\\':
                ReadControl();
                break;
            default:
                Advance(1);
                // Line breaks and other control bytes of the file are not text.
                if (c >= 0x20) OnCharacterByte(static_cast<uint8_t>(c));
                break;
        }
    }
    FlushText();
    // Groups left open by a truncated file end here, so that what they hold (a picture) is
    // part of the document.
    while (!undo_.empty())
        EndGroup();
    BeginBody();
    destination_->OnAction(RtfAction::DocumentEnd);
    callback_->OnTagClose(u"", u"body");
    WriteEndnotes();
    WriteFootnotes();
    callback_->OnTagClose(u"", u"FictionBook");
    callback_->OnStop();
    text_.reset();
    return !readFailed_;
}

void KsRtfParser::BeginBody() {
    if (bodyStarted_) return;
    bodyStarted_ = true;
    string16 title = infoTitle_;
    if (title.Empty()) {
        const unit16* name = stream_ ? stream_->GetName() : nullptr;
        if (name) title = ExtractFilenameWithoutExtension(ExtractFilename(string16(name)));
    }
    callback_->OnBareTagOpen(u"", u"description");
    callback_->OnBareTagOpen(u"", u"title-info");
    if (!infoAuthor_.Empty()) WriteFb2Authors(callback_, infoAuthor_);
    callback_->OnBareTagOpen(u"", u"book-title");
    if (!title.Empty()) callback_->OnText(title.CStr(), title.Length(), 0);
    callback_->OnTagClose(u"", u"book-title");
    callback_->OnTagClose(u"", u"title-info");
    callback_->OnTagClose(u"", u"description");
    callback_->OnBareTagOpen(u"", u"body");
}

void KsRtfParser::SetInfoField(RtfInfoField field, const string16& text) {
    if (text.Empty()) return;
    // The fields a FictionBook description has no place for go to the document properties.
    if (field == RTF_INFO_COMPANY || field == RTF_INFO_OPERATOR) {
        callback_->OnMetaProperty(field == RTF_INFO_COMPANY ? "doc.publisher" : "doc.contributor",
                                  String16ToUtf8(text));
        return;
    }
    (field == RTF_INFO_TITLE ? infoTitle_ : infoAuthor_) = text;
}

void KsRtfParser::AddPicture(int type, const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(INT32_MAX)) return;
    string16 name("@blob#image");
    name.AppendDecimal(pictureCount_++);
    name.AppendLatin1(type == RTF_PICT_JPEG ? ".jpg" : ".png");
    // A picture the document cannot keep is not referred to.
    if (!callback_->OnBinaryData(name, data, static_cast<int>(size))) return;
    destination_->OnPicture(name);
}

void KsRtfParser::ReadControl() {
    const int next = PeekByte(1);
    if (next < 0) {
        Advance(1);  // a backslash at the very end of the file
        return;
    }
    if (next == '\'') {
        ReadHexEscape();
    } else if (next == '*') {
        Advance(2);
        ReadIgnorable();
    } else if (IsLetter(next)) {
        Advance(1);
        ReadWord(false);
    } else {
        // A control symbol: the backslash and one character.
        Advance(2);
        const char name = static_cast<char>(next);
        Dispatch(&name, 1, false, 0, false);
    }
}

void KsRtfParser::ReadHexEscape() {
    const int high = HexDigitValue(static_cast<uint32_t>(PeekByte(2)));
    const int low = high < 0 ? -1 : HexDigitValue(static_cast<uint32_t>(PeekByte(3)));
    if (low >= 0) {
        Advance(4);
        OnCharacterByte(static_cast<uint8_t>(high * 16 + low));
        return;
    }
    // Not an escape after all: its two characters are text, and what follows is read as usual.
    Advance(2);
    OnCharacterByte('\\');
    OnCharacterByte('\'');
}

void KsRtfParser::ReadIgnorable() {
    // \* marks the group as one to drop when the word after it is unknown.
    int c = PeekByte(0);
    while (c == ' ' || c == '\r' || c == '\n') {
        Advance(1);
        c = PeekByte(0);
    }
    if (c == '\\' && IsLetter(PeekByte(1))) {
        Advance(1);
        ReadWord(true);
        return;
    }
    FlushText();
    PushDestination(std::make_unique<KsRtfNullDestination>(*this));
}

void KsRtfParser::ReadWord(bool ignorable) {
    char name[kMaxRtfControlWordLetters];
    int length = 0;
    while (length < kMaxRtfControlWordLetters) {
        const int c = PeekByte(0);
        if (!IsLetter(c)) break;
        name[length++] = static_cast<char>(c);
        Advance(1);
    }
    bool negative = false;
    int c = PeekByte(0);
    if (c == '-' && IsDigit(PeekByte(1))) {
        negative = true;
        Advance(1);
        c = PeekByte(0);
    }
    bool hasParameter = false;
    int digits = 0;
    int64_t value = 0;
    // Every digit is read; only the first kMaxRtfParameterDigits count.
    while (IsDigit(c)) {
        hasParameter = true;
        if (digits < kMaxRtfParameterDigits) {
            value = value * 10 + (c - '0');
            ++digits;
        }
        Advance(1);
        c = PeekByte(0);
    }
    if (value > INT32_MAX) value = INT32_MAX;
    if (c == ' ') Advance(1);  // the delimiter belongs to the word
    const int parameter = static_cast<int>(negative ? -value : value);
    Dispatch(name, length, hasParameter, parameter, ignorable);
}

void KsRtfParser::ReadBinary(int64_t count) {
    // \binN: N raw bytes, part of a picture or skipped.
    FlushText();
    while (count > 0 && PeekByte(0) >= 0) {
        int64_t take = bufferedBytes_ - bufferPosition_;
        if (take > count) take = count;
        destination_->OnBinary(buffer_ + bufferPosition_, static_cast<size_t>(take));
        Advance(take);
        count -= take;
    }
}

void KsRtfParser::Dispatch(const char* name, int length, bool hasParameter, int parameter,
                           bool ignorable) {
    if (length == 1 && name[0] == 'u') {
        // \uN: a UTF-16 unit (negative numbers stand for units above 0x7FFF), followed by the
        // fallback characters for readers that do not know \u. Without a number it is nothing.
        if (!hasParameter) return;
        FlushPendingBytes();
        AppendUnit(static_cast<unit16>(parameter & 0xFFFF));
        const int fallback = GetProperty(RtfProperty::FallbackCount);
        skipCount_ = fallback > 0 ? fallback : 0;
        return;
    }
    const RtfControlWord* word = FindRtfControlWord(name, length);
    if (!word) {
        if (ignorable) {
            FlushText();
            PushDestination(std::make_unique<KsRtfNullDestination>(*this));
        }
        return;
    }
    switch (word->kind) {
        case RtfWordKind::Character:
            if (word->value == kRtfParagraphEnd) {
                FlushText();
                EndParagraph();
            } else if (skipCount_ > 0) {
                // The fallback of a \u character may be a character word (\emdash after
                // \u8212): it is skipped like a plain character.
                --skipCount_;
            } else {
                // Inserted whatever \upr says: the ANSI copy of a text has no such words.
                AppendUnit(static_cast<unit16>(word->value));
            }
            break;
        case RtfWordKind::Property: {
            const RtfProperty property = static_cast<RtfProperty>(word->value);
            SetProperty(property, StoredPropertyValue(
                                      property, hasParameter ? parameter : word->defaultParameter));
            break;
        }
        case RtfWordKind::FixedProperty:
            SetProperty(static_cast<RtfProperty>(word->value), word->defaultParameter);
            break;
        case RtfWordKind::Structure: {
            const RtfStructureWord which = static_cast<RtfStructureWord>(word->value);
            const int value = hasParameter ? parameter : word->defaultParameter;
            // \ls is a paragraph property too.
            if (which == RtfStructureWord::OverrideNumber)
                SetProperty(RtfProperty::ListOverride, value);
            destination_->OnStructure(which, value);
            break;
        }
        case RtfWordKind::PageBreak:
            FlushText();
            hasListMarker_ = false;
            destination_->OnAction(RtfAction::PageBreak);
            break;
        case RtfWordKind::Destination:
            FlushText();
            DispatchDestination(static_cast<RtfDestinationKind>(word->value),
                                word->defaultParameter);
            break;
        case RtfWordKind::ParagraphReset:
            ResetParagraphProperties();
            destination_->OnAction(RtfAction::ParagraphReset);
            break;
        case RtfWordKind::CharacterReset:
            SetProperty(RtfProperty::Subscript, 0);
            SetProperty(RtfProperty::Superscript, 0);
            if (word->value) {
                SetProperty(RtfProperty::Bold, 0);
                SetProperty(RtfProperty::Italic, 0);
                SetProperty(RtfProperty::Font, -1);
            }
            break;
        case RtfWordKind::TableAction:
            FlushText();
            destination_->OnTableAction(word->value, hasParameter ? parameter : 0);
            break;
        case RtfWordKind::FontCharset: {
            const int font = GetProperty(RtfProperty::Font);
            if (font < 0) break;
            if (fontCodePages_.size() >= static_cast<size_t>(kMaxRtfFonts) &&
                fontCodePages_.find(font) == fontCodePages_.end())
                break;
            fontCodePages_[font] = RtfCharsetCodePage(hasParameter ? parameter : 0);
            codePageDirty_ = true;
            break;
        }
        case RtfWordKind::Binary:
            if (hasParameter && parameter > 0) ReadBinary(parameter);
            break;
    }
}

void KsRtfParser::DispatchDestination(RtfDestinationKind kind, int value) {
    // Inside a dropped group everything is dropped, pictures included.
    const RtfDestinationKind current = destination_->kind();
    if (current == RtfDestinationKind::Null && kind != RtfDestinationKind::IgnoreOn &&
        kind != RtfDestinationKind::IgnoreOff && kind != RtfDestinationKind::Transparent)
        kind = RtfDestinationKind::Null;
    switch (kind) {
        case RtfDestinationKind::Null:
            PushDestination(std::make_unique<KsRtfNullDestination>(*this));
            break;
        case RtfDestinationKind::Picture:
            // Only the document's own text and its notes show pictures; elsewhere (inside
            // another picture, the information group) their bytes are not even collected.
            if (current == RtfDestinationKind::Document || current == RtfDestinationKind::Note)
                PushDestination(std::make_unique<KsRtfPictDestination>(*this));
            else
                PushDestination(std::make_unique<KsRtfNullDestination>(*this));
            break;
        case RtfDestinationKind::Info:
            PushDestination(std::make_unique<KsRtfInfoDestination>(*this));
            break;
        case RtfDestinationKind::InfoField:
            // Only the fields of the information group are kept.
            if (current == RtfDestinationKind::Info)
                PushDestination(std::make_unique<KsRtfInfoFieldDestination>(
                    *this, static_cast<RtfInfoField>(value)));
            break;
        case RtfDestinationKind::StyleSheet:
            PushDestination(std::make_unique<KsRtfStyleSheetDestination>(*this));
            break;
        case RtfDestinationKind::ListTable:
            PushDestination(std::make_unique<KsRtfListTableDestination>(*this));
            break;
        case RtfDestinationKind::ListOverrideTable:
            PushDestination(std::make_unique<KsRtfListOverrideTableDestination>(*this));
            break;
        case RtfDestinationKind::ListText:
            PushDestination(std::make_unique<KsRtfListTextDestination>(*this));
            break;
        case RtfDestinationKind::Numbering:
            PushDestination(std::make_unique<KsRtfNumberingDestination>(*this));
            break;
        case RtfDestinationKind::Note:
            // Only the document's own text has notes; a note inside a note (or a header) is
            // dropped.
            if (current == RtfDestinationKind::Document)
                PushDestination(
                    std::make_unique<KsRtfNoteDestination>(*this, kMaxRtfNoteUnits - noteUnits_));
            else
                PushDestination(std::make_unique<KsRtfNullDestination>(*this));
            break;
        case RtfDestinationKind::IgnoreOn:
            SetProperty(RtfProperty::IgnoreText, 1);
            break;
        case RtfDestinationKind::IgnoreOff:
            SetProperty(RtfProperty::IgnoreText, 0);
            break;
        case RtfDestinationKind::Transparent:
        case RtfDestinationKind::Document:
            break;
    }
}

void KsRtfParser::ResetParagraphProperties() {
    for (RtfProperty property :
         {RtfProperty::Bold, RtfProperty::Italic, RtfProperty::Subscript, RtfProperty::Superscript,
          RtfProperty::InTable, RtfProperty::Alignment, RtfProperty::Style,
          RtfProperty::OutlineLevel, RtfProperty::ListOverride, RtfProperty::ListLevel})
        SetProperty(property, 0);
    SetProperty(RtfProperty::Language, GetProperty(RtfProperty::DefaultLanguage));
    // The \pn numbering of the text ends here (a \pard inside a marker or note group does not
    // end it).
    if (destination_->kind() == RtfDestinationKind::Document) numbering_ = RtfNumbering();
}

void KsRtfParser::EndParagraph() {
    hasListMarker_ = false;
    destination_->OnAction(RtfAction::ParagraphEnd);
}

int KsRtfParser::ParagraphHeadingLevel() const {
    const int own = HeadingLevelOfOutline(GetProperty(RtfProperty::OutlineLevel));
    return own > 0 ? own : styleSheet_.HeadingLevel(GetProperty(RtfProperty::Style));
}

RtfListItem KsRtfParser::TakeListItem() {
    RtfListItem item;
    const int override = GetProperty(RtfProperty::ListOverride);
    if (override > 0) {
        item = listTable_.ItemOf(override, GetProperty(RtfProperty::ListLevel));
    } else if (numbering_.active) {
        item.isItem = true;
        item.level = numbering_.level < 0                   ? 0
                     : numbering_.level < kMaxRtfListLevels ? numbering_.level
                                                            : kMaxRtfListLevels - 1;
        item.format = numbering_.bullet ? RTF_NUMBER_BULLET : numbering_.format;
        item.start = numbering_.start;
        item.list = -1;
    } else if (hasListMarker_) {
        item = GuessListItem(listMarker_);
    }
    if (hasListMarker_) item.marker = listMarker_;
    hasListMarker_ = false;
    listMarker_.Clear();
    return item;
}

void KsRtfParser::SetListMarker(const string16& marker) {
    listMarker_ = marker;
    hasListMarker_ = true;
}

void KsRtfParser::AddNote(bool endnote, std::unique_ptr<RtfEventRecorder> events) {
    // Every note costs its link and elements besides its text, so that empty notes are bounded
    // too.
    constexpr int kNoteOverheadUnits = 64;
    if (!events || events->overflowed() ||
        events->usedUnits() + kNoteOverheadUnits > kMaxRtfNoteUnits - noteUnits_) {
        if (!notesDroppedLogged_)
            LogWarn("RTF: notes beyond %d units of text dropped", kMaxRtfNoteUnits);
        notesDroppedLogged_ = true;
        return;
    }
    noteUnits_ += events->usedUnits() + kNoteOverheadUnits;
    std::vector<Note>& notes = endnote ? endnotes_ : footnotes_;
    const int number = static_cast<int>(notes.size()) + 1;
    notes.push_back({number, std::move(events)});
    const string16 label = string16::FormatInt(number);
    destination_->OnNoteReference(NoteId(endnote ? "e" : "n", number), label, !endnote);
}

void KsRtfParser::WriteEndnotes() {
    // After the text, on a page of their own; each starts with its number.
    if (endnotes_.empty()) return;
    callback_->OnBareTagOpen(u"", u"body");
    callback_->OnEmptyTag(u"", u"pagebreak");
    for (const Note& note : endnotes_) {
        const string16 id = NoteId("e", note.number);
        callback_->OnTagOpen(u"", u"section");
        callback_->OnAttribute(u"", u"id", id.CStr());
        callback_->OnTagBody();
        note.events->Replay(callback_, string16::FormatInt(note.number));
        callback_->OnTagClose(u"", u"section");
    }
    callback_->OnTagClose(u"", u"body");
}

void KsRtfParser::WriteFootnotes() {
    // As FictionBook keeps its notes: a body named "notes" of sections titled with the number.
    if (footnotes_.empty()) return;
    callback_->OnTagOpen(u"", u"body");
    callback_->OnAttribute(u"", u"name", u"notes");
    callback_->OnTagBody();
    for (const Note& note : footnotes_) {
        const string16 id = NoteId("n", note.number);
        const string16 label = string16::FormatInt(note.number);
        callback_->OnTagOpen(u"", u"section");
        callback_->OnAttribute(u"", u"id", id.CStr());
        callback_->OnTagBody();
        callback_->OnBareTagOpen(u"", u"title");
        callback_->OnBareTagOpen(u"", u"p");
        callback_->OnText(label.CStr(), label.Length(), 0);
        callback_->OnTagClose(u"", u"p");
        callback_->OnTagClose(u"", u"title");
        note.events->Replay(callback_, string16());
        callback_->OnTagClose(u"", u"section");
    }
    callback_->OnTagClose(u"", u"body");
}

void KsRtfParser::OnCharacterByte(uint8_t byte) {
    if (skipCount_ > 0) {
        --skipCount_;
        return;
    }
    if (GetProperty(RtfProperty::IgnoreText)) return;
    if (codePageDirty_) UpdateCodePage();
    unit16 units[RtfByteDecoder::kMaxUnitsPerByte];
    const int count = decoder_.Decode(byte, units);
    for (int i = 0; i < count; ++i)
        AppendUnit(units[i]);
}

void KsRtfParser::AppendUnit(unit16 unit) {
    if (unit == kRtfParagraphEnd) {
        FlushText();
        EndParagraph();
        return;
    }
    // U+0000 would cut the text short; other control characters (tab and line feed aside)
    // are not text either.
    if (unit < 0x20 && unit != '\t' && unit != '\n') return;
    // A long run is handed over in pieces; the paragraph goes on.
    if (textLength_ >= kRtfTextRunUnits) FlushRun();
    text_[textLength_++] = unit;
}

void KsRtfParser::FlushPendingBytes() {
    unit16 unfinished[1];
    if (decoder_.Flush(unfinished)) AppendUnit(unfinished[0]);
}

void KsRtfParser::FlushText() {
    FlushPendingBytes();
    FlushRun();
}

void KsRtfParser::FlushRun() {
    if (textLength_ == 0) return;
    text_[textLength_] = 0;
    const int length = textLength_;
    textLength_ = 0;
    destination_->OnText(text_.get(), length, kRtfTextFlags);
}

void KsRtfParser::PushGroup() {
    skipCount_ = 0;
    if (static_cast<int>(undo_.size()) >= kMaxRtfUndoEntries) return;
    undo_.push_back({UndoKind::GroupMark, 0, static_cast<int>(recordedInGroup_), nullptr});
    recordedInGroup_ = 0;
}

void KsRtfParser::EndGroup() {
    skipCount_ = 0;
    while (!undo_.empty()) {
        UndoEntry entry = std::move(undo_.back());
        undo_.pop_back();
        switch (entry.kind) {
            case UndoKind::GroupMark:
                recordedInGroup_ = static_cast<uint32_t>(entry.value);
                return;
            case UndoKind::Property:
                props_[entry.property] = entry.value;
                if (AffectsCodePage(static_cast<RtfProperty>(entry.property)))
                    codePageDirty_ = true;
                break;
            case UndoKind::Destination: {
                // The outer destination is current again before the ended one hands over what
                // it collected.
                std::unique_ptr<KsRtfDestination> ended = std::move(destination_);
                destination_ = std::move(entry.destination);
                ended->Finish();
                break;
            }
        }
    }
    recordedInGroup_ = 0;
}

bool KsRtfParser::GroupEndEndsTextRun() const {
    for (auto entry = undo_.rbegin(); entry != undo_.rend(); ++entry) {
        switch (entry->kind) {
            case UndoKind::GroupMark:
                return false;
            case UndoKind::Destination:
                return true;
            case UndoKind::Property:
                if (ShapesTextRun(static_cast<RtfProperty>(entry->property)) &&
                    entry->value != props_[entry->property])
                    return true;
                break;
        }
    }
    return false;
}

void KsRtfParser::SetProperty(RtfProperty property, int value) {
    const int index = static_cast<int>(property);
    if (props_[index] == value) return;
    if (ShapesTextRun(property)) FlushText();
    const uint32_t bit = 1u << index;
    if (!(recordedInGroup_ & bit)) {
        if (static_cast<int>(undo_.size()) >= kMaxRtfUndoEntries) return;
        undo_.push_back({UndoKind::Property, index, props_[index], nullptr});
        recordedInGroup_ |= bit;
    }
    props_[index] = value;
    if (AffectsCodePage(property)) codePageDirty_ = true;
}

void KsRtfParser::PushDestination(std::unique_ptr<KsRtfDestination> destination) {
    if (static_cast<int>(undo_.size()) >= kMaxRtfUndoEntries) {
        if (!stackFullLogged_) LogWarn("RTF: groups nested too deeply; destinations ignored");
        stackFullLogged_ = true;
        return;
    }
    undo_.push_back({UndoKind::Destination, 0, 0, std::move(destination_)});
    destination_ = std::move(destination);
}

int KsRtfParser::EffectiveCodePage() const {
    int font = GetProperty(RtfProperty::Font);
    if (font < 0) font = GetProperty(RtfProperty::DefaultFont);
    if (font >= 0) {
        const auto found = fontCodePages_.find(font);
        if (found != fontCodePages_.end() && found->second) return found->second;
    }
    if (GetProperty(RtfProperty::CodePage) > 0) return GetProperty(RtfProperty::CodePage);
    int language = GetProperty(RtfProperty::Language);
    if (!IsLanguage(language)) language = GetProperty(RtfProperty::DefaultLanguage);
    if (IsLanguage(language)) return RtfLanguageCodePage(language);
    return 1252;
}

void KsRtfParser::UpdateCodePage() {
    codePageDirty_ = false;
    unit16 unfinished[1];
    if (decoder_.SetCodePage(EffectiveCodePage(), unfinished)) AppendUnit(unfinished[0]);
}
