#pragma once

#include <string>

#include "engine/books/KsPDBContainer.h"
#include "engine/books/PDBFile.h"

// A PDB book opened for a subcommand: the decoded text stream and its image container.
struct CliPdbBook {
    KsRef<PDBFile> file;
    KsRef<KsPDBContainer> images;
};

// Opens a MOBI, PalmDOC or eReader book with its text pass. Returns 0 on success, else
// kExitUnreadable after printing "quillet-cli: PATH: reason" (not a PDB book, encrypted ...).
int CliOpenPdbBook(const std::string& path, CliPdbBook& book);
