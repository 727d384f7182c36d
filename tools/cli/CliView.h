#pragma once

#include <string>

#include "engine/load/LoadBook.h"
#include "engine/view/KsDocView.h"

// A reader's view with the reader's fonts (CliInstallFonts). Without fonts the view still loads
// books, but without styles.
KsRef<KsDocView> CliMakeView();
// Starts the font manager (once; it lasts until exit) with the fonts of the first place that has
// any: the folder $QUILLET_FONTS names (it alone, when set), PREFIX/share/quillet/fonts beside
// the program's PREFIX/bin (the build folder has a copy there too), the data folder the install
// was configured with, then the shipped families as fontconfig finds them on the system.
void CliInstallFonts();

// Loads a book through the reader's view, as the reader window does. Returns 0 when it opened;
// otherwise prints "quillet-cli: PATH: reason" (the system's reason, or why the book cannot be
// read) and returns kExitUnreadable.
int CliLoadBook(const std::string& path, KsDocView& view);
// Loads a book as a new reader's view would (its default settings, stylesheet and fonts), but
// without a view: for the commands that need the document and not its pages. Returns 0 when it
// opened, otherwise reports the failure as above.
int CliLoadBook(const std::string& path, LoadResult& result);

// Lays the loaded book out; without fonts says so and returns kExitUnreadable.
int CliCheckLayout(const std::string& path, KsDocView& view);
// Lays the book out and checks that it has page `page`: kExitUnreadable when it has no pages
// (or no fonts), kExitUsage when the page lies beyond the last, after saying so.
int CliCheckPage(const std::string& path, KsDocView& view, uint64_t page);
