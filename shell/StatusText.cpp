#include "shell/StatusText.h"

#include <algorithm>
#include <cstdio>

const char* const kAppTitle = "Quillet";

std::string StatusTextFor(const ViewStatus& status) {
    char text[64];
    if (status.loading) {
        std::snprintf(text, sizeof text, "Loading... %d%%", std::clamp(status.loadPercent, 0, 100));
        return text;
    }
    if (!status.hasDocument) return "Ready";
    // FIXME: the reader view cannot lay out pages yet; until it can, say so instead of numbers.
    if (!status.drawsPages) return "Book opened; pages cannot be laid out yet";
    std::snprintf(text, sizeof text, "Pages %d/%d", status.pageIndex + 1, status.pageCount);
    return text;
}

std::string FrameTitleFor(const std::string& documentName) {
    if (documentName.empty()) return kAppTitle;
    return documentName + " - " + kAppTitle;
}
