/*
 * Tests how the reader's settings are named, read, written, shown in a form and applied. A colour
 * scheme is stored as text colour, background colour and an inverse flag, and SchemeOf reads those
 * three back. ReadReaderSettings pulls values through a key lookup callback, keeps only values
 * that pass the rules, and reports rejected pairs as key=value. WriteReaderSettings and
 * DescribeReaderSettings emit reader keys only. The form converters map to and from the values the
 * settings dialog edits, and CPagorelDoc applies settings and keeps them when another book is
 * opened.
 */
#include "shell/ReaderSettings.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/view/ReaderSettingRules.h"
#include "engine/view/ViewSettingsDefaults.h"
#include "engine/view/ViewSettingsKeys.h"
#include "shell/CPagorelDoc.h"
#include "tests/support/FontTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// The "<missing>" fallback tells an absent key apart from an empty value.
std::string Get(const TnPropAccessor& settings, const char* key) {
    return U8(settings.readTextOr(key, "<missing>"));
}

// The faces treated as registered. Their order matters, because the form refers to a face by its
// index in this list.
KsString16Collection Faces() {
    KsString16Collection faces;
    faces.Add(U16("DejaVu Sans"));
    faces.Add(U16("DejaVu Serif"));
    faces.Add(U16("Liberation Serif"));
    return faces;
}

TEST(ReaderSettings, TheSchemesAndTheirNames) {
    struct Case {
        ColourScheme scheme;
        const char* name;
        const char* text;
        const char* background;
        const char* inverse;
    };
    const Case cases[] = {
        {ColourScheme::Day, "Day", "0x00000000", "0x00FFFFFF", "0"},
        {ColourScheme::Sepia, "Sepia", "0x005B4636", "0x00F4ECD8", "0"},
        // Kept as day colours, shown swapped: light grey on near black.
        {ColourScheme::Night, "Night", "0x00181818", "0x00D8D8D8", "1"},
    };
    for (const Case& c : cases) {
        KsRef<TnPropContainer> settings = CreatePropContainer();
        WriteScheme(*settings, c.scheme);
        EXPECT_EQ(SchemeName(c.scheme), std::string(c.name));
        EXPECT_EQ(Get(*settings, PROP_FONT_COLOR), c.text) << c.name;
        EXPECT_EQ(Get(*settings, PROP_BACKGROUND_COLOR), c.background) << c.name;
        EXPECT_EQ(Get(*settings, PROP_DISPLAY_INVERSE), c.inverse) << c.name;
        EXPECT_EQ(SchemeOf(*settings), c.scheme) << c.name;
    }
    // Night by day colours is dark: its shown background is the day text colour.
    const SchemeColours night = ColoursOf(ColourScheme::Night);
    EXPECT_TRUE(night.inverse);
    // Only the lowest byte of each colour is checked: under 0x40 for the text and over 0xC0 for
    // the background.
    EXPECT_LT(night.text & 0xFF, 0x40u);
    EXPECT_GT(night.background & 0xFF, 0xC0u);
}

// Colours that match no scheme read as Day. The inverse flag alone turns them into Night, and an
// empty container also reads as Day.
TEST(ReaderSettings, ColoursOfOnesOwnReadAsDayOrNight) {
    KsRef<TnPropContainer> settings = CreatePropContainer();
    settings->writeText(PROP_FONT_COLOR, "0x00000060");
    settings->writeText(PROP_BACKGROUND_COLOR, "0x00FFFFFF");
    EXPECT_EQ(SchemeOf(*settings), ColourScheme::Day);
    settings->writeText(PROP_DISPLAY_INVERSE, "1");
    EXPECT_EQ(SchemeOf(*settings), ColourScheme::Night);
    settings->removeAll();
    EXPECT_EQ(SchemeOf(*settings), ColourScheme::Day);
}

