#pragma once

#include <memory>
#include <vector>

#include "engine/core/KsString.h"

// One installed face as the system's font configuration lists it.
struct KsSystemFace {
    string8 path;    // absolute file path
    int index = 0;   // face index inside the file (a named instance in the upper bits)
    string8 family;  // the face's first family name
    int weight = 400;
    bool italic = false;
};

// The installed faces for one kind of text, best first, with what each covers: the faces a
// character is looked for in when the chosen face lacks it.
class KsFallbackList {
public:
    KsFallbackList() = default;
    ~KsFallbackList();
    KsFallbackList(const KsFallbackList&) = delete;
    KsFallbackList& operator=(const KsFallbackList&) = delete;

    // The first face from `from` on that has the character, or -1.
    int FaceFor(uint32_t ch, int from = 0) const;
    int Count() const { return static_cast<int>(faces_.size()); }
    const KsSystemFace& Face(int i) const { return faces_[static_cast<size_t>(i)]; }

private:
    friend class KsSystemFonts;
    std::vector<KsSystemFace> faces_;
    std::vector<void*> coverage_;  // one character set of the configuration's library a face
};

// The system's installed fonts through fontconfig: the one place that knows it. Its
// configuration is the system's, or the file named by FONTCONFIG_FILE.
class KsSystemFonts {
public:
    // Null when fontconfig cannot load a configuration.
    static std::unique_ptr<KsSystemFonts> Open();
    ~KsSystemFonts();
    KsSystemFonts(const KsSystemFonts&) = delete;
    KsSystemFonts& operator=(const KsSystemFonts&) = delete;

    // The faces for text in `language` (a fontconfig language, see FontconfigLanguage; empty for
    // none) like a face of the generic family (KS_FONT_FAMILY_*), weight and style, best first.
    // Faces named for the language's region ("... JP", "... TC") come first, so that Japanese,
    // Chinese and Korean text gets its own glyph forms whatever the configuration says.
    std::unique_ptr<KsFallbackList> FacesFor(const string8& language, int family, int weight,
                                             bool italic) const;
    // The installed face whose family is `name` (letter case aside) nearest to the weight and
    // style; false when no installed family has that name.
    bool FindFamily(const string8& name, int weight, bool italic, KsSystemFace& face) const;

private:
    explicit KsSystemFonts(void* config) : config_(config) {}
    void* config_;  // FcConfig
};

// The fontconfig language for a language tag of a book ("ja-JP" -> "ja", "zh-Hant" -> "zh-tw",
// "zh-HK" -> "zh-hk", "zh" and "zh-Hans" -> "zh-cn", "ko-KR" -> "ko", "en-US" -> "en"); empty for
// an empty or malformed tag.
string8 FontconfigLanguage(const string8& tag);
// The end of the family names made for that language's glyph forms (" JP", " SC" ...), or empty.
const char* RegionalFamilySuffix(const string8& fontconfigLanguage);
