/*
 * Tests the path helpers on UTF-16 strings. They combine a base with a relative path and split a
 * path into folder, file name and stem. They split an archive path at @ followed by a delimiter,
 * and detect and append delimiters. JoinContainerPath resolves a reference inside an archive to a
 * normalised forward-slash path. Each table row gives the input and the expected UTF-8 result.
 */
#include "engine/streams/PathUtils.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

struct CombineCase {
    const char* base;
    const char* relative;
    const char* expected;
};

TEST(PathUtils, CombinePaths) {
    // CombinePaths resolves .. against the base and keeps any .. that climbs above it. It returns
    // an absolute relative path, with a leading slash or a drive, unchanged. The result uses the
    // base's delimiter, so a\b with c/d.txt gives all backslashes.
    const CombineCase cases[] = {
        {"OEBPS/", "../images/a.png", "images/a.png"},
        {"OEBPS/text", "ch1.html", "OEBPS/text/ch1.html"},
        {"a/b/c/", "../../x.css", "a/x.css"},
        {"a\\b", "c/d.txt", "a\\b\\c\\d.txt"},
        {"", "x/y", "x/y"},
        {"base", "/abs/path", "/abs/path"},
        {"base", "c:\\abs", "c:\\abs"},
        {"./", "a.html", "a.html"},
        {"../", "a.html", "../a.html"},
        {"a/", "../../b", "../b"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(CombinePaths(string16(c.base), string16(c.relative))), c.expected)
            << c.base << " + " << c.relative;
}

struct NameCase {
    const char* path;
    const char* path_part;
    const char* file;
    const char* stem;
};

TEST(PathUtils, ExtractParts) {
    // The folder part keeps its trailing delimiter. A leading dot is not an extension, and a
    // trailing dot leaves the stem without it. archive.longextension keeps its whole name as the
    // stem, so an extension that long is not removed.
    const NameCase cases[] = {
        {"c:\\books\\a.b.epub", "c:\\books\\", "a.b.epub", "a.b"},
        {".profile", "", ".profile", ".profile"},
        {"dir/file", "dir/", "file", "file"},
        {"archive.longextension", "", "archive.longextension", "archive.longextension"},
        {"x/y.", "x/", "y.", "y"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        string16 p(c.path);
        EXPECT_EQ(U8(ExtractPath(p)), c.path_part) << c.path;
        EXPECT_EQ(U8(ExtractFilename(p)), c.file) << c.path;
        EXPECT_EQ(U8(ExtractFilenameWithoutExtension(p)), c.stem) << c.path;
    }
    EXPECT_EQ(U8(ExtractPath(string16("name"), EmptyPath::Dot)), ".\\");
}

TEST(PathUtils, SplitArchivePath) {
    string16 archive, item;
    // The item loses its leading delimiter. An empty archive or item part fails, and so does a
    // path with no @ followed by a delimiter.
    EXPECT_TRUE(SplitArchivePath(string16("book.zip@/a.fb2"), archive, item));
    EXPECT_EQ(U8(archive), "book.zip");
    EXPECT_EQ(U8(item), "a.fb2");
    EXPECT_TRUE(SplitArchivePath(string16("c:\\b.zip@\\d\\e.txt"), archive, item));
    EXPECT_EQ(U8(item), "d\\e.txt");
    EXPECT_FALSE(SplitArchivePath(string16("x@/"), archive, item));
    EXPECT_FALSE(SplitArchivePath(string16("@/x"), archive, item));
    EXPECT_FALSE(SplitArchivePath(string16("plain.txt"), archive, item));
}

TEST(PathUtils, DelimitersAndLastElement) {
    // With both delimiters present the forward slash is chosen, and a path with neither gives the
    // backslash.
    EXPECT_EQ(DetectPathDelimiter(string16("a/b\\c")), u'/');
    EXPECT_EQ(DetectPathDelimiter(string16("abc")), u'\\');
    string16 p("a/b");
    AppendPathDelimiter(p);
    EXPECT_EQ(U8(p), "a/b/");
    // Appending twice adds only one delimiter, and an empty path stays empty.
    AppendPathDelimiter(p);
    EXPECT_EQ(U8(p), "a/b/");
    string16 empty;
    AppendPathDelimiter(empty);
    EXPECT_TRUE(empty.Empty());
    string16 path("x/y/z/");
    // A trailing delimiter is ignored. The last element is returned, and the path keeps the rest
    // without its final delimiter, becoming empty when there was only one element.
    EXPECT_EQ(U8(SplitLastPathElement(path)), "z");
    EXPECT_EQ(U8(path), "x/y");
    string16 single("only");
    EXPECT_EQ(U8(SplitLastPathElement(single)), "only");
    EXPECT_TRUE(single.Empty());
}

}  // namespace

namespace {

TEST(PathUtils, JoinContainerPath) {
    // JoinContainerPath always writes forward slashes, drops . and empty segments, and drops any
    // .. that climbs above the root. A relative path starting with a slash is taken from the
    // container root, so OEBPS/ plus /META-INF/container.xml loses OEBPS, while a base of / keeps
    // its leading slash. A trailing slash is kept, and an empty relative path returns the base.
    const CombineCase cases[] = {
        {"OEBPS/Text/", "../Images/a.jpg", "OEBPS/Images/a.jpg"},
        {"OEBPS/Text/", "../Text/b.xhtml", "OEBPS/Text/b.xhtml"},
        {"OEBPS/", "./css/./s.css", "OEBPS/css/s.css"},
        {"OEBPS", "a.html", "OEBPS/a.html"},
        {"", "a.html", "a.html"},
        {"", "../../a.html", "a.html"},
        {"OEBPS/", "/META-INF/container.xml", "META-INF/container.xml"},
        {"OEBPS\\Text\\", "..\\a.html", "OEBPS/a.html"},
        {"a//b/", "c", "a/b/c"},
        {"/", "EPUB/font.otf", "/EPUB/font.otf"},
        {"/", "/EPUB/font.otf", "/EPUB/font.otf"},
        {"OEBPS/", "images/", "OEBPS/images/"},
        {"OEBPS/", "", "OEBPS/"},
        {"", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(JoinContainerPath(string16(c.base), string16(c.relative))), c.expected)
            << c.base << " + " << c.relative;
}

}  // namespace
