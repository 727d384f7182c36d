// Characters the chosen face lacks drawn from the installed faces (fontconfig, with the tests'
// own configuration: the shipped fonts and the named Debian fonts), chosen for the character and
// the text's language; the box for a character no face has; bounds on what books ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/graphics/KsGlyphBitmap.h"
#include "engine/graphics/KsSystemFonts.h"
#include "engine/graphics/MissingGlyphBox.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/KsDocView.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/PixelGolden.h"
#include "tests/support/TestSupport.h"

namespace {

// The shipped fonts, with the system's installed fonts behind them.
class SystemFonts : public ::testing::Test {
protected:
    SystemFonts() : manager_(AllShippedFonts()) { usable_ = manager_->UseSystemFonts(true); }
    void SetUp() override {
        ASSERT_TRUE(usable_) << "fontconfig cannot read " << TestFontConfigFile();
    }
    // The face that draws `ch` in DejaVu Serif text of that language.
    std::string FaceFor(uint32_t ch, const char* language, int weight = 400) {
        KsRef<KsFont> font = manager_->GetFont(24, weight, false, KS_FONT_FAMILY_SERIF,
                                               "DejaVu Serif", -1, string8(language));
        if (!font) return "(no font)";
        KsFont* face = font->fontForChar(ch);
        return face ? face->getTypeFace().CStr() : "(none)";
    }

    ScopedFontManager manager_;
    bool usable_ = false;
};

TEST(FontconfigLanguage, TagsBecomeTheLanguagesOfGlyphForms) {
    struct Case {
        const char* tag;
        const char* language;
    } cases[] = {
        {"ja", "ja"},
        {"ja-JP", "ja"},
        {"JA_jp", "ja"},
        {"ko-KR", "ko"},
        {"zh", "zh-cn"},
        {"zh-Hans", "zh-cn"},
        {"zh-CN", "zh-cn"},
        {"zh-SG", "zh-sg"},
        {"zh-Hant", "zh-tw"},
        {"zh-TW", "zh-tw"},
        {"zh-Hant-HK", "zh-hk"},
        {"zh-MO", "zh-hk"},
        {"en-US", "en"},
        {"", ""},
        {"-", ""},
        {"x", ""},
        {"ja--JP", ""},
        {"ja JP", ""},
        {"abcdefghijklmnopqrstuvwxyz-0123456789", ""},  // longer than any tag
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontconfigLanguage(string8(c.tag)), c.language) << c.tag;
}

TEST_F(SystemFonts, FacesFollowTheCharacterAndTheLanguage) {
    struct Case {
        uint32_t ch;
        const char* language;
        int weight;
        const char* face;
    } cases[] = {
        {'a', "ja", 400, "DejaVu Serif"},          // the chosen face has it
        {0x3042, "ja", 400, "Noto Serif CJK JP"},  // hiragana
        {0x9AA8, "ja", 400, "Noto Serif CJK JP"},  // one ideograph, four glyph forms
        {0x9AA8, "zh-Hans", 400, "Noto Serif CJK SC"},
        {0x9AA8, "zh-Hant", 400, "Noto Serif CJK TC"},
        {0x9AA8, "zh-HK", 400, "Noto Serif CJK HK"},
        {0x9AA8, "ko", 400, "Noto Serif CJK KR"},
        {0xD55C, "ko", 400, "Noto Serif CJK KR"},  // hangul
        {0x0E01, "th", 400, "Noto Sans Thai"},     // the script's own face, as fontconfig ranks it
        {0x0915, "hi", 400, "Noto Sans Devanagari"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceFor(c.ch, c.language, c.weight), c.face)
            << std::hex << c.ch << " " << c.language;
    // Bold text borrows from a bold face.
    KsRef<KsFont> bold =
        manager_->GetFont(24, 700, false, KS_FONT_FAMILY_SERIF, "DejaVu Serif", -1, "ja");
    ASSERT_TRUE(bold);
    ASSERT_NE(bold->fontForChar(0x3042), nullptr);
    EXPECT_EQ(bold->fontForChar(0x3042)->getWeight(), 700);
    EXPECT_EQ(bold->fontForChar(0x3042)->getSize(), 24);
    EXPECT_EQ(manager_->GetFontOrigin(*bold->fontForChar(0x3042)), KsFontOrigin::System);
    EXPECT_EQ(manager_->GetFontOrigin(*bold), KsFontOrigin::Shipped);
}

TEST_F(SystemFonts, TheChoiceIsAskedOnceAndSharedAsAShaperWouldAskIt) {
    KsRef<KsFont> a = manager_->GetFontForChar(0x732B, 20, 400, false, KS_FONT_FAMILY_SERIF, "ja");
    KsRef<KsFont> b = manager_->GetFontForChar(0x72AC, 20, 400, false, KS_FONT_FAMILY_SERIF, "ja");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());  // one instance of the face at that size
    EXPECT_STREQ(a->getTypeFace().CStr(), "Noto Serif CJK JP");
    EXPECT_FALSE(manager_->GetFontForChar(0xE000, 20, 400, false, KS_FONT_FAMILY_SERIF, "ja"));
}

TEST_F(SystemFonts, ACharacterNoFaceHasIsAnEmptyBoxNeverAQuestionMark) {
    KsRef<KsFont> font = manager_->GetFont(24, 400, false, KS_FONT_FAMILY_SERIF, "DejaVu Serif");
    ASSERT_TRUE(font);
    const uint32_t privateUse = 0xE000;  // no face of the configuration has it
    EXPECT_EQ(font->fontForChar(privateUse), nullptr);
    const KsGlyphEntry* box = font->getGlyph(privateUse, '?');
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, font->getGlyph('?', 0));
    const KsRenderedGlyph expected = MakeMissingGlyphBox(24);
    ASSERT_EQ(box->width, expected.width);
    ASSERT_EQ(box->height, expected.height);
    // An outline: ink round the edge, paper inside.
    EXPECT_EQ(box->Coverage()[0], 255);
    EXPECT_EQ(box->Coverage()[(box->height / 2) * box->width + box->width / 2], 0);
    EXPECT_EQ(font->getCharWidth(privateUse, '?'), expected.advance);
    // Without a default character asked for, the character is not drawn and takes no room.
    EXPECT_EQ(font->getCharWidth(privateUse, 0), 0);
    // Invisible characters stay invisible.
    EXPECT_EQ(font->getCharWidth(0x2062, '?'), 0);
    EXPECT_FALSE(DrawsAsMissingBox(0x200D));
    EXPECT_TRUE(DrawsAsMissingBox(0xE000));
}

