/*
 * Keeps two lists of owned items: registered face definitions, which never carry a font, and
 * instances, each a definition paired with a font built for it. Find and FindFallback score every
 * item with CalcMatch or CalcFallbackMatch and keep the best registered definition and the best
 * instance. The caller can then reuse the instance or build a font from the definition. Gc and
 * ReleaseDocumentFonts prune the lists, and the generic-face table maps the CSS generic names to
 * the faces that stand for them.
 */
#include "engine/graphics/KsFontCache.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"

// Duplicates are not checked here; IsDuplicate answers that separately.
void KsFontCache::AddRegistered(const KsFaceDef& def) {
    auto item = std::make_unique<KsFontCacheItem>();
    item->def = def;
    registered_.push_back(std::move(item));
}

void KsFontCache::AddInstance(const KsFaceDef& def, KsRef<KsFont> font) {
    // Not the engine log: this is a programming error worth seeing in any build.
    if (!font) std::puts("Adding null font instance!");
    auto item = std::make_unique<KsFontCacheItem>();
    item->def = def;
    item->font = std::move(font);
    instances_.push_back(std::move(item));
}

void KsFontCache::RemoveRegistered(const KsFontCacheItem* item) {
    // Matches by pointer. The item is destroyed, so any pointer to it, such as one returned by
    // Find, must not be used afterwards.
    std::erase_if(registered_, [&](const auto& r) { return r.get() == item; });
}

bool KsFontCache::IsDuplicate(const KsFaceDef& def) const {
    for (const auto& item : registered_)
        if (IsDuplicateDef(item->def, def)) return true;
    return false;
}

// The stored name is compared exactly, with no case folding.
bool KsFontCache::HasDocumentFont(int documentId, const string8& path) const {
    for (const auto& item : registered_)
        if (item->def.documentId == documentId && item->def.name == path) return true;
    return false;
}

std::vector<string8> KsFontCache::SplitFaceList(const string8& list) {
    std::vector<string8> names;
    int32_t start = 0;
    const int32_t length = list.Length();
    // The `start <= length` test lets a trailing empty name be split off and then dropped.
    // Example: `"Times New Roman", serif` gives Times New Roman and serif, while `,,` gives
    // nothing.
    while (start <= length && names.size() < size_t(kMaxFontFamilyNames)) {
        int32_t comma = list.FindUnit(',', start);
        if (comma < 0) comma = length;
        string8 name = list.Substr(start, comma - start);
        name.Trim();
        // Quotes are stripped only when both ends carry the same quote character, so `"Arial'`
        // keeps its quotes.
        if (name.Length() >= 2 && (name[0] == '"' || name[0] == '\'') &&
            name[name.Length() - 1] == name[0]) {
            name = name.Substr(1, name.Length() - 2);
            name.Trim();
        }
        // A name longer than any real family is no family at all.
        if (!name.Empty() && name.Length() <= kMaxFontFamilyNameBytes) names.push_back(name);
        // After the last name, start becomes length + 1, which ends the loop.
        start = comma + 1;
    }
    return names;
}

string8 KsFontCache::DefaultFaceName(int family) {
    switch (family) {
        case KS_FONT_FAMILY_SERIF:
            return string8("DejaVu Serif");
        case KS_FONT_FAMILY_MONOSPACE:
            return string8("DejaVu Sans Mono");
        default:
            return string8("DejaVu Sans");
    }
}

// Scores replace the best only when strictly higher, so on a tie the earlier name in the list and
// the earlier item win.
KsFontCache::Found KsFontCache::Find(const KsFaceDef& request) const {
    std::vector<string8> names = SplitFaceList(request.typeface);
    // A generic family in the list stands for the reader's face of that family.
    for (string8& name : names) {
        const int generic = GenericFamilyOf(name);
        if (generic >= 0) name = GenericFace(generic);
    }
    // Reached when the list was empty or every name was left out by SplitFaceList.
    if (names.empty()) names.push_back(GenericFace(request.family));
    const KsFontCacheItem* bestInstance = nullptr;
    const KsFontCacheItem* bestRegistered = nullptr;
    int instanceScore = 0, registeredScore = 0;
    // A copy whose typeface is set to each name in turn, leaving the request itself untouched.
    KsFaceDef r = request;
    for (const string8& name : names) {
        r.typeface = name;
        for (const auto& item : instances_) {
            // An instance is a font of one size: it serves only requests of that size.
            if (r.size != -1 && item->def.size != r.size) continue;
            // Instances for text of another language take their missing characters elsewhere.
            if (item->def.language != r.language) continue;
            int score = CalcMatch(item->def, r);
            if (score > instanceScore) {
                instanceScore = score;
                bestInstance = item.get();
            }
        }
        for (const auto& item : registered_) {
            int score = CalcMatch(item->def, r);
            if (score > registeredScore) {
                registeredScore = score;
                bestRegistered = item.get();
            }
        }
    }
    // A score of 0 is another document's font: never a candidate.
    if (!bestRegistered) return {};
    // The instance wins ties, so an existing font is reused when it matches as well as any
    // definition. Without a registered match, an instance alone is never returned.
    if (registeredScore > instanceScore || !bestInstance) return {bestRegistered, false};
    return {bestInstance, true};
}

