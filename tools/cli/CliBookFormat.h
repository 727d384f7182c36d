#pragma once

#include <string>

class TnPropContainer;
class ldomDocument;

// The container format of a loaded book (its format id, document and properties), by name: "MOBI", "PalmDOC", "eReader",
// "KF8", "EPUB", "FB2", "XML", "CHM", "RTF", "HTML", "TXT", "PML", "TCR", "TXT bookmarks",
// "DOC", or "ZIP+" and the format of the book an archive holds.
std::string CliBookFormat(const std::string& path, int formatId, ldomDocument* document,
                          const TnPropContainer& properties);
