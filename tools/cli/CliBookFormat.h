#pragma once

#include <string>

class KsDocView;

// The container format of a book the view has loaded, by name: "MOBI", "PalmDOC", "eReader",
// "KF8", "EPUB", "FB2", "XML", "CHM", "RTF", "HTML", "TXT", "PML", "TCR", "TXT bookmarks",
// "DOC", or "ZIP+" and the format of the book an archive holds.
std::string CliBookFormat(const std::string& path, KsDocView& view);