TEST_F(SystemFonts, FamiliesABookNamesAreFoundAmongTheInstalledFonts) {
    KsRef<KsFont> font = manager_->GetFont(20, 400, false, KS_FONT_FAMILY_SERIF,
                                           "\"No Such Family\", 'Noto Serif Thai', serif");
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->getTypeFace().CStr(), "Noto Serif Thai");
    EXPECT_EQ(manager_->GetFontOrigin(*font), KsFontOrigin::System);
    // Generic families are the reader's faces, never looked up.
    KsRef<KsFont> generic =
        manager_->GetFont(20, 400, false, KS_FONT_FAMILY_NONE, "monospace, serif");
    ASSERT_TRUE(generic);
    EXPECT_STREQ(generic->getTypeFace().CStr(), "DejaVu Sans Mono");
    manager_->SetGenericFace(KS_FONT_FAMILY_SERIF, "Liberation Serif");
    KsRef<KsFont> reader = manager_->GetFont(20, 400, false, KS_FONT_FAMILY_SERIF, "serif");
    ASSERT_TRUE(reader);
    EXPECT_STREQ(reader->getTypeFace().CStr(), "Liberation Serif");
    // Found families are not among the faces the reader chooses from.
    KsString16Collection faces;
    manager_->getFaceList(faces);
    for (int i = 0; i < faces.Length(); ++i)
        EXPECT_NE(String16ToUtf8(faces[i]), "Noto Serif Thai");
}

TEST_F(SystemFonts, HugeFamilyListsAndNamesAreBounded) {
    string8 many;
    for (int i = 0; i < 10000; ++i) {
        many.Append("\"Family ").AppendDecimal(i).Append("\", ");
    }
    many.Append("'Noto Serif Thai'");  // beyond the names looked at
    KsRef<KsFont> font = manager_->GetFont(20, 400, false, KS_FONT_FAMILY_SERIF, many);
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->getTypeFace().CStr(), "DejaVu Serif");
    string8 longName(std::string(100000, 'x').c_str());
    font = manager_->GetFont(20, 400, false, KS_FONT_FAMILY_SERIF, longName);
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->getTypeFace().CStr(), "DejaVu Serif");
}

// Replaces a font file by bytes that are no font (a new file: faces still open keep the old).
bool Damage(const std::string& path) {
    if (!WriteFileBytes(path + ".new", std::string(200, 'x'))) return false;
    std::error_code error;
    std::filesystem::rename(path + ".new", path, error);
    return !error;
}

