#include "engine/layout/HyphDictionary.h"

#include <hyphen.h>
#include <iconv.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/CharFlags.h"

namespace {

// Longest word looked up; the formatter hands over at most 64 letters.
constexpr int32_t kMaxWordUnits = 64;

// The characters of the bytes 0x80-0xFF of an 8-bit charset, by iconv.
std::vector<std::pair<unit16, uint8_t>> HighBytesOf(const char* charset) {
    std::vector<std::pair<unit16, uint8_t>> table;
    iconv_t cd = iconv_open("UTF-16LE", charset);
    if (cd == iconv_t(-1)) return table;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in = char(byte);
        unsigned char out[8] = {};
        char* inPtr = &in;
        char* outPtr = reinterpret_cast<char*>(out);
        size_t inLeft = 1, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || outLeft != 6) continue;
        table.emplace_back(unit16(out[0] | (out[1] << 8)), uint8_t(byte));
    }
    iconv_close(cd);
    std::sort(table.begin(), table.end());
    return table;
}

}  // namespace

unit16 FoldCaseForHyphenation(unit16 ch) {
    if ((ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) return ch + 0x20;
    if (ch >= 0x100 && ch <= 0x17F) {
        // Latin Extended-A pairs capitals and small letters, mostly capital first; between
        // U+0139 and U+0148 and from U+0179 the capital has the odd code.
        if (ch == 0x130) return u'i';
        if (ch == 0x178) return 0xFF;
        const bool oddCapital = (ch >= 0x139 && ch <= 0x148) || (ch >= 0x179 && ch <= 0x17E);
        if (ch == 0x131 || ch == 0x138 || ch == 0x149 || ch == 0x17F) return ch;
        if (oddCapital) return (ch & 1) ? ch + 1 : ch;
        return (ch & 1) ? ch : ch + 1;
    }
    if (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) return ch + 0x20;
    if (ch >= 0x400 && ch <= 0x40F) return ch + 0x50;
    if (ch >= 0x410 && ch <= 0x42F) return ch + 0x20;
    return ch;
}

HyphDictionary::HyphDictionary(string8 path) : path_(std::move(path)) {}

HyphDictionary::~HyphDictionary() {
    if (dict_) hnj_hyphen_free(dict_);
}

bool HyphDictionary::load() {
    if (tried_) return dict_ != nullptr;
    tried_ = true;
    HyphenDict* dict = hnj_hyphen_load(path_.CStr());
    if (!dict) {
        LogError("cannot load hyphenation dictionary %s", path_.CStr());
        return false;
    }
    utf8_ = dict->utf8 != 0;
    if (!utf8_) {
        char charset[MAX_NAME + 1] = {};
        std::copy_n(dict->cset, MAX_NAME, charset);
        highBytes_ = HighBytesOf(charset);
        if (highBytes_.empty()) {
            LogError("hyphenation dictionary %s: unknown charset %s", path_.CStr(), charset);
            hnj_hyphen_free(dict);
            return false;
        }
    }
    dict_ = dict;
    LogInfo("hyphenation dictionary %s (%s)", path_.CStr(), dict->cset);
    return true;
}

bool HyphDictionary::encode(const unit16* word, int32_t length, std::string& bytes) const {
    bytes.clear();
    for (int32_t i = 0; i < length; ++i) {
        const unit16 ch = FoldCaseForHyphenation(word[i]);
        if (IsHighSurrogate(ch) || IsLowSurrogate(ch) || ch == 0) return false;
        if (utf8_) {
            const string8 utf8 = String16ToUtf8(&ch, 1);
            bytes.append(utf8.CStr(), size_t(utf8.Length()));
            continue;
        }
        if (ch < 0x80) {
            bytes.push_back(char(ch));
            continue;
        }
        auto found =
            std::lower_bound(highBytes_.begin(), highBytes_.end(), std::make_pair(ch, uint8_t(0)));
        if (found == highBytes_.end() || found->first != ch) return false;
        bytes.push_back(char(found->second));
    }
    return true;
}

bool HyphDictionary::hyphenate(const unit16* word, int32_t length, const uint16_t* widths,
                               uint8_t* flags, uint16_t hyphenWidth, uint16_t maxWidth) {
    if (!word || !widths || !flags || length < 2 || length > kMaxWordUnits || !load()) return false;
    std::string bytes;
    if (!encode(word, length, bytes)) return false;
    // libhyphen writes one entry per character (UTF-8 dictionaries are normalised to
    // characters), odd where a break is allowed; it asks for 5 spare bytes.
    std::vector<char> hyphens(bytes.size() + 5, 0);
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    // At least two letters before a break and three after it, more where the dictionary asks.
    const int left = std::max<int>(dict_->lhmin, kMinLettersBeforeHyphen);
    const int right = std::max<int>(dict_->rhmin, kMinLettersAfterHyphen);
    const int failed =
        hnj_hyphen_hyphenate3(dict_, bytes.data(), int(bytes.size()), hyphens.data(), nullptr, &rep,
                              &pos, &cut, left, right, dict_->clhmin, dict_->crhmin);
    for (int32_t i = 0; !failed && i + 1 < length; ++i) {
        // Breaks that change the spelling (German "Schiffahrt" -> "Schiff-fahrt") are left out.
        if (!(hyphens[size_t(i)] & 1) || (rep && rep[i])) continue;
        if (uint32_t(widths[i]) + hyphenWidth <= maxWidth) flags[i] |= CHAR_HYPH_WRAP_AFTER;
    }
    if (rep) {
        for (size_t i = 0; i < bytes.size(); ++i)
            std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    return !failed;
}
