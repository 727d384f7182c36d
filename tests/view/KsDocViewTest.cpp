/*
 * Tests how KsDocView loads documents: it detects the format, writes metadata and file details
 * into the `doc.*` properties, and builds a small message document when a load fails. Most cases
 * write bytes into a temporary folder through LoadedFile and then check results through two
 * helpers: Prop reads one property back and Tree dumps the DOM. FailingStream is passed straight
 * to openStream, and its reads fail past a chosen offset. Other cases go through LoadDocument with
 * paths, the reader settings that shape a new document, format ids and closeDocument.
 */
#include "engine/view/KsDocView.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/dom/ldomTreeDump.h"
#include "engine/view/ViewSettingsKeys.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TcrEncoder.h"
#include "tests/support/TestSupport.h"

namespace {

// Returns "<missing>" for an absent key, so an absent value and an empty one can be told apart.
std::string Prop(const KsDocView& view, const char* key) {
    string16 value;
    if (!view.getDocProps()->readText(key, value)) return "<missing>";
    return U8(value);
}

std::string Tree(const KsDocView& view) {
    return view.getDocument() ? DumpDocumentTree(*view.getDocument()).CStr() : "<no document>";
}

// Writes `bytes` as `name` in a fresh folder and loads it into a fresh view.
struct LoadedFile {
    TempDir dir;
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    bool loaded = false;

    // Writes the file and then loads it. A failed write is only an EXPECT, so loading is still
    // tried and its result is kept in `loaded`.
    LoadedFile(const std::string& name, const std::string& bytes) {
        EXPECT_TRUE(WriteFileBytes(dir.file(name), bytes));
        loaded = view->LoadDocument(U16(dir.file(name).c_str()));
    }
};

// The %s in this template takes the series number. There are two authors, one with a middle name,
// and the book title has spaces around it that the tests expect to be trimmed.
const char kFb2[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
    "<author><first-name>Alexander</first-name><middle-name>Sergeyevich</middle-name>"
    "<last-name>Pushkin</last-name></author><author><first-name>Anon</first-name></author>"
    "<book-title> Eugene Onegin </book-title><lang>ru</lang>"
    "<sequence name=\"Novels in verse\" number=\"%s\"/></title-info></description>"
    "<body><section><title><p>Chapter One</p></title><p>My uncle, man of firm convictions</p>"
    "</section></body></FictionBook>\n";

std::string Fb2WithSeriesNumber(const char* number) {
    // The two characters of %s are replaced by the number, so the 16 spare bytes hold numbers up
    // to 17 characters long.
    char text[sizeof kFb2 + 16];
    std::snprintf(text, sizeof text, kFb2, number);
    return text;
}

// A 4-byte file fails on size. 212 bytes of binary fail on format. Each leaves a message document
// with the error as doc.title and in the tree, next to "Cannot open document", with no cover
// shown.
TEST(KsDocView, FailedLoadsShowTheirMessageDocument) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* title;
    };
    const Case cases[] = {
        {"four bytes", "abcd", "ERROR: Wrong document size"},
        {"binary",
         std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x00\x00\x0e\x0f", 12) +
             std::string(200, '\x01'),
         "ERROR: Unknown document format"},
    };
    for (const Case& c : cases) {
        LoadedFile file("book.bin", c.bytes);
        EXPECT_FALSE(file.loaded) << c.what;
        EXPECT_EQ(Prop(*file.view, "doc.title"), c.title) << c.what;
        const std::string tree = Tree(*file.view);
        EXPECT_NE(tree.find(std::string("<p>") + c.title + "</p>"), std::string::npos) << tree;
        EXPECT_NE(tree.find("<p>Cannot open document</p>"), std::string::npos) << tree;
        EXPECT_FALSE(file.view->getShowCover());
    }
}

