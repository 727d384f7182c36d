// The reader's own settings, applied to the view of every book: colours and the inverse
// display, the font face and size, interline space, page margins, hyphenation, and the book's
// own styles and fonts.
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/dom/ldomDocument.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/KsDocView.h"
#include "engine/view/ReaderSettingRules.h"
#include "engine/view/ViewPageRects.h"
#include "engine/view/ViewSettingsKeys.h"

namespace {

// The key matches only when both C strings are equal, character for character.
bool Is(const char* key, const char* name) {
    return std::strcmp(key, name) == 0;
}

// Returns the colour as 0xRRGGBB: whatever ParseColorText leaves in the value, with the top byte
// dropped. Text it cannot read gives black (0).
uint32_t ColourOf(const string16& text) {
    uint32_t colour = 0;
    (void)ParseColorText(text, colour);
    return colour & 0xFFFFFF;
}

// Returns the decimal value of the text, or 0 when it does not parse. The values reaching here
// have already passed BoundReaderSetting.
int NumberOf(const string16& text) {
    int32_t value = 0;
    (void)text.ParseInt(value);
    return value;
}

}  // namespace

// Applies each known reader setting found in `changes` whose bounded value differs from what the
// view shows now, writing it into settings_ and the view's fields. Each change marks either a
// repaint or a relayout, and the work each needs is done once, after the loop. Returns true when
// anything changed.
bool KsDocView::applySettings(const TnPropAccessor& changes) {
    KsString16Collection faces;
    // Lists the installed faces that a font face setting must match. Without a font manager the
    // list stays empty and every face is refused.
    if (KsFontManager* manager = GetFontManager()) manager->getFaceList(faces);
    bool drawn = false;
    bool moved = false;
    bool fontChanged = false;
    KsRect margins = margins_;
    // What the view shows now; the keys of `changes` that differ replace it.
    KsRef<TnPropContainer> present = CreatePropContainer();
    getReaderSettings(*present);
    for (const char* key : ReaderSettingKeys()) {
        string16 text;
        if (!changes.readText(key, text)) continue;
        // An empty value is the rules' refusal of unreadable or out-of-range text.
        string16 value = BoundReaderSetting(key, text, faces, fontSizes_);
        if (value.Empty()) {
            LogWarn("applySettings: %s=%s is not allowed, the view keeps its own", key,
                    String16ToUtf8(text).CStr());
            continue;
        }
        // A size between two allowed ones is the nearer one, as the view shows it.
        if (Is(key, PROP_FONT_SIZE))
            value = string16::FormatInt(NearestFontSize(fontSizes_, NumberOf(value)));
        string16 current;
        // Unchanged values are skipped, so a repeated apply does not lay the book out again. For
        // example, with sizes 20 and 24 allowed and 24 shown, a request for 23 becomes 24 and is
        // skipped.
        if (present->readText(key, current) && current == value) continue;
        // present is updated as well, so the colour step after the loop sees new values beside
        // unchanged ones.
        present->writeText(key, value);
        settings_->writeText(key, value);
        LogInfo("applySettings: %s=%s", key, String16ToUtf8(value).CStr());
        // Hyphenation has no branch below: storing it in settings_ and the relayout are all it
        // gets.
        if (ReaderSettingMovesText(key))
            moved = true;
        else
            drawn = true;
        if (Is(key, PROP_FONT_COLOR) || Is(key, PROP_BACKGROUND_COLOR) ||
            Is(key, PROP_DISPLAY_INVERSE)) {
            // Taken together below: the inverse display swaps whichever colours are set.
        } else if (Is(key, PROP_FONT_FACE)) {
            defaultFontFace_ = value;
            fontChanged = true;
        } else if (Is(key, PROP_FONT_SIZE)) {
            chooseFontSize(NumberOf(value));
        } else if (Is(key, PROP_INTERLINE_SPACE)) {
            interlineSpace_ = NumberOf(value);
        } else if (Is(key, PROP_PAGE_MARGIN_TOP)) {
            margins.top = NumberOf(value);
        } else if (Is(key, PROP_PAGE_MARGIN_BOTTOM)) {
            margins.bottom = NumberOf(value);
        } else if (Is(key, PROP_PAGE_MARGIN_LEFT)) {
            margins.left = NumberOf(value);
        } else if (Is(key, PROP_PAGE_MARGIN_RIGHT)) {
            margins.right = NumberOf(value);
        } else if (Is(key, PROP_EMBEDDED_STYLES)) {
            setDocumentFlag(DOC_FLAG_ENABLE_INTERNAL_STYLES, NumberOf(value) != 0);
        } else if (Is(key, PROP_EMBEDDED_FONTS)) {
            setDocumentFlag(DOC_FLAG_ENABLE_DOC_FONTS, NumberOf(value) != 0);
        }
    }
    if (drawn) {
        // Both colours and the inverse flag are read from present, so a change to any one of them
        // recomputes all three. For example, text 0x000000, background 0xFFFFFF and inverse 1 give
        // textColor_ 0xFFFFFF and backgroundColor_ 0x000000.
        const uint32_t text = ColourOf(present->readTextOr(PROP_FONT_COLOR, string16()));
        const uint32_t ground = ColourOf(present->readTextOr(PROP_BACKGROUND_COLOR, string16()));
        inverse_ = present->readIntOr(PROP_DISPLAY_INVERSE, 0) != 0;
        textColor_ = inverse_ ? ground : text;
        backgroundColor_ = inverse_ ? text : ground;
        applyHighlightOptions();
        // Cached screens still show the old colours, so they are cleared.
        clearPageImageCache();
    }
    if (fontChanged) fetchFonts();
    if (!(margins == margins_)) setPageMargins(margins);
    if (moved) {
        // The remembered position is kept: the next query lays the book out again and shows
        // the page holding it.
        computePageRects();
        invalidateLayout();
        posPlaced_ = false;
    }
    return drawn || moved;
}

// Reports the colours as set, not as shown: with inverse on the stored fields are swapped, so they
// are swapped back here. The face is the loaded font's when there is one, else the default face
// name.
void KsDocView::getReaderSettings(TnPropAccessor& out) const {
    out.writeHex(PROP_FONT_COLOR, inverse_ ? backgroundColor_ : textColor_);
    out.writeHex(PROP_BACKGROUND_COLOR, inverse_ ? textColor_ : backgroundColor_);
    out.writeInt(PROP_DISPLAY_INVERSE, inverse_ ? 1 : 0);
    if (font_)
        out.writeText(PROP_FONT_FACE, font_->getTypeFace());
    else
        out.writeText(PROP_FONT_FACE, defaultFontFace_);
    out.writeInt(PROP_FONT_SIZE, fontSize_);
    out.writeInt(PROP_INTERLINE_SPACE, interlineSpace_);
    out.writeInt(PROP_PAGE_MARGIN_TOP, margins_.top);
    out.writeInt(PROP_PAGE_MARGIN_BOTTOM, margins_.bottom);
    out.writeInt(PROP_PAGE_MARGIN_LEFT, margins_.left);
    out.writeInt(PROP_PAGE_MARGIN_RIGHT, margins_.right);
    // These three switches live only in settings_. A missing key counts as on, and any non-zero
    // value is reported as 1.
    for (const char* key : {PROP_HYPHENATION_ENABLED, PROP_EMBEDDED_STYLES, PROP_EMBEDDED_FONTS})
        out.writeInt(key, settings_->readIntOr(key, 1) != 0 ? 1 : 0);
}
