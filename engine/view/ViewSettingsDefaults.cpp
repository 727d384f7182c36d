/*
 * Fills a settings store with the view's defaults and bounds. fillDefaultProperties writes most
 * values only where the key is absent, replaces a font face that no registered face matches, hands
 * fixed value lists to restrictToList and clamps two numeric keys. ChooseDefaultFace picks the
 * face from the registered ones, and the kStyleFragments table seeds stylesheet declarations.
 * Steps that read one key to set another rely on running in the order written.
 */
#include "engine/view/ViewSettingsDefaults.h"

#include <algorithm>
#include <iterator>

#include "engine/view/ViewSettingsKeys.h"

namespace {

// Hands restrictToList an array together with its length N, taken from the array's type, so adding
// or removing a value never leaves the count out of step with the list.
template <size_t N>
void RestrictTo(TnPropAccessor& settings, const char* key, const int (&values)[N]) {
    settings.restrictToList(key, values, static_cast<int>(N));
}

// Writes the key back in every case: an absent key gets defaultValue, and a stored value outside
// low..high is pulled to the nearer end. For example, a status font size of 40 becomes 32 and 3
// becomes 8.
void Clamp(TnPropAccessor& settings, const char* key, int defaultValue, int low, int high) {
    settings.writeInt(key, std::clamp(settings.readIntOr(key, defaultValue), low, high));
}

// Linear scan comparing with string16 equality; an empty collection gives false.
bool HasFace(const KsString16Collection& faces, const string16& face) {
    for (int32_t i = 0; i < faces.Length(); ++i)
        if (faces[i] == face) return true;
    return false;
}

// Pairs a settings key with the declaration text stored under it when the key is absent. The keys
// mostly have an element and a property part, but styles.footnote and styles.footnote-title have
// no property part.
struct StyleFragment {
    const char* key;
    const char* declaration;
};

// Declarations the stylesheet may pull in by name ("styles." + element + "." + property).
constexpr StyleFragment kStyleFragments[] = {
    {"styles.def.align", "text-align: justify"},
    {"styles.def.text-indent", "text-indent: 1.2em"},
    {"styles.def.margin-top", "margin-top: 0em"},
    {"styles.def.margin-bottom", "margin-bottom: 0em"},
    {"styles.def.margin-left", "margin-left: 0em"},
    {"styles.def.margin-right", "margin-right: 0em"},
    {"styles.title.align", "text-align: center"},
    {"styles.title.text-indent", "text-indent: 0em"},
    {"styles.title.margin-top", "margin-top: 0.3em"},
    {"styles.title.margin-bottom", "margin-bottom: 0.3em"},
    {"styles.title.margin-left", "margin-left: 0em"},
    {"styles.title.margin-right", "margin-right: 0em"},
    {"styles.title.font-size", "font-size: 110%"},
    {"styles.title.font-weight", "font-weight: bolder"},
    {"styles.subtitle.align", "text-align: center"},
    {"styles.subtitle.text-indent", "text-indent: 0em"},
    {"styles.subtitle.margin-top", "margin-top: 0.2em"},
    {"styles.subtitle.margin-bottom", "margin-bottom: 0.2em"},
    {"styles.subtitle.font-style", "font-style: italic"},
    {"styles.cite.align", "text-align: justify"},
    {"styles.cite.text-indent", "text-indent: 1.2em"},
    {"styles.cite.margin-top", "margin-top: 0.3em"},
    {"styles.cite.margin-bottom", "margin-bottom: 0.3em"},
    {"styles.cite.margin-left", "margin-left: 1em"},
    {"styles.cite.margin-right", "margin-right: 1em"},
    {"styles.cite.font-style", "font-style: italic"},
    {"styles.epigraph.align", "text-align: left"},
    {"styles.epigraph.text-indent", "text-indent: 1.2em"},
    {"styles.epigraph.margin-top", "margin-top: 0.3em"},
    {"styles.epigraph.margin-bottom", "margin-bottom: 0.3em"},
    {"styles.epigraph.margin-left", "margin-left: 15%"},
    {"styles.epigraph.margin-right", "margin-right: 1em"},
    {"styles.epigraph.font-style", "font-style: italic"},
    {"styles.pre.align", "text-align: left"},
    {"styles.pre.text-indent", "text-indent: 0em"},
    {"styles.pre.margin-top", "margin-top: 0em"},
    {"styles.pre.margin-bottom", "margin-bottom: 0em"},
    {"styles.pre.margin-left", "margin-left: 0em"},
    {"styles.pre.margin-right", "margin-right: 0em"},
    {"styles.pre.font-face", "font-family: \"Courier New\", \"Courier\", monospace"},
    {"styles.poem.align", "text-align: left"},
    {"styles.poem.text-indent", "text-indent: 0em"},
    {"styles.poem.margin-top", "margin-top: 0.3em"},
    {"styles.poem.margin-bottom", "margin-bottom: 0.3em"},
    {"styles.poem.margin-left", "margin-left: 15%"},
    {"styles.poem.margin-right", "margin-right: 1em"},
    {"styles.poem.font-style", "font-style: italic"},
    {"styles.text-author.font-style", "font-style: italic"},
    {"styles.text-author.font-weight", "font-weight: bolder"},
    {"styles.text-author.margin-left", "margin-left: 1em"},
    {"styles.link.text-decoration", "text-decoration: underline"},
    {"styles.footnote-link.font-size", "font-size: 70%"},
    {"styles.footnote-link.vertical-align", "vertical-align: super"},
    {"styles.footnote", "font-size: 70%"},
    {"styles.footnote-title", "font-size: 110%"},
    {"styles.annotation.font-size", "font-size: 90%"},
    {"styles.annotation.margin-left", "margin-left: 1em"},
    {"styles.annotation.margin-right", "margin-right: 1em"},
    {"styles.annotation.font-style", "font-style: italic"},
    {"styles.annotation.align", "text-align: justify"},
    {"styles.annotation.text-indent", "text-indent: 1.2em"},
};

// Both orders of the same 0/1 pair; the lists handed to restrictToList differ only in which value
// comes first.
constexpr int kOffOn[] = {0, 1};
constexpr int kOnOff[] = {1, 0};
// 8 stands at the front and again between 5 and 10; the rest run upward from 0 to 300. The four
// page margins share this list.
constexpr int kMargins[] = {8,  0,  1,  2,  3,  4,  5,  8,   10,  12,  14,  15, 16,
                            20, 25, 30, 40, 50, 60, 80, 100, 130, 150, 200, 300};

}  // namespace