// The bytes of a file whose reads fail beyond `readable` bytes (a damaged disk or archive).
class FailingStream final : public KsStream {
public:
    // `readable` caps how far reads may reach, while the reported size stays the full length of
    // `bytes`.
    FailingStream(std::string bytes, ks_pos_t readable)
        : bytes_(std::move(bytes)), readable_(readable) {}
    using KsStream::GetSize;
    KsStatus GetSize(ks_pos_t* size) override {
        *size = static_cast<ks_pos_t>(bytes_.size());
        return KS_OK;
    }
    KsStreamMode GetMode() const override { return KS_MODE_READ; }
    // Computes the target from the start, the current position or the end. A target before 0 or
    // past the end fails and leaves the position unchanged.
    KsStatus Seek(int64_t offset, KsSeekOrigin origin, ks_pos_t* newPosition) override {
        const int64_t base = origin == KS_SEEK_SET   ? 0
                             : origin == KS_SEEK_CUR ? static_cast<int64_t>(position_)
                                                     : static_cast<int64_t>(bytes_.size());
        if (base + offset < 0 || base + offset > static_cast<int64_t>(bytes_.size()))
            return KS_FAIL;
        position_ = static_cast<ks_pos_t>(base + offset);
        if (newPosition) *newPosition = position_;
        return KS_OK;
    }
    KsStatus SetSize(ks_pos_t) override { return KS_FAIL; }
    // A read whose end would pass readable_ fails completely and reports 0 bytes. For example,
    // with readable 70000, reading 4096 bytes at 67000 fails because 71096 > 70000.
    KsStatus Read(void* buffer, ks_pos_t count, ks_pos_t* bytesRead) override {
        if (bytesRead) *bytesRead = 0;
        if (position_ + count > readable_) return KS_FAIL;
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(count));
        position_ += count;
        if (bytesRead) *bytesRead = count;
        return KS_OK;
    }
    KsStatus Write(const void*, ks_pos_t, ks_pos_t*) override { return KS_FAIL; }
    // Compared against the full size, so the reader sees data still to come even where reads will
    // fail.
    bool Eof() override { return position_ >= bytes_.size(); }

private:
    std::string bytes_;
    ks_pos_t readable_;
    ks_pos_t position_ = 0;
};

TEST(KsDocView, RtfFileOpensAsRichText) {
    LoadedFile file("book.rtf", "{\\rtf1\\ansi{\\info{\\title Hello}}Hello, world.\\par}");
    EXPECT_TRUE(file.loaded);
    EXPECT_EQ(Prop(*file.view, "doc.file.format"), "Rich text (RTF)");
    EXPECT_EQ(Prop(*file.view, "doc.title"), "Hello");
    EXPECT_NE(Tree(*file.view).find("<p>Hello, world.</p>"), std::string::npos);
}

TEST(KsDocView, ReadErrorInsideABookIsABadFormat) {
    // The format check reads the first bytes; the parse then fails to read on.
    std::string rtf = "{\\rtf1\\ansi ";
    rtf.append(200000, 'x');
    rtf += "}";
    // The stream is a 200000-byte RTF whose reads fail past 70000. Detection succeeds on the first
    // bytes, so the error is reported as a bad format, not an unknown one.
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    EXPECT_FALSE(view->openStream(KsRef<KsStream>(new FailingStream(rtf, 70000))));
    EXPECT_EQ(Prop(*view, "doc.title"), "ERROR: Bad document format");
    EXPECT_NE(Tree(*view).find("<p>Cannot open document</p>"), std::string::npos);
}

TEST(KsDocView, MessageDocumentIsASmallFictionBook) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    view->makeMessageDocument(U16("Title & more"), U16("The message"));
    // The title is escaped as &amp; in the dump and appears both under book-title and as the body
    // title.
    EXPECT_EQ(Tree(*view),
              "<?xml version=\"1.0\" encoding=\"utf-8\"/>\n"
              "<FictionBook>\n"
              "  <description>\n"
              "    <title-info>\n"
              "      <book-title>\n"
              "        <lang>Title &amp; more</lang>\n"
              "      </book-title>\n"
              "    </title-info>\n"
              "  </description>\n"
              "  <body>\n"
              "    <title>\n"
              "      <p>Title &amp; more</p>\n"
              "    </title>\n"
              "    <p>The message</p>\n"
              "  </body>\n"
              "</FictionBook>\n");
    // The message document sets only doc.title, which holds the unescaped text.
    EXPECT_EQ(view->getDocProps()->count(), 1);
    EXPECT_EQ(Prop(*view, "doc.title"), "Title & more");

    view->makeMessageDocument(string16(), U16("Only this"));
    // With an empty title, the body gets no title element.
    EXPECT_EQ(Tree(*view).find("<title>"), std::string::npos);
}

