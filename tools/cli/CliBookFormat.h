#pragma once

#include <string>

struct LoadResult;

// The container format of a loaded book, by name: "MOBI", "PalmDOC", "eReader",
// "KF8", "EPUB", "FB2", "XML", "CHM", "RTF", "HTML", "TXT", "PML", "TCR", "TXT bookmarks",
// "DOC", or "ZIP+" and the format of the book an archive holds.
std::string CliBookFormat(const std::string& path, const LoadResult& book);
