#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/KsString.h"

class TnPropContainer;

// A file of the book listed in the package's manifest.
struct EpubManifestItem {
    string16 id;
    string16 href;  // as the package writes it, URL-decoded
    // The file in the archive: the package's folder joined with the href and normalised.
    string16 path;
    string16 mediaType;
    string16 properties;  // EPUB 3: space-separated ("nav", "cover-image", ...)
    bool hasProperty(const char* name) const;
};

struct EpubCreator {
    string16 id;
    string16 name;
    string16 role;  // MARC relator ("aut", "edt", ...) from opf:role or an EPUB 3 refinement
};

struct EpubGuideReference {
    string16 type;
    string16 title;
    string16 path;  // in the archive, as a manifest path
};

// What the package file (OPF) says: metadata, manifest, spine and guide.
class EpubPackage {
public:
    string16 version;
    string16 uniqueIdentifierId;  // the package's "unique-identifier" attribute
    string16 title;
    string16 language;
    std::vector<EpubCreator> creators;
    std::vector<EpubCreator> contributors;  // dc:contributor, with their roles as creators have
    string16 publisher;                     // the first dc:publisher
    string16 rights;                        // the first dc:rights
    // The dc:date elements in order: (opf:event attribute, text).
    std::vector<std::pair<string16, string16>> dates;
    // The first identifier that is an ISBN (opf:scheme="ISBN" or a "urn:isbn:" text), without
    // its prefix.
    string16 isbn;
    // The dc:identifier elements in order: (id attribute, text).
    std::vector<std::pair<string16, string16>> identifiers;
    string16 seriesName;
    int seriesNumber = 0;
    string16 coverId;  // from <meta name="cover" content="...">
    std::vector<EpubManifestItem> manifest;
    std::vector<int> spine;  // manifest indexes in reading order
    string16 spineTocId;     // the spine's "toc" attribute
    std::vector<EpubGuideReference> guide;

    // The folder of the package file inside the archive ("OEBPS/", or "").
    string16 folder;

    // Lookups through hash tables, so that a book of many files costs no quadratic search.
    const EpubManifestItem* itemById(const string16& id) const;
    const EpubManifestItem* itemByPath(const string16& path) const;
    // Rebuilds the lookup tables after the manifest changed.
    void indexManifest();

    // The authors: every creator whose role is "aut" (or the non-standard "author") or who has
    // no role, joined with ", ".
    string16 authors() const;
    // The contributors besides the program that made the file (role "bkp"), joined with ", ".
    string16 contributorNames() const;
    // The date of publication: the dc:date of event "publication", else the first one without an
    // event, else the first one.
    string16 publicationDate() const;
    // The text of the identifier the package names as unique, else of the first identifier.
    string16 uniqueIdentifier() const;
    // The NCX: the item the spine's "toc" attribute names; without that attribute, when the book
    // has no navigation document, the first item of the NCX media type. Null when none.
    const EpubManifestItem* ncxItem() const;
    // The EPUB 3 navigation document (properties="nav"), or null.
    const EpubManifestItem* navItem() const;
    // The cover image: the item with properties="cover-image", else the image the <meta
    // name="cover"> names (by id, or by href as some writers do), else an image a guide
    // reference of type "cover" points to. Null when none.
    const EpubManifestItem* coverImageItem() const;
    // The spine items that hold text (XHTML or HTML).
    std::vector<const EpubManifestItem*> textParts() const;

    // Writes "doc.title", "doc.authors", "doc.language", "doc.series.name" and
    // "doc.series.number" (the last two only when the package names a series), and the publisher,
    // date, ISBN, contributors and rights where the package gives them.
    void writeMetadata(TnPropContainer& properties) const;

private:
    struct NameHash {
        size_t operator()(const string16& name) const { return static_cast<uint32_t>(name.Hash()); }
    };
    std::unordered_map<string16, int, NameHash> byId_;
    std::unordered_map<string16, int, NameHash> byPath_;
};

// Whether a manifest media type is a document of text the HTML parser reads.
bool IsEpubTextMediaType(const string16& mediaType);
bool IsEpubImageMediaType(const string16& mediaType);
