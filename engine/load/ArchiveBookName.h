#pragma once

#include "engine/core/KsString.h"

// The title a book taken out of an archive falls back to when its metadata gives none: the
// archive's file name without its extension ("story.pmlz" -> "story"), as e-book managers name
// such books, not the name of the file inside ("index.pml").
string16 ArchiveBookTitle(const string16& archiveName);

// The name the chosen entry is read under: the archive's title with the entry's extension
// ("story.pmlz", "index.pml" -> "story.pml"). The text and RTF imports fall back to the stream's
// name for a title, and the HTML import reads the extension: both then see what they need.
// The entry's name when the archive has no name.
string16 ArchiveEntryStreamName(const string16& archiveName, const string16& entryName);
