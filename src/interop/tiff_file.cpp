/*
 * Runs libtiff over the file layer: each callback gets a Client as its handle and turns libtiff's
 * sequential reads, writes and seeks into calls at explicit offsets. The open functions hand
 * libtiff the addresses of the client and of the error text, so both must stay in place while the
 * TIFF is open. Errors are kept in the handle and warnings dropped. After writing, Close must be
 * called to learn whether everything arrived, because the destructor cannot report it.
 */
#include "interop/tiff_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace velmora {

// The open functions set either the reader or the writer, and the callbacks take a missing reader
// to mean a file being written.
struct TiffHandle::Client {
    ReadableFile* reader = nullptr;
    WritableFile* writer = nullptr;
    int64_t position = 0;
    int64_t end = 0;  // the length of what was written
};

namespace {

// No single allocation of libtiff's may exceed this: far above any strip of a page a RIP
// makes, far below what a forged strip size would ask.
constexpr tmsize_t kMaxSingleAllocation = 256 << 20;

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* client = static_cast<TiffHandle::Client*>(handle);
    // libtiff also reads back from a file it is writing, for instance to link a further directory.
    const int64_t got = client->reader ? client->reader->ReadAt(client->position, buffer, size)
                                       : client->writer->ReadAt(client->position, buffer, size);
    if (got < 0)
        return -1;
    client->position += got;
    return static_cast<tmsize_t>(got);
}

tmsize_t WriteProc(thandle_t handle, void* buffer, tmsize_t size) {
    auto* client = static_cast<TiffHandle::Client*>(handle);
    if (!client->writer || !client->writer->WriteAt(client->position, buffer, size))
        return -1;
    client->position += size;
    // libtiff seeks back to patch offsets, so a write may finish before the end and must not
    // shorten it.
    client->end = std::max(client->end, client->position);
    return size;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* client = static_cast<TiffHandle::Client*>(handle);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = client->position;
    else if (whence == SEEK_END)
        base = client->reader ? client->reader->Length() : client->end;
    if (base < 0)
        return static_cast<toff_t>(-1);
    // A backward step arrives as a wrapped unsigned offset: base 100 and offset 2^64 - 8 give 92.
    // The sum is unsigned because it may wrap.
    const auto target = static_cast<int64_t>(static_cast<uint64_t>(base) + offset);
    if (target < 0)
        return static_cast<toff_t>(-1);
    client->position = target;
    return static_cast<toff_t>(target);
}

int CloseProc(thandle_t) {
    return 0;
}

toff_t SizeProc(thandle_t handle) {
    auto* client = static_cast<TiffHandle::Client*>(handle);
    const int64_t length = client->reader ? client->reader->Length() : client->end;
    // The result is unsigned, so a length of -1 would otherwise read as an enormous file.
    return static_cast<toff_t>(std::max<int64_t>(length, 0));
}

int MapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// The nonzero result tells libtiff that the message is handled, which keeps its global handler
// from printing it.
int KeepError(TIFF*, void* userData, const char* module, const char* format, va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    auto* error = static_cast<std::string*>(userData);
    *error = module && *module ? std::string(module) + ": " + text : std::string(text);
    return 1;
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

}  // namespace

TiffHandle::TiffHandle() : m_client(std::make_unique<Client>()) {}

TiffHandle::~TiffHandle() {
    if (m_tiff)
        TIFFCleanup(m_tiff);
}

std::unique_ptr<TiffHandle> TiffHandle::OpenRead(ReadableFile& file) {
    std::unique_ptr<TiffHandle> handle(new TiffHandle);
    handle->m_client->reader = &file;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, &KeepError, &handle->m_error);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &DropWarning, nullptr);
    // "m": never map the file, every byte goes through the file layer.
    handle->m_tiff =
        TIFFClientOpenExt("input", "rm", handle->m_client.get(), &ReadProc, &WriteProc, &SeekProc,
                          &CloseProc, &SizeProc, &MapProc, &UnmapProc, options);
    TIFFOpenOptionsFree(options);
    // Returned even when the open failed, so that the caller can still read LastError().
    return handle;
}

std::unique_ptr<TiffHandle> TiffHandle::OpenWrite(WritableFile& file) {
    std::unique_ptr<TiffHandle> handle(new TiffHandle);
    handle->m_client->writer = &file;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, &KeepError, &handle->m_error);
    TIFFOpenOptionsSetWarningHandlerExtR(options, &DropWarning, nullptr);
    handle->m_tiff =
        TIFFClientOpenExt("output", "wm", handle->m_client.get(), &ReadProc, &WriteProc, &SeekProc,
                          &CloseProc, &SizeProc, &MapProc, &UnmapProc, options);
    TIFFOpenOptionsFree(options);
    return handle;
}

bool TiffHandle::Close() {
    if (!m_tiff)
        return false;
    // Flushed separately because TIFFCleanup returns nothing. An error kept from an earlier call
    // also makes the result false.
    const bool flushed = TIFFFlush(m_tiff) == 1;
    TIFFCleanup(m_tiff);
    m_tiff = nullptr;
    return flushed && m_error.empty();
}

}  // namespace velmora
