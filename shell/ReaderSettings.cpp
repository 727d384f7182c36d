/*
 * Converts the reader's settings between the profile, a view's property container and the Settings
 * dialog. Profile text comes in through a read callback; each known key is bounded, and only
 * accepted values go into a fresh container, while WriteReaderSettings and DescribeReaderSettings
 * walk the same key list back out. The colour scheme is not stored by name: it lives in the font
 * colour, background colour and inverse keys, which WriteScheme sets together and SchemeOf reads
 * back. FormFromSettings fills the dialog from a view's settings, and SettingsFromForm turns the
 * edited form into the settings to apply.
 */
#include "shell/ReaderSettings.h"

#include "engine/core/StringConvert.h"
#include "engine/view/ReaderSettingRules.h"
#include "engine/view/ViewSettingsKeys.h"
#include "shell/ShellTrace.h"

namespace {

// Sepia: dark brown on the colour of old paper. Night: shown swapped, light grey text on a
// near-black page (not pure white on black, which glares in a dark room).
constexpr SchemeColours kDay{0x000000, 0xFFFFFF, false};
// SchemeOf recognises Sepia only by these exact two colours, so changing them makes pages saved
// with the present sepia read back as Day.
constexpr SchemeColours kSepia{0x5B4636, 0xF4ECD8, false};
constexpr SchemeColours kNight{0x181818, 0xD8D8D8, true};

// A missing key reads as empty text.
std::string Text(const TnPropAccessor& settings, const char* key) {
    return String16ToUtf8(settings.readTextOr(key, string16())).CStr();
}

int Number(const TnPropAccessor& settings, const char* key, int fallback) {
    return settings.readIntOr(key, fallback);
}

}  // namespace

SchemeColours ColoursOf(ColourScheme scheme) {
    switch (scheme) {
        case ColourScheme::Day:
            return kDay;
        case ColourScheme::Sepia:
            return kSepia;
        case ColourScheme::Night:
            return kNight;
    }
    return kDay;
}

const char* SchemeName(ColourScheme scheme) {
    switch (scheme) {
        case ColourScheme::Day:
            return "Day";
        case ColourScheme::Sepia:
            return "Sepia";
        case ColourScheme::Night:
            return "Night";
    }
    return "Day";
}

ColourScheme SchemeOf(const TnPropAccessor& settings) {
    // The inverse flag wins over any colours: a nonzero value is Night whatever the text and
    // background hold.
    if (settings.readIntOr(PROP_DISPLAY_INVERSE, 0) != 0) return ColourScheme::Night;
    uint32_t text = 0, background = 0;
    // Only the low 24 bits are compared, and both colours must parse and match. If either fails to
    // parse, the result is Day.
    if (ParseColorText(settings.readTextOr(PROP_FONT_COLOR, string16()), text) &&
        ParseColorText(settings.readTextOr(PROP_BACKGROUND_COLOR, string16()), background) &&
        (text & 0xFFFFFF) == kSepia.text && (background & 0xFFFFFF) == kSepia.background)
        return ColourScheme::Sepia;
    return ColourScheme::Day;
}

// All three keys are written even for Day, so leaving Night clears the inverse flag.
void WriteScheme(TnPropAccessor& settings, ColourScheme scheme) {
    const SchemeColours colours = ColoursOf(scheme);
    settings.writeHex(PROP_FONT_COLOR, colours.text);
    settings.writeHex(PROP_BACKGROUND_COLOR, colours.background);
    settings.writeInt(PROP_DISPLAY_INVERSE, colours.inverse ? 1 : 0);
}

KsRef<TnPropContainer> ReadReaderSettings(
    const std::function<std::optional<std::string>(const char* key)>& read,
    const KsString16Collection& faces, const std::vector<int>& fontSizes,
    std::vector<std::string>& ignored) {
    KsRef<TnPropContainer> settings = CreatePropContainer();
    for (const char* key : ReaderSettingKeys()) {
        const std::optional<std::string> stored = read(key);
        if (!stored) continue;
        const string16 value =
            BoundReaderSetting(key, Utf8ToString16(stored->c_str()), faces, fontSizes);
        // An empty result from the bounding marks a rejected value: it is recorded with its stored
        // text and the key stays absent. `ignored` is only appended to. A key for which `read` has
        // no text is skipped without a note.
        if (value.Empty())
            ignored.push_back(std::string(key) + "=" + *stored);
        else
            settings->writeText(key, value);
    }
    return settings;
}

