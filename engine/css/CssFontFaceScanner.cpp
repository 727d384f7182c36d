/*
 * Collects @font-face rules from a stylesheet's UTF-8 text in one pass, without a CSS parser. run
 * splits the bytes into words, quoted strings, comments and the punctuation ( ) : ; { }, and
 * passes them to finishWord, setValue and symbol. These move the shared state_ and fill rule_ with
 * a family, bold and italic flags and the first url, which is joined to folder with
 * JoinContainerPath. A rule is kept at its closing '}' only if it got a url, and words are
 * compared case-sensitively.
 */
#include "engine/css/CssFontFaceScanner.h"

#include <string>

#include "engine/core/StringConvert.h"
#include "engine/streams/PathUtils.h"

namespace {

// Where the scanner is.
enum State {
    kOutside = 0,
    kAfterFontFace = 1,
    kInFontFace = 2,
    kInOtherBlock = 3,
    // symbol and setValue rely on this order: every state from kAfterFamily on lies inside a
    // declaration, and each kAfterX is directly followed by its kXValue, which ':' reaches as
    // state_ + 1.
    kAfterFamily = 4,
    kFamilyValue = 5,
    kAfterWeight = 6,
    kWeightValue = 7,
    kAfterStyle = 8,
    kStyleValue = 9,
    kAfterSrc = 10,
    kSrcValue = 11,
    kAfterUrl = 12,
    kInUrl = 13,
};

// '-' and the '@' to 'Z' range make "@font-face" and "font-family" single words, and bytes of 0x80
// and above keep UTF-8 names whole.
bool IsWordChar(unsigned char c) {
    return c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
           (c >= '@' && c <= 'Z') || c >= 0x80;
}

class Scanner {
public:
    explicit Scanner(const string16& folder) : folder_(folder) {}

    void run(const string8& text) {
        const char* p = text.CStr();
        const char* end = p + text.Length();
        while (p < end) {
            const unsigned char c = static_cast<unsigned char>(*p);
            // Comments and quotes mean nothing here, so url( 'a b.ttf' ) yields ab.ttf.
            if (state_ == kInUrl) {
                // Everything up to ')', spaces dropped (quotes too, when the url is quoted).
                if (c == ')') {
                    setValue(value_);
                    value_.clear();
                    state_ = kInFontFace;
                } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '"' &&
                           c != '\'') {
                    value_.push_back(char(c));
                }
                ++p;
                continue;
            }
            // The pending word ends first, and an unclosed comment swallows the rest of the text.
            if (c == '/' && p + 1 < end && p[1] == '*') {
                finishWord();
                const char* close = p + 2;
                while (close + 1 < end && !(close[0] == '*' && close[1] == '/'))
                    ++close;
                p = close + 2 <= end ? close + 2 : end;
                continue;
            }
            // No escapes are read, and an unclosed quote runs to the end of the text.
            if (c == '"' || c == '\'') {
                finishWord();
                const char* close = p + 1;
                while (close < end && *close != char(c))
                    ++close;
                setValue(std::string(p + 1, close));
                p = close < end ? close + 1 : end;
                continue;
            }
            if (IsWordChar(c)) {
                word_.push_back(char(c));
            } else {
                finishWord();
                if (c == '(' || c == ')' || c == ':' || c == ';' || c == '{' || c == '}')
                    symbol(char(c));
            }
            ++p;
        }
        finishWord();
    }

