/*
 * Copies, compares and hashes computed style records through one tuple of references to every
 * keyword and value field, so the copy constructor, equality and hash cover the same set of
 * fields. The lang field is handled beside the tuple. The reference count and the cached hash are
 * left out of all three.
 */
#include "engine/css/CssStyleRecord.h"

#include <tuple>

namespace {

// All compared and hashed fields; `s` may be const or not.
auto Tie(auto& s) {
    return std::tie(s.display, s.whiteSpace, s.textAlign, s.textAlignLast, s.textDecoration,
                    s.verticalAlign, s.fontFamily, s.fontName, s.fontSize, s.fontStyle,
                    s.fontWeight, s.textIndent, s.lineHeight, s.width, s.height, s.marginLeft,
                    s.marginRight, s.marginTop, s.marginBottom, s.paddingLeft, s.paddingRight,
                    s.paddingTop, s.paddingBottom, s.color, s.backgroundColor, s.letterSpacing,
                    s.pageBreakBefore, s.pageBreakAfter, s.pageBreakInside, s.hyphenate,
                    s.listStyleType, s.listStylePosition);
}

// Folds each field into a 32-bit running value by xor, then multiply. Enum and plain values go in
// as their integer cast, a CssValue as its type then its value, and a string as its own Hash().
struct HashMixer {
    uint32_t h = 2166136261u;
    void add(uint32_t v) { h = (h ^ v) * 16777619u; }
    template <typename E>
    void operator()(E value) {
        add(static_cast<uint32_t>(value));
    }
    void operator()(const CssValue& v) {
        add(static_cast<uint32_t>(v.type));
        add(static_cast<uint32_t>(v.value));
    }
    void operator()(const string8& text) { add(static_cast<uint32_t>(text.Hash())); }
};

}  // namespace

// The base is default-constructed rather than copied, so the copy starts with its own reference
// count; hash_ keeps its zero initializer.
CssStyleRecord::CssStyleRecord(const CssStyleRecord& other) : KsRefCounter() {
    Tie(*this) = Tie(other);
    lang = other.lang;
}

bool CssStyleRecord::operator==(const CssStyleRecord& other) const {
    return Tie(*this) == Tie(other) && lang == other.lang;
}

uint32_t CssStyleRecord::hash() const {
    if (hash_ == 0) {
        HashMixer mixer;
        // The fold expression visits the fields in tuple order, and that order decides the hash
        // value.
        std::apply([&](const auto&... field) { (mixer(field), ...); }, Tie(*this));
        // Text of no stated language hashes as it always did.
        if (!lang.Empty()) mixer(lang);
        // Zero marks "not yet computed" in hash_, so a zero result is stored as 1; otherwise it
        // would be recomputed on every call.
        hash_ = mixer.h ? mixer.h : 1;
    }
    return hash_;
}
