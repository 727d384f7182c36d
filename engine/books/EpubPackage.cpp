/*
 * Answers questions about a parsed package: hash indexes from id and path to manifest positions,
 * and the choices among metadata, NCX, navigation document, cover and text parts. indexManifest
 * must run after the manifest is filled, because itemById and itemByPath read only the tables it
 * builds; the pointers they return point into manifest and last only while it is not resized.
 */
#include "engine/books/EpubPackage.h"

#include "engine/core/BookMetadata.h"
#include "engine/core/TnPropContainer.h"
#include "engine/streams/PathUtils.h"

namespace {

// Whether a space-separated list holds the word.
bool HasWord(const string16& list, const char* word) {
    const string16 wanted(word);
    for (int32_t start = 0; start < list.Length();) {
        int32_t end = start;
        while (end < list.Length() && list[end] != ' ' && list[end] != '\t' && list[end] != '\n' &&
               list[end] != '\r')
            ++end;
        // Comparing the lengths first skips building a substring for most words.
        if (end - start == wanted.Length() && list.Substr(start, end - start) == wanted)
            return true;
        start = end + 1;
    }
    return false;
}

string16 Lower(string16 text) {
    text.ToLower();
    return text;
}

}  // namespace

bool EpubManifestItem::hasProperty(const char* name) const {
    return HasWord(properties, name);
}

bool IsEpubTextMediaType(const string16& mediaType) {
    const string16 type = Lower(mediaType);
    return type == "application/xhtml+xml" || type == "text/html";
}

bool IsEpubImageMediaType(const string16& mediaType) {
    return Lower(mediaType).StartsWith("image/");
}

void EpubPackage::indexManifest() {
    byId_.clear();
    byPath_.clear();
    for (int i = 0; i < int(manifest.size()); ++i) {
        // emplace keeps the first entry, so with duplicate ids or paths the lookups find the
        // earliest manifest item.
        byId_.emplace(manifest[size_t(i)].id, i);
        byPath_.emplace(manifest[size_t(i)].path, i);
    }
}

const EpubManifestItem* EpubPackage::itemById(const string16& id) const {
    auto found = byId_.find(id);
    return found != byId_.end() ? &manifest[size_t(found->second)] : nullptr;
}

const EpubManifestItem* EpubPackage::itemByPath(const string16& path) const {
    auto found = byPath_.find(path);
    return found != byPath_.end() ? &manifest[size_t(found->second)] : nullptr;
}

string16 EpubPackage::authors() const {
    string16 result;
    for (const EpubCreator& creator : creators) {
        const string16 role = Lower(creator.role);
        // A creator with no role counts as an author; any other role, compared in lower case, is
        // skipped.
        if (!role.Empty() && role != "aut" && role != "author") continue;
        // The loop stops at the first name AppendMetadataName refuses.
        if (!AppendMetadataName(result, creator.name, ", ")) break;
    }
    return result;
}

string16 EpubPackage::contributorNames() const {
    string16 result;
    for (const EpubCreator& contributor : contributors) {
        if (Lower(contributor.role) == "bkp") continue;
        if (!AppendMetadataName(result, contributor.name, ", ")) break;
    }
    return result;
}

string16 EpubPackage::publicationDate() const {
    for (const auto& [event, text] : dates)
        if (Lower(event) == "publication" && !text.Empty()) return text;
    for (const auto& [event, text] : dates)
        if (event.Empty() && !text.Empty()) return text;
    // The last resort returns the first date's text even when that text is empty.
    return dates.empty() ? string16() : dates.front().second;
}

string16 EpubPackage::uniqueIdentifier() const {
    if (!uniqueIdentifierId.Empty())
        for (const auto& [id, text] : identifiers)
            if (id == uniqueIdentifierId) return text;
    return identifiers.empty() ? string16() : identifiers.front().second;
}

const EpubManifestItem* EpubPackage::ncxItem() const {
    // When the spine names a toc, only that id counts, even if no item has it.
    if (!spineTocId.Empty()) return itemById(spineTocId);
    // Without a toc attribute, a navigation document takes precedence and no NCX is searched for.
    if (navItem()) return nullptr;
    for (const EpubManifestItem& item : manifest)
        if (Lower(item.mediaType) == "application/x-dtbncx+xml") return &item;
    return nullptr;
}

const EpubManifestItem* EpubPackage::navItem() const {
    for (const EpubManifestItem& item : manifest)
        if (item.hasProperty("nav")) return &item;
    return nullptr;
}

const EpubManifestItem* EpubPackage::coverImageItem() const {
    // The cover-image item is taken whatever its media type; the later choices must be images.
    for (const EpubManifestItem& item : manifest)
        if (item.hasProperty("cover-image")) return &item;
    if (!coverId.Empty()) {
        const EpubManifestItem* item = itemById(coverId);
        // Some writers put the cover's href in the meta, so it is joined with the package folder
        // as a manifest href would be.
        if (!item) item = itemByPath(JoinContainerPath(folder, coverId));
        if (item && IsEpubImageMediaType(item->mediaType)) return item;
    }
    for (const EpubGuideReference& reference : guide) {
        if (Lower(reference.type) != "cover") continue;
        const EpubManifestItem* item = itemByPath(reference.path);
        if (item && IsEpubImageMediaType(item->mediaType)) return item;
    }
    return nullptr;
}

std::vector<const EpubManifestItem*> EpubPackage::textParts() const {
    std::vector<const EpubManifestItem*> parts;
    for (int index : spine) {
        // spine holds indexes that the reader's OnStop derived from manifest lookups.
        const EpubManifestItem& item = manifest[size_t(index)];
        if (IsEpubTextMediaType(item.mediaType)) parts.push_back(&item);
    }
    return parts;
}

void EpubPackage::writeMetadata(TnPropContainer& properties) const {
    properties.writeText("doc.title", title);
    properties.writeText("doc.authors", authors());
    properties.writeText("doc.language", language);
    if (!seriesName.Empty()) {
        properties.writeText("doc.series.name", seriesName);
        properties.writeText("doc.series.number",
                             seriesNumber >= 1 ? string16::FormatInt(seriesNumber) : string16());
    }
    WriteBookMetadata(properties, {publisher, publicationDate(), isbn, contributorNames(), rights});
}
