#include "tests/support/books/MobiNavigationSample.h"

#include <cstdio>
#include <regex>

#include "tests/support/books/MobiIndexWriter.h"

namespace {

// Ten characters standing for the offset of a mark until it is known.
std::string Token(const std::string& name) {
    std::string token = "~" + name;
    token.resize(10, '~');
    return token;
}

}  // namespace

MarkedText ResolveMarks(std::string text) {
    MarkedText result;
    // Placeholders first become tokens as wide as the offsets that replace them, so that the
    // marks' offsets hold in the finished text.
    const std::regex placeholder("filepos=#([A-Z0-9]+)");
    std::smatch m;
    std::string tokened;
    while (std::regex_search(text, m, placeholder)) {
        tokened += std::string(m.prefix()) + "filepos=" + Token(m[1]);
        text = m.suffix();
    }
    text = tokened + text;
    const std::regex mark("@([A-Z0-9]+)@");
    while (std::regex_search(text, m, mark)) {
        result.marks[m[1]] = uint32_t(m.position(0));
        text.erase(size_t(m.position(0)), size_t(m.length(0)));
    }
    for (const auto& [name, offset] : result.marks) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%010u", offset);
        for (size_t at; (at = text.find("filepos=" + Token(name))) != std::string::npos;)
            text.replace(at + 8, 10, digits);
    }
    result.text = text;
    return result;
}

namespace {

const char* const kSample =
    "<html><head><guide><reference type=\"toc\" title=\"Contents\" filepos=#TOC />"
    "<reference type=\"text\" title=\"Start\" filepos=#START /></guide></head><body>"
    "<p>Cover</p><mbp:pagebreak/>"
    "@START@@C1@<h2>Chapter One</h2>"
    "<p>It was a dark night.<a filepos=#NOTE>1</a> Then the sun rose over the hills.</p>"
    "<h3>Part A</h3><p class=\"x\">Inside a tag.</p>"
    "<h2>Chapter Two</h2><p>More words: caf\xc3\xa9 and @WORD@more.</p>"
    "<p @NOTE@id=\"notes\">Note one. <a filepos=#C1>Back</a> <a filepos=#WORD>word</a></p>"
    "<p>@TOC@Contents: <a filepos=#C1>One</a> <a filepos=#PA>A</a> <a filepos=#C2>Two</a></p>"
    "<p><a filepos=0000999999>Past the end</a></p>"
    "</body></html>";

}  // namespace

PdbBookRecipe MobiNavigationSampleRecipe(const MarkedText& marked) {
    PdbBookRecipe recipe;
    recipe.text = marked.text;
    recipe.recordSize = 64;  // links and anchors across record boundaries
    recipe.extraDataFlags = 3;
    recipe.ncxRecords = WriteNcxIndex({
        {"Chapter One", marked.marks.at("C1"), 100, 0, -1, 1, 1},
        {"Part A", marked.marks.at("PA"), 50, 1, 0},
        {"Chapter Two", marked.marks.at("C2"), 100, 0},
    });
    return recipe;
}

MarkedText MobiNavigationSampleText() {
    std::string text = kSample;
    // Marks inside tags: "Part A" is named by an offset inside its tag.
    text.replace(text.find("<h3>"), 4, "<h@PA@3>");
    text.replace(text.find("<h2>Chapter Two"), 4, "<h2@C2@>");
    return ResolveMarks(text);
}
