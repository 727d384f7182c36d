#include "tools/cli/CliLayout.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/Limits.h"
#include "engine/view/KsDocView.h"

namespace {

// The upper bound on any page side, and the bound ParseSide applies to font sizes before their own
// cap.
constexpr int kMaxCliPageSide = 100000;

bool ParseSide(const std::string& text, int& value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // A nonzero *end rejects trailing text ("600px"), so only a whole decimal number from 1 to
    // kMaxCliPageSide is taken.
    if (text.empty() || *end || parsed < 1 || parsed > kMaxCliPageSide) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

// --size is read before --width and --height, so those override it. For example, "--size 600x800
// --width 500" gives 500x800. "600x" fails because its height part is empty.
bool CliParseLayoutOptions(CliArgs& args, CliLayoutOptions& options) {
    if (args.has("size")) {
        const std::string size = args.get("size");
        const size_t x = size.find('x');
        if (x == std::string::npos || !ParseSide(size.substr(0, x), options.width) ||
            !ParseSide(size.substr(x + 1), options.height)) {
            CliMessage("--size needs WIDTHxHEIGHT, e.g. 600x800");
            return false;
        }
    }
    for (auto [option, side] : {std::pair{"width", &options.width}, {"height", &options.height}}) {
        if (args.has(option) && !ParseSide(args.get(option), *side)) {
            CliMessage("--%s is 1 to %d pixels", option, kMaxCliPageSide);
            return false;
        }
    }
    if (args.has("font-size")) {
        int size = 0;
        if (!ParseSide(args.get("font-size"), size) || size > kMaxFontPixelSize) {
            CliMessage("--font-size is 1 to %d pixels", kMaxFontPixelSize);
            return false;
        }
        // fontSize stays 0 when the option is absent, and CliLayOut then leaves the view's font
        // size unchanged.
        options.fontSize = size;
    }
    return true;
}

int CliLayOut(KsDocView& view, const CliLayoutOptions& options, KsPageList& pages) {
    if (!view.getDocument()) return 2;
    if (options.fontSize > 0) view.chooseFontSize(options.fontSize);
    view.Render(options.width, options.height, &pages);
    // The main font is checked after Render, since a layout without one is reported as unreadable.
    if (!view.getMainFont()) {
        CliMessage(
            "no fonts to lay the book out with (QUILLET_FONTS names a folder of .ttf "
            "files)");
        return kExitUnreadable;
    }
    return kExitDone;
}
