/*
 * Tests how MarkupAnchorPlanner places an anchor for each target offset in HTML-like text. The
 * planner receives tags and text through the callbacks it hands to MarkupTagScanner. After both
 * Finish calls it returns stream edits, which ApplyEdits here applies, and it reports each
 * target's id and place. Each case is fed in several piece sizes to show that the result does not
 * depend on how the input is split. ParseTagParts and the scanner are also tested on their own.
 */
#include "engine/books/MarkupAnchorPlanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/books/MarkupTagScanner.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ApplyEdits(const std::string& text, const std::vector<KsStreamEdit>& edits) {
    // Edits must come sorted by position and must not overlap: the text up to each position is
    // copied, the inserted text added and the removed bytes skipped. For "<p>x</p>", an edit at 2
    // inserting id="f0" with a leading blank yields the tagged paragraph of the first case.
    std::string out;
    size_t at = 0;
    for (const KsStreamEdit& edit : edits) {
        out += text.substr(at, edit.position - at) + edit.inserted;
        at = edit.position + edit.removed;
    }
    return out + text.substr(at);
}

struct Planned {
    std::string text;
    std::vector<std::string> ids;  // per target, "-" when none
};

// Scans `text` fed in pieces of `piece` bytes and places anchors for `targets`.
Planned Plan(const std::string& text, const std::vector<uint32_t>& targets, size_t piece,
             MarkupAnchorPlanner::Utf8Text utf8 = MarkupAnchorPlanner::Utf8Text::Yes) {
    // Generated ids are "f" followed by the offset where the anchor lands, as in "f10" for a
    // target moved to the tag at 10.
    MarkupAnchorPlanner planner(targets, "f", utf8);
    MarkupTagScanner scanner(planner.ScannerCallbacks());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size(); at += piece)
        scanner.Feed(bytes + at, std::min(piece, text.size() - at));
    scanner.Finish();
    // The planner is finished after the scanner and is given the text length, so a target at the
    // end of the text can still be anchored there.
    planner.Finish(uint32_t(text.size()));
    Planned planned;
    planned.text = ApplyEdits(text, planner.TakeEdits());
    for (uint32_t target : targets) {
        const std::string* id = planner.IdOf(target);
        planned.ids.push_back(id ? *id : "-");
    }
    return planned;
}

struct AnchorCase {
    const char* what;
    std::string text;
    std::vector<uint32_t> targets;
    std::string expected;
    std::vector<std::string> ids;
};

class MarkupAnchors : public testing::TestWithParam<AnchorCase> {};

TEST_P(MarkupAnchors, GoWhereTheLinksPoint) {
    const AnchorCase& c = GetParam();
    // Piece sizes 1, 2, 3 and 7 cut tags, references and UTF-8 sequences at many places; the last
    // size feeds the whole text at once.
    for (size_t piece : {size_t(1), size_t(2), size_t(3), size_t(7), c.text.size() + 1}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        const Planned planned = Plan(c.text, c.targets, piece);
        EXPECT_EQ(planned.text, c.expected);
        EXPECT_EQ(planned.ids, c.ids);
    }
}