TEST(KsDocView, FictionBookGivesItsMetadata) {
    struct Case {
        const char* number;
        const char* series;
    };
    // Series number "3" is kept, while "0" and "x" both give an empty series number.
    for (const Case& c : {Case{"3", "3"}, Case{"0", ""}, Case{"x", ""}}) {
        LoadedFile file("onegin.fb2", Fb2WithSeriesNumber(c.number));
        ASSERT_TRUE(file.loaded);
        EXPECT_EQ(Prop(*file.view, "doc.file.format"), "FictionBook (FB2)");
        EXPECT_EQ(Prop(*file.view, "doc.file.format.id"), "1");
        EXPECT_EQ(Prop(*file.view, "doc.title"), "Eugene Onegin");
        // Authors are joined with ", ", and a middle name is cut to its initial.
        EXPECT_EQ(Prop(*file.view, "doc.authors"), "Alexander S. Pushkin, Anon");
        EXPECT_EQ(Prop(*file.view, "doc.language"), "ru");
        EXPECT_EQ(Prop(*file.view, "doc.series.name"), "Novels in verse");
        EXPECT_EQ(Prop(*file.view, "doc.series.number"), c.series) << c.number;
    }
}

TEST(KsDocView, FileProperties) {
    const std::string bytes = Fb2WithSeriesNumber("1");
    LoadedFile file("onegin.fb2", bytes);
    ASSERT_TRUE(file.loaded);
    EXPECT_EQ(Prop(*file.view, "doc.file.name"), "onegin.fb2");
    // The path is the folder with a trailing slash.
    EXPECT_EQ(Prop(*file.view, "doc.file.path"), file.dir.path() + "/");
    EXPECT_EQ(Prop(*file.view, "doc.file.size"), std::to_string(bytes.size()));
    uint32_t crc = 0;
    // The expected CRC-32 is computed here over the same bytes and formatted as 0x followed by
    // eight upper-case hex digits.
    ASSERT_EQ(MemoryStreamOf(bytes)->ComputeCrc32(&crc), KS_OK);
    char crcText[16];
    std::snprintf(crcText, sizeof crcText, "0x%08X", crc);
    EXPECT_EQ(Prop(*file.view, "doc.file.crc32"), crcText);
    EXPECT_EQ(U8(file.view->getFileName()), file.dir.file("onegin.fb2"));
    EXPECT_EQ(file.view->getFileSize(), int(bytes.size()));
}

TEST(KsDocView, BareFileNameIsInTheWorkingFolder) {
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("onegin.fb2"), Fb2WithSeriesNumber("1")));
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    const bool loaded = view->LoadDocument(U16("onegin.fb2"));
    // The working folder is restored before any assertion, because an early return from a failed
    // EXPECT-free ASSERT would otherwise leave the folder changed.
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_TRUE(loaded);
    // A bare name has no folder part, so doc.file.path is empty.
    EXPECT_EQ(Prop(*view, "doc.file.path"), "");
    EXPECT_EQ(Prop(*view, "doc.title"), "Eugene Onegin");
}

TEST(KsDocView, HtmlTitleComesFirst) {
    struct Case {
        const char* what;
        const char* markup;
        const char* title;
        const char* formatId;
    };
    const Case cases[] = {
        {"html with title",
         "<html><head><title>  A   Study\n in Scarlet </title></head><body><p>Text of the "
         "book.</p></body></html>",
         "A Study in Scarlet", "5"},
        {"html without title", "<html><head></head><body><p>Text of the book.</p></body></html>",
         "", "5"},
        // XHTML is read as XML, but it is a web page and keeps its page title.
        {"xhtml",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Wasteland</title></head><body>"
         "<p>April is the cruellest month</p></body></html>",
         "Wasteland", "5"},
    };
    for (const Case& c : cases) {
        LoadedFile file("page.html", c.markup);
        ASSERT_TRUE(file.loaded) << c.what;
        EXPECT_EQ(Prop(*file.view, "doc.title"), c.title) << c.what;
        EXPECT_EQ(Prop(*file.view, "doc.file.format.id"), c.formatId) << c.what;
        // When a title is found, doc.authors is absent; without one, it is present but empty.
        EXPECT_EQ(Prop(*file.view, "doc.authors"), c.title[0] ? "<missing>" : "") << c.what;
    }
}

TEST(KsDocView, HtmlMetaNamesTheAuthors) {
    const char* const pages[] = {
        "<html><head><title>A Study in Scarlet</title><meta name=\"author\" content=\"Arthur "
        "Conan Doyle\"></head><body><p>Text of the book.</p></body></html>",
        // Without a title, the FictionBook metadata is looked for; the authors stay.
        "<html><head><meta name=\"DC.creator\" content=\"Arthur Conan Doyle\"></head><body><p>Text "
        "of the book.</p></body></html>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<html "
        "xmlns=\"http://www.w3.org/1999/xhtml\"><head><meta name=\"author\" content=\"Arthur Conan "
        "Doyle\"/><title>A Study</title></head><body><p>Text</p></body></html>",
    };
    for (const char* page : pages) {
        LoadedFile file("page.html", page);
        ASSERT_TRUE(file.loaded) << page;
        // The author comes from a meta named author or DC.creator, with or without a page title.
        EXPECT_EQ(Prop(*file.view, "doc.authors"), "Arthur Conan Doyle") << page;
    }
}

