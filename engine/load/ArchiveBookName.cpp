/*
 * Takes the archive's file name without folders or extension as the title, and builds the stream
 * name from that title plus the entry's own extension.
 */
#include "engine/load/ArchiveBookName.h"

#include "engine/streams/PathUtils.h"

string16 ArchiveBookTitle(const string16& archiveName) {
    return ExtractFilenameWithoutExtension(ExtractFilename(archiveName));
}

string16 ArchiveEntryStreamName(const string16& archiveName, const string16& entryName) {
    const string16 title = ArchiveBookTitle(archiveName);
    if (title.Empty()) return entryName;
    const string16 file = ExtractFilename(entryName);
    const string16 base = ExtractFilenameWithoutExtension(file);
    // `base` is `file` without its extension, so what follows it is the extension with its dot,
    // for example ".pml".
    return title + file.Substr(base.Length());
}