    std::vector<CssFontFaceRule> rules;

private:
    void finishWord() {
        if (word_.empty()) return;
        const std::string word = word_;
        word_.clear();
        switch (state_) {
            case kOutside:
                if (word == "@font-face") state_ = kAfterFontFace;
                break;
            case kAfterFontFace:
                state_ = kOutside;
                break;
            case kInFontFace:
                if (word == "font-family") {
                    state_ = kAfterFamily;
                } else if (word == "font-weight") {
                    state_ = kAfterWeight;
                } else if (word == "font-style") {
                    state_ = kAfterStyle;
                } else if (word == "src") {
                    state_ = kAfterSrc;
                    inSrc_ = true;
                } else if (word == "url" && inSrc_ && rule_.url.Empty()) {
                    // A url after local("...") or format("...") in the same src list.
                    state_ = kAfterUrl;
                }
                break;
            // An unquoted family keeps only its first word: font-family: Times New Roman gives
            // "Times", and the other words are ignored in kInFontFace.
            case kFamilyValue:
                rule_.family = string8(word.c_str());
                state_ = kInFontFace;
                break;
            // Only these set bold; "600" or "bolder" do not.
            case kWeightValue:
                if (word == "bold" || word == "700" || word == "800" || word == "900")
                    rule_.bold = true;
                state_ = kInFontFace;
                break;
            case kStyleValue:
                if (word == "italic" || word == "oblique") rule_.italic = true;
                state_ = kInFontFace;
                break;
            // After local or format the state falls back, and the later "url" word is caught by
            // the kInFontFace case while inSrc_ holds.
            case kSrcValue:
                state_ = word == "url" ? kAfterUrl : kInFontFace;
                break;
            default:
                break;
        }
    }

    void symbol(char c) {
        switch (c) {
            case '(':
                if (state_ == kAfterUrl) {
                    state_ = kInUrl;
                } else if (state_ >= kAfterFamily) {
                    state_ = kInFontFace;
                }
                break;
            case ':':
                // In kOutside or kAfterFontFace a colon, as in a:hover, abandons any pending
                // @font-face.
                if (state_ <= kAfterFontFace) {
                    state_ = kOutside;
                } else if (state_ == kAfterFamily || state_ == kAfterWeight ||
                           state_ == kAfterStyle || state_ == kAfterSrc) {
                    state_ = State(state_ + 1);
                } else if (state_ != kInOtherBlock) {
                    state_ = kInFontFace;
                }
                break;
            case ';':
                inSrc_ = false;
                if (state_ <= kAfterFontFace) {
                    state_ = kOutside;
                } else if (state_ != kInOtherBlock) {
                    state_ = kInFontFace;
                }
                break;
            // Any other block is skipped until the next '}'.
            case '{':
                if (state_ == kAfterFontFace) {
                    state_ = kInFontFace;
                    rule_ = CssFontFaceRule();
                } else {
                    state_ = kInOtherBlock;
                }
                break;
            case '}':
                inSrc_ = false;
                if (state_ != kOutside && state_ != kInOtherBlock && state_ != kAfterFontFace &&
                    !rule_.url.Empty())
                    rules.push_back(rule_);
                rule_ = CssFontFaceRule();
                state_ = kOutside;
                break;
        }
    }

    // A quoted value, or the text of url( ... ).
    void setValue(const std::string& value) {
        if (state_ == kFamilyValue) {
            rule_.family = string8(value.c_str());
            state_ = kInFontFace;
        } else if ((state_ == kSrcValue || state_ == kInUrl || state_ == kAfterUrl) &&
                   rule_.url.Empty()) {
            const string16 url = Utf8ToString16(value.c_str(), value.size());
            if (!url.Empty()) rule_.url = JoinContainerPath(folder_, url);
            state_ = kInFontFace;
        } else if (state_ >= kAfterFamily && state_ != kInUrl) {
            state_ = kInFontFace;
        }
    }

    string16 folder_;
    State state_ = kOutside;
    bool inSrc_ = false;  // inside the value list of a src declaration
    // Bytes of the current word, kept until a non-word byte, a comment or a quote ends it.
    std::string word_;
    // The text gathered inside url( ... ).
    std::string value_;
    // The rule being filled; reset at each '{' after @font-face and at each '}'.
    CssFontFaceRule rule_;
};

}  // namespace

// Each call uses a fresh Scanner, and rules come out in the order of their closing braces.
std::vector<CssFontFaceRule> ScanFontFaceRules(const string8& utf8, const string16& folder) {
    Scanner scanner(folder);
    scanner.run(utf8);
    return std::move(scanner.rules);
}
