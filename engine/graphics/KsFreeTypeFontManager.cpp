/*
 * Turns font files (from the font directory, memory buffers, document containers or the system
 * font lookup) into face definitions in a shared cache, and serves font instances by size, weight,
 * slant, family and typeface name. GetFont picks the best definition, forgets any whose file no
 * longer opens, loads a KsFreeTypeFace, records it as an instance, and wraps it in a bold
 * transform when the requested weight is at least 200 above the face's weight. Characters a face
 * lacks come first from a configured fallback face, then from system faces ranked per language,
 * family, weight and slant. Those choices and the loaded lending instances are remembered under
 * fallbackLock_. Changing antialiasing, kerning, hinting, the fallback face or system font use
 * clears the shared glyph cache and pushes the new setting to every live instance. One manager
 * lives in a global that the free functions create, return and destroy.
 */
#include "engine/graphics/KsFreeTypeFontManager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontBoldTransform.h"
#include "engine/graphics/KsFreeTypeFace.h"
#include "engine/streams/KsContainer.h"

namespace {

// Every system font must draw these.
constexpr char kMandatoryChars[] = "azAZ09";

// The manager GetFontManager returns; null until CreateFontManager succeeds and after
// DestroyFontManager.
std::unique_ptr<KsFreeTypeFontManager> gFontManager;
// Always within 0..300 because the setter clamps it.
int gGlobalWeightAdjustment = 0;

// Builds the name faces are matched by: Arial with style Narrow becomes "Arial Narrow", and any
// style containing Condensed adds " Condensed", so family "Roboto" with style "Condensed Bold"
// yields "Roboto Condensed". A null family or style counts as empty.
string8 FaceNameOf(FT_Face face) {
    string8 name(face->family_name ? face->family_name : "");
    string8 style(face->style_name ? face->style_name : "");
    if (name == "Arial" && style == "Narrow")
        name.Append(" ").Append(style);
    else if (style.Contains("Condensed"))
        name.Append(" Condensed");
    return name;
}

// Order decides ties: Times names are serif even when fixed-width, and a name holding both Serif
// and Sans falls through to sans-serif.
int FamilyOf(FT_Face face, const string8& name) {
    if (name == "Times" || name == "Times New Roman") return KS_FONT_FAMILY_SERIF;
    if (FT_IS_FIXED_WIDTH(face)) return KS_FONT_FAMILY_MONOSPACE;
    // "DejaVu Serif", "Liberation Serif", "PT Serif" ... are serif faces, not sans-serif.
    if (name.Contains("Serif") && !name.Contains("Sans")) return KS_FONT_FAMILY_SERIF;
    return KS_FONT_FAMILY_SANS_SERIF;
}

// Reasons a system face is refused; null when it is usable.
const char* RefusalOf(FT_Face face) {
    // Faces without outlines are refused before their character map is checked.
    if (!FT_IS_SCALABLE(face)) return "font is not scalable";
    bool missing = false;
    // Every mandatory character is checked and each missing one logged, so the log lists all gaps
    // rather than only the first.
    for (const char* c = kMandatoryChars; *c; ++c) {
        if (FT_Get_Char_Index(face, FT_ULong(*c)) == 0) {
            LogWarn("Required char not found in font: %04x", unsigned(*c));
            missing = true;
        }
    }
    // A single missing character is enough to refuse the face.
    return missing ? "no mandatory characters in charset" : nullptr;
}

}  // namespace

KsFontManager* GetFontManager() {
    return gFontManager.get();
}

// The old manager goes before the new one is built, so a failed Init leaves no manager and
// GetFontManager returns null.
bool CreateFontManager(const string8& fontDirectory) {
    gFontManager.reset();
    auto manager = std::make_unique<KsFreeTypeFontManager>();
    if (!manager->Init(fontDirectory)) return false;
    gFontManager = std::move(manager);
    return true;
}

void DestroyFontManager() {
    gFontManager.reset();
}

int GetGlobalFontWeightAdjustment() {
    return gGlobalWeightAdjustment;
}

void SetGlobalFontWeightAdjustment(int extraWeight) {
    // For example 450 becomes 300 and -50 becomes 0.
    gGlobalWeightAdjustment = std::clamp(extraWeight, 0, 300);
}