// Values come from a lookup that answers nullopt for keys it lacks. An accepted colour is
// normalised: "#d8d8d8" is stored as "0x00D8D8D8".
TEST(ReaderSettings, TheProfileIsReadBounded) {
    const std::map<std::string, std::string> profile = {
        {PROP_FONT_COLOR, "0x00181818"}, {PROP_BACKGROUND_COLOR, "#d8d8d8"},
        {PROP_DISPLAY_INVERSE, "1"},     {PROP_FONT_FACE, "Comic Sans"},  // not registered
        {PROP_FONT_SIZE, "33"},          {PROP_INTERLINE_SPACE, "9999"},
        {PROP_PAGE_MARGIN_TOP, "abc"},   {PROP_PAGE_MARGIN_LEFT, "40"},
        {PROP_HYPHENATION_ENABLED, "0"}, {PROP_EMBEDDED_FONTS, "7"},
        {"tarnkit.something.else", "1"},  // not a reader setting: never read
    };
    std::vector<std::string> ignored;
    const KsRef<TnPropContainer> settings = ReadReaderSettings(
        [&](const char* key) -> std::optional<std::string> {
            const auto found = profile.find(key);
            if (found == profile.end()) return std::nullopt;
            return found->second;
        },
        Faces(), DefaultFontSizes(), ignored);
    EXPECT_EQ(Get(*settings, PROP_FONT_COLOR), "0x00181818");
    EXPECT_EQ(Get(*settings, PROP_BACKGROUND_COLOR), "0x00D8D8D8");
    EXPECT_EQ(Get(*settings, PROP_DISPLAY_INVERSE), "1");
    EXPECT_EQ(Get(*settings, PROP_FONT_SIZE), "33");
    EXPECT_EQ(Get(*settings, PROP_PAGE_MARGIN_LEFT), "40");
    EXPECT_EQ(Get(*settings, PROP_HYPHENATION_ENABLED), "0");
    // Rejected values, such as an unregistered face, an out-of-range spacing, a non-number margin
    // or a flag other than 0 or 1, are left out. Keys the profile lacks are not filled in with
    // defaults, and keys outside the reader's set are never asked for.
    for (const char* key : {PROP_FONT_FACE, PROP_INTERLINE_SPACE, PROP_PAGE_MARGIN_TOP,
                            PROP_EMBEDDED_FONTS, PROP_PAGE_MARGIN_RIGHT, "tarnkit.something.else"})
        EXPECT_FALSE(settings->contains(key)) << key;
    // Each rejected value is reported as key=value; the key that was never asked for is not
    // reported.
    EXPECT_EQ(ignored, (std::vector<std::string>{
                           "font.face.default=Comic Sans", "tarnkit.interline.space=9999",
                           "tarnkit.page.margin.top=abc", "tarnkit.doc.embedded.fonts.enabled=7"}));
}

// Only reader keys are written, so "tarnkit.footnotes" is dropped, and they come out sorted by
// key. The trace description quotes a value that contains a space.
TEST(ReaderSettings, WrittenInKeyOrderAndDescribedForTheTrace) {
    KsRef<TnPropContainer> settings = CreatePropContainer();
    settings->writeText(PROP_FONT_FACE, "Liberation Serif");
    settings->writeText(PROP_FONT_COLOR, "0x00000000");
    settings->writeText("tarnkit.footnotes", "1");
    std::vector<std::string> written;
    WriteReaderSettings(*settings, [&](const char* key, const std::string& value) {
        written.push_back(std::string(key) + "=" + value);
    });
    EXPECT_EQ(written, (std::vector<std::string>{"font.color.default=0x00000000",
                                                 "font.face.default=Liberation Serif"}));
    EXPECT_EQ(DescribeReaderSettings(*settings),
              "font.color.default=0x00000000 font.face.default=\"Liberation Serif\"");
}

