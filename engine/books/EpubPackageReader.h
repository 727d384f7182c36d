#pragma once

#include "engine/books/BookXmlReader.h"
#include "engine/books/EpubPackage.h"

// Reads the package file (OPF) of an EPUB book into an EpubPackage: the Dublin Core metadata
// (title, creators and contributors with their roles, language, identifiers, publisher, dates,
// rights), the meta elements of EPUB 2 (cover,
// calibre's series) and EPUB 3 (refinements of creators' roles, collections), the manifest, the
// spine and the guide. Every list is bounded (engine/core/Limits.h); an item without an id or an
// href is skipped, as is a spine reference to an item that does not exist.
class EpubPackageReader final : public BookXmlReader {
public:
    // `folder` is the package file's folder in the archive ("OEBPS/", or "").
    EpubPackageReader(EpubPackage& package, const string16& folder);

    void OnStop() override;

protected:
    void startElement(const string16& name, int depth) override;
    void endElement(const string16& name, int depth) override;
    void text(const unit16* text, int length) override;

private:
    enum class Collecting {
        Nothing,
        Title,
        Creator,
        Contributor,
        Language,
        Identifier,
        Publisher,
        Date,
        Rights,
        Meta
    };

    void startMetadata(const string16& name);
    void finishMeta();
    void collect(Collecting what, int depth);
    // The element is a child of the metadata block (OEB 1 books nest it in dc-metadata).
    bool inMetadata() const;

    EpubPackage& package_;
    Collecting collecting_ = Collecting::Nothing;
    int collectDepth_ = 0;
    string16 value_;
    // The opf:scheme of the identifier being read.
    string16 identifierScheme_;
    // The EPUB 3 meta element being read.
    string16 metaProperty_;
    string16 metaRefines_;
    string16 metaId_;
    string16 metaScheme_;
    uint32_t metadataElements_ = 0;
    std::vector<string16> spineIds_;
    // The id of the collection named by a belongs-to-collection meta.
    string16 collectionId_;
};
