/*
 * Reads JSON text into a JsonValue tree with a recursive-descent Parser that moves one offset
 * through the text. parse dispatches on the first character of each value, string decodes escapes
 * into UTF-8, and numbers are kept as their text. ParseJson resets the value, runs document, and
 * copies the error message on failure.
 */
#include "tests/support/Json.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

// Holds a reference to the text, which must outlive the parser.
class Parser {
public:
    explicit Parser(const std::string& text) : text_(text) {}

    // Only whitespace may follow the single top-level value.
    bool document(JsonValue& value) {
        if (!parse(value, 0)) return false;
        skipSpace();
        // fail sets the message and returns false, so a trailing value makes the result false.
        return at_ == text_.size() || fail("text after the value");
    }
    std::string error;

private:
    bool fail(const char* what) {
        error = std::string(what) + " at offset " + std::to_string(at_);
        return false;
    }
    void skipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\r' || text_[at_] == '\n'))
            ++at_;
    }
    // Advances only on a full match.
    bool literal(const char* word) {
        const std::string w(word);
        if (text_.compare(at_, w.size(), w) != 0) return false;
        at_ += w.size();
        return true;
    }
    // One to four bytes chosen by range. U+00E9 gives 0xC3 0xA9.
    static void appendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | cp >> 6);
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | cp >> 12);
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | cp >> 18);
            out += char(0x80 | (cp >> 12 & 0x3F));
            out += char(0x80 | (cp >> 6 & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    // Fails only when fewer than four characters remain.
    bool hex4(uint32_t& value) {
        if (at_ + 4 > text_.size()) return false;
        value = uint32_t(std::strtoul(text_.substr(at_, 4).c_str(), nullptr, 16));
        at_ += 4;
        return true;
    }
    bool string(std::string& out) {
        // Callers call this only when the current character is the opening quote.
        ++at_;  // the opening quote
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) return fail("escape at the end");
            c = text_[at_++];
            switch (c) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return fail("bad \\u escape");
                    if (cp >= 0xD800 && cp <= 0xDBFF && literal("\\u")) {
                        uint32_t low = 0;
                        if (!hex4(low)) return fail("bad \\u escape");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default:
                    out += c;
            }
        }
        if (at_ >= text_.size()) return fail("unterminated string");
        ++at_;
        return true;
    }
    bool parse(JsonValue& value, int depth) {
        // The depth cap bounds the recursion on deeply nested input.
        if (depth > 200) return fail("nesting too deep");
        skipSpace();
        if (at_ >= text_.size()) return fail("value expected");
        const char c = text_[at_];
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return string(value.text);
        }
        if (c == '[') {
            value.kind = JsonValue::Kind::Array;
            ++at_;
            skipSpace();
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                return true;
            }
            for (;;) {
                // The item is added before it is parsed; on a failure the partial item stays, but
                // the result is false.
                value.items.emplace_back();
                if (!parse(value.items.back(), depth + 1)) return false;
                skipSpace();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] == ']') {
                    ++at_;
                    return true;
                }
                return fail("',' or ']' expected");
            }
        }
        if (c == '{') {
            value.kind = JsonValue::Kind::Object;
            ++at_;
            skipSpace();
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                return true;
            }
            for (;;) {
                skipSpace();
                std::string name;
                if (at_ >= text_.size() || text_[at_] != '"' || !string(name))
                    return fail("member name expected");
                skipSpace();
                if (at_ >= text_.size() || text_[at_] != ':') return fail("':' expected");
                ++at_;
                // Members are kept in a map keyed by name.
                if (!parse(value.members[name], depth + 1)) return false;
                skipSpace();
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    continue;
                }
                if (at_ < text_.size() && text_[at_] == '}') {
                    ++at_;
                    return true;
                }
                return fail("',' or '}' expected");
            }
        }
        // null leaves the value as it was constructed.
        if (literal("null")) return true;
        if (literal("true") || literal("false")) {
            value.kind = JsonValue::Kind::Bool;
            // "true" ends in "ue" and "false" in "se", so the last two characters tell the two
            // apart.
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        const size_t start = at_;
        // A number is any run of digits, signs, points and exponent letters. It is stored as text
        // without being converted.
        while (at_ < text_.size() &&
               (std::isdigit(uint8_t(text_[at_])) || text_[at_] == '-' || text_[at_] == '+' ||
                text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            ++at_;
        if (at_ == start) return fail("unexpected character");
        value.kind = JsonValue::Kind::Number;
        value.text = text_.substr(start, at_ - start);
        return true;
    }

    const std::string& text_;
    size_t at_ = 0;
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
    // A missing name returns one static default value, so chained lookups such as a["x"]["y"] work
    // on absent members.
    static const JsonValue null;
    auto found = members.find(name);
    return found != members.end() ? found->second : null;
}

bool ParseJson(const std::string& text, JsonValue& value, std::string* error) {
    Parser parser(text);
    // The value is reset so that nothing from an earlier parse survives.
    value = JsonValue();
    const bool ok = parser.document(value);
    // The error is written only on failure, and only when a pointer is given.
    if (!ok && error) *error = parser.error;
    return ok;
}