KsFreeTypeFontManager::KsFreeTypeFontManager() : glyphCache_(MakeRef<KsGlyphCache>()) {}

KsFreeTypeFontManager::~KsFreeTypeFontManager() = default;

// Safe to call again for another directory: the FreeType library is created only once, and Init
// fails only when creating it gives a null reference.
bool KsFreeTypeFontManager::Init(const string8& fontDirectory) {
    fontDirectory_ = fontDirectory;
    if (!library_) library_ = KsFreeTypeLibrary::Create();
    return !library_.IsNull();
}

// Absolute paths and an empty font directory pass through unchanged; otherwise a separator is
// added only when the directory lacks one, so "fonts" and "a.ttf" give "fonts/a.ttf".
string8 KsFreeTypeFontManager::pathOf(const string8& fileName) const {
    if (fileName.StartsWith("/") || fontDirectory_.Empty()) return fileName;
    string8 path = fontDirectory_;
    if (!path.EndsWith("/") && !path.EndsWith("\\")) path.Append("/");
    return path + fileName;
}

// Mode 0 always renders monochrome, mode 1 only below 20 pixels, any other mode never; with mode
// 1, size 19 is monochrome and 20 is not.
bool KsFreeTypeFontManager::wantsBitmapMode(int size) const {
    return antialiasMode_ == 0 || (antialiasMode_ == 1 && size < 20);
}

FT_Error KsFreeTypeFontManager::openFace(const FileRegistration& file, int index,
                                         FT_Face* face) const {
    // A registered buffer is opened in place; openPath is used only when there is no buffer.
    if (file.buffer)
        return FT_New_Memory_Face(library_->Handle(), file.buffer->Data(),
                                  static_cast<FT_Long>(file.buffer->Size()), index, face);
    return FT_New_Face(library_->Handle(), file.openPath.CStr(), index, face);
}

// Opens the first face, then walks the collection one face at a time, closing each before opening
// the next; returns true when at least one definition was added.
bool KsFreeTypeFontManager::registerFaces(const FileRegistration& file) {
    if (!library_) return false;
    FT_Face face = nullptr;
    // A negative onlyIndex means every face of the file, starting at 0.
    const int firstIndex = std::max(file.onlyIndex, 0);
    FT_Error error = openFace(file, firstIndex, &face);
    if (error) {
        LogError(
            file.buffer ? "FT_New_Memory_Face returned error %d" : "FT_New_Face returned error %d",
            error);
        return false;
    }
    // Clamped so a file reporting zero faces still registers the one just opened, and a huge count
    // is bounded.
    const int faceCount =
        static_cast<int>(std::clamp<FT_Long>(face->num_faces, 1, kMaxFacesPerFontFile));
    bool registered = false;
    for (int index = firstIndex;;) {
        // A refusal ends the whole walk: later faces of the same collection are not tried.
        const char* refusal = file.checkFace ? RefusalOf(face) : nullptr;
        if (refusal) {
            LogWarn("    won't register font %s: %s", file.name.CStr(), refusal);
            FT_Done_Face(face);
            break;
        }
        KsFaceDef def;
        def.typeface = FaceNameOf(face);
        def.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
        def.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? KS_ITALIC_REAL : KS_ITALIC_NONE;
        // A caller-given face name replaces the file's own name and style, with bold and italic
        // taken from the caller instead of the style flags.
        if (!file.faceName.Empty()) {
            def.typeface = file.faceName;
            def.weight = file.bold ? 700 : 400;
            def.italic = file.italic ? KS_ITALIC_REAL : KS_ITALIC_NONE;
        }
        // Computed after the override so the family follows the name the face will be matched by.
        def.family = FamilyOf(face, def.typeface);
        def.name = file.name;
        def.index = index;
        def.documentId = file.documentId;
        def.buffer = file.buffer;
        def.lookedUp = file.lookedUp;
        // Definitions keep only name, index and buffer; the face is opened again when an instance
        // is loaded.
        FT_Done_Face(face);
        face = nullptr;

        // A duplicate ends registration with false even when earlier faces of this file were
        // already added.
        if (cache_.IsDuplicate(def)) {
            LogWarn("font definition is duplicate");
            return false;
        }
        cache_.AddRegistered(def);
        registered = true;
        // Each upright face also gets a synthetic-italic twin so italic requests can match it; an
        // existing twin is left alone.
        if (def.italic == KS_ITALIC_NONE) {
            KsFaceDef slanted = def;
            slanted.italic = KS_ITALIC_SYNTHETIC;
            if (!cache_.IsDuplicate(slanted)) cache_.AddRegistered(slanted);
        }
        // With onlyIndex set only that face is registered; otherwise the walk stops at the face
        // count or at the first face that fails to open.
        if (file.onlyIndex >= 0 || ++index >= faceCount) break;
        if (openFace(file, index, &face) != 0) break;
    }
    return registered;
}

