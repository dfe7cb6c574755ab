#include "dialogs/header_rewrite.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>
#include <utility>

namespace velmora {
namespace {

// ".NAME.velmora-XXXXXX" must still be a valid file name when NAME is close to the limit.
constexpr std::string_view kTemporaryInfix = ".velmora-";
constexpr size_t kSuffixLength = 6;
constexpr size_t kMaxStemBytes = NAME_MAX - 1 - kTemporaryInfix.size() - kSuffixLength;
// A random name collides only when someone plants files on purpose; a few retries outlast
// chance, and a folder that refuses every creation fails as quickly.
constexpr int kCreateAttempts = 16;

// The file name cut to at most kMaxStemBytes without splitting a UTF-8 sequence.
std::string TemporaryStem(const std::string& name) {
    if (name.size() <= kMaxStemBytes)
        return name;
    size_t cut = kMaxStemBytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// The copy being written; removed again unless it has been renamed over the original.
class TemporaryCopy {
  public:
    TemporaryCopy(FileSystem& fileSystem, std::string path, std::unique_ptr<WritableFile> file)
        : m_fileSystem(fileSystem), m_path(std::move(path)), m_file(std::move(file)) {}
    ~TemporaryCopy() {
        m_file.reset();
        if (!m_renamed)
            m_fileSystem.Remove(m_path);
    }
    TemporaryCopy(const TemporaryCopy&) = delete;
    TemporaryCopy& operator=(const TemporaryCopy&) = delete;

    WritableFile& File() { return *m_file; }
    const std::string& Path() const { return m_path; }
    bool RenameOver(const std::string& target) {
        m_renamed = m_fileSystem.Rename(m_path, target);
        return m_renamed;
    }

  private:
    FileSystem& m_fileSystem;
    std::string m_path;
    std::unique_ptr<WritableFile> m_file;
    bool m_renamed = false;
};

// Creates the temporary copy exclusively in the folder of `target` (an absolute path without
// links), so the rename stays on one filesystem and nothing planted is ever followed.
std::unique_ptr<TemporaryCopy> CreateTemporaryBeside(FileSystem& fileSystem,
                                                     const std::string& target,
                                                     uint32_t permissions) {
    static constexpr char kAlphabet[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const size_t slash = target.rfind('/');
    const std::string prefix = target.substr(0, slash + 1) + "." +
                               TemporaryStem(target.substr(slash + 1)) +
                               std::string(kTemporaryInfix);
    std::random_device entropy;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string path = prefix;
        for (size_t i = 0; i < kSuffixLength; ++i)
            path += kAlphabet[pick(entropy)];
        auto file = fileSystem.CreateExclusive(path, permissions);
        if (file)
            return std::make_unique<TemporaryCopy>(fileSystem, std::move(path), std::move(file));
    }
    return nullptr;
}

}  // namespace

void ReadHeaderFields(FileSystem& fileSystem, const std::string& path, HeaderFields& fields) {
    auto file = fileSystem.OpenRead(path);
    if (!file)
        return;
    fields.path = path;
    uint8_t bytes[RIP_HEADER_SIZE] = {};
    const int64_t got = file->ReadAt(0, bytes, RIP_HEADER_SIZE);
    RipHeader header = RipHeader::FromBytes(bytes, got > 0 ? static_cast<int32_t>(got) : 0);
    header.BitsPerPixel = DeriveBitsPerPixel(header.BytesPerLine, header.Width).value_or(0);
    SetFieldsFromHeader(header, fields);
}

void SetFieldsFromHeader(const RipHeader& header, HeaderFields& fields) {
    fields.colors = header.Colors;
    fields.bytesPerLine = header.BytesPerLine;
    fields.xdpi = header.XDPI;
    fields.ydpi = header.YDPI;
    fields.signature = header.Signature;
    fields.sizeText.clear();
    if (header.BitsPerPixel == 0)
        return;
    // The quotient is unsigned but shown through %d, as a 32-bit signed number.
    const auto pixels = static_cast<int32_t>(static_cast<uint32_t>(header.Width) /
                                             static_cast<uint32_t>(header.BitsPerPixel));
    char text[48];
    std::snprintf(text, sizeof(text), "%dX%d %db", pixels, header.Height, header.BitsPerPixel);
    fields.sizeText = text;
}

bool RewriteHeaderWords(FileSystem& fileSystem, const std::string& path, uint32_t signature,
                        int32_t xdpi, int32_t ydpi) {
    if (path.empty())
        return false;
    const std::string target = fileSystem.ResolvePath(path);
    if (target.empty())
        return false;
    const auto status = fileSystem.Stat(target);
    if (!status || !status->isRegular || status->size < RIP_HEADER_SIZE)
        return false;
    // The rename would replace a file that its permissions protect from this user.
    if (!fileSystem.CanWrite(target))
        return false;

    auto source = fileSystem.OpenRead(target);
    if (!source)
        return false;
    const int64_t length = source->Length();
    if (length != status->size)
        return false;
    uint8_t bytes[RIP_HEADER_SIZE];
    if (source->ReadAt(0, bytes, RIP_HEADER_SIZE) != RIP_HEADER_SIZE)
        return false;
    RipHeader header = RipHeader::FromBytes(bytes);
    header.Signature = signature;
    header.XDPI = xdpi;
    header.YDPI = ydpi;
    header.ToBytes(bytes);

    // The copy belongs to whoever rewrites it: set-user-ID and set-group-ID bits would hand
    // that identity to a file it never had, so they are dropped, as a write would drop them.
    auto copy = CreateTemporaryBeside(fileSystem, target, status->permissions & ~uint32_t{06000});
    if (!copy)
        return false;
    // The whole file first, so that a clone can share all of its storage, then the header
    // over its start.
    auto buffer = std::make_unique_for_overwrite<uint8_t[]>(kHeaderCopyBufferSize);
    if (!fileSystem.CopyRange(*source, 0, length, copy->File(), buffer.get(),
                              kHeaderCopyBufferSize) ||
        !copy->File().WriteAt(0, bytes, RIP_HEADER_SIZE) || !copy->File().Flush()) {
        return false;
    }
    const auto written = fileSystem.Stat(copy->Path());
    if (!written || written->size != length || !copy->File().Close())
        return false;

    // The original must still be the file that was copied: one removed, replaced (even by a
    // file of the same length) or resized meanwhile is neither recreated nor overwritten.
    const auto current = fileSystem.Stat(target);
    if (!current || !current->isRegular || current->size != length ||
        current->device != status->device || current->inode != status->inode ||
        source->Length() != length) {
        return false;
    }
    return copy->RenameOver(target);
}

}  // namespace velmora
