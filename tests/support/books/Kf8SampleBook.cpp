/*
 * Builds the sample KF8 recipe: two XHTML parts holding link placeholders, their fragment cuts, a
 * stylesheet flow, an image, a compressed and masked font, and EXTH records. PlaceOf then finds
 * the fragments that the links, guide and NCX entries point to. Each placeholder is exactly as
 * long as a kindle:pos URI, so replacing it keeps the fragment offsets valid, which were taken
 * from the unedited texts.
 */
#include "tests/support/books/Kf8SampleBook.h"

#include <stdexcept>

#include "tests/support/books/PdbBookWriter.h"

namespace {

// Must equal what KindlePos produces: 15 + 4 + 5 + 10 characters.
constexpr size_t kUriLength = 34;  // "kindle:pos:fid:XXXX:off:YYYYYYYYYY"

std::string Placeholder(const std::string& name) {
    std::string p = "@" + name;
    p.resize(kUriLength, '@');
    return p;
}

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>KF8 Sample</title>"
    "<link href=\"kindle:flow:0001?mime=text/css\" rel=\"stylesheet\" type=\"text/css\"/>"
    "</head>";

// The fragment holding `offset` of `part` and the offset from its start.
void PlaceOf(const Kf8BookRecipe& recipe, size_t part, size_t offset, uint32_t& fid,
             uint32_t& off) {
    const auto& fragments = recipe.parts[part].fragments;
    // Searches backward for the last fragment starting at or before `offset`; an offset in the
    // skeleton before every fragment throws.
    for (size_t k = fragments.size(); k-- > 0;) {
        if (fragments[k].first <= offset) {
            fid = Kf8Fid(recipe, part, k);
            off = uint32_t(offset - fragments[k].first);
            return;
        }
    }
    throw std::runtime_error("no fragment before the offset");
}

}  // namespace

std::string Kf8SampleFont() {
    std::string font = "OTTO";
    for (int i = 0; font.size() < 3000; ++i)
        font += "glyph " + std::to_string(i * 7919) + ";";
    return font;
}

Kf8BookRecipe Kf8SampleRecipe() {
    Kf8BookRecipe recipe;
    std::string part0 = std::string(kHead) +
                        "<body aid=\"0\"><div aid=\"1\">"
                        "<h1 id=\"c1\" aid=\"2\">Chapter One</h1>"
                        "<p aid=\"3\">First <a href=\"" +
                        Placeholder("NOTE") +
                        "\">note</a> paragraph.</p>"
                        "<p aid=\"4\"><img src=\"kindle:embed:0001?mime=image/jpeg\"/></p>"
                        "<h2 aid=\"5\">Section</h2><p aid=\"6\">Text of the section.</p>"
                        "</div></body></html>";
    std::string part1 = std::string(kHead) +
                        "<body aid=\"7\"><div aid=\"8\">"
                        "<h1 aid=\"9\">Notes</h1>"
                        "<p aid=\"A\" class=\"note\">The note. <a href=\"" +
                        Placeholder("BACK") +
                        "\">Back</a></p>"
                        "</div></body></html>";
    // Fragments: part 0's div content in two pieces, part 1's div content in one.
    const size_t div0 = part0.find("<h1");
    const size_t split0 = part0.find("<p aid=\"4\">");
    const size_t end0 = part0.find("</div>");
    const size_t div1 = part1.find("<h1");
    const size_t end1 = part1.find("</div>");
    // Part 0 gets fid 0 (from the h1 up to paragraph 4) and fid 1 (from there up to </div>), and
    // part 1 gets fid 2.
    recipe.parts = {{part0, {{div0, split0 - div0}, {split0, end0 - split0}}},
                    {part1, {{div1, end1 - div1}}}};
    recipe.flows = {
        "body { margin: 0 }\n@font-face { font-family: \"Sample\"; src: "
        "url(kindle:embed:0002) }\nh1 { font-family: \"Sample\" }\n"};
    // The order matches the markup: kindle:embed:0001 is the image and 0002 is the font.
    recipe.resources = {FakeJpeg(0xE0, 300),
                        MakeKf8FontRecord(Kf8SampleFont(), true, "0123456789abcdefghij")};
    recipe.exth = {
        {100, "Sample Author"}, {503, "The KF8 Sample"}, {201, std::string("\0\0\0\0", 4)}};

    uint32_t fid = 0, off = 0;
    // The note paragraph lies in fid 2, at its distance from part 1's h1.
    PlaceOf(recipe, 1, part1.find("<p aid=\"A\""), fid, off);
    recipe.parts[0].text.replace(part0.find(Placeholder("NOTE")), kUriLength, KindlePos(fid, off));
    // Part 0's h1 starts fid 0, so the back link and the guide start get fid 0, offset 0.
    PlaceOf(recipe, 0, part0.find("<h1"), fid, off);
    recipe.parts[1].text.replace(part1.find(Placeholder("BACK")), kUriLength, KindlePos(fid, off));
    recipe.guide = {{"text", "Beginning", fid, off}};

    // Chapter One is a top-level entry whose only child is entry 1, Section (depth 1, parent 0).
    // Notes is a second top-level entry.
    NcxRecipeEntry chapter{"Chapter One", 0, 0, 0, -1, 1, 1};
    PlaceOf(recipe, 0, part0.find("<h1"), fid, off);
    chapter.fid = int(fid);
    chapter.fragmentOffset = off;
    NcxRecipeEntry section{"Section", 0, 0, 1, 0};
    PlaceOf(recipe, 0, part0.find("<h2"), fid, off);
    section.fid = int(fid);
    section.fragmentOffset = off;
    NcxRecipeEntry notes{"Notes", 0, 0, 0};
    PlaceOf(recipe, 1, part1.find("<h1"), fid, off);
    notes.fid = int(fid);
    notes.fragmentOffset = off;
    recipe.ncx = {chapter, section, notes};
    return recipe;
}
