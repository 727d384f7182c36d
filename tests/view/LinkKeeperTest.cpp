// Links with text in a range, and where a link leads.
#include "engine/view/LinkKeeper.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/view/LinkTarget.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Joins each range as "start-end " from the positions' string form. An empty list gives the empty
// string, and every entry, the last one included, ends in a space, so each expected string below
// must keep that trailing space.
std::string Links(const ldomXRangeList& links) {
    std::string text;
    for (const ldomXRange& link : links)
        text += U8(link.getStart().toString()) + "-" + U8(link.getEnd().toString()) + " ";
    return text;
}

// The markup holds a link to a note with a bold child, an anchor with only a name, a link to
// another file and an href link with no text. Only the first and third ever appear in the expected
// lists, so an anchor without href and a link without text are never listed.
TEST(LinkKeeper, EachLinkWithTextOnce) {
    auto doc = MakeTestDocument();
    AppendMarkup(doc->getRootNode(),
                 "<body><p>See <a href=\"#n1\">note <b>one</b></a> and <a name=\"x\">anchor</a>"
                 "</p><p><a href=\"b.html\">other</a><a href=\"#empty\"></a></p></body>");
    // Parses a path against this document. doc is captured by reference, so the lambda must not
    // outlive it.
    const auto at = [&](const char* path) {
        return ldomPosition::fromString(doc.get(), U16(path));
    };
    // Each case walks its range with a new keeper over a new list, so no case sees links kept by
    // another.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* links;
    } cases[] = {
        {"all", "/body.0", "/body.2",
         "/body/p[1]/a[1].0-/body/p[1]/a[1].2 /body/p[2]/a[1].0-/body/p[2]/a[1].1 "},
        // Text of the link's bold part alone still gives the whole link.
        {"part of a link", "/body/p[1]/a[1]/b/text().1", "/body/p[1]/text()[2].2",
         "/body/p[1]/a[1].0-/body/p[1]/a[1].2 "},
        {"no link", "/body/p[1]/text()[1].0", "/body/p[1]/text()[1].3", ""},
    };
    for (const Case& c : cases) {
        ldomXRangeList links;
        LinkKeeper keeper(links);
        // forEach walks the nodes of the range with the keeper, which appends to the list it was
        // built over.
        ldomXRange(at(c.from), at(c.to)).forEach(keeper);
        EXPECT_EQ(Links(links), c.links) << c.what;
    }
    // A second walk (the right-hand page) adds only links not yet listed.
    ldomXRangeList links;
    // The first range ends inside the bold text of the first link and the second starts at that
    // same point, so both walks meet that link. The second is a new keeper over the same list, so
    // the single entry expected for it shows that the list itself is checked for links already
    // kept.
    LinkKeeper first(links);
    ldomXRange(at("/body/p[1]/a[1]/text().0"), at("/body/p[1]/a[1]/b/text().2")).forEach(first);
    LinkKeeper second(links);
    ldomXRange(at("/body/p[1]/a[1]/b/text().2"), at("/body.2")).forEach(second);
    EXPECT_EQ(Links(links),
              "/body/p[1]/a[1].0-/body/p[1]/a[1].2 /body/p[2]/a[1].0-/body/p[2]/a[1].1 ");
    // a[2] is the anchor with only a name, so text inside it has no enclosing link.
    EXPECT_EQ(EnclosingLink(at("/body/p[1]/a[2]/text().0").getNode()), nullptr);
}

TEST(LinkTarget, SplitsAndChecksPaths) {
    // Splits at the first '#': the later '#' stays in the anchor, "part#2". A link with no '#'
    // gives an empty anchor.
    const LinkTarget target = SplitLink(U16("dir/b.html#part#2"));
    EXPECT_EQ(U8(target.path), "dir/b.html");
    EXPECT_EQ(U8(target.anchor), "part#2");
    EXPECT_EQ(U8(SplitLink(U16("b.html")).anchor), "");
    // Both "http:" and "mailto:" count as a scheme, while a relative path does not.
    EXPECT_TRUE(LinkHasScheme(U16("http://example.org/")));
    EXPECT_TRUE(LinkHasScheme(U16("mailto:x@y")));
    EXPECT_FALSE(LinkHasScheme(U16("dir/b.html")));
    // A whole ".." segment that climbs above the start is rejected, as in "dir/../../b", which
    // goes one level too high. Dots inside a name, as in "a..b", are allowed. Absolute paths, a
    // backslash and the empty path are all rejected.
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"b.html", true},       {"dir/b.html", true}, {"../b.html", false}, {"/etc/passwd", false},
        {"dir/../../b", false}, {"a..b/c", true},     {"\\x", false},       {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StaysInsideArchive(U16(c.path)), c.inside) << c.path;
}

// The book folder holds two regular files, one of them in a subfolder. It also holds a named pipe
// and two symbolic links, one to a file outside the folder and one to a sibling inside it.
TEST(LinkTarget, OnlyRegularFilesInsideTheBookFolder) {
    TempDir dir;
    ASSERT_EQ(::mkdir(dir.file("book").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(dir.file("book/sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteFileBytes(dir.file("book/a.html"), "<p>a</p>"));
    ASSERT_TRUE(WriteFileBytes(dir.file("book/sub/b.html"), "<p>b</p>"));
    ASSERT_TRUE(WriteFileBytes(dir.file("outside.html"), "<p>x</p>"));
    ASSERT_EQ(::mkfifo(dir.file("book/pipe.html").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(dir.file("outside.html").c_str(), dir.file("book/link.html").c_str()), 0);
    // The relative target "a.html" resolves next to the link, inside book/. The expected results
    // show that a link is judged by where it leads, not by where it sits.
    ASSERT_EQ(::symlink("a.html", dir.file("book/inner-link.html").c_str()), 0);
    // The root keeps its trailing '/'.
    const std::string root = dir.file("book/");
    struct Case {
        const char* path;
        bool allowed;
    } cases[] = {
        {"book/a.html", true},          {"book/sub/b.html", true},
        {"book/sub/../a.html", true},   {"book/../outside.html", false},
        {"book/pipe.html", false},      {"book/sub", false},
        {"book/missing.html", false},   {"book/link.html", false},
        {"book/inner-link.html", true}, {"/dev/zero", false},
    };
    for (const Case& c : cases) {
        // Only "/dev/zero" is absolute and is used as it stands; every other case sits under the
        // temporary folder. "book/sub/../a.html" is allowed because it leads back into book/.
        // "book/sub" is rejected because it is a folder, not a file.
        const std::string path = c.path[0] == '/' ? c.path : dir.file(c.path);
        EXPECT_EQ(IsRegularFileInsideFolder(U16(path.c_str()), U16(root.c_str())), c.allowed)
            << c.path;
    }
}

}  // namespace