// A plain file name is resolved against the font directory; the other registration fields keep
// their defaults.
bool KsFreeTypeFontManager::RegisterFont(const string8& fileName) {
    FileRegistration file;
    file.name = fileName;
    file.openPath = pathOf(fileName);
    return registerFaces(file);
}

bool KsFreeTypeFontManager::RegisterFontBuffer(const string8& name, KsRef<KsFontBuffer> buffer) {
    // Buffers outside the document font size bounds are rejected before FreeType reads them.
    if (!buffer || buffer->Size() < kMinDocumentFontBytes || buffer->Size() > kMaxDocumentFontBytes)
        return false;
    FileRegistration file;
    file.name = name;
    file.buffer = std::move(buffer);
    return registerFaces(file);
}

bool KsFreeTypeFontManager::RegisterDocumentFont(int documentId, KsContainer* container,
                                                 const string16& path, const string8& faceName,
                                                 bool bold, bool italic) {
    string8 path8 = String16ToUtf8(path);
    LogDebug("RegisterDocumentFont(documentId=%d, path=%s)", documentId, path8.CStr());
    // A font already registered for this document and path counts as success without reading the
    // stream again.
    if (cache_.HasDocumentFont(documentId, path8)) return true;
    if (!container) return false;
    KsRef<KsStream> stream = container->OpenStream(path, KS_MODE_READ);
    if (!stream) return false;
    ks_pos_t size = stream->GetSize();
    // The size is checked before the byte vector is allocated, so an unknown or oversized stream
    // never drives the allocation.
    if (size == KS_POS_UNKNOWN || size < ks_pos_t(kMinDocumentFontBytes) ||
        size > ks_pos_t(kMaxDocumentFontBytes)) {
        LogError("RegisterDocumentFont: font file size %lld is out of range",
                 static_cast<long long>(size));
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The stream is rewound and must deliver every byte, or registration fails.
    if (stream->SetPos(0) != 0 || !stream->ReadExact(bytes.data(), size)) return false;
    return RegisterDocumentFontBuffer(documentId, path8, MakeRef<KsFontBuffer>(std::move(bytes)),
                                      faceName, bold, italic);
}

bool KsFreeTypeFontManager::RegisterDocumentFontBuffer(int documentId, const string8& path,
                                                       KsRef<KsFontBuffer> buffer,
                                                       const string8& faceName, bool bold,
                                                       bool italic) {
    // Checked again here because callers can hand in a buffer directly without going through
    // RegisterDocumentFont.
    if (cache_.HasDocumentFont(documentId, path)) return true;
    if (!buffer || buffer->Size() < kMinDocumentFontBytes || buffer->Size() > kMaxDocumentFontBytes)
        return false;
    FileRegistration file;
    file.name = path;
    file.buffer = std::move(buffer);
    file.documentId = documentId;
    // Embedded fonts skip the mandatory-character check, and the document's own name, bold and
    // italic describe them.
    file.checkFace = false;
    file.faceName = faceName;
    file.bold = bold;
    file.italic = italic;
    return registerFaces(file);
}

void KsFreeTypeFontManager::ReleaseDocumentFonts(int documentId) {
    cache_.ReleaseDocumentFonts(documentId);
}

// Caches the bold wrapper as an instance at weight + 200, capped at 900, so a later request at
// that weight finds it directly; 400 becomes 600 and 800 becomes 900.
KsRef<KsFont> KsFreeTypeFontManager::embolden(const KsFaceDef& def, KsRef<KsFont> font) {
    int target = std::min(def.weight + 200, 900);
    LogDebug("font: apply Embolding to increase weight from %d to %d", def.weight,
             def.weight + 200);
    KsRef<KsFont> bold(new KsFontBoldTransform(std::move(font), glyphCache_));
    KsFaceDef boldDef = def;
    boldDef.weight = target;
    cache_.AddInstance(boldDef, bold);
    return bold;
}

KsRef<KsFont> KsFreeTypeFontManager::GetFont(int size, int weight, bool italic, int family,
                                             const string8& typeface, int documentId,
                                             const string8& language) {
    // Sizes outside 1..kMaxFontPixelSize, or no library, give null.
    if (!library_ || size < 1 || size > kMaxFontPixelSize) return nullptr;
    // System families are looked up before matching so a family found now can serve this same
    // request.
    if (useSystemFonts_) lookUpFamilies(typeface, documentId);
    KsFaceDef request;
    request.size = size;
    request.weight = weight;
    request.italic = italic ? KS_ITALIC_REAL : KS_ITALIC_NONE;
    request.family = family;
    request.typeface = typeface;
    request.documentId = documentId;
    request.language = FontconfigLanguage(language);

    KsFontCache::Found found = cache_.Find(request);
    // A face that cannot be loaded (its file damaged or gone) is forgotten and the next best
    // one is taken; every round removes a definition, so this ends.
    while (found.item && !found.isInstance && !canLoad(found.item->def)) {
        LogWarn("font %s [%d] cannot be loaded; the next face is used", found.item->def.name.CStr(),
                found.item->def.index);
        cache_.RemoveRegistered(found.item);
        found = cache_.Find(request);
    }
    if (!found.item) return nullptr;
    // Copies: adding instances below may move the lists.
    const KsFaceDef item = found.item->def;
    KsRef<KsFont> existing = found.item->font;
    // A cached instance is returned as it is unless the request is at least 200 heavier: instance
    // weight 400 with request 500 returns it, request 600 embolds it.
    if (found.isInstance && existing) {
        if (weight - item.weight < 200) return existing;
        return embolden(item, existing);
    }

    KsFaceLoadParams params;
    params.index = item.index;
    params.size = size;
    // Slanting is synthesized only when italic is asked for and the matched face is not a real
    // italic.
    params.syntheticItalic = italic && item.italic != KS_ITALIC_REAL;
    params.bitmapMode = wantsBitmapMode(size);
    params.hintingMode = hintingMode_;
    if (item.buffer)
        params.buffer = item.buffer;
    else
        params.path = pathOf(item.name);
    KsRef<KsFreeTypeFace> face(new KsFreeTypeFace(library_, glyphCache_, item.name, item.family));
    // A load failure gives null but leaves the definition registered.
    if (!face->loadFace(params)) return nullptr;
    face->setKerning(kerning_);
    face->setTypeFace(item.typeface);
    face->setLanguage(request.language);
    // Any document id other than -1 marks an embedded font; otherwise a face found by system
    // lookup is System and the rest are Shipped.
    face->setOrigin(item.documentId != -1 ? KsFontOrigin::Embedded
                    : item.lookedUp       ? KsFontOrigin::System
                                          : KsFontOrigin::Shipped);

    // A synthetically slanted instance is stored as real italic, so the next italic request at
    // this size matches it as an instance.
    KsFaceDef instance = item;
    instance.size = size;
    instance.language = request.language;
    if (params.syntheticItalic) instance.italic = KS_ITALIC_REAL;
    cache_.AddInstance(instance, face);
    // Emboldening compares the request with the matched face's weight, not with the instance just
    // stored.
    if (weight - item.weight >= 200) return embolden(instance, face);
    return face;
}

bool KsFreeTypeFontManager::SetFallbackFace(const string8& face) {
    // Only a different name does any work: unused instances go first, and a name the cache cannot
    // find leaves no fallback face at all.
    if (face != fallbackFace_) {
        gc();
        LogDebug("Looking for fallback font %s", face.CStr());
        KsFontCache::Found found = face.Empty() ? KsFontCache::Found{} : cache_.FindFallback(face);
        fallbackFace_ = found.item ? face : string8();
        // Widths and glyphs taken from the old fallback face would stay wrong.
        clearGlyphCache();
        for (const auto& item : cache_.Instances())
            if (auto* ft = dynamic_cast<KsFreeTypeFace*>(item->font.Get())) ft->resetFallback();
    }
    return !fallbackFace_.Empty();
}

KsRef<KsFont> KsFreeTypeFontManager::GetFallbackFont(int size) {
    if (fallbackFace_.Empty()) return nullptr;
    // A few sizes serve all: fallback characters are rare.
    if (size >= 41)
        size -= size % 8;
    else if (size > 28)
        size -= size % 4;
    else if (size > 16)
        size -= size % 2;
    // Reuses an upright, regular-or-lighter instance of the fallback face at the rounded size.
    for (const auto& item : cache_.Instances()) {
        const KsFaceDef& d = item->def;
        if (item->font && d.typeface == fallbackFace_ && d.size == size &&
            d.italic == KS_ITALIC_NONE && d.weight <= 400)
            return item->font;
    }
    // Otherwise loads one as a regular, upright sans-serif request outside any document.
    return GetFont(size, 400, false, KS_FONT_FAMILY_SANS_SERIF, fallbackFace_, -1);
}

// Lending instances whose only holder is this list (reference count 1) are dropped.
void KsFreeTypeFontManager::gc() {
    cache_.Gc();
    // The lending instances go when no face borrows from them any more.
    std::lock_guard<std::mutex> lock(fallbackLock_);
    std::erase_if(systemInstances_,
                  [](const SystemInstance& s) { return !s.font || s.font->RefCount() == 1; });
}

template <typename Visit>
void KsFreeTypeFontManager::forEachInstance(Visit visit) {
    for (const auto& item : cache_.Instances())
        if (item->font) visit(*item->font);
    std::lock_guard<std::mutex> lock(fallbackLock_);
    for (const SystemInstance& s : systemInstances_)
        if (s.font) visit(*s.font);
}

bool KsFreeTypeFontManager::UseSystemFonts(bool on) {
    // System fonts are opened on first enable; if opening fails the flag stays false.
    if (on && !systemFonts_) systemFonts_ = KsSystemFonts::Open();
    useSystemFonts_ = on && systemFonts_;
    // Characters borrowed so far may now come from elsewhere.
    {
        std::lock_guard<std::mutex> lock(fallbackLock_);
        // Remembered choices are dropped; the per-language lists are kept.
        fallbackChoices_.clear();
    }
    clearGlyphCache();
    for (const auto& item : cache_.Instances())
        if (auto* ft = dynamic_cast<KsFreeTypeFace*>(item->font.Get())) ft->resetFallback();
    return useSystemFonts_;
}

// A bold wrapper is unwrapped to reach its face; fonts of any other type report Shipped.
KsFontOrigin KsFreeTypeFontManager::GetFontOrigin(const KsFont& font) const {
    const KsFont* face = &font;
    if (auto* bold = dynamic_cast<const KsFontBoldTransform*>(face)) face = bold->base().Get();
    if (auto* ft = dynamic_cast<const KsFreeTypeFace*>(face)) return ft->getOrigin();
    return KsFontOrigin::Shipped;
}

// Opens and closes the face only to prove it still loads, trying the buffer before the path.
bool KsFreeTypeFontManager::canLoad(const KsFaceDef& def) const {
    FileRegistration file;
    file.buffer = def.buffer;
    file.openPath = pathOf(def.name);
    FT_Face face = nullptr;
    if (openFace(file, def.index, &face) != 0) return false;
    FT_Done_Face(face);
    return true;
}

void KsFreeTypeFontManager::SetGenericFace(int family, const string8& face) {
    cache_.SetGenericFace(family, face);
}

// For each listed name that is not a generic family, not asked before and not registered globally
// or for this document, asks the system for up to four styles (400 and 700, upright and italic)
// and registers what it finds.
void KsFreeTypeFontManager::lookUpFamilies(const string8& typeface, int documentId) {
    if (!systemFonts_ || typeface.Empty()) return;
    for (const string8& name : KsFontCache::SplitFaceList(typeface)) {
        if (KsFontCache::GenericFamilyOf(name) >= 0) continue;
        if (lookedUpFamilies_.count(name)) continue;
        bool registered = false;
        for (const auto& item : cache_.Registered()) {
            const KsFaceDef& d = item->def;
            if (d.typeface == name && (d.documentId == -1 || d.documentId == documentId)) {
                registered = true;
                break;
            }
        }
        if (registered) continue;
        // Each name is asked once, however many books and styles name it; a book naming
        // thousands of families stops being looked up at the bound.
        if (lookedUpFamilies_.size() >= size_t(kMaxLookedUpFamilies)) return;
        lookedUpFamilies_.insert(name);
        std::set<string8> seen;
        for (int weight : {400, 700}) {
            for (bool italic : {false, true}) {
                KsSystemFace face;
                if (!systemFonts_->FindFamily(name, weight, italic, face)) continue;
                string8 key = face.path;
                key.Append("#").AppendDecimal(face.index);
                // Different style queries often land on the same file and index; each is
                // registered once per name.
                if (!seen.insert(key).second) continue;
                FileRegistration file;
                file.name = face.path;
                file.openPath = face.path;
                file.faceName = face.family;
                // A system weight of 600 or more counts as bold.
                file.bold = face.weight >= 600;
                file.italic = face.italic;
                file.onlyIndex = face.index;
                file.lookedUp = true;
                // A face for one script need not draw Latin letters: what it lacks is borrowed.
                file.checkFace = false;
                if (registerFaces(file))
                    LogDebug("font family %s found among the system fonts: %s", name.CStr(),
                             face.path.CStr());
            }
        }
    }
}

// The configured fallback face wins when it really has the glyph; system faces are tried only when
// enabled.
KsRef<KsFont> KsFreeTypeFontManager::GetFontForChar(uint32_t ch, int size, int weight, bool italic,
                                                    int family, const string8& language) {
    if (!fallbackFace_.Empty()) {
        KsRef<KsFont> fallback = GetFallbackFont(size);
        if (fallback && fallback->hasOwnGlyph(ch)) return fallback;
    }
    if (!useSystemFonts_ || !systemFonts_) return nullptr;
    // The lock covers the remembered choices, the fallback lists, the lending instances and the
    // broken-face set.
    std::lock_guard<std::mutex> lock(fallbackLock_);
    return systemFontFor(ch, size, weight, italic, family, FontconfigLanguage(language));
}

// Requests are folded into a key of language, family, weight class and slant, for example cursive
// at weight 500 becomes sans-serif at 400; lists are found by position in fallbackLists_.
const KsFallbackList& KsFreeTypeFontManager::fallbackList(const string8& language, int family,
                                                          int weight, bool italic,
                                                          uint32_t* listId) {
    // Two weights and the three families of the reader's faces are enough to tell faces apart.
    if (family != KS_FONT_FAMILY_SERIF && family != KS_FONT_FAMILY_MONOSPACE)
        family = KS_FONT_FAMILY_SANS_SERIF;
    weight = weight >= 600 ? 700 : 400;
    string8 key = language;
    key.Append("|").AppendDecimal(family).Append("|").AppendDecimal(weight);
    key.Append(italic ? "|i" : "|r");
    for (size_t i = 0; i < fallbackLists_.size(); ++i) {
        if (fallbackLists_[i].first == key) {
            *listId = static_cast<uint32_t>(i);
            return *fallbackLists_[i].second;
        }
    }
    // Lists and choices are cleared together because a choice key embeds a list position that a
    // new list would reuse.
    if (fallbackLists_.size() >= size_t(kMaxFallbackLists)) {
        fallbackLists_.clear();
        fallbackChoices_.clear();
    }
    LogDebug("system fonts: fallback list for %s", key.CStr());
    fallbackLists_.emplace_back(key, systemFonts_->FacesFor(language, family, weight, italic));
    *listId = static_cast<uint32_t>(fallbackLists_.size() - 1);
    return *fallbackLists_.back().second;
}

// Choices are keyed by list position in the high 32 bits and the character in the low 32; a stored
// position resumes the search at that face, -1 means no face has the character.
KsRef<KsFont> KsFreeTypeFontManager::systemFontFor(uint32_t ch, int size, int weight, bool italic,
                                                   int family, const string8& language) {
    uint32_t listId = 0;
    const KsFallbackList& list = fallbackList(language, family, weight, italic, &listId);
    const uint64_t choiceKey = (uint64_t(listId) << 32) | ch;
    auto known = fallbackChoices_.find(choiceKey);
    int from = 0;
    if (known != fallbackChoices_.end()) {
        if (known->second < 0) return nullptr;
        from = known->second;
    }
    for (;;) {
        const int i = list.FaceFor(ch, from);
        if (i < 0) break;
        // The next round starts after this face, so a face that fails is not tried twice.
        from = i + 1;
        const KsSystemFace& face = list.Face(i);
        KsRef<KsFont> font = systemInstance(face, size, italic, family);
        // A character table can promise what the glyphs do not hold: the next face then.
        if (!font || !font->hasOwnGlyph(ch)) continue;
        // The memo is emptied whole when full rather than trimmed.
        if (fallbackChoices_.size() >= kMaxFallbackChoices) fallbackChoices_.clear();
        fallbackChoices_[choiceKey] = i;
        return font;
    }
    if (fallbackChoices_.size() >= kMaxFallbackChoices) fallbackChoices_.clear();
    fallbackChoices_[choiceKey] = -1;
    return nullptr;
}

// Reuses a lending instance with the same path, index, size and slant; a face that failed to load
// once is not retried while it stays in the broken set.
KsRef<KsFont> KsFreeTypeFontManager::systemInstance(const KsSystemFace& face, int size, bool italic,
                                                    int family) {
    const bool slanted = italic && !face.italic;
    for (const SystemInstance& s : systemInstances_)
        if (s.size == size && s.italic == slanted && s.index == face.index && s.path == face.path)
            return s.font;
    string8 key = face.path;
    key.Append("#").AppendDecimal(face.index);
    if (brokenSystemFaces_.count(key)) return nullptr;
    KsFaceLoadParams params;
    params.path = face.path;
    params.index = face.index;
    params.size = size;
    params.syntheticItalic = slanted;
    params.bitmapMode = wantsBitmapMode(size);
    params.hintingMode = hintingMode_;
    KsRef<KsFreeTypeFace> font(new KsFreeTypeFace(library_, glyphCache_, face.path, family));
    if (!font->loadFace(params)) {
        LogWarn("system font %s cannot be loaded; the next face is used", key.CStr());
        // The broken set stops growing at kMaxFallbackFaces; faces beyond it are retried each
        // time.
        if (brokenSystemFaces_.size() < size_t(kMaxFallbackFaces)) brokenSystemFaces_.insert(key);
        return nullptr;
    }
    font->setKerning(kerning_);
    font->setTypeFace(face.family);
    // A lending face never borrows in turn, which keeps the lookup from going round in circles.
    font->setLooksFurther(false);
    font->setOrigin(KsFontOrigin::System);
    // Kept here until gc finds no other holder.
    systemInstances_.push_back({face.path, face.index, size, slanted, font});
    return font;
}

void KsFreeTypeFontManager::clearGlyphCache() {
    glyphCache_->Clear();
}

// Mixes the document's definitions, the fallback face, the three generic faces and the system-font
// flag, so a change to any of them changes the hash.
int KsFreeTypeFontManager::GetHash(int documentId) const {
    uint32_t hash =
        cache_.DefinitionsHash(documentId) * 75u + static_cast<uint32_t>(fallbackFace_.Hash());
    for (int family : {KS_FONT_FAMILY_SERIF, KS_FONT_FAMILY_SANS_SERIF, KS_FONT_FAMILY_MONOSPACE})
        hash = hash * 31u + static_cast<uint32_t>(cache_.GenericFace(family).Hash());
    hash = hash * 31u + (useSystemFonts_ ? 1u : 0u);
    return static_cast<int>(hash);
}

// Unused instances are dropped first so only live ones are updated, and cached glyphs are cleared
// because they were rendered in the old mode.
void KsFreeTypeFontManager::SetAntialiasMode(int mode) {
    antialiasMode_ = mode;
    gc();
    clearGlyphCache();
    forEachInstance([&](KsFont& font) { font.setBitmapMode(wantsBitmapMode(font.getSize())); });
}

void KsFreeTypeFontManager::SetKerning(bool on) {
    kerning_ = on;
    gc();
    clearGlyphCache();
    forEachInstance([&](KsFont& font) { font.setKerning(on); });
}

// An unchanged mode does nothing, whereas the antialias and kerning setters always clear and
// update.
void KsFreeTypeFontManager::SetHintingMode(int mode) {
    if (mode == hintingMode_) return;
    LogDebug("Hinting mode is changed: %d", mode);
    hintingMode_ = mode;
    gc();
    clearGlyphCache();
    forEachInstance([&](KsFont& font) { font.setHintingMode(mode); });
}
