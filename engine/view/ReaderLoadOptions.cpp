/*
 * Turns reader settings into the LoadOptions a book is loaded with. ReaderLoadOptions expands the
 * stylesheet from the "styles." keys, maps on/off settings to document flags and copies the space
 * condensing percent. DefaultReaderLoadOptions fills a fresh settings container with defaults,
 * asks the font manager for the default main font, and passes both through ReaderLoadOptions.
 */
#include "engine/view/ReaderLoadOptions.h"

#include "engine/core/StringCollection.h"
#include "engine/core/StringConvert.h"
#include "engine/css/ldomDocumentStyles.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/DefaultStyleSheet.h"
#include "engine/view/StyleSheetPlaceholders.h"
#include "engine/view/ViewSettingsDefaults.h"
#include "engine/view/ViewSettingsKeys.h"

LoadOptions ReaderLoadOptions(const KsRef<TnPropContainer>& settings, const string8& styleSheet,
                              KsRef<KsFont> font, int interlineSpace) {
    LoadOptions options;
    // Only keys under "styles." feed the stylesheet placeholders.
    KsRef<TnPropAccessor> styles = settings->subset("styles.");
    options.styleSheet = ExpandStyleSheetPlaceholders(styleSheet, *styles);
    options.defaultFont = std::move(font);
    options.interlineSpace = interlineSpace;
    const TnPropContainer& s = *settings;
    uint32_t flags = 0;
    // A missing key means preformatted text off; footnotes, embedded styles and embedded fonts
    // default to on.
    if (s.readIntOr(PROP_TXT_OPTION_PREFORMATTED, 0)) flags |= DOC_FLAG_PREFORMATTED_TEXT;
    if (s.readIntOr(PROP_FOOTNOTES, 1)) flags |= DOC_FLAG_ENABLE_FOOTNOTES;
    if (s.readIntOr(PROP_EMBEDDED_STYLES, 1)) flags |= DOC_FLAG_ENABLE_INTERNAL_STYLES;
    if (s.readIntOr(PROP_EMBEDDED_FONTS, 1)) flags |= DOC_FLAG_ENABLE_DOC_FONTS;
    options.documentFlags = flags;
    // Space condensing defaults to 50 when unset.
    options.spaceCondensingPercent = s.readIntOr(PROP_FORMAT_SPACE_CONDENSING_PERCENT, 50);
    options.settings = settings;
    return options;
}

LoadOptions DefaultReaderLoadOptions() {
    KsRef<TnPropContainer> settings = CreatePropContainer();
    KsString16Collection faces;
    KsFontManager* manager = GetFontManager();
    if (manager) manager->getFaceList(faces);
    fillDefaultProperties(*settings, faces, DefaultFontSizes());
    KsRef<KsFont> font;
    // Without a font manager the font stays null, and the book loads without styles.
    if (manager)
        font = manager->GetFont(kReaderDefaultFontSize, 400 + GetGlobalFontWeightAdjustment(),
                                false, KS_FONT_FAMILY_SANS_SERIF, string8(kReaderDefaultFontFaces));
    return ReaderLoadOptions(settings, DefaultStyleSheet(), font, kReaderDefaultInterlineSpace);
}
