#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/books/BookNavigation.h"
#include "engine/books/KsBookPart.h"
#include "engine/books/KsPDBContainer.h"
#include "engine/core/KsString.h"
#include "engine/core/TnPropContainer.h"
#include "engine/streams/KsStream.h"

class PDBFile;

// A KF8 (AZW3) book, or the KF8 part of a joint MOBI file, turned into what the one import path
// parses: its XHTML parts, put back together from the skeleton and fragment indexes, each with
// its `kindle:` links made the book's own ("part0003.xhtml#id", "mobi_image_4",
// "kindle_flow_1.css"), the fonts and stylesheet flows as container items beside the images,
// the NCX index as the table of contents, the guide's start, and the metadata of the KF8
// record 0.
class Kf8Book {
public:
    // The record holding the KF8 part's record 0 in a MOBI file opened whole: 0 when the whole
    // file is KF8 (format version 8), the EXTH 121 boundary of a joint file when it lies inside
    // the file, the record before it holds "BOUNDARY" and the part says version 8. False when
    // the file has no KF8 part.
    [[nodiscard]] static bool FindPart(PDBFile& file, uint32_t& partRecord);

    // Opens the KF8 part starting at `partRecord`. `file` is the same file opened whole as a
    // MOBI book with `resources` as its container (so the images are there); the fonts and
    // stylesheet flows are added to it. False, with Error() telling why, when the part's text,
    // flows, skeletons or fragments are damaged.
    [[nodiscard]] bool Open(KsRef<KsStream> stream, PDBFile& file, uint32_t partRecord,
                            KsRef<KsPDBContainer> resources);
    // Hands the parts to the import path, in reading order: each part's name is its path, the
    // part name without ".xhtml" its fragment id. Returns how many parts were imported.
    int ImportParts(KsBookPartSink& sink) const;

    const std::string& Error() const { return error_; }
    size_t PartCount() const { return parts_.size(); }
    // "part0000.xhtml", ...: the file name the links between parts use.
    const string16& PartName(size_t part) const { return parts_[part].name; }
    // The part's XHTML, its links rewritten, read as it goes from the reassembled bytes.
    KsRef<KsStream> PartStream(size_t part) const { return parts_[part].stream; }
    // The contents (targets "part0003.xhtml#id", or a part alone) and the guide's start.
    const BookNavigation& Navigation() const { return navigation_; }
    // The book's metadata: the file's, with the KF8 record 0's values winning, and the cover.
    KsRef<TnPropContainer> Properties() const { return properties_; }
    // The images, fonts and stylesheet flows, by the names the parts use.
    KsRef<KsPDBContainer> Resources() const { return resources_; }
    static string16 PartNameOf(size_t part);

private:
    struct Part {
        string16 name;
        KsRef<KsStream> stream;
    };
    bool Fail(const std::string& what);

    std::string error_;
    std::vector<Part> parts_;
    BookNavigation navigation_;
    KsRef<TnPropContainer> properties_;
    KsRef<KsPDBContainer> resources_;
};
