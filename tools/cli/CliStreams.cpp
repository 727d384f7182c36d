#include "tools/cli/CliStreams.h"

#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsZipArc.h"
#include "engine/streams/PathUtils.h"
#include "engine/text/ZipEntryNames.h"
#include "tools/cli/Cli.h"

namespace {

std::string FileError(const std::string& path) {
    std::string reason = CliSystemReason(path);
    if (reason.empty()) reason = "cannot be read";
    return path + ": " + reason;
}

}  // namespace

KsRef<KsStream> CliOpenStream(const std::string& path, std::string& error) {
    string16 path16 = Utf8ToString16(path.c_str(), path.size());
    // A folder may open as a stream of nothing: what the system refuses to read is refused here.
    KsRef<KsStream> stream =
        CliSystemReason(path).empty() ? OpenFileStream(path16, KS_MODE_READ) : KsRef<KsStream>();
    if (stream) return stream;
    string16 archivePath, item;
    if (!SplitArchivePath(path16, archivePath, item)) {
        error = FileError(path);
        return nullptr;
    }
    const std::string archive8 = String16ToUtf8(archivePath).CStr();
    KsRef<KsStream> archiveStream = CliSystemReason(archive8).empty()
                                        ? OpenFileStream(archivePath, KS_MODE_READ)
                                        : KsRef<KsStream>();
    if (!archiveStream) {
        error = FileError(archive8);
        return nullptr;
    }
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
