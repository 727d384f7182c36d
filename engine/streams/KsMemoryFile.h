#pragma once

#include <string>

#include "engine/streams/KsStream.h"

// The bytes of a stream as an unnamed file that lives only in memory (a Linux memfd), for the
// libraries that read nothing but files named by a path. The path ("/proc/self/fd/N") names the
// file while this object lives; whoever opens it keeps the file alive through its own descriptor
// after this object is gone, and the memory is freed with the last descriptor. Nothing is written
// to disk and nothing is left behind, even when the process dies.
class KsMemoryFile {
public:
    // Copies the whole stream (from position 0); false when the stream cannot be read, is larger
    // than `maxBytes`, or the system gives no memory file.
    [[nodiscard]] bool CopyFrom(KsStream& stream, ks_pos_t maxBytes);
    ~KsMemoryFile();
    KsMemoryFile() = default;
    KsMemoryFile(const KsMemoryFile&) = delete;
    KsMemoryFile& operator=(const KsMemoryFile&) = delete;

    // The path that opens the file; empty before a successful CopyFrom.
    const std::string& Path() const { return path_; }

private:
    void Close();

    int fd_ = -1;
    std::string path_;
};
