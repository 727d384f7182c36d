/*
 * Opens a CHM book through chmlib after its directory has been checked, and serves lookups, reads
 * and listings through the chmlib handle. Open first runs ChmDirectory::Read on the stream. It
 * then gives chmlib a path: the stream's own file name when it is a KsFileStream, otherwise a
 * memory file copied from the stream. Resolve checks each object against that directory before
 * handing it out, and Read uses the section, start and length it returned. Enumeration passes a
 * typed visitor through an EnumerateContext to the C callback OnChmObject, which also counts the
 * objects.
 */
#include "engine/books/ChmLibFile.h"

#include <chm_lib.h>

#include "engine/core/Limits.h"
#include "engine/core/Log.h"
#include "engine/core/StringConvert.h"
#include "engine/streams/KsFileStream.h"
#include "engine/streams/KsMemoryFile.h"

namespace {

// Carries the caller's visitor through chmlib's void* context; count is what EnumerateImpl
// returns.
struct EnumerateContext {
    void (*visit)(void*, const ChmLibFile::Object&);
    void* visitor;
    int count;
};

// Builds an Object from each chmlib unit and always returns CONTINUE, so the whole enumeration
// runs to the end.
int OnChmObject(chmFile* /*handle*/, chmUnitInfo* info, void* context) {
    auto* state = static_cast<EnumerateContext*>(context);
    ChmLibFile::Object object;
    object.section = static_cast<uint32_t>(info->space);
    object.start = info->start;
    object.length = info->length;
    object.path = info->path;
    state->visit(state->visitor, object);
    ++state->count;
    return CHM_ENUMERATOR_CONTINUE;
}

}  // namespace

KsRef<ChmLibFile> ChmLibFile::Open(KsRef<KsStream> stream, ChmFault* fault) {
    // NotChm stands when the stream is null; otherwise the directory's result replaces it.
    if (fault) *fault = ChmFault::NotChm;
    if (!stream) return nullptr;
    KsRef<ChmLibFile> file(new ChmLibFile());
    const ChmFault found = file->directory_.Read(*stream);
    // From here a null result with None means the directory was fine but a later step failed.
    if (fault) *fault = found;
    if (found != ChmFault::None) return nullptr;

    KsMemoryFile memoryFile;
    std::string path;
    if (auto* onDisk = dynamic_cast<KsFileStream*>(stream.Get())) {
        path = String16ToUtf8(onDisk->FullName()).CStr();
    } else {
        // The copy is bounded by kMaxChmMemoryFileBytes; a larger book fails here.
        if (!memoryFile.CopyFrom(*stream, kMaxChmMemoryFileBytes)) {
            LogError("CHM: cannot copy the book into a memory file");
            return nullptr;
        }
        path = memoryFile.Path();
    }
    // chmlib keeps a descriptor of its own; the memory file lives on through it.
    file->handle_ = chm_open(path.c_str());
    (void)stream->SetPos(0);
    // A refused chm_open returns null while fault still reads None.
    if (!file->handle_) return nullptr;
    return file;
}

ChmLibFile::~ChmLibFile() {
    if (handle_) chm_close(handle_);
}

bool ChmLibFile::Resolve(const std::string& path, Object& object) const {
    // Over-long paths are refused before chmlib sees them.
    if (path.size() > CHM_MAX_PATHLEN) return false;
    chmUnitInfo info{};
    if (chm_resolve_object(handle_, path.c_str(), &info) != CHM_RESOLVE_SUCCESS) return false;
    // A negative space is refused before the cast to uint32_t would turn it into a huge section
    // number.
    if (info.space < 0 || info.length > KS_MAX_STREAM_SIZE ||
        !directory_.CanRead(static_cast<uint32_t>(info.space), info.start, info.length))
        return false;
    object.section = static_cast<uint32_t>(info.space);
    object.start = info.start;
    object.length = info.length;
    object.path = info.path;
    return true;
}

uint32_t ChmLibFile::Read(const Object& object, uint64_t offset, void* buffer,
                          uint32_t count) const {
    // Reads at or past the end, or of zero bytes, return 0 without calling chmlib.
    if (offset >= object.length || count == 0) return 0;
    chmUnitInfo info{};
    info.space = static_cast<int>(object.section);
    info.start = object.start;
    info.length = object.length;
    const LONGINT64 got = chm_retrieve_object(handle_, &info, static_cast<unsigned char*>(buffer),
                                              offset, static_cast<LONGINT64>(count));
    // A read past the end of the file reports -1.
    if (got <= 0) return 0;
    // chmlib's count is clamped to the request: 500 bytes got for a count of 256 reports 256.
    return got > count ? count : static_cast<uint32_t>(got);
}

int ChmLibFile::EnumerateImpl(What what, void (*visit)(void*, const Object&), void* context) const {
    EnumerateContext state{visit, context, 0};
    // Normal asks chmlib for normal file entries only.
    const int kinds =
        what == What::All ? CHM_ENUMERATE_ALL : (CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES);
    chm_enumerate(handle_, kinds, OnChmObject, &state);
    return state.count;
}
