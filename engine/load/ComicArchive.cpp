#include "engine/load/ComicArchive.h"

#include <algorithm>

#include "engine/load/NaturalNameOrder.h"
#include "engine/streams/KsContainer.h"
#include "engine/streams/PathUtils.h"

namespace {

// Pages of a book of pictures: far more than any comic has, few enough that the pages of a
// hostile archive of tiny pictures load in moments.
constexpr size_t kMaxComicPages = 10000;

bool EndsWithAny(const string16& lowerName, std::initializer_list<const char*> endings) {
    for (const char* ending : endings)
        if (lowerName.EndsWith(string16(ending))) return true;
    return false;
}

bool IsPictureName(const string16& lowerName) {
    return EndsWithAny(lowerName, {".jpg", ".jpeg", ".jpe", ".png", ".gif"});
}

// Entries that come along in archives of pictures without being part of the book.
bool IsBystander(const string16& lowerName) {
    const string16 file = ExtractFilename(lowerName);
    return file.Empty() || file[0] == u'.' || file == string16("thumbs.db") ||
           lowerName.StartsWith(string16("__macosx/"));
}

}  // namespace

bool FindComicPictures(KsContainer& archive, const string16& archiveName, ComicArchive& comic) {
    comic = ComicArchive();
    string16 lowerArchive = archiveName;
    lowerArchive.ToLower();
    const bool comicByName = lowerArchive.EndsWith(string16(".cbz"));
    bool onlyPictures = true;
    // The archive bounds its count of entries (kMaxZipEntries).
    const int count = archive.GetObjectCount();
    for (int i = 0; i < count; ++i) {
        const KsContainerItemInfo* item = archive.GetObjectInfo(i);
        if (!item || item->IsContainer() || !item->GetName()) continue;
        const string16 name(item->GetName());
        string16 lower = name;
        lower.ToLower();
        if (IsBystander(lower)) continue;
        if (ExtractFilename(lower) == string16("comicinfo.xml")) {
            if (comic.comicInfo.Empty()) comic.comicInfo = name;
        } else if (IsPictureName(lower)) {
            comic.pictures.push_back(name);
        } else {
            onlyPictures = false;
        }
    }
    if (comic.pictures.empty() || !(onlyPictures || comicByName)) {
        comic = ComicArchive();
        return false;
    }
    std::sort(comic.pictures.begin(), comic.pictures.end(), NaturalNameLess);
    if (comic.pictures.size() > kMaxComicPages) comic.pictures.resize(kMaxComicPages);
    return true;
}
