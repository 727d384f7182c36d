#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A tag (or comment) found in markup, with its bytes when it is short enough to keep.
struct ScannedTag {
    uint32_t start = 0;  // offset of its '<'
    uint32_t end = 0;    // offset just after its '>'
    // The bytes from '<' to '>' when the tag is at most kMaxScannedTagBytes long; else empty,
    // and `complete` is false.
    std::string_view bytes;
    bool complete = true;
    bool comment = false;
};

// Finds the tags of an HTML or XHTML text fed to it in pieces, without building anything: the
// book containers use it to find links and the places they point to in the text they hand to
// the parser. A '<' that is not followed by a letter, '/', '!' or '?' is text, as the HTML
// parser reads it; quoted attribute values may hold '>'. Text between tags is reported as it
// comes, in pieces.
class MarkupTagScanner {
public:
    struct Callbacks {
        std::function<void(const ScannedTag&)> tag;
        // Text bytes starting at `offset` (optional).
        std::function<void(uint32_t offset, const uint8_t* data, size_t size)> text;
    };
    explicit MarkupTagScanner(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

    // The next bytes of the text.
    void Feed(const uint8_t* data, size_t size);
    // The end of the text: a tag left open there is reported up to the end.
    void Finish();
    uint32_t Offset() const { return offset_; }

private:
    enum class State { Text, Open, Tag, Comment };
    void EndTag(uint32_t end);
    void FlushText(const uint8_t* data, size_t from, size_t to);
    void Keep(uint8_t byte);

    Callbacks callbacks_;
    State state_ = State::Text;
    uint32_t offset_ = 0;  // of the next byte fed
    uint32_t tagStart_ = 0;
    std::string tag_;
    bool tagCut_ = false;
    char quote_ = 0;
    bool afterEquals_ = false;
    int commentDashes_ = 0;
};

// One attribute of a tag, as offsets into the tag's bytes.
struct TagAttribute {
    std::string_view name;
    std::string_view value;  // without quotes, entities left as they are
    size_t start = 0;        // of the name
    size_t end = 0;          // after the value (and its closing quote)
    size_t valueStart = 0;   // of the value (inside the quotes)
};

// The name and attributes of a start or end tag's bytes ("<a href=x>"). `nameEnd` is the offset
// just after the name; an end tag, a comment or a declaration has `closing`/`special` set.
struct TagParts {
    std::string_view name;
    size_t nameEnd = 0;
    bool closing = false;
    bool special = false;  // <!...> or <?...?>
    std::vector<TagAttribute> attributes;

    // The first attribute of that name (given in lower case; ASCII, any case), or null.
    const TagAttribute* Find(std::string_view lowerName) const;
};
TagParts ParseTagParts(std::string_view tag);

// Whether a tag or attribute name is `lowerName` (given in lower case), ignoring ASCII case.
bool IsAsciiName(std::string_view name, std::string_view lowerName);
