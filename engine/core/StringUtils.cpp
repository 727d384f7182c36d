/*
 * Splits, shortens and decodes UTF-16 strings. SplitByChar and SplitByString walk the text and
 * pass each stretch between separators to AddPiece. AddPiece either keeps the stretch as it is or
 * normalizes it: runs of blanks and line breaks become one space, both ends are trimmed, and empty
 * results are dropped. TruncateAtWord shortens text at a space and appends "...", UrlDecode turns
 * runs of percent escapes into characters through UTF-8, and HasUrlScheme checks for a scheme
 * prefix.
 */
#include "engine/core/StringUtils.h"

#include <vector>

#include "engine/core/StringConvert.h"

namespace {

bool IsBlankOrBreak(unit16 u) {
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

string16 NormalizePiece(const unit16* s, int32_t count) {
    string16 out;
    out.Reserve(count);
    bool pendingSpace = false;
    for (int32_t i = 0; i < count; ++i) {
        if (IsBlankOrBreak(s[i])) {
            // A space is only remembered after some text, and only written before the next
            // non-blank, so " a \n b " becomes "a b".
            pendingSpace = !out.Empty();
            continue;
        }
        if (pendingSpace) out.Append(u' ');
        pendingSpace = false;
        out.Append(s[i]);
    }
    return out;
}

void AddPiece(KsString16Collection& list, const string16& text, int32_t start, int32_t count,
              SplitPieces pieces) {
    if (pieces == SplitPieces::AsIs) {
        list.Add(text.Substr(start, count));
        return;
    }
    string16 piece = NormalizePiece(text.CStr() + start, count);
    if (!piece.Empty()) list.Add(piece);
}

}  // namespace

KsString16Collection SplitByChar(const string16& text, unit16 separator, SplitPieces pieces) {
    KsString16Collection list;
    int32_t start = 0;
    // Running to i == Length emits the last piece: "a,,b" split at ',' gives "a", "", "b" as is,
    // and an empty text gives one empty piece.
    for (int32_t i = 0; i <= text.Length(); ++i) {
        if (i == text.Length() || text[i] == separator) {
            AddPiece(list, text, start, i - start, pieces);
            start = i + 1;
        }
    }
    return list;
}

KsString16Collection SplitByString(const string16& text, const string16& separator,
                                   SplitPieces pieces) {
    KsString16Collection list;
    // With an empty separator the whole text becomes the only piece.
    if (separator.Empty()) {
        AddPiece(list, text, 0, text.Length(), pieces);
        return list;
    }
    int32_t start = 0;
    for (;;) {
        int32_t hit = text.Find(separator, start);
        if (hit < 0) {
            AddPiece(list, text, start, text.Length() - start, pieces);
            break;
        }
        AddPiece(list, text, start, hit - start, pieces);
        // The search resumes after the match, so matches do not overlap: "aaa" split by "aa" gives
        // "" and "a".
        start = hit + separator.Length();
    }
    return list;
}

string16 TruncateAtWord(const string16& text, int32_t limit) {
    if (limit < 0) limit = 0;
    if (text.Length() < limit) return text;
    // The last space at or before the limit, then back over the spaces just before it.
    int32_t cut = -1;
    // For "hello world foo" with limit 8, the scan starts at index 8, finds the space at 5, and
    // gives "hello...". Index 0 is never taken as the cut.
    for (int32_t i = limit < text.Length() ? limit : text.Length() - 1; i > 0; --i) {
        if (text[i] == ' ') {
            cut = i;
            break;
        }
    }
    if (cut > 0) {
        while (cut > 0 && text[cut - 1] == ' ')
            --cut;
    }
    // When no space is found, or only spaces precede it, the text is cut at the limit, even
    // mid-word.
    if (cut <= 0) cut = limit;
    string16 result = text.Left(cut);
    result.AppendLatin1("...");
    return result;
}

string16 UrlDecode(const string16& text) {
    if (text.FindUnit(u'%') < 0) return text;
    string16 out;
    out.Reserve(text.Length());
    const int32_t n = text.Length();
    int32_t i = 0;
    std::vector<uint8_t> run;
    while (i < n) {
        // Gather a run of consecutive %XX escapes (value 0 is not an escape).
        run.clear();
        int32_t j = i;
        while (j + 2 < n && text[j] == '%' && HexDigitValue(text[j + 1]) >= 0 &&
               HexDigitValue(text[j + 2]) >= 0) {
            int value = HexDigitValue(text[j + 1]) * 16 + HexDigitValue(text[j + 2]);
            // %00 ends the run; if it comes first, the '%' is copied as a plain unit.
            if (value == 0) break;
            run.push_back(static_cast<uint8_t>(value));
            j += 3;
        }
        if (run.empty()) {
            out.Append(text[i]);
            ++i;
            continue;
        }
        // Decode the run: valid UTF-8 sequences as characters, any other byte as its own unit.
        size_t k = 0;
        while (k < run.size()) {
            uint32_t cp = run[k];
            size_t used = 1;
            if (cp >= 0x80) {
                uint32_t decoded;
                size_t len = DecodeUtf8Char(run.data() + k, run.size() - k, true, decoded);
                // U+FFFD counts as a failure unless the bytes are EF BF BD, which encode U+FFFD
                // itself. On failure the lead byte becomes a unit of the same value: a lone %E9
                // gives U+00E9, and %C3%A9 gives the same character through UTF-8.
                if (decoded != 0xFFFD ||
                    (len == 3 && run[k] == 0xEF && run[k + 1] == 0xBF && run[k + 2] == 0xBD)) {
                    cp = decoded;
                    used = len;
                }
            }
            AppendCodePoint(out, cp);
            k += used;
        }
        // Continues after the last escape that was consumed.
        i = j;
    }
    return out;
}

bool HasUrlScheme(const string16& link) {
    for (int32_t i = 0; i < link.Length(); ++i) {
        const unit16 u = link[i];
        if (u == ':') return i >= 2;
        const bool letter = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
        const bool other = (u >= '0' && u <= '9') || u == '+' || u == '-' || u == '.';
        // The first character must be a letter; after it, digits and "+-." are allowed too. A text
        // without a colon has no scheme.
        if (!letter && !(other && i > 0)) return false;
    }
    return false;
}