// Eight sizes; fillDefaultProperties takes index 8 * 2 / 3 = 5 of such a list, so 33 when this one
// is passed.
std::vector<int> DefaultFontSizes() {
    return {18, 20, 22, 24, 29, 33, 39, 44};
}

// Takes the first name of kPreferred, in that order, that is among the registered faces. If none
// of them is, it takes the first registered face, and with no faces at all an empty string.
string16 ChooseDefaultFace(const KsString16Collection& registeredFaces) {
    static const char* const kPreferred[] = {"DejaVu Sans", "FreeSans", "Liberation Sans", "Arial",
                                             "Verdana"};
    for (const char* face : kPreferred)
        if (HasFace(registeredFaces, string16(face))) return string16(face);
    if (registeredFaces.Length() > 0) return registeredFaces[0];
    return string16();
}

// Besides the IfAbsent writes, which keep stored values, two kinds of step can rewrite a stored
// value: PROP_FONT_FACE is replaced when it names no registered face, and the two Clamp keys are
// brought within their bounds.
void fillDefaultProperties(TnPropAccessor& settings, const KsString16Collection& registeredFaces,
                           const std::vector<int>& fontSizes) {
    TnPropAccessor& s = settings;
    s.writeIntIfAbsent(PROP_MIN_FILE_SIZE_TO_CACHE, 300000);
    s.writeIntIfAbsent(PROP_FORCED_MIN_FILE_SIZE_TO_CACHE, 65536);
    s.writeIntIfAbsent(PROP_PROGRESS_SHOW_FIRST_PAGE, 1);
    RestrictTo(s, PROP_FONT_ANTIALIASING, {2, 1, 0});
    s.writeHexIfAbsent(PROP_FONT_COLOR, 0x00000000);
    s.writeHexIfAbsent(PROP_BACKGROUND_COLOR, 0x00FFFFFF);
    s.writeHexIfAbsent(PROP_STATUS_FONT_COLOR, 0xFF000000);
    s.writeIntIfAbsent(PROP_AUTOSAVE_BOOKMARKS, 1);
    s.writeIntIfAbsent(PROP_DISPLAY_FULL_UPDATE_INTERVAL, 1);
    s.writeIntIfAbsent(PROP_DISPLAY_TURBO_UPDATE_MODE, 0);

    s.writeTextIfAbsent(PROP_FONT_FACE, ChooseDefaultFace(registeredFaces));
    s.writeTextIfAbsent(PROP_STATUS_FONT_FACE, "Arial Narrow, Arial, DejaVu Sans");
    // A stored face that is missing from the registered list is replaced by the first registered
    // face. With no registered faces, the stored name stays as it is.
    if (registeredFaces.Length() > 0 &&
        !HasFace(registeredFaces, s.readTextOr(PROP_FONT_FACE, string16())))
        s.writeText(PROP_FONT_FACE, registeredFaces[0]);
    // Runs after the correction above, so when any face is registered, a fallback written here
    // copies a registered face.
    s.writeTextIfAbsent(PROP_FALLBACK_FONT_FACE, s.readTextOr(PROP_FONT_FACE, string16()));

    if (!fontSizes.empty()) {
        // Index size * 2 / 3 is always below size for a non-empty list: 8 sizes give index 5, 3
        // give 2, and 1 gives 0. An empty list skips both the default and the restriction.
        s.writeIntIfAbsent(PROP_FONT_SIZE, fontSizes[fontSizes.size() * 2 / 3]);
        s.restrictToList(PROP_FONT_SIZE, fontSizes.data(), static_cast<int>(fontSizes.size()));
    }
    RestrictTo(s, PROP_INTERLINE_SPACE, {100, 70,  75,  80,  85,  90,  95,  100, 105, 110, 115,
                                         120, 125, 130, 135, 140, 145, 150, 160, 180, 200});
    RestrictTo(s, PROP_ROTATE_ANGLE, {0, 1, 2, 3});
    RestrictTo(s, PROP_FONT_WEIGHT_EMBOLDEN, kOffOn);
    RestrictTo(s, PROP_EMBEDDED_STYLES, kOnOff);
    RestrictTo(s, PROP_EMBEDDED_FONTS, kOnOff);
    RestrictTo(s, PROP_FONT_HINTING, {0, 1, 2});
    RestrictTo(s, PROP_LANDSCAPE_PAGES, {2, 1});
    RestrictTo(s, PROP_PAGE_VIEW_MODE, kOnOff);
    RestrictTo(s, PROP_FOOTNOTES, kOnOff);
    RestrictTo(s, PROP_SHOW_TIME, kOffOn);
    RestrictTo(s, PROP_DISPLAY_INVERSE, kOffOn);
    RestrictTo(s, PROP_BOOKMARK_ICONS, kOffOn);
    RestrictTo(s, PROP_FONT_KERNING_ENABLED, kOffOn);
    // The default is written before the restriction, so when the key was absent restrictToList
    // already sees the value 2.
    s.writeIntIfAbsent(PROP_HIGHLIGHT_COMMENT_BOOKMARKS, 2);
    RestrictTo(s, PROP_HIGHLIGHT_COMMENT_BOOKMARKS, {0, 1, 2});
    s.writeColorIfAbsent(PROP_HIGHLIGHT_SELECTION_COLOR, 0xC0C0C0);
    s.writeColorIfAbsent(PROP_HIGHLIGHT_BOOKMARK_COLOR_COMMENT, 0xA08020);
    s.writeColorIfAbsent(PROP_HIGHLIGHT_BOOKMARK_COLOR_CORRECTION, 0xA04040);
    RestrictTo(s, PROP_STATUS_LINE, {0, 1, 2});
    for (const char* key : {PROP_PAGE_MARGIN_TOP, PROP_PAGE_MARGIN_BOTTOM, PROP_PAGE_MARGIN_LEFT,
                            PROP_PAGE_MARGIN_RIGHT})
        RestrictTo(s, key, kMargins);
    RestrictTo(s, PROP_DISPLAY_FULL_UPDATE_INTERVAL, {1, 0, 2, 3, 4, 5, 6, 7, 8, 10, 14});
    // Status font size ends in 8..32, and is 22 when absent.
    Clamp(s, PROP_STATUS_FONT_SIZE, 22, 8, 32);

    s.writeIntIfAbsent(PROP_STATUS_LINE, 0);
    s.writeIntIfAbsent(PROP_SHOW_TITLE, 1);
    s.writeIntIfAbsent(PROP_SHOW_TIME, 1);
    s.writeIntIfAbsent(PROP_SHOW_BATTERY, 1);
    s.writeIntIfAbsent(PROP_SHOW_BATTERY_PERCENT, 0);
    s.writeIntIfAbsent(PROP_SHOW_PAGE_COUNT, 1);
    s.writeIntIfAbsent(PROP_SHOW_PAGE_NUMBER, 1);
    s.writeIntIfAbsent(PROP_SHOW_POS_PERCENT, 0);
    s.writeIntIfAbsent(PROP_STATUS_CHAPTER_MARKS, 1);
    s.writeIntIfAbsent(PROP_FLOATING_PUNCTUATION, 1);
    s.writeIntIfAbsent(PROP_EMBEDDED_STYLES, 1);
    s.writeIntIfAbsent(PROP_EMBEDDED_FONTS, 1);
    s.writeIntIfAbsent(PROP_TXT_OPTION_PREFORMATTED, 0);
    RestrictTo(s, PROP_TXT_OPTION_PREFORMATTED, kOffOn);
    s.writeTextIfAbsent(PROP_FONT_GAMMA, "1.00");
    s.writeIntIfAbsent(PROP_IMG_SCALING_ZOOMOUT_BLOCK_SCALE, 1);
    s.writeIntIfAbsent(PROP_IMG_SCALING_ZOOMOUT_INLINE_SCALE, 0);
    s.writeIntIfAbsent(PROP_IMG_SCALING_ZOOMIN_BLOCK_SCALE, 1);
    s.writeIntIfAbsent(PROP_IMG_SCALING_ZOOMIN_INLINE_SCALE, 0);
    for (const char* key :
         {PROP_IMG_SCALING_ZOOMOUT_BLOCK_MODE, PROP_IMG_SCALING_ZOOMOUT_INLINE_MODE,
          PROP_IMG_SCALING_ZOOMIN_BLOCK_MODE, PROP_IMG_SCALING_ZOOMIN_INLINE_MODE})
        s.writeIntIfAbsent(key, 0);
    // Space condensing ends in 25..100, and is 50 when absent; a stored 10 becomes 25.
    Clamp(s, PROP_FORMAT_SPACE_CONDENSING_PERCENT, 50, 25, 100);
    s.writeIntIfAbsent(PROP_FILE_PROPS_FONT_SIZE, 22);
    s.writeIntIfAbsent(PROP_HYPHENATION_ENABLED, 1);
    RestrictTo(s, PROP_HYPHENATION_ENABLED, kOffOn);
    s.writeTextIfAbsent(PROP_HYPHENATION_LANGUAGE, "auto");

    // Each fragment is written only when its key is absent. A declaration already in settings
    // stays, and entries added to kStyleFragments reach existing settings on the next call.
    for (const StyleFragment& fragment : kStyleFragments)
        s.writeTextIfAbsent(fragment.key, fragment.declaration);
}