void WriteReaderSettings(const TnPropAccessor& settings,
                         const std::function<void(const char* key, const std::string&)>& write) {
    for (const char* key : ReaderSettingKeys())
        if (settings.contains(key)) write(key, Text(settings, key));
}

std::string DescribeReaderSettings(const TnPropAccessor& settings) {
    std::string text;
    WriteReaderSettings(settings, [&text](const char* key, const std::string& value) {
        if (!text.empty()) text += ' ';
        // Face names hold blanks: they are quoted like other trace texts.
        const bool quote = value.find_first_of(" \"\\") != std::string::npos;
        text += std::string(key) + "=" + (quote ? QuoteTraceText(value) : value);
    });
    return text;
}

ReaderSettingsForm FormFromSettings(const TnPropAccessor& settings,
                                    const KsString16Collection& faces) {
    ReaderSettingsForm form;
    form.scheme = SchemeOf(settings);
    const string16 face = settings.readTextOr(PROP_FONT_FACE, string16());
    for (int32_t i = 0; i < faces.Length(); ++i) {
        form.faces.push_back(String16ToUtf8(faces[i]).CStr());
        // There is no break, so if a face is registered twice the last index wins; -1 stays when
        // none matches.
        if (faces[i] == face) form.face = i;
    }
    // Missing keys keep the form's defaults: 100 percent spacing, zero margins, and the three
    // switches on.
    form.interlineSpace = Number(settings, PROP_INTERLINE_SPACE, form.interlineSpace);
    form.marginTop = Number(settings, PROP_PAGE_MARGIN_TOP, 0);
    form.marginBottom = Number(settings, PROP_PAGE_MARGIN_BOTTOM, 0);
    form.marginLeft = Number(settings, PROP_PAGE_MARGIN_LEFT, 0);
    form.marginRight = Number(settings, PROP_PAGE_MARGIN_RIGHT, 0);
    form.hyphenation = Number(settings, PROP_HYPHENATION_ENABLED, 1) != 0;
    form.bookStyles = Number(settings, PROP_EMBEDDED_STYLES, 1) != 0;
    form.bookFonts = Number(settings, PROP_EMBEDDED_FONTS, 1) != 0;
    return form;
}

KsRef<TnPropContainer> SettingsFromForm(const ReaderSettingsForm& form,
                                        const TnPropAccessor& present) {
    KsRef<TnPropContainer> settings = CreatePropContainer();
    if (form.scheme != SchemeOf(present)) WriteScheme(*settings, form.scheme);
    // A face index of -1 or out of range writes no face, so the view keeps its own. Every other
    // field is always written.
    if (form.face >= 0 && form.face < static_cast<int>(form.faces.size()))
        settings->writeText(PROP_FONT_FACE, form.faces[form.face].c_str());
    settings->writeInt(PROP_INTERLINE_SPACE, form.interlineSpace);
    settings->writeInt(PROP_PAGE_MARGIN_TOP, form.marginTop);
    settings->writeInt(PROP_PAGE_MARGIN_BOTTOM, form.marginBottom);
    settings->writeInt(PROP_PAGE_MARGIN_LEFT, form.marginLeft);
    settings->writeInt(PROP_PAGE_MARGIN_RIGHT, form.marginRight);
    settings->writeInt(PROP_HYPHENATION_ENABLED, form.hyphenation ? 1 : 0);
    settings->writeInt(PROP_EMBEDDED_STYLES, form.bookStyles ? 1 : 0);
    settings->writeInt(PROP_EMBEDDED_FONTS, form.bookFonts ? 1 : 0);
    return settings;
}
