#pragma once

#include <cstdint>

#include "engine/core/Types.h"
#include "engine/text/DoubleByteDecoder.h"

// Turns the 8-bit characters of an RTF text (plain bytes and \'hh escapes) into UTF-16 in the
// Windows code page in force. Single-byte code pages go through their 128-entry tables; the East
// Asian ones (932, 936, 949, 950) through the double-byte decoders, with a lead byte held until
// its trail byte arrives (the two may come as two escapes, or as an escape and a plain byte).
class RtfByteDecoder {
public:
    RtfByteDecoder() { SetCodePage(1252); }

    // Selects the code page; a character begun in another code page is finished as '?'.
    // Returns the units of that character (0 or 1) in `out`.
    int SetCodePage(int codePage, unit16* out);
    void SetCodePage(int codePage) {
        unit16 dropped[1];
        (void)SetCodePage(codePage, dropped);
    }
    int codePage() const { return codePage_; }

    // Decodes one byte into `out` (room for kMaxUnitsPerByte units); returns the units written.
    // A byte below 0x80 outside a double-byte character is itself; an undefined byte gives
    // nothing.
    int Decode(uint8_t byte, unit16* out);
    // Ends a double-byte character that lacks its trail byte: '?' (returns 1), or nothing.
    int Flush(unit16* out);
    bool HasPendingBytes() const { return pendingLength_ > 0; }

    // A double-byte character may decode to a base character and a combining mark, and a broken
    // one gives '?' with the next byte decoded again on its own.
    static constexpr int kMaxUnitsPerByte = 4;

private:
    int codePage_ = 0;
    const unit16* table_ = nullptr;  // single-byte code page; null for a double-byte one
    DoubleByteCharset doubleByte_ = DoubleByteCharset::Gbk;
    uint8_t pending_[4] = {};
    int pendingLength_ = 0;
};

// The Windows code page of a font character set (\fcharset), or 0 for the character sets that
// name none of their own (ANSI, default, symbol, and those the engine has no decoding for).
int RtfCharsetCodePage(int charset);

// The code page of text marked with a language (\lang): the locale map's, except Thai (1054)
// and Vietnamese (1066), which RTF writers save in windows-874 and windows-1258.
int RtfLanguageCodePage(int lcid);
