#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/books/ChmDirectory.h"
#include "engine/core/KsRefCounter.h"
#include "engine/streams/KsStream.h"

struct chmFile;

// An open chmlib handle over a CHM file whose directory was checked first (ChmDirectory), shared
// by the container and every item stream opened from it; chmlib's handle closes with the last.
// chmlib opens files only by path: a plain file is opened by its own path, any other stream (an
// archive item, memory) through a memory file (KsMemoryFile). A memory file rather than a private
// temporary file on disk because nothing then reaches the disk, nothing is left behind when the
// process is killed between writing and removing, and no other process can see the bytes.
class ChmLibFile : public KsRefCounter {
public:
    // The chmlib object of an entry: its section, offset and length.
    struct Object {
        uint32_t section = 0;
        uint64_t start = 0;
        uint64_t length = 0;
        std::string path;  // as chmlib resolved it (UTF-8 bytes)
    };
    enum class What { Normal, All };

    // Checks the stream's directory and opens it with chmlib; null when either fails (`fault`,
    // optional, tells why; None when only chmlib refused).
    static KsRef<ChmLibFile> Open(KsRef<KsStream> stream, ChmFault* fault);
    ~ChmLibFile() override;

    const ChmDirectory& Directory() const { return directory_; }
    // Looks an object up (chmlib ignores ASCII case); false when there is none, or chmlib may not
    // read it (ChmDirectory::CanRead) or it is larger than a stream can be.
    bool Resolve(const std::string& path, Object& object) const;
    // Reads up to `count` bytes of an object from `offset`; the bytes read, 0 at the end or on
    // failure.
    uint32_t Read(const Object& object, uint64_t offset, void* buffer, uint32_t count) const;
    // Calls `visit` for every object chmlib enumerates: files outside the special and meta ones
    // (Normal), or every entry (All).
    template <typename Visitor>
    int Enumerate(What what, Visitor&& visit) const;

private:
    ChmLibFile() = default;
    int EnumerateImpl(What what, void (*visit)(void*, const Object&), void* context) const;

    ChmDirectory directory_;
    chmFile* handle_ = nullptr;
};

template <typename Visitor>
int ChmLibFile::Enumerate(What what, Visitor&& visit) const {
    return EnumerateImpl(
        what,
        [](void* context, const Object& object) { (*static_cast<Visitor*>(context))(object); },
        &visit);
}
