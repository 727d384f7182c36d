/*
 * Fills an EpubPackage from the OPF file as its elements stream past. Element starts record
 * manifest items, spine idrefs and guide references, or, for direct children of a metadata
 * element, choose which value to collect; text builds up in value_ until the collected element
 * closes, and endElement then stores it. EPUB 3 meta refinements are applied in finishMeta to what
 * was read before them. OnStop indexes the manifest and turns the spine's idrefs into manifest
 * indexes, so the package is complete only after parsing stops.
 */
#include "engine/books/EpubPackageReader.h"

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/core/StringUtils.h"
#include "engine/streams/PathUtils.h"

namespace {

string16 Lower(string16 text) {
    text.ToLower();
    return text;
}

// White space inside metadata collapses to single spaces.
string16 Collapsed(string16 text) {
    unit16* units = text.Modify();
    for (int32_t i = 0; i < text.Length(); ++i)
        if (units[i] == '\t' || units[i] == '\r' || units[i] == '\n') units[i] = ' ';
    text.CollapseSpaces(SpaceCollapse::None);
    return text;
}

// "#id" -> "id".
string16 RefinedId(const string16& refines) {
    // "#author1" gives "author1"; a value without "#" is kept whole.
    return refines.StartsWith("#") ? refines.Substr(1) : refines;
}

// A path of the package without its fragment.
string16 WithoutFragment(const string16& href) {
    const int32_t hash = href.FindUnit('#');
    return hash >= 0 ? href.Left(hash) : href;
}

// The ISBN an identifier gives: the whole text under the scheme "ISBN", else the text after a
// "urn:isbn:" prefix; empty for any other identifier.
string16 IsbnOf(const string16& scheme, const string16& text) {
    // The prefix test ignores case but the cut is made on the original text: "URN:ISBN:12345"
    // loses its 9 prefix units and gives "12345".
    if (Lower(scheme) == "isbn") return Lower(text).StartsWith("urn:isbn:") ? text.Substr(9) : text;
    if (Lower(text).StartsWith("urn:isbn:")) return text.Substr(9);
    return string16();
}

}  // namespace

EpubPackageReader::EpubPackageReader(EpubPackage& package, const string16& folder)
    : package_(package) {
    // The folder must be set before any manifest item or guide reference is joined with it.
    package_.folder = folder;
}

bool EpubPackageReader::inMetadata() const {
    const string16 parent = Lower(openElement(1));
    // Only direct children of these elements count as metadata, compared in lower case.
    return parent == "metadata" || parent == "dc-metadata" || parent == "x-metadata";
}

void EpubPackageReader::collect(Collecting what, int depth) {
    collecting_ = what;
    // collectDepth_ lets endElement tell the end of the collected element from the end of
    // something nested in it.
    collectDepth_ = depth;
    value_.Clear();
}

void EpubPackageReader::startElement(const string16& name, int depth) {
    const string16 parent = openElement(1);
    if (depth == 1 && name == "package") {
        package_.version = attribute("version");
        package_.uniqueIdentifierId = attribute("unique-identifier");
        return;
    }
    if (inMetadata()) {
        startMetadata(name);
        // startMetadata cannot see the depth, so it collects at 0 and the real depth is set here.
        if (collecting_ != Collecting::Nothing) collectDepth_ = depth;
        return;
    }
    if (name == "item" && parent == "manifest") {
        EpubManifestItem item;
        item.id = attribute("id");
        item.href = UrlDecode(attribute("href"));
        item.mediaType = attribute("media-type");
        item.properties = attribute("properties");
        if (item.id.Empty() || item.href.Empty()) {
            LogWarn("EPUB manifest item without id or href skipped");
            return;
        }
        // Every item past the limit logs its own warning.
        if (package_.manifest.size() >= kMaxEpubManifestItems) {
            LogWarn("EPUB manifest: more than %u items, the rest skipped",
                    unsigned(kMaxEpubManifestItems));
            return;
        }
        // path is joined from the decoded href, so lookups by path compare decoded names.
        item.path = JoinContainerPath(package_.folder, item.href);
        package_.manifest.push_back(std::move(item));
    } else if (name == "spine" && depth == 2) {
        // Depth 2 is package/spine; a spine anywhere else is ignored.
        package_.spineTocId = attribute("toc");
    } else if (name == "itemref" && parent == "spine") {
        // idrefs are resolved in OnStop, once the whole manifest is known; past kMaxEpubSpineItems
        // they are dropped silently.
        if (spineIds_.size() < kMaxEpubSpineItems) spineIds_.push_back(attribute("idref"));
    } else if (name == "reference" && parent == "guide") {
        if (package_.guide.size() >= kMaxEpubMetadataElements) return;
        EpubGuideReference reference;
        reference.type = attribute("type");
        reference.title = attribute("title");
        // The fragment is cut before decoding, so an encoded "%23" stays part of the file name.
        reference.path =
            JoinContainerPath(package_.folder, UrlDecode(WithoutFragment(attribute("href"))));
        package_.guide.push_back(std::move(reference));
    }
}

