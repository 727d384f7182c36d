/*
 * Reads the page commands' view options from the arguments and applies them to a document view.
 * CliParseViewOptions checks the size, mode, font size and repeated --set settings, and stops at
 * the first malformed one with an error. CliApplyViewOptions then sizes the view, switches its
 * mode, picks a font size and applies the settings, warning about any value the view clamps or
 * refuses. CliViewPlace reports where the view stands.
 */
#include "tools/cli/CliViewOptions.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/StringConvert.h"
#include "engine/graphics/KsFontManager.h"
#include "engine/view/DocViewCommands.h"
#include "engine/view/ReaderSettingRules.h"

namespace {

bool ParseInt(const std::string& text, int& value) {
    // At most nine digits and no sign, so atoi's result always fits an int (at most 999999999).
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::atoi(text.c_str());
    return true;
}

}  // namespace

bool CliParseViewOptions(const CliArgs& args, CliViewOptions& options, std::string& error) {
    if (args.has("size")) {
        const std::string size = args.get("size");
        // For "600x800", x is 3, so width comes from "600" and height from "800". "600x" fails on
        // the empty height, but by then width has already been overwritten.
        const size_t x = size.find('x');
        if (x == std::string::npos || !ParseInt(size.substr(0, x), options.width) ||
            !ParseInt(size.substr(x + 1), options.height)) {
            error = "--size needs WIDTHxHEIGHT, e.g. 600x800";
            return false;
        }
    }
    // The mode defaults to pages when --mode is absent.
    const std::string mode = args.get("mode", "pages");
    if (mode == "pages") {
        options.mode = KsViewMode::Pages;
    } else if (mode == "scroll") {
        options.mode = KsViewMode::Scroll;
    } else {
        error = "--mode is pages or scroll";
        return false;
    }
    if (args.has("font-size") && !ParseInt(args.get("font-size"), options.fontSize)) {
        error = "--font-size needs a number of pixels";
        return false;
    }
    const std::vector<const char*>& known = ReaderSettingKeys();
    for (const std::string& setting : args.getAll("set")) {
        const size_t equals = setting.find('=');
        // With no '=' the key is the whole setting; it is then rejected below because equals is
        // npos.
        const std::string key = setting.substr(0, equals);
        bool isKnown = false;
        for (const char* name : known)
            isKnown = isKnown || key == name;
        // Both a missing '=' and an unknown key get the same error, which lists every known key.
        // An empty value, as in "key=", is accepted.
        if (equals == std::string::npos || !isKnown) {
            error = "--set needs KEY=VALUE with a reader setting as KEY:";
            for (const char* name : known)
                error += std::string(" ") + name;
            return false;
        }
        options.settings->writeText(key.c_str(), setting.substr(equals + 1).c_str());
    }
    return true;
}

void CliApplyViewOptions(KsDocView& view, const CliViewOptions& options) {
    view.Resize(options.width, options.height);
    // Resize may clamp the size, so the result is compared with what was asked.
    if (view.getWidth() != options.width || view.getHeight() != options.height)
        CliMessage("--size %dx%d is outside the view's 80 to 3000 pixels a side; using %dx%d",
                   options.width, options.height, view.getWidth(), view.getHeight());
    // The command toggles the mode, so it is sent only when the current mode differs.
    if (view.getViewMode() != options.mode) view.doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    if (options.fontSize > 0) view.chooseFontSize(options.fontSize);
    KsString16Collection faces;
    if (KsFontManager* manager = GetFontManager()) manager->getFaceList(faces);
    const TnPropContainer& settings = *options.settings;
    // An empty bound value means the setting is not allowed. The message is printed, but
    // applySettings still receives the whole container.
    for (int i = 0; i < settings.count(); ++i)
        if (BoundReaderSetting(settings.nameAt(i).CStr(), settings.valueAt(i), faces,
                               view.getFontSizes())
                .Empty())
            CliMessage("--set %s=%s is not allowed; the view keeps its own",
                       settings.nameAt(i).CStr(), String16ToUtf8(settings.valueAt(i)).CStr());
    (void)view.applySettings(settings);
}

std::string CliViewPlace(KsDocView& view) {
    const int page = view.currentPageIndex();
    const int y = view.currentY();
    const int count = view.pageTotal();
    // The scroll state is refreshed before the position text is read; page, y and count were read
    // before the refresh.
    view.refreshScrollState();
    char text[96];
    std::snprintf(text, sizeof text, "page=%d y=%d pages=%d pos=\"", page, y, count);
    return text + std::string(String16ToUtf8(view.getPositionText()).CStr()) + "\"";
}