// An installed face that cannot be loaded any more (its file damaged after fontconfig listed
// it): the next face that has the character is used, and without one the box; nothing crashes.
TEST(SystemFontsDamaged, TheNextFaceIsUsed) {
    TempDir dir;
    const std::string fonts = dir.file("fonts");
    ASSERT_EQ(RunCommand("mkdir -p " + ShellQuote(fonts)), 0);
    // Two faces with Thai: the first (by the configuration's order) is damaged below.
    const std::string sans = "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf";
    const std::string serif = "/usr/share/fonts/truetype/noto/NotoSerifThai-Regular.ttf";
    ASSERT_TRUE(WriteFileBytes(fonts + "/a.ttf", ReadFileBytes(sans)));
    ASSERT_TRUE(WriteFileBytes(fonts + "/b.ttf", ReadFileBytes(serif)));
    const std::string config = dir.file("fonts.conf");
    ASSERT_TRUE(WriteFileBytes(config, "<?xml version=\"1.0\"?><fontconfig><dir>" + fonts +
                                           "</dir><cachedir>" + dir.file("cache") +
                                           "</cachedir></fontconfig>"));
    ASSERT_EQ(setenv("FONTCONFIG_FILE", config.c_str(), 1), 0);
    {
        ScopedFontManager manager({"DejaVuSans.ttf"});
        ASSERT_TRUE(manager->UseSystemFonts(true));
        KsRef<KsFont> font =
            manager->GetFont(20, 400, false, KS_FONT_FAMILY_SANS_SERIF, "DejaVu Sans", -1, "th");
        ASSERT_TRUE(font);
        // The face fontconfig prefers is damaged.
        KsRef<KsFont> first =
            manager->GetFontForChar(0x0E01, 20, 400, false, KS_FONT_FAMILY_SANS_SERIF, "th");
        ASSERT_TRUE(first);
        const std::string firstFace = first->getTypeFace().CStr();
        first = nullptr;
        manager->gc();
        const std::string damaged = fonts + (firstFace == "Noto Sans Thai" ? "/a.ttf" : "/b.ttf");
        ASSERT_TRUE(Damage(damaged));
        KsFont* face = font->fontForChar(0x0E01);
        ASSERT_NE(face, nullptr);
        EXPECT_NE(std::string(face->getTypeFace().CStr()), firstFace);
        KsGlyphInfo info;
        EXPECT_TRUE(font->getGlyphInfo(0x0E01, &info, '?'));
        // Both damaged: the box.
        ASSERT_TRUE(Damage(fonts + "/a.ttf"));
        ASSERT_TRUE(Damage(fonts + "/b.ttf"));
        KsRef<KsFont> other =
            manager->GetFont(26, 400, false, KS_FONT_FAMILY_SANS_SERIF, "DejaVu Sans", -1, "th");
        ASSERT_TRUE(other);
        EXPECT_EQ(other->fontForChar(0x0E02), nullptr);
        EXPECT_EQ(other->getCharWidth(0x0E02, '?'), MakeMissingGlyphBox(26).advance);
    }
    ASSERT_EQ(setenv("FONTCONFIG_FILE", TestFontConfigFile().c_str(), 1), 0);
}

// A registered face whose file is damaged after it was registered: the next face serves.
TEST(SystemFontsDamaged, ARegisteredFaceThatNoLongerLoadsGivesWayToTheNext) {
    TempDir dir;
    const std::string copy = dir.file("mono.ttf");
    ASSERT_TRUE(WriteFileBytes(copy, ReadFileBytes(FontsDir() + "/LiberationMono-Regular.ttf")));
    ScopedFontManager manager({"DejaVuSans.ttf"});
    ASSERT_TRUE(manager->RegisterFont(string8(copy.c_str())));
    ASSERT_TRUE(Damage(copy));
    KsRef<KsFont> font = manager->GetFont(20, 400, false, 0, "Liberation Mono");
    ASSERT_TRUE(font);
    EXPECT_STREQ(font->getTypeFace().CStr(), "DejaVu Sans");
}

// Pages of small books in Japanese, Chinese, Korean and a mix with Latin, drawn by the reader's
// view and compared with tests/graphics/data/pixels/cjk-*.png.
TEST_F(SystemFonts, PagesInEastAsianLanguages) {
    for (const char* name : {"japanese", "chinese", "korean", "mixed"}) {
        SCOPED_TRACE(name);
        KsRef<KsDocView> view = MakeRef<KsDocView>();
        view->Resize(480, 300);
        view->doCommand(DCMD_SWITCH_VIEW_MODE, 0);
        view->setFixedClockText(U16("12:00"));
        const std::string book = SourceDir() + "/tests/graphics/data/cjk/" + name + ".html";
        ASSERT_TRUE(view->LoadDocument(U16(book.c_str())));
        view->showPage(0, Remember::No);
        KsPageImageRef image = view->getScreenImage(0);
        ASSERT_TRUE(image);
        EXPECT_TRUE(MatchesPixelGolden(
            image->buffer(), SourceDir() + "/tests/graphics/data/pixels/cjk-" + name + ".png"));
    }
}

}  // namespace
