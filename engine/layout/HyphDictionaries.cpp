/*
 * Turns language texts into dictionary files of one folder and keeps the chosen dictionaries for
 * the process. A text is normalised to a two-letter code with an optional region,
 * FindHyphDictionary maps that code to a path, and LoadedDictionary keeps one HyphDictionary per
 * path. SelectHyphenation sets the current method for the whole process, and HyphMethodForLanguage
 * serves lang attributes. Per-language results, misses included, are cached until the folder
 * changes. Loaded dictionaries are never erased here, so the pointers handed out stay valid.
 */
#include "engine/layout/HyphDictionaries.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/layout/HyphDictionary.h"
#include "engine/layout/HyphMethod.h"
#include "engine/streams/DirectoryListing.h"

#ifndef QUILLET_HYPHEN_DIR
#define QUILLET_HYPHEN_DIR "/usr/share/hyphen"
#endif

namespace {

string8& DictionaryDir() {
    static string8 dir(QUILLET_HYPHEN_DIR);
    return dir;
}

// The method of each language looked up for a lang attribute (null: no dictionary).
std::map<std::string, HyphMethod*>& LanguageMethods() {
    static std::map<std::string, HyphMethod*> methods;
    return methods;
}

// The dictionaries chosen so far, by file (each read on its first word); a current method must
// outlive its use.
std::map<std::string, std::unique_ptr<HyphDictionary>>& LoadedDictionaries() {
    static std::map<std::string, std::unique_ptr<HyphDictionary>> loaded;
    return loaded;
}

// Three-letter codes (ISO 639-2, bibliographic and terminology forms) and English names of the
// languages that have dictionaries.
struct LanguageAlias {
    const char* alias;
    const char* code;
};
constexpr LanguageAlias kAliases[] = {
    {"eng", "en"},     {"english", "en"}, {"rus", "ru"},    {"russian", "ru"},
    {"deu", "de"},     {"ger", "de"},     {"german", "de"}, {"fra", "fr"},
    {"fre", "fr"},     {"french", "fr"},  {"spa", "es"},    {"spanish", "es"},
    {"ita", "it"},     {"italian", "it"}, {"por", "pt"},    {"portuguese", "pt"},
    {"pol", "pl"},     {"polish", "pl"},  {"ukr", "uk"},    {"ukrainian", "uk"},
    {"nld", "nl"},     {"dut", "nl"},     {"dutch", "nl"},  {"swe", "sv"},
    {"swedish", "sv"}, {"dan", "da"},     {"danish", "da"}, {"nor", "no"},
    {"nob", "nb"},     {"nno", "nn"},     {"fin", "fi"},    {"ces", "cs"},
    {"cze", "cs"},     {"slk", "sk"},     {"slo", "sk"},    {"hun", "hu"},
    {"ron", "ro"},     {"rum", "ro"},     {"bul", "bg"},    {"hrv", "hr"},
    {"slv", "sl"},     {"srp", "sr"},     {"ell", "el"},    {"gre", "el"},
    {"cat", "ca"},     {"lit", "lt"},     {"lav", "lv"},    {"est", "et"},
    {"isl", "is"},     {"ice", "is"},     {"gle", "ga"},    {"glg", "gl"},
    {"bel", "be"},     {"afr", "af"},
};

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsFile(const std::string& path) {
    return GetPathKind(Utf8ToString16(path.c_str())) == PathKind::RegularFile;
}

}  // namespace

void SetHyphDictionaryDir(const string8& dir) {
    DictionaryDir() = dir;
    // The cached lookups named files of the old folder. The loaded dictionaries and the current
    // method are kept, because their objects are still alive.
    LanguageMethods().clear();
}

string8 GetHyphDictionaryDir() {
    return DictionaryDir();
}

string8 NormalizeHyphLanguage(const string8& language) {
    std::string text(language.CStr(), size_t(language.Length()));
    // "en-US.UTF-8" and "de_DE@euro": the charset and modifier say nothing of the language.
    text = text.substr(0, text.find_first_of(".@"));
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    // For example, " eng-gb.UTF-8" loses ".UTF-8" and the space, splits into "eng" and "gb",
    // becomes "en" and "GB" by case and the alias table, and gives "en_GB".
    std::string lang, region;
    // Only the first separator splits: "sr-Latn-RS" has the region "Latn-RS", which is too long to
    // keep, so the result is "sr".
    const size_t split = text.find_first_of("-_");
    lang = text.substr(0, split);
    if (split != std::string::npos) region = text.substr(split + 1);
    for (char& c : lang)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    for (char& c : region)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const LanguageAlias& alias : kAliases)
        if (lang == alias.alias) {
            lang = alias.code;
            break;
        }
    // Anything that is not two letters after aliasing, such as an unlisted three-letter code or an
    // empty text, gives the empty result that callers treat as no language.
    if (lang.size() != 2 || !IsAsciiLetter(lang[0]) || !IsAsciiLetter(lang[1])) return string8();
    // A region that is not two letters ("Hans", "419") is dropped; the language is still kept.
    if (region.size() == 2 && IsAsciiLetter(region[0]) && IsAsciiLetter(region[1]))
        return string8((lang + "_" + region).c_str());
    return string8(lang.c_str());
}