void EpubPackageReader::startMetadata(const string16& element) {
    // Every metadata child counts, whether read or not; past the limit no further metadata element
    // is read.
    if (++metadataElements_ > kMaxEpubMetadataElements) return;
    const string16 name = Lower(element);
    if (name == "title") {
        // Only the first title, publisher, rights and language are kept; one that collapses to
        // empty lets a later one through.
        if (package_.title.Empty()) collect(Collecting::Title, 0);
    } else if (name == "creator") {
        // The person is added now with an empty name, so endElement fills back() and a later role
        // refinement can find it by id.
        package_.creators.push_back({attribute("id"), string16(), attribute("role")});
        collect(Collecting::Creator, 0);
    } else if (name == "contributor") {
        package_.contributors.push_back({attribute("id"), string16(), attribute("role")});
        collect(Collecting::Contributor, 0);
    } else if (name == "publisher") {
        if (package_.publisher.Empty()) collect(Collecting::Publisher, 0);
    } else if (name == "rights") {
        if (package_.rights.Empty()) collect(Collecting::Rights, 0);
    } else if (name == "date") {
        package_.dates.emplace_back(attribute("event"), string16());
        collect(Collecting::Date, 0);
    } else if (name == "language") {
        if (package_.language.Empty()) collect(Collecting::Language, 0);
    } else if (name == "identifier") {
        package_.identifiers.emplace_back(attribute("id"), string16());
        identifierScheme_ = attribute("scheme");
        collect(Collecting::Identifier, 0);
    } else if (name == "meta") {
        const string16 metaName = attribute("name");
        const string16 content = attribute("content");
        if (metaName == "cover") {
            package_.coverId = content;
        } else if (metaName == "calibre:series") {
            package_.seriesName = Collapsed(content);
        } else if (metaName == "calibre:series_index") {
            package_.seriesNumber = static_cast<int>(content.LeadingInt());
        } else if (hasAttribute("property")) {
            metaProperty_ = attribute("property");
            metaRefines_ = RefinedId(attribute("refines"));
            metaId_ = attribute("id");
            metaScheme_ = attribute("scheme");
            collect(Collecting::Meta, 0);
        }
    }
}

void EpubPackageReader::text(const unit16* text, int length) {
    // Text of elements nested in the collected one is appended too, up to kMaxEpubMetadataUnits.
    if (collecting_ != Collecting::Nothing)
        AppendLimited(value_, text, length, kMaxEpubMetadataUnits);
}

void EpubPackageReader::endElement(const string16& /*name*/, int depth) {
    if (collecting_ == Collecting::Nothing || depth != collectDepth_) return;
    // The element's whole text is collapsed once here, after all its pieces have arrived.
    const string16 value = Collapsed(value_);
    switch (collecting_) {
        case Collecting::Title:
            package_.title = value;
            break;
        case Collecting::Creator:
            package_.creators.back().name = value;
            break;
        case Collecting::Language:
            package_.language = value;
            break;
        case Collecting::Contributor:
            package_.contributors.back().name = value;
            break;
        case Collecting::Identifier:
            package_.identifiers.back().second = value;
            // The first identifier that yields an ISBN wins.
            if (package_.isbn.Empty()) package_.isbn = IsbnOf(identifierScheme_, value);
            break;
        case Collecting::Publisher:
            package_.publisher = value;
            break;
        case Collecting::Date:
            package_.dates.back().second = value;
            break;
        case Collecting::Rights:
            package_.rights = value;
            break;
        case Collecting::Meta:
            finishMeta();
            break;
        case Collecting::Nothing:
            break;
    }
    collecting_ = Collecting::Nothing;
}

void EpubPackageReader::finishMeta() {
    const string16 value = Collapsed(value_);
    if (metaProperty_ == "role" && !metaRefines_.Empty()) {
        // A role refinement reaches only people already read, and only those whose role attribute
        // gave none.
        for (auto* people : {&package_.creators, &package_.contributors})
            for (EpubCreator& person : *people)
                if (person.id == metaRefines_ && person.role.Empty()) person.role = value;
    } else if (metaProperty_ == "identifier-type" && package_.isbn.Empty() &&
               Lower(metaScheme_) == "onix:codelist5" && (value == "02" || value == "15")) {
        // ONIX product identifier types 02 and 15: ISBN-10 and ISBN-13.
        for (const auto& [id, text] : package_.identifiers)
            if (!id.Empty() && id == metaRefines_) package_.isbn = text;
    } else if (metaProperty_ == "belongs-to-collection" && package_.seriesName.Empty()) {
        package_.seriesName = value;
        // The collection's id is kept so that a later group-position refining it sets the number;
        // one that came before the collection is not matched.
        collectionId_ = metaId_;
    } else if (metaProperty_ == "group-position" && !collectionId_.Empty() &&
               metaRefines_ == collectionId_) {
        package_.seriesNumber = static_cast<int>(value.LeadingInt());
    }
}

void EpubPackageReader::OnStop() {
    // The base OnStop runs first, and the manifest is indexed before the spine lookups use it.
    BookXmlReader::OnStop();
    package_.indexManifest();
    for (const string16& id : spineIds_) {
        const EpubManifestItem* item = package_.itemById(id);
        if (!item) {
            LogWarn("EPUB spine: no manifest item %s", String16ToUtf8(id).CStr());
            continue;
        }
        // The index is the item's offset in manifest; an idref listed twice appears twice in
        // spine.
        package_.spine.push_back(static_cast<int>(item - package_.manifest.data()));
    }
    spineIds_.clear();
}
