#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/books/MarkupTagScanner.h"
#include "engine/streams/KsSplicedStream.h"

// Decides where the targets of a book's links (byte offsets into its markup) become anchors, so
// that the parsed document has an element id for each: a target inside a tag (or comment)
// moves to the tag's start; a target at a start tag uses the tag's own id or gets one added
// (` id="..."` after the tag name); a target in text gets an empty `<a id="..."></a>` there,
// moved back to the start of a UTF-8 character or of a character reference it would cut; a
// target at a declaration or comment moves on to the next tag (with the targets after it up to
// that tag). Fed by a MarkupTagScanner.
class MarkupAnchorPlanner {
public:
    enum class Utf8Text { No, Yes };
    // `targets`: offsets into the text, sorted and unique. New ids are `idPrefix` followed by
    // the decimal offset where the anchor goes.
    MarkupAnchorPlanner(std::vector<uint32_t> targets, std::string idPrefix, Utf8Text utf8);

    // The scanner's findings, in order; `parts` is the parsed tag (null when it was not kept).
    void OnTag(const ScannedTag& tag, const TagParts* parts);
    void OnText(uint32_t offset, const uint8_t* data, size_t size);
    // OnTag for a scanned tag, parsing it when its bytes were kept; returns the parsed tag for
    // the caller's own use (empty for a comment or a tag too long to keep).
    TagParts OnScannedTag(const ScannedTag& tag);
    // Scanner callbacks that feed this planner and nothing else.
    MarkupTagScanner::Callbacks ScannerCallbacks();
    // After the last byte: targets still waiting for a tag, and targets at the text's length, go
    // at the end of the text; targets past it get nothing.
    void Finish(uint32_t textLength);

    // The id a target got, or null when it got none.
    const std::string* IdOf(uint32_t target) const;
    // Where the anchor of a target is (its offset after moving), or -1.
    int64_t PlaceOf(uint32_t target) const;
    // The edits that add the anchors, sorted by position.
    std::vector<KsStreamEdit> TakeEdits() { return std::move(edits_); }

private:
    struct Placed {
        uint32_t place = 0;
        int32_t id = -1;  // in ids_, -1: none
    };
    // Gives the waiting targets [first, end) the anchor at `place` (an element inserted there,
    // unless one was inserted there already).
    void PlaceElement(size_t first, size_t end, uint32_t place);
    void Assign(size_t first, size_t end, uint32_t place, int32_t id);
    int32_t NewId(uint32_t place);
    uint32_t SnapInText(uint32_t target, uint32_t offset, const uint8_t* data, size_t size) const;
    uint8_t ByteAt(uint32_t at, uint32_t offset, const uint8_t* data, size_t size) const;

    std::vector<uint32_t> targets_;
    std::vector<Placed> placed_;
    size_t next_ = 0;  // first target not placed yet
    // Targets carried past a declaration or comment to the next tag.
    size_t carriedFrom_ = SIZE_MAX;
    std::string prefix_;
    bool utf8_;
    std::vector<std::string> ids_;
    std::vector<KsStreamEdit> edits_;
    // The element anchor inserted last (its place and id), so targets sharing a place share it.
    int64_t lastElementPlace_ = -1;
    int32_t lastElementId_ = -1;
    // The text bytes just before the current piece (at most 16, since the last tag).
    std::string history_;
    uint32_t historyStart_ = 0;
};
