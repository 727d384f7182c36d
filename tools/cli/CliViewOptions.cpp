#include "tools/cli/CliViewOptions.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/StringConvert.h"
#include "engine/view/DocViewCommands.h"

namespace {

bool ParseInt(const std::string& text, int& value) {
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
        const size_t x = size.find('x');
        if (x == std::string::npos || !ParseInt(size.substr(0, x), options.width) ||
            !ParseInt(size.substr(x + 1), options.height)) {
            error = "--size needs WIDTHxHEIGHT, e.g. 600x800";
            return false;
        }
    }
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
    return true;
}

void CliApplyViewOptions(KsDocView& view, const CliViewOptions& options) {
    view.Resize(options.width, options.height);
    if (view.getViewMode() != options.mode) view.doCommand(DCMD_SWITCH_VIEW_MODE, 0);
    if (options.fontSize > 0) view.chooseFontSize(options.fontSize);
}

std::string CliViewPlace(KsDocView& view) {
    const int page = view.currentPageIndex();
    const int y = view.currentY();
    const int count = view.pageTotal();
    view.refreshScrollState();
    char text[96];
    std::snprintf(text, sizeof text, "page=%d y=%d pages=%d pos=\"", page, y, count);
    return text + std::string(String16ToUtf8(view.getPositionText()).CStr()) + "\"";
}
