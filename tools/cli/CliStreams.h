#pragma once

#include <string>

#include "engine/streams/KsStream.h"

// Opens a path given on the command line for reading: a file, or an item of a ZIP archive
// ("archive@/item", the item's bytes as the archive holds them). On failure returns null and a
// message.
KsRef<KsStream> CliOpenStream(const std::string& path, std::string& error);
