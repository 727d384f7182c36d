#pragma once

#include <string>

#include "engine/streams/KsStream.h"

// Opens a path given on the command line for reading: a file, or an item of a ZIP archive
// ("archive@/item", the item's bytes as the archive holds them). On failure returns null and
// "FILE: reason" in `error`, with the system's reason where it has one.
KsRef<KsStream> CliOpenStream(const std::string& path, std::string& error);
// Prints the error of CliOpenStream as "quillet-cli: FILE: reason"; returns kExitUnreadable.
int CliOpenFailed(const std::string& error);
