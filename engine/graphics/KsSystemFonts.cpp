/*
 * Wraps fontconfig to answer two questions: which installed faces, best first, can lend characters
 * to one kind of text, and which installed face belongs to a named family. Both build a query
 * pattern with MakePattern, run fontconfig's substitutions, and turn each answer into a
 * KsSystemFace with FaceOf. That step keeps only scalable faces that have an absolute path. The
 * fontconfig configuration is held as an untyped pointer that Config casts back.
 * FontconfigLanguage and RegionalFamilySuffix turn a book's language tag into the language the
 * queries use and into the family-name ending that FacesFor moves to the front.
 */
#include "engine/graphics/KsSystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/graphics/KsFont.h"

namespace {

FcConfig* Config(void* config) {
    return static_cast<FcConfig*>(config);
}

const char* GenericName(int family) {
    switch (family) {
        case KS_FONT_FAMILY_SERIF:
            return "serif";
        case KS_FONT_FAMILY_MONOSPACE:
            return "monospace";
        default:
            return "sans-serif";
    }
}

// A pattern asking for a family, weight and style; the language when there is one. Without one
// the pattern says "und" (no language): fontconfig would otherwise take the process's locale,
// and the fonts chosen would change with the user's environment.
FcPattern* MakePattern(const char* family, const string8& language, int weight, bool italic) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    const char* lang = language.Empty() ? "und" : language.CStr();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    // The weight is clamped to the OpenType range 100–900 before it is converted to fontconfig's
    // own weight scale.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 100, 900)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    return pattern;
}

bool FaceOf(FcPattern* font, KsSystemFace& face) {
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    // A face without a file, or with a path that does not start with '/', is rejected.
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file || file[0] != '/')
        return false;
    if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
        return false;
    face.path = string8(reinterpret_cast<const char*>(file));
    int index = 0;
    face.index = FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
    FcChar8* family = nullptr;
    face.family = FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family
                      ? string8(reinterpret_cast<const char*>(family))
                      : string8();
    // When the pattern has no weight, face.weight keeps its default of 400.
    int weight = FC_WEIGHT_REGULAR;
    if (FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) == FcResultMatch)
        face.weight = std::clamp(FcWeightToOpenType(weight), 100, 900);
    int slant = FC_SLANT_ROMAN;
    face.italic =
        FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN;
    return true;
}

bool HasFamily(FcPattern* font, const string8& name) {
    FcChar8* family = nullptr;
    // At most the first 16 family names of a match are compared.
    for (int i = 0; i < 16 && FcPatternGetString(font, FC_FAMILY, i, &family) == FcResultMatch;
         ++i) {
        if (family &&
            FcStrCmpIgnoreCase(family, reinterpret_cast<const FcChar8*>(name.CStr())) == 0)
            return true;
    }
    return false;
}

}  // namespace

KsFallbackList::~KsFallbackList() {
    // Each coverage set is a copy the list took in FacesFor, so each is destroyed here exactly
    // once.
    for (void* set : coverage_)
        FcCharSetDestroy(static_cast<FcCharSet*>(set));
}

int KsFallbackList::FaceFor(uint32_t ch, int from) const {
    // A negative `from` starts at the first face.
    for (size_t i = size_t(std::max(from, 0)); i < coverage_.size(); ++i)
        if (FcCharSetHasChar(static_cast<FcCharSet*>(coverage_[i]), ch)) return static_cast<int>(i);
    return -1;
}

std::unique_ptr<KsSystemFonts> KsSystemFonts::Open() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        LogError("fontconfig: no configuration, system fonts are not used");
        return nullptr;
    }
    // The constructor is private, so Open is the only way to get an instance, and each instance
    // holds a loaded configuration.
    return std::unique_ptr<KsSystemFonts>(new KsSystemFonts(config));
}

KsSystemFonts::~KsSystemFonts() {
    FcConfigDestroy(Config(config_));
}