TEST(KsDocView, ShortTextsNeedMoreThanSixteenCharacters) {
    // The plain-text check wants more than 16 characters before it calls anything text.
    LoadedFile tiny("hello.txt", "hello");
    EXPECT_FALSE(tiny.loaded);
    EXPECT_EQ(Prop(*tiny.view, "doc.title"), "ERROR: Unknown document format");

    // "hello, small world" has 18 characters, just over the limit; "hello" has 5.
    LoadedFile file("hello.txt", "hello, small world");
    ASSERT_TRUE(file.loaded);
    EXPECT_EQ(Prop(*file.view, "doc.file.format"), "Plain text (TXT)");
    EXPECT_EQ(Prop(*file.view, "doc.file.format.id"), "2");
    EXPECT_NE(Tree(*file.view).find("hello"), std::string::npos) << Tree(*file.view);
}

TEST(KsDocView, TcrTextIsParsedDecompressed) {
    const std::string html =
        "<html><head><title>Packed</title></head><body><p>Some packed words.</p></body></html>";
    // TcrEncode packs the HTML. After unpacking, the content is recognised as HTML (id 5) and
    // parsed.
    LoadedFile file("book.tcr", TcrEncode(html));
    ASSERT_TRUE(file.loaded);
    EXPECT_EQ(Prop(*file.view, "doc.file.format.id"), "5");
    EXPECT_EQ(Prop(*file.view, "doc.title"), "Packed");
    EXPECT_NE(Tree(*file.view).find("Some packed words."), std::string::npos);
}

TEST(KsDocView, CacheIsAskedOnlyForLargeStreams) {
    // The files are padded to exactly 65536 and 65537 bytes. Only the larger one logs the cache
    // check and the parse line, once each.
    for (size_t size : {size_t(65536), size_t(65537)}) {
        std::string html = "<html><body><p>x</p></body></html>";
        html += std::string(size - html.size(), ' ');
        CapturedLog log;
        LoadedFile file("big.html", html);
        ASSERT_TRUE(file.loaded);
        const int expected = size > 65536 ? 1 : 0;
        EXPECT_EQ(log.count("Check whether document big.html crc"), expected) << size;
        EXPECT_EQ(log.count("Cannot get document from cache, parsing..."), expected) << size;
    }
}

TEST(KsDocView, PathFailuresOnlyLog) {
    struct Case {
        const char* path;
        const char* logLine;
    };
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.file("not-an-archive.zip"), "plain text, not a zip"));
    const std::string missing = dir.file("missing.zip") + "@/book.fb2";
    const std::string notZip = dir.file("not-an-archive.zip") + "@/book.fb2";
    const std::string missingFile = dir.file("missing.fb2");
    // The path@/member form names a file inside an archive. A missing archive, a file that is not
    // a zip and a missing plain file each log their own line once.
    const Case cases[] = {
        {missing.c_str(), "Cannot open archive file"},
        {notZip.c_str(), "Cannot read archive contents from"},
        {missingFile.c_str(), "Cannot open file"},
    };
    for (const Case& c : cases) {
        CapturedLog log;
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        EXPECT_FALSE(view->LoadDocument(U16(c.path)));
        EXPECT_EQ(log.count(c.logLine), 1) << c.path;
        EXPECT_EQ(view->getDocument(), nullptr) << c.path;
        // A failed path leaves no document and an empty file name.
        EXPECT_TRUE(view->getFileName().Empty());
    }
}

TEST(KsDocView, EmptyPathKeepsTheDocumentAndReloadUsesItsOwnName) {
    LoadedFile file("onegin.fb2", Fb2WithSeriesNumber("1"));
    ASSERT_TRUE(file.loaded);
    // An empty path returns false and keeps the loaded document.
    EXPECT_FALSE(file.view->LoadDocument(string16()));
    ASSERT_NE(file.view->getDocument(), nullptr);
    EXPECT_EQ(Prop(*file.view, "doc.title"), "Eugene Onegin");

    // The view's own file name is emptied while the old document closes.
    const string16& ownName = file.view->getFileName();
    // ownName refers to the view's own name, which is emptied while the old document closes. The
    // reload must still find the right file.
    EXPECT_TRUE(file.view->LoadDocument(ownName));
    EXPECT_EQ(U8(file.view->getFileName()), file.dir.file("onegin.fb2"));
    EXPECT_EQ(Prop(*file.view, "doc.title"), "Eugene Onegin");
}

