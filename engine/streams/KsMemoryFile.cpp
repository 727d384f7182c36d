// Part of the engine's file-system layer: Linux memory files.
#include "engine/streams/KsMemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "engine/core/Log.h"

namespace {

// Bytes copied per read and write.
constexpr ks_pos_t kCopyBlockBytes = 65536;

// Loops because write may store fewer bytes than asked. An interrupted call (EINTR) is retried,
// while any other error or a zero-byte write fails the copy.
bool WriteAllTo(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

KsMemoryFile::~KsMemoryFile() {
    Close();
}

void KsMemoryFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    // Resets both fields, so Close can run twice and Path() is empty after any failure.
    fd_ = -1;
    path_.clear();
}

bool KsMemoryFile::CopyFrom(KsStream& stream, ks_pos_t maxBytes) {
    // Drops an earlier memory file first, so a failed copy leaves no path behind.
    Close();
    const ks_pos_t size = stream.GetSize();
    if (size == KS_POS_UNKNOWN || size > maxBytes || stream.SetPos(0) != 0) return false;
    fd_ = ::memfd_create("quillet-book", MFD_CLOEXEC);
    if (fd_ < 0) {
        LogError("Cannot create a memory file: errno %d", errno);
        return false;
    }
    std::vector<uint8_t> block(kCopyBlockBytes);
    // Copies in blocks of at most 65536 bytes; 150000 bytes go as 65536, 65536 and 18928. A
    // zero-byte read before `size` is reached fails the copy, so a stream shorter than its
    // reported size is refused.
    for (ks_pos_t copied = 0; copied < size;) {
        ks_pos_t got = 0;
        const ks_pos_t want = size - copied < kCopyBlockBytes ? size - copied : kCopyBlockBytes;
        if (stream.Read(block.data(), want, &got) != KS_OK || got == 0 ||
            !WriteAllTo(fd_, block.data(), got)) {
            Close();
            return false;
        }
        copied += got;
    }
    // The path is set only once every byte is written.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
    return true;
}