string8 FindHyphDictionary(const string8& language) {
    const string8 normalized = NormalizeHyphLanguage(language);
    if (normalized.Empty()) return string8();
    const std::string code(normalized.CStr());
    const std::string lang = code.substr(0, 2);
    std::string upper = lang;
    // This works because the normalised language is two lower-case ASCII letters: "ru" gives "RU",
    // so the third candidate is hyph_ru_RU.dic.
    for (char& c : upper)
        c = char(c - 'a' + 'A');
    const std::string dir(DictionaryDir().CStr());
    std::vector<std::string> candidates;
    // For "de_AT" the candidates are hyph_de_AT.dic, hyph_de.dic and hyph_de_DE.dic, in that
    // order, and the first regular file wins.
    if (code.size() > 2) candidates.push_back("hyph_" + code + ".dic");
    candidates.push_back("hyph_" + lang + ".dic");
    candidates.push_back("hyph_" + lang + "_" + upper + ".dic");
    for (const std::string& name : candidates)
        if (IsFile(dir + "/" + name)) return string8((dir + "/" + name).c_str());
    std::vector<DirectoryEntry> entries;
    if (!ListDirectory(Utf8ToString16(dir.c_str()), entries)) return string8();
    const std::string prefix = "hyph_" + lang + "_";
    for (const DirectoryEntry& entry : entries) {
        const std::string name(String16ToUtf8(entry.name).CStr());
        // The length test requires at least one character between the prefix and ".dic". The first
        // match in listing order is taken, so which region wins depends on ListDirectory's order.
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - 4, 4, ".dic") == 0 && entry.kind == PathKind::RegularFile)
            return string8((dir + "/" + name).c_str());
    }
    return string8();
}

namespace {

// Whether the last SelectHyphenation turned hyphenation on.
bool& Enabled() {
    static bool enabled = false;
    return enabled;
}

// Languages looked up by HyphMethodForLanguage, found or not; a document naming more than this
// many languages gets no more dictionaries for the rest.
constexpr size_t kMaxLanguagesLookedUp = 64;

// The map is keyed by path, so both callers share one object per file; constructing the object
// only records the path.
HyphDictionary* LoadedDictionary(const string8& path) {
    auto& loaded = LoadedDictionaries();
    auto found = loaded.find(path.CStr());
    if (found == loaded.end())
        found = loaded.emplace(path.CStr(), std::make_unique<HyphDictionary>(path)).first;
    return found->second.get();
}

}  // namespace

bool HyphenationEnabled() {
    return Enabled();
}

HyphMethod& HyphMethodForLanguage(const string8& language) {
    // While hyphenation is off nothing is looked up or cached, so languages seen then are looked
    // up again once it is turned on.
    if (!Enabled()) return NoHyphenation();
    auto& byLanguage = LanguageMethods();
    const string8 code = NormalizeHyphLanguage(language);
    if (code.Empty()) return NoHyphenation();
    auto known = byLanguage.find(code.CStr());
    // A cached null marks a language already known to have no dictionary; it is not searched again
    // until SetHyphDictionaryDir clears the cache.
    if (known != byLanguage.end()) return known->second ? *known->second : NoHyphenation();
    // Past the cap, a new language is neither searched nor cached, so the map and the folder scans
    // stay bounded.
    if (byLanguage.size() >= kMaxLanguagesLookedUp) return NoHyphenation();
    const string8 path = FindHyphDictionary(code);
    HyphMethod* method = path.Empty() ? nullptr : LoadedDictionary(path);
    byLanguage.emplace(code.CStr(), method);
    return method ? *method : NoHyphenation();
}

string8 SelectHyphenation(bool enabled, const string8& language, const string8& documentLanguage) {
    // The method is cleared first, so every early return below leaves the no-places method in
    // force rather than the previous dictionary.
    SetCurrentHyphMethod(nullptr);
    Enabled() = enabled;
    if (!enabled) return string8();
    const bool automatic = language.Empty() || language == string8("auto");
    // An empty or "auto" setting follows the book; any other text names the language outright,
    // whatever the book says.
    const string8 wanted = automatic ? documentLanguage : language;
    const string8 path = FindHyphDictionary(wanted);
    if (path.Empty()) {
        if (!wanted.Empty()) LogInfo("no hyphenation dictionary for language %s", wanted.CStr());
        return string8();
    }
    SetCurrentHyphMethod(LoadedDictionary(path));
    return path;
}
