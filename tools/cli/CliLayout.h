#pragma once

#include <string>

#include "engine/layout/KsPageList.h"
#include "tools/cli/Cli.h"

class KsDocView;

// Page layout options shared by the commands that lay a book out: --size WxH (the text area of
// a page, default 600x800), --width N / --height N, --font-size N (the reader's font size
// nearest to N; the reader's default when missing).
struct CliLayoutOptions {
    int width = 600;
    int height = 800;
    int fontSize = 0;
};
// Reads the options present; false (after printing why) when one is malformed.
bool CliParseLayoutOptions(CliArgs& args, CliLayoutOptions& options);

// Lays the view's document out into `pages` through the view, for a text area of the options'
// size, with the cover record when the book has a cover. Returns 0, or 2 after printing why it
// could not.
int CliLayOut(KsDocView& view, const CliLayoutOptions& options, KsPageList& pages);
