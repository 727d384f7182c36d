#pragma once

#include <vector>

#include "engine/core/KsString.h"
#include "engine/core/StringCollection.h"

// The view settings a reader chooses once for every book (KsDocView::applySettings takes them),
// and the values each of them allows. A host keeps them between runs; whatever it reads back is
// bounded here first, so a damaged value falls back to the view's own instead of reaching the
// layout.

// The keys, in the order the view applies them: "font.color.default",
// "background.color.default", "tarnkit.display.inverse", "font.face.default",
// "tarnkit.font.size", "tarnkit.interline.space", the four "tarnkit.page.margin.*",
// "tarnkit.hyphenation.enabled", "tarnkit.doc.embedded.styles.enabled" and
// "tarnkit.doc.embedded.fonts.enabled".
const std::vector<const char*>& ReaderSettingKeys();

// Interline space in percent of the font's line height, and page margins in pixels of the view:
// the inclusive ranges accepted, and the steps a settings dialog offers (ascending).
inline constexpr int kMinInterlineSpace = 70;
inline constexpr int kMaxInterlineSpace = 200;
inline constexpr int kMaxPageMargin = 300;
const std::vector<int>& InterlineSpaceSteps();
const std::vector<int>& PageMarginSteps();

// `text` as an allowed value of reader setting `key`, in the form the view stores it: colours as
// "0x00RRGGBB" ("0x" or "#" and one to eight hex digits; only the colour bytes are kept), on/off
// switches as "1" or "0", sizes as decimal numbers within their range (font sizes between the
// smallest and the largest of `fontSizes`), a face only when it is one of `faces`. Empty when the
// key is not a reader setting or the value is not allowed.
string16 BoundReaderSetting(const char* key, const string16& text,
                            const KsString16Collection& faces, const std::vector<int>& fontSizes);

// Whether changing reader setting `key` changes where text falls on the pages (the colours and
// the inverse display only change how pages are drawn).
bool ReaderSettingMovesText(const char* key);
