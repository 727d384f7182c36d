#pragma once

#include <string>

#include "engine/books/KsBookPart.h"
#include "tools/cli/Cli.h"

class ldomDocument;

// The format options of the markup commands (--xml, --fb2, --html; at most one). False when
// more than one is given.
bool CliMarkupFormat(const CliArgs& args, KsPartParser& format);

// Opens a file given on the command line and parses it into the document; without a format
// option a MOBI, PalmDOC or eReader book is imported as the document loader would. 0 on success,
// else kExitUnreadable after a message (the file cannot be opened, or is not that markup).
int CliImportMarkup(const std::string& path, ldomDocument& document, KsPartParser format);
