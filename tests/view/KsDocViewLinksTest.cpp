// Following links to other files of a book: where they may lead, and what a file that cannot be
// read leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/dom/ldomDocument.h"
#include "engine/view/KsDocView.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestSupport.h"

namespace {

// Reads a document property as UTF-8, giving "<missing>" when readText fails, so an absent key
// compares unequal to any real title or name.
std::string Prop(const KsDocView& view, const char* key) {
    string16 value;
    if (!view.getDocProps()->readText(key, value)) return "<missing>";
    return U8(value);
}

// Wraps a title and a body into a minimal HTML page.
std::string Html(const char* title, const char* body) {
    return std::string("<html><head><title>") + title + "</title></head><body>" + body +
           "</body></html>";
}

// A book of HTML files in a folder, with files around it that links must not reach.
class LinkedFiles : public testing::Test {
protected:
    // Builds book/index.html, which links into part/two.html, and two.html, which links back.
    // Beside them are a three-byte bad.html, a named pipe, a symlink to secret.html outside the
    // book, and secret.html itself. The book then opens at index.html.
    void SetUp() override {
        ASSERT_EQ(::mkdir(dir_.file("book").c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(dir_.file("book/part").c_str(), 0755), 0);
        write("book/index.html",
              Html("Index", "<p>Start <a href=\"part/two.html#s2\">two</a></p>"));
        write("book/part/two.html", Html("Two",
                                         "<p>Part two</p><p id=\"s2\">Section</p>"
                                         "<p><a href=\"../index.html\">back</a></p>"));
        write("book/bad.html", "abc");  // too small to be a book
        write("secret.html", Html("Secret", "<p>outside</p>"));
        // This creates a named pipe rather than a regular file, under a .html name.
        ASSERT_EQ(::mkfifo(dir_.file("book/pipe.html").c_str(), 0644), 0);
        // The link lies inside the book folder but points to a file outside it.
        ASSERT_EQ(::symlink(dir_.file("secret.html").c_str(), dir_.file("book/out.html").c_str()),
                  0);
        ASSERT_TRUE(view_->LoadDocument(U16(dir_.file("book/index.html").c_str())));
    }
    void write(const char* name, const std::string& bytes) {
        ASSERT_TRUE(WriteFileBytes(dir_.file(name), bytes));
    }
    TempDir dir_;
    KsRef<KsDocView> view_ = MakeRef<KsDocView>();
};

TEST_F(LinkedFiles, AFileOfTheBookOpensInPlace) {
    // The link is resolved against the current file's folder. After it, the title, file name,
    // folder and getFileName all describe two.html. The history holds a single entry for
    // index.html.
    ASSERT_TRUE(view_->goLink(U16("part/two.html"), Remember::Yes));
    EXPECT_EQ(Prop(*view_, "doc.title"), "Two");
    EXPECT_EQ(Prop(*view_, "doc.file.name"), "two.html");
    EXPECT_EQ(Prop(*view_, "doc.file.path"), dir_.file("book/part/"));
    EXPECT_EQ(U8(view_->getFileName()), dir_.file("book/part/two.html"));
    // The place left is in the reading history.
    ASSERT_EQ(view_->getFileHist().count(), 1);
    EXPECT_EQ(U8(view_->getFileHist().at(0)->fileName), "index.html");
    // From the linked file the way back up to the book's own folder is open.
    ASSERT_TRUE(view_->goLink(U16("../index.html"), Remember::Yes));
    EXPECT_EQ(Prop(*view_, "doc.title"), "Index");
}

TEST_F(LinkedFiles, ALinkedBookBringsItsDescription) {
    write("book/part/three.fb2",
          "<?xml version=\"1.0\" encoding=\"utf-8\"?><FictionBook><description><title-info>"
          "<book-title>Three\x01Tales</book-title></title-info><publish-info>"
          "<publisher>Linked Press</publisher><year>2001</year></publish-info></description>"
          "<body><section><p>Three.</p></section></body></FictionBook>");
    // The \x01 in the linked book's title comes out as a space, and the publisher and year come
    // from publish-info.
    ASSERT_TRUE(view_->goLink(U16("part/three.fb2"), Remember::Yes));
    EXPECT_EQ(Prop(*view_, "doc.title"), "Three Tales");
    EXPECT_EQ(Prop(*view_, "doc.publisher"), "Linked Press");
    EXPECT_EQ(Prop(*view_, "doc.date"), "2001");
}

// Each case must fail and leave index.html open with its title and name. Cases with a non-empty
// `logged` must also log that text at least once. The web link and the missing anchor fail without
// any message being checked.
TEST_F(LinkedFiles, RefusedLinksKeepTheBook) {
    struct Case {
        const char* link;
        const char* logged;
    } cases[] = {
        {"../secret.html", "cannot find file"},
        {"out.html", "cannot find file"},
        {"pipe.html", "cannot find file"},
        {"missing.html", "cannot find file"},
        {"part", "cannot find file"},
        {"/etc/hostname", "cannot find file"},
        {"http://example.org/x.html", ""},
        {"#missing", ""},
        {"bad.html", "cannot be read; the book stays open"},
    };
    for (const Case& c : cases) {
        // Creating the capture inside the loop gives each case its own count.
        CapturedLog log;
        EXPECT_FALSE(view_->goLink(U16(c.link), Remember::Yes)) << c.link;
        if (*c.logged) {
            EXPECT_GE(log.count(c.logged), 1) << c.link;
        }
        EXPECT_EQ(Prop(*view_, "doc.title"), "Index") << c.link;
        EXPECT_EQ(Prop(*view_, "doc.file.name"), "index.html") << c.link;
        EXPECT_EQ(U8(view_->getFileName()), dir_.file("book/index.html")) << c.link;
        ASSERT_NE(view_->getDocument(), nullptr);
    }
}

}  // namespace
