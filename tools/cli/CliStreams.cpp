#include "tools/cli/CliStreams.h"

#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsZipArc.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/ZipEntryNames.h"

KsRef<KsStream> CliOpenStream(const std::string& path, std::string& error) {
    string16 path16 = Utf8ToString16(path.c_str(), path.size());
    KsRef<KsStream> stream = OpenFileStream(path16, KS_MODE_READ);
    if (stream) return stream;
    string16 archivePath, item;
    if (!SplitArchivePath(path16, archivePath, item)) {
        error = "cannot open " + path;
        return nullptr;
    }
    KsRef<KsStream> archiveStream = OpenFileStream(archivePath, KS_MODE_READ);
    if (!archiveStream) {
        error = "cannot open " + std::string(String16ToUtf8(archivePath).CStr());
        return nullptr;
    }
    // Item names of EPUB books are UTF-8 whatever their flags say; other archives decode names
    // without the flag with their DOS code page, and those are tried too.
    for (ZipNameCharset charset : {ZipNameCharset::Legacy, ZipNameCharset::Utf8}) {
        KsRef<KsZipArc> archive = OpenArchive(archiveStream, charset, DecodeDosZipName);
        if (!archive) {
            error = "not a ZIP archive: " + std::string(String16ToUtf8(archivePath).CStr());
            return nullptr;
        }
        if (KsRef<KsStream> entry = archive->OpenStream(item, KS_MODE_READ)) return entry;
    }
    error = "no item " + std::string(String16ToUtf8(item).CStr()) + " in " +
            String16ToUtf8(archivePath).CStr();
    return nullptr;
}