// Inside a tag, a target snaps to the tag's start and gets an id added right after the tag name,
// or the tag's own id. In text it gets an empty <a> at its offset, moved back to the start of a
// UTF-8 character (4 to 3 in é) or a character reference (6 to 4 in &amp;). Targets in a comment
// or declaration move to the next tag past blanks (3 to 22, after the 21-byte declaration and a
// newline), or to the end when no tag follows.
const AnchorCase kAnchorCases[] = {
    {"a start tag gets an id", "<p>x</p>", {0}, "<p id=\"f0\">x</p>", {"f0"}},
    {"an offset inside a tag snaps to its start",
     "<p class=\"a\">x</p>",
     {5},
     "<p id=\"f0\" class=\"a\">x</p>",
     {"f0"}},
    {"a tag with an id keeps it", "<p id=\"me\">x</p>", {2}, "<p id=\"me\">x</p>", {"me"}},
    {"an empty element goes into text", "<p>abc</p>", {4}, "<p>a<a id=\"f4\"></a>bc</p>", {"f4"}},
    {"the middle of a UTF-8 character moves to its start",
     "<p>\xc3\xa9</p>",
     {4},
     "<p><a id=\"f3\"></a>\xc3\xa9</p>",
     {"f3"}},
    {"the inside of a character reference moves to its start",
     "<p>a&amp;b</p>",
     {6},
     "<p>a<a id=\"f4\"></a>&amp;b</p>",
     {"f4"}},
    {"a word after a reference is not moved",
     "<p>&amp; b</p>",
     {9},
     "<p>&amp; <a id=\"f9\"></a>b</p>",
     {"f9"}},
    {"an end tag gets the element before it", "<p>x</p>", {4}, "<p>x<a id=\"f4\"></a></p>", {"f4"}},
    {"a comment passes its targets to the next tag",
     "<!-- c --><p>x</p>",
     {3},
     "<!-- c --><p id=\"f10\">x</p>",
     {"f10"}},
    {"a declaration too, past the blanks after it",
     "<?xml version=\"1.0\"?>\n<html>",
     {2},
     "<?xml version=\"1.0\"?>\n<html id=\"f22\">",
     {"f22"}},
    {"targets sharing a tag share its id",
     "<p>x</p><div class=\"c\">y</div>",
     {8, 10, 12},
     "<p>x</p><div id=\"f8\" class=\"c\">y</div>",
     {"f8", "f8", "f8"}},
    {"a quoted > does not end the tag",
     "<a title=\"x>y\">t</a>",
     {12},
     "<a id=\"f0\" title=\"x>y\">t</a>",
     {"f0"}},
    {"a < before a blank is text", "<p>a < b</p>", {5}, "<p>a <a id=\"f5\"></a>< b</p>", {"f5"}},
    {"an id that cannot be written into a link gets an element",
     "<p id=\"a&amp;b\">x</p>",
     {0},
     "<a id=\"f0\"></a><p id=\"a&amp;b\">x</p>",
     {"f0"}},
    {"a self-closing tag",
     "<mbp:pagebreak/><p>x</p>",
     {0},
     "<mbp:pagebreak id=\"f0\"/><p>x</p>",
     {"f0"}},
    {"a target at the end of the text", "<p>x</p>", {8}, "<p>x</p><a id=\"f8\"></a>", {"f8"}},
    {"a comment at the end keeps its targets at the end",
     "<p>x</p><!-- -->",
     {10},
     "<p>x</p><!-- --><a id=\"f16\"></a>",
     {"f16"}},
    {"several kinds in one text",
     "<body><p>ab</p><p id=\"q\">c</p></body>",
     {0, 10, 11, 18},
     "<body id=\"f0\"><p>a<a id=\"f10\"></a>b<a id=\"f11\"></a></p><p id=\"q\">c</p></body>",
     {"f0", "f10", "f11", "q"}},
};

