/*
 * Checks ScanFontFaceRules against short stylesheet snippets. Each case gives CSS text and the
 * stylesheet's folder "OEBPS/css/", then compares a flat dump of the rules it returns. The cases
 * show that urls resolve against that folder, so "../fonts/a.ttf" becomes "OEBPS/fonts/a.ttf".
 * Bold comes from "bold" or 700, and italic from italic or oblique. Plain rules, commented-out
 * rules, rules without a url and unterminated text add no rule.
 */
#include "engine/css/CssFontFaceScanner.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/TestSupport.h"

namespace {

struct FontFaceCase {
    const char* what;
    const char* css;
    const char* expected;  // "url|family|b|i" per rule, ';'-separated
};

// Flattens the rules into one string so that a case's whole result compares in one assertion. A
// flag that is off leaves its field empty, so a regular face ends in "||", and no rules at all
// gives "".
std::string Dump(const std::vector<CssFontFaceRule>& rules) {
    std::string out;
    for (const CssFontFaceRule& rule : rules) {
        // The separator goes only between rules, so a single rule has no ';'.
        if (!out.empty()) out += ";";
        out += U8(rule.url) + "|" + rule.family.CStr() + "|" + (rule.bold ? "b" : "") + "|" +
               (rule.italic ? "i" : "");
    }
    return out;
}

class FontFaceScan : public testing::TestWithParam<FontFaceCase> {};

TEST_P(FontFaceScan, FindsFontsOfTheStylesheet) {
    // Every case uses the same base folder, which is why each expected url starts with "OEBPS/".
    EXPECT_EQ(Dump(ScanFontFaceRules(string8(GetParam().css), string16("OEBPS/css/"))),
              GetParam().expected);
}

// The last argument turns each case's description into its test name, so the descriptions must
// stay unique.
INSTANTIATE_TEST_SUITE_P(
    CssFontFace, FontFaceScan,
    testing::Values(
        FontFaceCase{"quoted url relative to the stylesheet",
                     "@font-face { font-family: \"Old Standard\"; src: url(\"../fonts/a.ttf\"); }",
                     "OEBPS/fonts/a.ttf|Old Standard||"},
        FontFaceCase{"bare url, weight and style",
                     "@font-face{font-family:Serif;font-weight:bold;font-style:italic;"
                     "src:url(f/b i.otf)}",
                     "OEBPS/css/f/bi.otf|Serif|b|i"},
        FontFaceCase{"numeric weight and oblique",
                     "@font-face { font-family: X; font-weight: 700; font-style: oblique; "
                     "src: url(x.woff) format('woff'); }",
                     "OEBPS/css/x.woff|X|b|i"},
        FontFaceCase{"url after local()",
                     "@font-face { font-family: Y; src: local('Y Regular'), url(y.ttf); }",
                     "OEBPS/css/y.ttf|Y||"},
        FontFaceCase{
            "rules and comments around",
            "p { font-family: serif; src: url(no.ttf) } /* @font-face { src: url(c.ttf) } */"
            "@font-face { src: url(a.ttf) } h1 { color: red }"
            "@font-face { font-family: B; src: url('b.ttf') }",
            "OEBPS/css/a.ttf|||;OEBPS/css/b.ttf|B||"},
        FontFaceCase{"no url adds nothing", "@font-face { font-family: Z; }", ""},
        FontFaceCase{"unterminated", "@font-face { font-family: \"Z; src: url(", ""}),
    [](const auto& p) { return TestCaseName(p.param.what); });

}  // namespace