std::unique_ptr<KsFallbackList> KsSystemFonts::FacesFor(const string8& language, int family,
                                                        int weight, bool italic) const {
    auto list = std::make_unique<KsFallbackList>();
    FcPattern* pattern = MakePattern(GenericName(family), language, weight, italic);
    if (!pattern) return list;
    FcConfigSubstitute(Config(config_), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* set = FcFontSort(Config(config_), pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!set) return list;
    // Untrimmed: a face that adds nothing to the ones before it still serves when one of those
    // cannot be loaded.
    for (int i = 0; i < set->nfont && list->Count() < kMaxFallbackFaces; ++i) {
        KsSystemFace face;
        FcCharSet* coverage = nullptr;
        if (!FaceOf(set->fonts[i], face) ||
            FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &coverage) != FcResultMatch ||
            !coverage)
            continue;
        list->faces_.push_back(face);
        // The set belongs to the font set destroyed below, so the list keeps its own copy.
        list->coverage_.push_back(FcCharSetCopy(coverage));
    }
    FcFontSetDestroy(set);

    // The faces named for the language's region first, keeping the configuration's order.
    const char* suffix = RegionalFamilySuffix(language);
    if (*suffix) {
        std::vector<size_t> order(list->faces_.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // The partition sorts indices, so faces_ and coverage_ can be rebuilt in the same order
        // and stay paired. With suffix " JP", faces [A, B JP, C, D JP] become [B JP, D JP, A, C].
        std::stable_partition(order.begin(), order.end(),
                              [&](size_t i) { return list->faces_[i].family.EndsWith(suffix); });
        std::vector<KsSystemFace> faces;
        std::vector<void*> coverage;
        for (size_t i : order) {
            faces.push_back(list->faces_[i]);
            coverage.push_back(list->coverage_[i]);
        }
        list->faces_ = std::move(faces);
        list->coverage_ = std::move(coverage);
    }
    return list;
}

bool KsSystemFonts::FindFamily(const string8& name, int weight, bool italic,
                               KsSystemFace& face) const {
    if (name.Empty() || name.Length() > kMaxFontFamilyNameBytes) return false;
    // No language is passed, so the pattern says "und" and the match does not depend on the
    // locale.
    FcPattern* pattern = MakePattern(name.CStr(), string8(), weight, italic);
    if (!pattern) return false;
    FcConfigSubstitute(Config(config_), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(Config(config_), pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    // fontconfig always answers with something; only a face of that very family counts.
    bool found = HasFamily(match, name) && FaceOf(match, face);
    // The family is the name as the caller wrote it, not as fontconfig spells it.
    if (found) face.family = name;
    FcPatternDestroy(match);
    return found;
}

string8 FontconfigLanguage(const string8& tag) {
    if (tag.Empty() || tag.Length() > kMaxLanguageTagBytes) return string8();
    std::vector<string8> parts;
    string8 part;
    // The loop runs one step past the end, reading a '-', so the last part is stored too. An empty
    // part from a leading, trailing or doubled separator makes the whole tag invalid.
    for (int32_t i = 0; i <= tag.Length(); ++i) {
        const char c = i < tag.Length() ? tag[i] : '-';
        if (c == '-' || c == '_') {
            if (part.Empty()) return string8();
            parts.push_back(part);
            part = string8();
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(c >= '0' && c <= '9')) return string8();
        part.Append(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    // parts has at least one entry here, because a non-empty tag either returns early or stores a
    // part at the final '-'.
    const string8& primary = parts[0];
    if (primary.Length() < 2 || primary.Length() > 3) return string8();
    // Any other language keeps only its primary subtag: "en-US" gives "en".
    if (primary != "zh") return primary;
    // Chinese: the script, then the region, tells the glyph forms.
    for (size_t i = 1; i < parts.size(); ++i) {
        // Hong Kong and Macao are checked first, so "zh-Hant-HK" gives "zh-hk" rather than
        // "zh-tw".
        if (parts[i] == "hk" || parts[i] == "mo") return string8("zh-hk");
    }
    for (size_t i = 1; i < parts.size(); ++i) {
        if (parts[i] == "hant" || parts[i] == "tw") return string8("zh-tw");
        if (parts[i] == "sg") return string8("zh-sg");
    }
    // "zh", "zh-Hans" and unknown regions fall through to "zh-cn".
    return string8("zh-cn");
}

const char* RegionalFamilySuffix(const string8& language) {
    if (language == "ja") return " JP";
    if (language == "ko") return " KR";
    if (language == "zh-cn" || language == "zh-sg") return " SC";
    if (language == "zh-tw") return " TC";
    if (language == "zh-hk") return " HK";
    // The empty result makes FacesFor skip its reordering.
    return "";
}
