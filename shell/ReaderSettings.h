#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/StringCollection.h"
#include "engine/core/TnPropContainer.h"

// The reader's own settings, kept in the profile and applied to every book: the page colours,
// the font face and size, line spacing, page margins, hyphenation and the book's own styles and
// fonts (the keys of ReaderSettingRules.h, stored under their own names in the profile's group
// "Settings"). What the profile holds is bounded before it reaches a view: a damaged or
// out-of-range value is left out, so the view keeps its own.

// The page colours the Settings dialog offers. Night is the day colours swapped
// ("tarnkit.display.inverse"): light grey text on a near-black page.
enum class ColourScheme { Day, Sepia, Night };
inline constexpr ColourScheme kColourSchemes[] = {ColourScheme::Day, ColourScheme::Sepia,
                                                  ColourScheme::Night};

struct SchemeColours {
    uint32_t text = 0;        // 0xRRGGBB, of a day page
    uint32_t background = 0;  // 0xRRGGBB, of a day page
    bool inverse = false;     // shown swapped
};

SchemeColours ColoursOf(ColourScheme scheme);
// "Day", "Sepia", "Night".
const char* SchemeName(ColourScheme scheme);
// The scheme a view's settings show: Night whenever the page is inverse, Sepia for the sepia
// colours, else Day (also for colours of one's own, which the dialog keeps until another scheme
// is chosen).
ColourScheme SchemeOf(const TnPropAccessor& settings);
// Writes the three colour keys of the scheme.
void WriteScheme(TnPropAccessor& settings, ColourScheme scheme);

// The reader settings the profile holds, bounded: `read` answers the stored text of a key
// (nothing when it is missing). Values that are not allowed are left out and listed in
// `ignored` as "KEY=VALUE". `faces` are the registered faces, `fontSizes` the view's sizes.
KsRef<TnPropContainer> ReadReaderSettings(
    const std::function<std::optional<std::string>(const char* key)>& read,
    const KsString16Collection& faces, const std::vector<int>& fontSizes,
    std::vector<std::string>& ignored);
// Hands every reader setting of `settings` to `write` (key, UTF-8 text), in key order.
void WriteReaderSettings(const TnPropAccessor& settings,
                         const std::function<void(const char* key, const std::string&)>& write);
// "KEY=VALUE KEY=VALUE ...": the reader settings of `settings`, for the trace.
std::string DescribeReaderSettings(const TnPropAccessor& settings);

// What the Settings dialog shows and edits.
struct ReaderSettingsForm {
    ColourScheme scheme = ColourScheme::Day;
    // The registered faces, and the one chosen (an index of `faces`; -1 when the view's face is
    // not among them).
    std::vector<std::string> faces;
    int face = -1;
    int interlineSpace = 100;                                              // percent
    int marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;  // pixels
    bool hyphenation = true;
    bool bookStyles = true;
    bool bookFonts = true;
    bool operator==(const ReaderSettingsForm&) const = default;
};

// The form for a view's present reader settings (KsDocView::getReaderSettings).
ReaderSettingsForm FormFromSettings(const TnPropAccessor& settings,
                                    const KsString16Collection& faces);
// The settings the form asks for. The colours are written only when the form's scheme differs
// from `present`'s, so colours of one's own stay until another scheme is chosen.
KsRef<TnPropContainer> SettingsFromForm(const ReaderSettingsForm& form,
                                        const TnPropAccessor& present);