// In the last case, 10 falls between "a" and "b", 11 is the start of "</p>", so its element goes
// before the end tag, and 18 lies inside the tag with id q, which is reused.
INSTANTIATE_TEST_SUITE_P(Cases, MarkupAnchors, testing::ValuesIn(kAnchorCases),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(MarkupAnchors, WindowsTextIsNotMovedByUtf8Rules) {
    // In windows-1252, 0xA9 is a character of its own.
    const Planned planned = Plan("<p>\xe9\xa9</p>", {4}, 100, MarkupAnchorPlanner::Utf8Text::No);
    EXPECT_EQ(planned.text, "<p>\xe9<a id=\"f4\"></a>\xa9</p>");
}

TEST(MarkupAnchors, TellsWhereEachTargetWent) {
    MarkupAnchorPlanner planner({3, 20}, "f", MarkupAnchorPlanner::Utf8Text::Yes);
    const std::string text = "<p class=\"x\">y</p>";
    MarkupTagScanner scanner(planner.ScannerCallbacks());
    scanner.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    scanner.Finish();
    planner.Finish(uint32_t(text.size()));
    // Offset 3 lies in the tag that starts at 0; the text is 18 bytes, so 20 is past it.
    EXPECT_EQ(planner.PlaceOf(3), 0);
    EXPECT_EQ(planner.PlaceOf(20), -1);  // past the text: no anchor
    EXPECT_EQ(planner.IdOf(20), nullptr);
    EXPECT_EQ(planner.PlaceOf(4), -1);  // not a target
}

struct TagPartsCase {
    const char* tag;
    std::string name;
    bool closing;
    bool special;
    std::vector<std::pair<std::string, std::string>> attributes;
};

class TagPartsOf : public testing::TestWithParam<TagPartsCase> {};

TEST_P(TagPartsOf, NameAndAttributes) {
    const TagPartsCase& c = GetParam();
    const TagParts parts = ParseTagParts(c.tag);
    EXPECT_EQ(parts.name, c.name);
    EXPECT_EQ(parts.closing, c.closing);
    EXPECT_EQ(parts.special, c.special);
    std::vector<std::pair<std::string, std::string>> got;
    for (const TagAttribute& a : parts.attributes)
        got.emplace_back(a.name, a.value);
    EXPECT_EQ(got, c.attributes);
    // The start and valueStart offsets index into the tag's own bytes; for "<input checked>" the
    // value is empty, so its check passes at any offset.
    for (const TagAttribute& a : parts.attributes) {
        // The offsets frame the attribute in the tag's bytes.
        const std::string_view tag(c.tag);
        EXPECT_EQ(tag.substr(a.start, a.name.size()), a.name);
        EXPECT_EQ(tag.substr(a.valueStart, a.value.size()), a.value);
    }
}

// Values may be double-quoted, single-quoted or bare, and a bare value stops before "/>", so "<a
// href=x/>" gives "x". An attribute without '=' gets an empty value, and blanks around '=' are
// skipped. Tags starting "<!" or "<?" are special and have no name, and an unclosed quote runs to
// the end of the tag, '>' included.
const TagPartsCase kTagParts[] = {
    {"<a filepos=0000001234>", "a", false, false, {{"filepos", "0000001234"}}},
    {"<reference type=\"toc\" title='Table of Contents' filepos=0000066986 />",
     "reference",
     false,
     false,
     {{"type", "toc"}, {"title", "Table of Contents"}, {"filepos", "0000066986"}}},
    {"<img recindex=\"00013\" align=baseline>",
     "img",
     false,
     false,
     {{"recindex", "00013"}, {"align", "baseline"}}},
    {"<br/>", "br", false, false, {}},
    {"<a href=x/>", "a", false, false, {{"href", "x"}}},
    {"<input checked>", "input", false, false, {{"checked", ""}}},
    {"<p  class = \"a b\" >", "p", false, false, {{"class", "a b"}}},
    {"</p>", "p", true, false, {}},
    {"<!DOCTYPE html>", "", false, true, {}},
    {"<?xml version=\"1.0\"?>", "", false, true, {}},
    {"<a title=\"unclosed>", "a", false, false, {{"title", "unclosed>"}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, TagPartsOf, testing::ValuesIn(kTagParts),
                         [](const auto& p) { return TestCaseName(p.param.tag); });

TEST(MarkupTagScanner, ReportsTagsAndTextInOrder) {
    std::vector<std::string> seen;
    MarkupTagScanner scanner(
        {[&seen](const ScannedTag& tag) {
             // Tags are reported with half-open byte ranges, so "<b>" at 1 gives 1-4.
             seen.push_back("tag " + std::to_string(tag.start) + "-" + std::to_string(tag.end) +
                            (tag.comment ? " comment" : "") + (tag.complete ? "" : " cut"));
         },
         [&seen](uint32_t offset, const uint8_t* data, size_t size) {
             seen.push_back("text " + std::to_string(offset) + " " +
                            std::string(reinterpret_cast<const char*>(data), size));
         }});
    const std::string text = "a<b>c<!-- <x> -->d<e";
    scanner.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    scanner.Finish();
    // Nothing inside the comment is reported as a tag, and the unfinished "<e" at the end comes
    // out as a cut tag over 18-20.
    const std::vector<std::string> expected = {
        "text 0 a", "tag 1-4", "text 4 c", "tag 5-17 comment", "text 17 d", "tag 18-20 cut",
    };
    EXPECT_EQ(seen, expected);
}

TEST(MarkupTagScanner, KeepsNoBytesOfAnOverlongTag) {
    std::vector<ScannedTag> tags;
    // A null text callback is accepted here; only tags are collected.
    MarkupTagScanner scanner({[&tags](const ScannedTag& tag) { tags.push_back(tag); }, nullptr});
    const std::string text = "<p title=\"" + std::string(200000, 'x') + "\">";
    scanner.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    scanner.Finish();
    // Even with its closing quote and '>', the tag of over 200000 bytes comes out as one
    // incomplete tag with no bytes kept, while its end still marks the text length.
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_FALSE(tags[0].complete);
    EXPECT_TRUE(tags[0].bytes.empty());
    EXPECT_EQ(tags[0].end, text.size());
}

}  // namespace
