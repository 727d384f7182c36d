#include "engine/books/FontObfuscation.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/books/EncryptedDataContainer.h"
#include "engine/books/EpubBook.h"
#include "tests/support/DomTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/support/books/EpubWriter.h"

namespace {

// A stand-in font: 3000 bytes that differ from their obfuscated form everywhere it applies.
std::string Font() {
    std::string font;
    for (int i = 0; i < 3000; ++i)
        font.push_back(static_cast<char>(i * 13 + 5));
    return font;
}

// Equal bytes; on a difference, where it starts (the bytes themselves are not printed).
testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
    // On a difference, only the offset where the strings part is printed, so a failure on binary
    // data stays readable; when one string is a prefix of the other, at ends at the shorter size.
    if (actual == expected) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at " << at;
}

std::string ReadInSteps(KsStream& stream, std::initializer_list<ks_pos_t> steps) {
    std::string out;
    for (ks_pos_t step : steps) {
        std::string block(step, '\0');
        ks_pos_t got = 0;
        // Each step asks for that many bytes but keeps only the count actually read, so a step
        // larger than what remains (5000 against 3000 bytes) yields just the tail; a non-OK status
        // ends reading early and leaves a shorter result.
        if (stream.Read(block.data(), step, &got) != KS_OK) break;
        out.append(block, 0, got);
    }
    return out;
}

const char* const kUuid = "urn:uuid:0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9";

TEST(FontObfuscation, AlgorithmsByUri) {
    EXPECT_EQ(FontObfuscationOfAlgorithm(string16("http://www.idpf.org/2008/embedding")),
              FontObfuscation::Idpf);
    EXPECT_EQ(FontObfuscationOfAlgorithm(string16("http://ns.adobe.com/pdf/enc#RC")),
              FontObfuscation::Adobe);
    EXPECT_EQ(FontObfuscationOfAlgorithm(string16("http://www.w3.org/2001/04/xmlenc#aes128-cbc")),
              FontObfuscation::None);
}

TEST(FontObfuscation, Keys) {
    // White space anywhere in the identifier is dropped, so this key must equal the key of
    // urn:uuid:12; the key covers the first 1040 bytes of a font.
    const FontObfuscationKey idpf = IdpfObfuscationKey(string16(" urn:uuid:1\t2\n"));
    ASSERT_EQ(idpf.bytes.size(), 20u);
    EXPECT_EQ(idpf.obfuscatedBytes, 1040u);
    // White space is not part of the identifier.
    EXPECT_EQ(idpf.bytes, IdpfObfuscationKey(string16("urn:uuid:12")).bytes);
    // An identifier made only of white space gives an empty key.
    EXPECT_TRUE(IdpfObfuscationKey(string16(" ")).bytes.empty());

    const FontObfuscationKey adobe = AdobeObfuscationKey(U16(kUuid));
    ASSERT_EQ(adobe.bytes.size(), 16u);
    EXPECT_EQ(adobe.obfuscatedBytes, 1024u);
    // The key bytes follow the UUID's hex digits: kUuid's first pair is 0a and its last is f9.
    EXPECT_EQ(adobe.bytes[0], 0x0a);
    EXPECT_EQ(adobe.bytes[15], 0xf9);
    // An ISBN gives no 16-byte key.
    EXPECT_TRUE(AdobeObfuscationKey(string16("9781234567890")).bytes.empty());
}

struct DemangleCase {
    const char* what;
    const char* algorithm;
    std::string (*obfuscate)(const std::string&, const std::string&);
    const char* identifier;
};

class FontDemangling : public testing::TestWithParam<DemangleCase> {};

// The obfuscated font of a small EPUB reads back as the original font through the book's
// container, in one read or in parts; other files are untouched.
TEST_P(FontDemangling, RestoresTheFontInAnyReadPattern) {
    const DemangleCase& c = GetParam();
    EpubPackageRecipe package;
    package.metadata = std::string("<dc:title>Fonts</dc:title><dc:identifier id=\"bookid\">") +
                       c.identifier + "</dc:identifier>";
    package.manifest = {{"ch", "ch.xhtml", "application/xhtml+xml", ""},
                        {"font", "Fonts/a.otf", "application/vnd.ms-opentype", ""}};
    package.spine = {"ch"};
    const std::string encryption =
        std::string(
            "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
            "<EncryptedData xmlns=\"http://www.w3.org/2001/04/xmlenc#\">"
            "<EncryptionMethod Algorithm=\"") +
        c.algorithm +
        "\"/><CipherData><CipherReference URI=\"OEBPS/Fonts/a.otf\"/></CipherData>"
        "</EncryptedData></encryption>";
    const std::string font = Font();
    EpubRecipe recipe;
    recipe.files = {{"META-INF/encryption.xml", encryption},
                    {"OEBPS/content.opf", MakePackage(package)},
                    {"OEBPS/ch.xhtml", MakeXhtml("x", "<p>x</p>")},
                    {"OEBPS/Fonts/a.otf", c.obfuscate(font, c.identifier)}};
    EpubBook book;
    ScratchImport parser;
    ASSERT_EQ(book.open(MemoryStreamOf(MakeEpub(recipe)), parser.import),
              EpubBook::OpenResult::Opened);

    KsRef<KsStream> stream =
        book.container()->OpenStream(string16("OEBPS/Fonts/a.otf"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(SameBytes(ReadInSteps(*stream, {5000}), font));
    ASSERT_EQ(stream->SetPos(0), 0u);
    EXPECT_TRUE(SameBytes(ReadInSteps(*stream, {600, 2400}), font));
    ASSERT_EQ(stream->SetPos(1030), 1030u);
    EXPECT_TRUE(SameBytes(ReadInSteps(*stream, {1, 19, 2000}), font.substr(1030)));
    // A leading '/' names the same item.
    stream = book.container()->OpenStream(string16("/OEBPS/Fonts/a.otf"), KS_MODE_READ);
    ASSERT_TRUE(stream);
    EXPECT_TRUE(SameBytes(ReadInSteps(*stream, {3000}), font));
}

INSTANTIATE_TEST_SUITE_P(FontObfuscation, FontDemangling,
                         testing::Values(DemangleCase{"idpf", "http://www.idpf.org/2008/embedding",
                                                      ObfuscateIdpf, "urn:isbn:9781234567890"},
                                         DemangleCase{"adobe", "http://ns.adobe.com/pdf/enc#RC",
                                                      ObfuscateAdobe, kUuid}),
                         [](const auto& p) { return TestCaseName(p.param.what); });

TEST(FontObfuscation, OnlyTheObfuscatedStartChanges) {
    const FontObfuscationKey key = IdpfObfuscationKey(string16("id"));
    std::string font = Font();
    // Offset 0 places the buffer at the file's start, so only the first 1040 bytes change; a
    // second call with the same key restores them, showing the operation undoes itself.
    ApplyFontObfuscation(key, 0, reinterpret_cast<uint8_t*>(font.data()), font.size());
    EXPECT_FALSE(SameBytes(font.substr(0, 1040), Font().substr(0, 1040)));
    EXPECT_TRUE(SameBytes(font.substr(1040), Font().substr(1040)));
    ApplyFontObfuscation(key, 0, reinterpret_cast<uint8_t*>(font.data()), font.size());
    EXPECT_TRUE(SameBytes(font, Font()));
}

}  // namespace