TEST(KsDocView, LoadLogsTheTextModeOfTheSettings) {
    LoadedFile file("onegin.fb2", Fb2WithSeriesNumber("1"));
    file.view->getSettings()->writeInt(PROP_TXT_OPTION_PREFORMATTED, 1);
    CapturedLog log;
    EXPECT_TRUE(file.view->LoadDocument(U16(file.dir.file("onegin.fb2").c_str())));
    // The preformatted setting shows up in the load log as textMode=pre.
    EXPECT_EQ(log.count("textMode=pre"), 1);
}

TEST(KsDocView, NewDocumentTakesItsFlagsFromTheSettings) {
    struct Case {
        int preformatted, footnotes, styles, fonts, condensing;
        uint32_t flags;
        int condensingResult;
    };
    // The first case turns on styles, footnotes and fonts; the second turns on only preformatted
    // text. The condensing percent is passed through unchanged in both.
    const Case cases[] = {
        {0, 1, 1, 1, 50,
         DOC_FLAG_ENABLE_INTERNAL_STYLES | DOC_FLAG_ENABLE_FOOTNOTES | DOC_FLAG_ENABLE_DOC_FONTS,
         50},
        {1, 0, 0, 0, 80, DOC_FLAG_PREFORMATTED_TEXT, 80},
    };
    for (const Case& c : cases) {
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        TnPropContainer& s = *view->getSettings();
        s.writeInt(PROP_TXT_OPTION_PREFORMATTED, c.preformatted);
        s.writeInt(PROP_FOOTNOTES, c.footnotes);
        s.writeInt(PROP_EMBEDDED_STYLES, c.styles);
        s.writeInt(PROP_EMBEDDED_FONTS, c.fonts);
        s.writeInt(PROP_FORMAT_SPACE_CONDENSING_PERCENT, c.condensing);
        view->newDocument();
        ASSERT_NE(view->getDocument(), nullptr);
        EXPECT_EQ(view->getDocument()->styles().getDocFlags(), c.flags);
        EXPECT_EQ(view->getDocument()->styles().spaceCondensingPercent(), c.condensingResult);
        // The new document shares the view's properties container.
        EXPECT_EQ(view->getDocument()->getProps(), view->getDocProps());
    }
}

TEST(KsDocView, FormatIdsAndNames) {
    KsRef<KsDocView> view = MakeRef<KsDocView>();
    // Ids 0 through 10 have names. 11 and -1 get the unknown name, but each id is still stored and
    // written exactly as given.
    const std::pair<int, const char*> cases[] = {
        {0, "Unknown format"},
        {1, "FictionBook (FB2)"},
        {2, "Plain text (TXT)"},
        {3, "Rich text (RTF)"},
        {4, "EPUB"},
        {5, "HTML"},
        {6, "TNV TXT Bookmark"},
        {7, "CHM"},
        {8, "DOC"},
        {9, "KF8"},
        {10, "Comic book archive (CBZ)"},
        {11, "Unknown format"},
        {-1, "Unknown format"},
    };
    for (const auto& [id, name] : cases) {
        view->setFormatId(id);
        EXPECT_EQ(view->getFormatId(), id);
        EXPECT_EQ(Prop(*view, "doc.file.format"), name);
        EXPECT_EQ(Prop(*view, "doc.file.format.id"), std::to_string(id));
    }
}

TEST(KsDocView, CloseDocumentEmptiesTheView) {
    LoadedFile file("onegin.fb2", Fb2WithSeriesNumber("1"));
    ASSERT_TRUE(file.loaded);
    file.view->closeDocument();
    EXPECT_EQ(file.view->getDocument(), nullptr);
    EXPECT_EQ(file.view->getDocProps()->count(), 0);
    EXPECT_TRUE(file.view->getFileName().Empty());
    EXPECT_EQ(file.view->getContainer(), nullptr);
    // Everything that works on the document copes with its absence.
    file.view->applyStyleSheet();
    file.view->updateLayoutParams(0, 0);
    file.view->invalidateLayout();
    EXPECT_FALSE(file.view->parseStream());
}

}  // namespace
