#pragma once

#include <string>

#include "engine/load/LoadBook.h"
#include "engine/view/KsDocView.h"

// A reader's view with the reader's fonts: every ".ttf" file of the fonts folder (the
// environment's QUILLET_FONTS, else the fonts/ folder of the source tree, else the installed
// PREFIX/share/quillet/fonts beside PREFIX/bin) is registered with the
// font manager first, as the reader registers the fonts of its folder at start-up. Without fonts
// the view still loads books, but without styles.
KsRef<KsDocView> CliMakeView();
// The font manager with those fonts, as CliMakeView sets it up (once; it lasts until exit).
void CliInstallFonts();

// Loads a book through the reader's view, as the reader window does. Returns 0 when it opened;
// otherwise prints "quillet-cli: PATH: " and the title of the error document the reader would
// show (for a refused PDB book with the reason in brackets) to stderr and returns 2.
int CliLoadBook(const std::string& path, KsDocView& view);
// Loads a book as a new reader's view would (its default settings, stylesheet and fonts), but
// without a view: for the commands that need the document and not its pages. Returns 0 when it
// opened, otherwise reports the failure as above and returns 2.
int CliLoadBook(const std::string& path, LoadResult& result);
