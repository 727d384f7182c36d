#pragma once

#include <string>

#include "engine/core/KsString.h"
#include "engine/layout/FormattedText.h"

// Text forms of formatted lines, for the command-line tool and the tests' golden files.

// The text a line shows: its words in order, a hyphen where the line ends inside a word (or at a
// soft hyphen), soft hyphens elsewhere left out, an image as "[image WxH]", tabs and line feeds
// as spaces.
string16 FormattedLineText(const FormattedText& text, int lineIndex);

enum class DumpWords : bool { No, Yes };
// "lines N, height H" then per line "y Y x X width W height H baseline B |text|", and with
// DumpWords::Yes per word "  x X width W min M shift S item I flags [sbhmi] |text|".
std::string DumpFormattedText(const FormattedText& text, DumpWords words);
