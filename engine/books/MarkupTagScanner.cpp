/*
 * Splits markup fed in arbitrary pieces into text runs and tags with a four-state machine. Its
 * state, tag buffer and absolute offset carry over between Feed calls. Text is reported per piece
 * as soon as a '<' or the piece's end closes it. Tag bytes are buffered up to kMaxScannedTagBytes
 * and handed on by EndTag at '>', or for a comment at "-->", and Finish reports what is still
 * open. ParseTagParts then splits a kept tag's bytes into its name and attributes.
 */
#include "engine/books/MarkupTagScanner.h"

#include "engine/core/Limits.h"

namespace {

bool IsLetter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSpace(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

// Past the limit the tag is still scanned to its '>', but it is reported incomplete and without
// bytes.
void MarkupTagScanner::Keep(uint8_t byte) {
    if (tag_.size() < kMaxScannedTagBytes)
        tag_.push_back(char(byte));
    else
        tagCut_ = true;
}

void MarkupTagScanner::FlushText(const uint8_t* data, size_t from, size_t to) {
    if (to > from && callbacks_.text)
        callbacks_.text(offset_ + uint32_t(from), data + from, to - from);
}

// bytes views tag_, which is cleared right after the callback, so a callback must copy what it
// keeps. A comment's bytes are only "<!--", since bytes inside a comment are not kept.
void MarkupTagScanner::EndTag(uint32_t end) {
    ScannedTag tag;
    tag.start = tagStart_;
    tag.end = end;
    tag.complete = !tagCut_;
    tag.comment = state_ == State::Comment;
    if (tag.complete) tag.bytes = tag_;
    state_ = State::Text;
    if (callbacks_.tag) callbacks_.tag(tag);
    tag_.clear();
    tagCut_ = false;
}

void MarkupTagScanner::Feed(const uint8_t* data, size_t size) {
    size_t textFrom = 0;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        switch (state_) {
            case State::Text:
                if (c == '<') {
                    FlushText(data, textFrom, i);
                    state_ = State::Open;
                    tagStart_ = offset_ + uint32_t(i);
                    tag_.assign(1, '<');
                    tagCut_ = false;
                }
                break;
            // The '<' may have been the last byte of an earlier piece, which is why a lone '<' is
            // reported from tagStart_ rather than from data.
            case State::Open:
                if (IsLetter(c) || c == '/' || c == '!' || c == '?') {
                    state_ = State::Tag;
                    quote_ = 0;
                    afterEquals_ = false;
                    Keep(c);
                } else {
                    // "<" then a blank or a digit is text; it may have ended a piece before.
                    if (callbacks_.text) {
                        const uint8_t lt = '<';
                        callbacks_.text(tagStart_, &lt, 1);
                    }
                    state_ = State::Text;
                    textFrom = i;
                    // At i == 0 the unsigned wrap of --i and the loop's ++i bring i back to 0. In
                    // "<<a>" the first '<' becomes text and the second opens the tag.
                    --i;  // this byte may open a tag itself
                    continue;
                }
                break;
            case State::Tag:
                Keep(c);
                // Quotes count only right after '=' (afterEquals_ skips blanks), so a stray
                // apostrophe does not hide the tag's '>'. Inside quotes, '>' does not end the tag.
                if (quote_) {
                    if (c == uint8_t(quote_)) quote_ = 0;
                } else if (c == '>') {
                    EndTag(offset_ + uint32_t(i) + 1);
                    textFrom = i + 1;
                } else if ((c == '"' || c == '\'') && afterEquals_) {
                    quote_ = char(c);
                } else if (tag_ == "<!--") {
                    state_ = State::Comment;
                    commentDashes_ = 0;
                }
                if (!IsSpace(c)) afterEquals_ = c == '=';
                break;
            case State::Comment:
                // The opener's dashes are not counted, so "<!-->" does not end the comment. It
                // ends at a '>' after two or more dashes, as in "-->".
                if (c == '>' && commentDashes_ >= 2) {
                    EndTag(offset_ + uint32_t(i) + 1);
                    textFrom = i + 1;
                    break;
                }
                commentDashes_ = c == '-' ? commentDashes_ + 1 : 0;
                break;
        }
    }
    // Text still pending in this piece is flushed now; an open tag keeps its bytes for the next
    // piece.
    if (state_ == State::Text) FlushText(data, textFrom, size);
    offset_ += uint32_t(size);
}

void MarkupTagScanner::Finish() {
    if (state_ == State::Open) {
        if (callbacks_.text) {
            const uint8_t lt = '<';
            callbacks_.text(tagStart_, &lt, 1);
        }
        state_ = State::Text;
    } else if (state_ != State::Text) {
        tagCut_ = true;  // an unfinished tag is no tag to read attributes from
        EndTag(offset_);
    }
}

// Only name is folded to lower case, so lowerName must already be lower case.
bool IsAsciiName(std::string_view name, std::string_view lowerName) {
    if (name.size() != lowerName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        if (c != lowerName[i]) return false;
    }
    return true;
}

const TagAttribute* TagParts::Find(std::string_view lowerName) const {
    for (const TagAttribute& attribute : attributes)
        if (IsAsciiName(attribute.name, lowerName)) return &attribute;
    return nullptr;
}

// The bytes must start with '<'; a declaration returns with special set and no name or attributes.
TagParts ParseTagParts(std::string_view tag) {
    TagParts parts;
    size_t i = 1;  // after '<'
    if (i < tag.size() && (tag[i] == '!' || tag[i] == '?')) {
        parts.special = true;
        return parts;
    }
    if (i < tag.size() && tag[i] == '/') {
        parts.closing = true;
        ++i;
    }
    const size_t nameStart = i;
    // The name stops at a blank, '>' or '/': for "<br/>" it is "br", with nameEnd 3.
    while (i < tag.size() && !IsSpace(uint8_t(tag[i])) && tag[i] != '>' && tag[i] != '/')
        ++i;
    parts.name = tag.substr(nameStart, i - nameStart);
    parts.nameEnd = i;
    while (i < tag.size()) {
        while (i < tag.size() && (IsSpace(uint8_t(tag[i])) || tag[i] == '/'))
            ++i;
        if (i >= tag.size() || tag[i] == '>') break;
        TagAttribute attribute;
        attribute.start = i;
        while (i < tag.size() && !IsSpace(uint8_t(tag[i])) && tag[i] != '=' && tag[i] != '>' &&
               tag[i] != '/')
            ++i;
        attribute.name = tag.substr(attribute.start, i - attribute.start);
        size_t j = i;
        while (j < tag.size() && IsSpace(uint8_t(tag[j])))
            ++j;
        if (j < tag.size() && tag[j] == '=') {
            ++j;
            while (j < tag.size() && IsSpace(uint8_t(tag[j])))
                ++j;
            if (j < tag.size() && (tag[j] == '"' || tag[j] == '\'')) {
                const char quote = tag[j];
                attribute.valueStart = j + 1;
                // An unclosed quote runs the value to the end of the bytes.
                size_t close = tag.find(quote, j + 1);
                if (close == std::string_view::npos) close = tag.size();
                attribute.value = tag.substr(j + 1, close - j - 1);
                i = close < tag.size() ? close + 1 : close;
            } else {
                attribute.valueStart = j;
                i = j;
                while (i < tag.size() && !IsSpace(uint8_t(tag[i])) && tag[i] != '>')
                    ++i;
                // "a=b/>": the slash closes the tag, it is not part of the value.
                size_t valueEnd = i;
                if (valueEnd > j && tag[valueEnd - 1] == '/' && valueEnd < tag.size() &&
                    tag[valueEnd] == '>')
                    --valueEnd;
                attribute.value = tag.substr(j, valueEnd - j);
                i = valueEnd;
            }
        } else {
            // A bare attribute has an empty value starting where its name ends.
            attribute.valueStart = i;
        }
        attribute.end = i;
        // An empty name happens only when an attribute starts with '=', as in "<p =x>"; its value
        // is parsed, then skipped.
        if (attribute.name.empty()) {
            ++i;  // a stray character such as '"'
            continue;
        }
        parts.attributes.push_back(attribute);
    }
    return parts;
}