KsFontCache::Found KsFontCache::FindFallback(const string8& face) const {
    const KsFontCacheItem* bestInstance = nullptr;
    const KsFontCacheItem* bestRegistered = nullptr;
    int instanceScore = 0, registeredScore = 0;
    for (const auto& item : instances_) {
        int score = CalcFallbackMatch(item->def, face);
        if (score > instanceScore) {
            instanceScore = score;
            bestInstance = item.get();
        }
    }
    for (const auto& item : registered_) {
        int score = CalcFallbackMatch(item->def, face);
        if (score > registeredScore) {
            registeredScore = score;
            bestRegistered = item.get();
        }
    }
    // Here too an instance wins a tie, but unlike Find, an instance is returned even when no
    // registered definition matches.
    if (bestInstance && instanceScore >= registeredScore) return {bestInstance, true};
    if (bestRegistered) return {bestRegistered, false};
    return {};
}

int KsFontCache::Gc(int* dropped) {
    int used = 0, droppedCount = 0;
    // From the end: a wrapper made later than the font it wraps goes first, so the wrapped font
    // is unused by the time the walk reaches it.
    for (size_t i = instances_.size(); i-- > 0;) {
        KsFontCacheItem& item = *instances_[i];
        // The cache's own reference makes up a count of 1, so such a font is held by nothing else.
        if (!item.font || item.font->RefCount() == 1) {
            if (IsLogLevelEnabled(KS_LOG_TRACE))
                LogTrace("dropping font instance %s[%d] by gc()", item.def.name.CStr(),
                         item.def.size);
            // Erasing at i moves only later elements, and those have already been visited.
            instances_.erase(instances_.begin() + static_cast<std::ptrdiff_t>(i));
            ++droppedCount;
        } else {
            ++used;
        }
    }
    LogDebug("KsFontCache::gc() : %d fonts still used, %d fonts dropped", used, droppedCount);
    // `dropped` may be null.
    if (dropped) *dropped = droppedCount;
    return used;
}

// Instances are dropped first, then definitions. Both lists are walked backwards so that erasing
// leaves the unvisited indices valid.
void KsFontCache::ReleaseDocumentFonts(int documentId) {
    for (size_t i = instances_.size(); i-- > 0;)
        if (instances_[i]->def.documentId == documentId)
            instances_.erase(instances_.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t i = registered_.size(); i-- > 0;)
        if (registered_[i]->def.documentId == documentId)
            registered_.erase(registered_.begin() + static_cast<std::ptrdiff_t>(i));
}

void KsFontCache::FaceList(KsString16Collection& list) const {
    std::vector<string8> faces;
    for (const auto& item : registered_)
        if (item->def.documentId == -1 && !item->def.lookedUp) faces.push_back(item->def.typeface);
    std::sort(faces.begin(), faces.end());
    // std::unique removes only adjacent duplicates, hence the sort first.
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    list.Clear();
    for (const string8& face : faces)
        list.Add(Utf8ToString16(face));
}

void KsFontCache::SetGenericFace(int family, const string8& face) {
    // Out-of-range families are ignored without any report.
    if (family < 0 || family >= kGenericFamilies) return;
    genericFaces_[family] = face;
}

string8 KsFontCache::GenericFace(int family) const {
    // An empty entry falls back to the built-in default, so SetGenericFace with an empty face
    // restores it.
    if (family >= 0 && family < kGenericFamilies && !genericFaces_[family].Empty())
        return genericFaces_[family];
    return DefaultFaceName(family);
}

int KsFontCache::GenericFamilyOf(const string8& name) {
    string8 lower(name);
    // Matched case-insensitively, so "Serif" and "SERIF" both give the serif family.
    lower.ToLower();
    if (lower == "serif") return KS_FONT_FAMILY_SERIF;
    if (lower == "sans-serif") return KS_FONT_FAMILY_SANS_SERIF;
    if (lower == "monospace") return KS_FONT_FAMILY_MONOSPACE;
    if (lower == "cursive") return KS_FONT_FAMILY_CURSIVE;
    if (lower == "fantasy") return KS_FONT_FAMILY_FANTASY;
    return -1;
}

uint32_t KsFontCache::DefinitionsHash(int documentId) const {
    uint32_t hash = 0;
    for (const auto& item : registered_) {
        const KsFaceDef& d = item->def;
        // System definitions and this document's definitions count; looked-up ones are left out.
        if (d.documentId != -1 && d.documentId != documentId) continue;
        if (d.lookedUp) continue;
        hash = hash * 31u + static_cast<uint32_t>(d.name.Hash());
        // Folds face index and italic into one number: index 0 upright gives 1, index 0 italic
        // gives 2, and index 1 upright gives 5. An empty set hashes to 0, and the order of
        // registration changes the result.
        hash = hash * 31u + static_cast<uint32_t>(d.index * 4 + d.italic + 1);
    }
    return hash;
}
