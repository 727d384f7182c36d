/*
 * StatusTextFor turns a ViewStatus into the status bar text. A load error wins over the page
 * count, laying out wins over loading, and "Ready" means no book. FrameTitleFor puts the file name
 * before the program name, and the trace helpers format one refresh line with its text quoted and
 * escaped.
 */
#include "shell/StatusText.h"

#include <gtest/gtest.h>

#include "shell/ShellTrace.h"

namespace {

TEST(StatusText, PagesShowTheIndexPlusOneOverTheCount) {
    ViewStatus status;
    status.hasDocument = true;
    status.hasPages = true;
    status.pageIndex = 0;
    status.pageCount = 12;
    EXPECT_EQ(StatusTextFor(status), "Pages 1/12");
    status.pageIndex = 11;
    EXPECT_EQ(StatusTextFor(status), "Pages 12/12");
}

TEST(StatusText, NoBookIsReady) {
    EXPECT_EQ(StatusTextFor(ViewStatus{}), "Ready");
}

TEST(StatusText, LoadingShowsItsProgress) {
    ViewStatus status;
    status.loading = true;
    status.loadPercent = 42;
    EXPECT_EQ(StatusTextFor(status), "Loading... 42%");
    // The percent is capped, so 250 shows as 100%.
    status.loadPercent = 250;
    EXPECT_EQ(StatusTextFor(status), "Loading... 100%");
    status.layingOut = true;
    status.loadPercent = 7;
    EXPECT_EQ(StatusTextFor(status), "Laying out... 7%");
}

TEST(StatusText, ABookThatCannotBeLaidOutSaysSo) {
    ViewStatus status;
    status.hasDocument = true;
    status.hasPages = false;
    EXPECT_EQ(StatusTextFor(status).find("Pages"), std::string::npos);
    EXPECT_NE(StatusTextFor(status), "Ready");
}

TEST(StatusText, AnUnreadableBookSaysWhy) {
    ViewStatus status;
    status.hasDocument = true;
    status.hasPages = true;
    status.pageCount = 1;
    // A leading "ERROR: " is dropped from the message; any other message is kept as it is.
    status.loadError = "ERROR: Unknown document format";
    EXPECT_EQ(StatusTextFor(status), "Cannot open the book: Unknown document format");
    status.loadError = "the file cannot be read";
    EXPECT_EQ(StatusTextFor(status), "Cannot open the book: the file cannot be read");
}

TEST(FrameTitle, NameDashQuillet) {
    EXPECT_EQ(FrameTitleFor("alice.mobi"), "alice.mobi - Quillet");
    EXPECT_EQ(FrameTitleFor(""), "Quillet");
}

TEST(ShellTrace, RefreshLine) {
    EXPECT_EQ(FormatRefreshTrace("a.mobi - Quillet", "Pages 2/9", 1, 9, true),
              "title=\"a.mobi - Quillet\" status=\"Pages 2/9\" page=1 pages=9 mode=pages");
    EXPECT_EQ(FormatRefreshTrace("Quillet", "Ready", 0, 0, false),
              "title=\"Quillet\" status=\"Ready\" page=0 pages=0 mode=scroll");
}

TEST(ShellTrace, QuotesAreEscaped) {
    // Quotes, backslashes, newlines and control characters are escaped, while non-ASCII letters
    // pass through unchanged.
    EXPECT_EQ(QuoteTraceText("say \"hi\"\\\n\x01"), "\"say \\\"hi\\\"\\\\\\n\\x01\"");
    EXPECT_EQ(QuoteTraceText("Алиса"), "\"Алиса\"");
}

}  // namespace
