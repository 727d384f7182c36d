#include "tools/cli/CliStreams.h"

#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsZipArc.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/ZipEntryNames.h"
#include "tools/cli/Cli.h"

namespace {

// The file, or null and "PATH: reason". A folder may open as a stream of nothing: what the
// system refuses to read is refused here too.
KsRef<KsStream> OpenReadableFile(const std::string& path, std::string& error) {
    std::string reason = CliSystemReason(path);
    KsRef<KsStream> stream;
    if (reason.empty())
        stream = OpenFileStream(Utf8ToString16(path.c_str(), path.size()), KS_MODE_READ);
    if (!stream) error = path + ": " + (reason.empty() ? "cannot be read" : reason);
    return stream;
}

}  // namespace

KsRef<KsStream> CliOpenStream(const std::string& path, std::string& error) {
    if (KsRef<KsStream> stream = OpenReadableFile(path, error)) return stream;
    string16 archivePath, item;
    if (!SplitArchivePath(Utf8ToString16(path.c_str(), path.size()), archivePath, item))
        return nullptr;
    const std::string archive8 = String16ToUtf8(archivePath).CStr();
    KsRef<KsStream> archiveStream = OpenReadableFile(archive8, error);
    if (!archiveStream) return nullptr;
    // Item names of EPUB books are UTF-8 whatever their flags say; other archives decode names
    // without the flag with their DOS code page, and those are tried too.
    for (ZipNameCharset charset : {ZipNameCharset::Legacy, ZipNameCharset::Utf8}) {
        KsRef<KsZipArc> archive = OpenArchive(archiveStream, charset, DecodeDosZipName);
        if (!archive) {
            error = archive8 + ": not a ZIP archive";
            return nullptr;
        }
        if (KsRef<KsStream> entry = archive->OpenStream(item, KS_MODE_READ)) return entry;
    }
    error = archive8 + ": no item " + String16ToUtf8(item).CStr();
    return nullptr;
}

int CliOpenFailed(const std::string& error) {
    CliMessage("%s", error.c_str());
    return kExitUnreadable;
}
