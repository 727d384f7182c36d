#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/graphics/KsFontCache.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/graphics/KsFreeTypeLibrary.h"
#include "engine/graphics/KsGlyphCache.h"
#include "engine/graphics/KsSystemFonts.h"

// The font manager over FreeType.
class KsFreeTypeFontManager final : public KsFontManager {
public:
    KsFreeTypeFontManager();
    ~KsFreeTypeFontManager() override;
    KsFreeTypeFontManager(const KsFreeTypeFontManager&) = delete;
    KsFreeTypeFontManager& operator=(const KsFreeTypeFontManager&) = delete;

    void gc() override;
    KsRef<KsFont> GetFont(int size, int weight, bool italic, int family, const string8& typeface,
                          int documentId = -1, const string8& language = string8()) override;
    KsRef<KsFont> GetFontForChar(uint32_t ch, int size, int weight, bool italic, int family,
                                 const string8& language) override;
    bool UseSystemFonts(bool on) override;
    bool UsesSystemFonts() const override { return useSystemFonts_; }
    KsFontOrigin GetFontOrigin(const KsFont& font) const override;
    void SetGenericFace(int family, const string8& face) override;
    bool SetFallbackFace(const string8& face) override;
    string8 GetFallbackFace() const override { return fallbackFace_; }
    KsRef<KsFont> GetFallbackFont(int size) override;
    bool RegisterFont(const string8& fileName) override;
    bool RegisterFontBuffer(const string8& name, KsRef<KsFontBuffer> buffer) override;
    bool RegisterDocumentFont(int documentId, KsContainer* container, const string16& path,
                              const string8& faceName, bool bold, bool italic) override;
    bool RegisterDocumentFontBuffer(int documentId, const string8& path, KsRef<KsFontBuffer> buffer,
                                    const string8& faceName, bool bold, bool italic) override;
    void ReleaseDocumentFonts(int documentId) override;
    bool Init(const string8& fontDirectory) override;
    int GetFontCount() const override { return cache_.RegisteredCount(); }
    int GetHash(int documentId) const override;
    void clearGlyphCache() override;
    int GetAntialiasMode() const override { return antialiasMode_; }
    void SetAntialiasMode(int mode) override;
    bool GetKerning() const override { return kerning_; }
    void SetKerning(bool on) override;
    void getFaceList(KsString16Collection& list) const override { cache_.FaceList(list); }
    void SetHintingMode(int mode) override;
    int GetHintingMode() const override { return hintingMode_; }

    const KsFontCache& cache() const { return cache_; }
    const KsRef<KsGlyphCache>& glyphCache() const { return glyphCache_; }

private:
    // What a caller asks to be recorded for the faces of one file.
    struct FileRegistration {
        string8 name;                // as recorded in the definitions
        string8 openPath;            // file to open, when there is no buffer
        KsRef<KsFontBuffer> buffer;  // in-memory file, or null
        int documentId = -1;
        bool checkFace = true;  // scalability and the mandatory characters
        string8 faceName;       // replaces the face's own name when not empty
        bool bold = false;      // with faceName: replaces the face's style
        bool italic = false;
        int onlyIndex = -1;     // registers just this face of the file when not -1
        bool lookedUp = false;  // a system face found for a family a book names
    };
    // An instance of an installed face that lends characters.
    struct SystemInstance {
        string8 path;
        int index = 0;
        int size = 0;
        bool italic = false;
        KsRef<KsFont> font;
    };
    bool registerFaces(const FileRegistration& file);
    FT_Error openFace(const FileRegistration& file, int index, FT_Face* face) const;
    string8 pathOf(const string8& fileName) const;
    bool wantsBitmapMode(int size) const;
    // Whether the face of a registered definition still opens.
    bool canLoad(const KsFaceDef& def) const;
    KsRef<KsFont> embolden(const KsFaceDef& def, KsRef<KsFont> font);
    // Registers the installed faces of the families a font-family list names that no registered
    // face has (each name asked once).
    void lookUpFamilies(const string8& typeface, int documentId);
    // The installed face that lends `ch` (a fontconfig language); the caller holds the lock.
    KsRef<KsFont> systemFontFor(uint32_t ch, int size, int weight, bool italic, int family,
                                const string8& language);
    const KsFallbackList& fallbackList(const string8& language, int family, int weight, bool italic,
                                       uint32_t* listId);
    KsRef<KsFont> systemInstance(const KsSystemFace& face, int size, bool italic, int family);
    template <typename Visit>
    void forEachInstance(Visit visit);

    int antialiasMode_ = 2;
    bool kerning_ = false;
    int hintingMode_ = 2;
    string8 fontDirectory_;
    string8 fallbackFace_;
    KsFontCache cache_;
    KsRef<KsFreeTypeLibrary> library_;
    KsRef<KsGlyphCache> glyphCache_;

    // System fonts. The fallback lists, the choices and the lending instances are kept under
    // the lock, so that the choice of a face for a character can be asked from any thread.
    bool useSystemFonts_ = false;
    std::unique_ptr<KsSystemFonts> systemFonts_;
    std::set<string8> lookedUpFamilies_;
    std::mutex fallbackLock_;
    std::vector<std::pair<string8, std::unique_ptr<KsFallbackList>>> fallbackLists_;
    std::unordered_map<uint64_t, int> fallbackChoices_;  // list id << 32 | ch -> face or -1
    std::set<string8> brokenSystemFaces_;                // "path#index"
    std::vector<SystemInstance> systemInstances_;
};