TEST(ReaderSettings, TheFormShowsAndAsksForTheSettings) {
    KsRef<TnPropContainer> present = CreatePropContainer();
    WriteScheme(*present, ColourScheme::Sepia);
    present->writeText(PROP_FONT_FACE, "DejaVu Serif");
    present->writeInt(PROP_INTERLINE_SPACE, 120);
    present->writeInt(PROP_PAGE_MARGIN_TOP, 6);
    present->writeInt(PROP_PAGE_MARGIN_BOTTOM, 7);
    present->writeInt(PROP_PAGE_MARGIN_LEFT, 12);
    present->writeInt(PROP_PAGE_MARGIN_RIGHT, 13);
    present->writeInt(PROP_HYPHENATION_ENABLED, 0);
    present->writeInt(PROP_EMBEDDED_STYLES, 1);
    present->writeInt(PROP_EMBEDDED_FONTS, 0);
    // The face is given as its index in Faces(): DejaVu Serif is 1. The numeric flags become
    // bools.
    ReaderSettingsForm form = FormFromSettings(*present, Faces());
    EXPECT_EQ(form.scheme, ColourScheme::Sepia);
    EXPECT_EQ(form.faces,
              (std::vector<std::string>{"DejaVu Sans", "DejaVu Serif", "Liberation Serif"}));
    EXPECT_EQ(form.face, 1);
    EXPECT_EQ(form.interlineSpace, 120);
    EXPECT_EQ(form.marginTop, 6);
    EXPECT_EQ(form.marginBottom, 7);
    EXPECT_EQ(form.marginLeft, 12);
    EXPECT_EQ(form.marginRight, 13);
    EXPECT_FALSE(form.hyphenation);
    EXPECT_TRUE(form.bookStyles);
    EXPECT_FALSE(form.bookFonts);

    // The same scheme writes no colours; the rest is asked for as it is.
    KsRef<TnPropContainer> asked = SettingsFromForm(form, *present);
    EXPECT_FALSE(asked->contains(PROP_FONT_COLOR));
    EXPECT_FALSE(asked->contains(PROP_DISPLAY_INVERSE));
    EXPECT_EQ(Get(*asked, PROP_FONT_FACE), "DejaVu Serif");
    EXPECT_EQ(Get(*asked, PROP_PAGE_MARGIN_RIGHT), "13");
    EXPECT_EQ(Get(*asked, PROP_EMBEDDED_FONTS), "0");

    // Changing the scheme to Night asks for the inverse flag; a face index outside the list asks
    // for no face at all.
    form.scheme = ColourScheme::Night;
    form.face = -1;  // a face the list does not have: none asked for
    asked = SettingsFromForm(form, *present);
    EXPECT_EQ(Get(*asked, PROP_DISPLAY_INVERSE), "1");
    EXPECT_FALSE(asked->contains(PROP_FONT_FACE));
}

// ApplyReaderSettings reports true only when something changes, so applying the same changes again
// gives false. A bigger font and wider spacing lay the book out on more pages.
TEST(ReaderSettings, TheDocumentCarriesThemFromBookToBook) {
    ScopedFontManager fonts{AllShippedFonts()};
    const std::string book = SourceDir() + "/samples/alice-chapter1.mobi";
    CPagorelDoc doc;
    ASSERT_EQ(doc.OnOpenDocument(book, 600, 800, KsViewMode::Pages),
              CPagorelDoc::OpenResult::Opened);
    const int pages = doc.GetDocView().pageTotal();
    KsRef<TnPropContainer> changes = CreatePropContainer();
    WriteScheme(*changes, ColourScheme::Night);
    changes->writeInt(PROP_INTERLINE_SPACE, 150);
    changes->writeInt(PROP_FONT_SIZE, 29);
    EXPECT_TRUE(doc.ApplyReaderSettings(*changes));
    EXPECT_FALSE(doc.ApplyReaderSettings(*changes));
    const int spaced = doc.GetDocView().pageTotal();
    EXPECT_GT(spaced, pages);

    // Reopening the book keeps the applied settings: the page count matches, the scheme still
    // reads as Night, and the view is inverse.
    ASSERT_EQ(doc.OnOpenDocument(book, 600, 800, KsViewMode::Pages),
              CPagorelDoc::OpenResult::Opened);
    EXPECT_EQ(doc.GetDocView().pageTotal(), spaced);
    KsRef<TnPropContainer> present = CreatePropContainer();
    doc.GetReaderSettings(*present);
    EXPECT_EQ(SchemeOf(*present), ColourScheme::Night);
    EXPECT_EQ(Get(*present, PROP_INTERLINE_SPACE), "150");
    EXPECT_EQ(Get(*present, PROP_FONT_SIZE), "29");
    EXPECT_TRUE(doc.GetDocView().isInverse());
}

}  // namespace
