#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/text/KsFileParserBase.h"
#include "engine/text/KsRtfDestination.h"
#include "engine/text/RtfByteDecoder.h"
#include "engine/text/RtfControlWords.h"
#include "engine/text/RtfListTable.h"
#include "engine/text/RtfStyleSheet.h"

class KsXMLParserCallback;
class RtfEventRecorder;

// The Rich Text Format reader. It tokenizes the bytes into groups, control words and text, keeps
// the character and paragraph properties of every group (restored when the group ends) and sends
// the decoded text, in runs of uniform properties, to the destination of the group in force (see
// KsRtfDestination). The events form an FB2-shaped document: a description whose title and
// authors come from the document information (else the title is the file name), and a body of
// sections (nested by the heading levels of the style sheet), titles, paragraphs, lists, tables and
// pictures; footnotes go into a second body of notes, endnotes into a body of their own after
// the text.
//
// Text decoding: \uN characters (skipping their fallback characters), and 8-bit characters in the
// code page of the font in use (from the font table's \fcharset), else of \ansicpg, else of the
// language (\lang, \deflang), else windows-1252.
class KsRtfParser : public KsFileParserBase {
public:
    KsRtfParser(KsRef<KsStream> stream, KsXMLParserCallback* callback);
    ~KsRtfParser() override;

    // The stream starts with "{\rtf".
    bool CheckFormat() override;
    // Reads the whole stream; false when the stream could not be read to its end (the events
    // of a complete document are sent all the same).
    bool Parse() override;
    void SetCharset(const unit16* /*name*/) override {}
    void SetCharsetTable(const unit16* /*table*/) override {}
    const unit16* GetCharsetTable() override { return nullptr; }

    // For the destinations.
    KsXMLParserCallback* callback() const { return callback_; }
    int GetProperty(RtfProperty property) const { return props_[static_cast<int>(property)]; }
    // Writes the document's description and opens its body (once; later calls do nothing).
    void BeginBody();
    void SetInfoField(RtfInfoField field, const string16& text);
    // Stores a picture as a binary object of the document and hands it to the destination in
    // force as an image.
    void AddPicture(int type, const uint8_t* data, size_t size);

    // The code page 8-bit characters are read in at this point of the parse.
    int EffectiveCodePage() const;

    RtfStyleSheet& styleSheet() { return styleSheet_; }
    RtfListTable& listTable() { return listTable_; }
    // The heading level of the paragraph being read (its own outline level, else its style's),
    // or 0.
    int ParagraphHeadingLevel() const;
    // The list item the paragraph being read is (by \ls, else \pn numbering, else a marker
    // text); the marker text is used up.
    RtfListItem TakeListItem();
    void SetListMarker(const string16& marker);
    void SetNumbering(const RtfNumbering& numbering) { numbering_ = numbering; }
    // Files a note read from the document's text and gives the destination in force its link.
    // A note that did not fit in the bound (its recorder overflowed) is dropped.
    void AddNote(bool endnote, std::unique_ptr<RtfEventRecorder> events);

private:
    enum class UndoKind : uint8_t { GroupMark, Property, Destination };
    struct UndoEntry {
        UndoKind kind;
        int property;  // Property: which one
        int value;     // Property: the saved value; GroupMark: the outer group's recorded set
        std::unique_ptr<KsRtfDestination> destination;  // Destination: the saved one
    };

    // The byte `ahead` bytes after the parse position, or -1 past the end of the stream (or
    // after a read error).
    int PeekByte(int64_t ahead) {
        return bufferPosition_ + ahead < bufferedBytes_ ? buffer_[bufferPosition_ + ahead]
                                                        : PeekByteSlow(ahead);
    }
    int PeekByteSlow(int64_t ahead);
    void Advance(int64_t count) { bufferPosition_ += count; }

    void ReadControl();
    void ReadHexEscape();
    void ReadIgnorable();
    void ReadWord(bool ignorable);
    void ReadBinary(int64_t count);
    void Dispatch(const char* name, int length, bool hasParameter, int parameter, bool ignorable);
    void DispatchDestination(RtfDestinationKind kind, int value);
    void ResetParagraphProperties();
    void EndParagraph();
    // The note bodies after the document's text.
    void WriteEndnotes();
    void WriteFootnotes();

    // A plain or escaped 8-bit character of the text.
    void OnCharacterByte(uint8_t byte);
    void AppendUnit(unit16 unit);
    // Hands the collected text to the destination (a character begun in a double-byte code page
    // is finished first).
    void FlushText();
    // Ends a double-byte character still waiting for its trail byte ('?').
    void FlushPendingBytes();
    // Hands the text collected so far to the destination.
    void FlushRun();

    void PushGroup();
    void EndGroup();
    // Whether ending the current group changes the destination or a property a text run
    // depends on.
    bool GroupEndEndsTextRun() const;
    // Records the property's value of the enclosing group (once per group) and sets it, ending
    // the text run first when the run depends on it; a change that cannot be recorded is not
    // made.
    void SetProperty(RtfProperty property, int value);
    // Makes a new destination current for the rest of the group; not when the group stack is
    // full.
    void PushDestination(std::unique_ptr<KsRtfDestination> destination);
    void UpdateCodePage();

    KsXMLParserCallback* callback_;  // not owned
    int props_[kRtfPropertyCount];
    std::vector<UndoEntry> undo_;
    uint32_t recordedInGroup_ = 0;  // the properties the current group has saved, one bit each
    std::unique_ptr<KsRtfDestination> destination_;

    std::unique_ptr<unit16[]> text_;  // kRtfTextRunUnits and a terminating 0, during Parse
    int textLength_ = 0;
    int skipCount_ = 0;  // fallback characters of the last \u still to skip

    RtfByteDecoder decoder_;
    bool codePageDirty_ = true;
    std::unordered_map<int, int> fontCodePages_;  // font number -> code page of its charset

    bool bodyStarted_ = false;
    string16 infoTitle_;
    string16 infoAuthor_;
    int pictureCount_ = 0;
    bool readFailed_ = false;
    bool stackFullLogged_ = false;

    RtfStyleSheet styleSheet_;
    RtfListTable listTable_;
    RtfNumbering numbering_;
    string16 listMarker_;
    bool hasListMarker_ = false;

    struct Note {
        int number;
        std::unique_ptr<RtfEventRecorder> events;
    };
    std::vector<Note> footnotes_;
    std::vector<Note> endnotes_;
    int noteUnits_ = 0;  // text units the notes filed so far hold
    bool notesDroppedLogged_ = false;
};
