#include "shell/StatusText.h"

#include <algorithm>
#include <cstdio>

const char* const kAppTitle = "Quillet";

std::string StatusTextFor(const ViewStatus& status) {
    char text[64];
    if (status.loading) {
        std::snprintf(text, sizeof text,
                      status.layingOut ? "Laying out... %d%%" : "Loading... %d%%",
                      std::clamp(status.loadPercent, 0, 100));
        return text;
    }
    if (!status.loadError.empty()) {
        // The engine's reasons start with "ERROR: ", which the sentence already says.
        const std::string prefix = "ERROR: ";
        const std::string& reason = status.loadError;
        return "Cannot open the book: " +
               (reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason);
    }
    if (!status.hasDocument) return "Ready";
    // A document without pages: no font could be found to lay it out with.
    if (!status.hasPages) return "Book opened; no pages could be laid out";
    std::snprintf(text, sizeof text, "Pages %d/%d", status.pageIndex + 1, status.pageCount);
    return text;
}

std::string FrameTitleFor(const std::string& documentName) {
    if (documentName.empty()) return kAppTitle;
    return documentName + " - " + kAppTitle;
}
