#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_layer.h"
#include "fuzz_input.h"
#include "interop/separation_reader.h"

// The separation readers on a fuzzed file held in memory: libtiff's own reader under the
// product's guards (its callbacks, allocation cap and kept messages), and the Netpbm reader.
// Built twice: SEPARATION_PREFIX puts a Netpbm or a TIFF signature in front, chosen by the
// input's first byte, so each build spends its time in one reader. Every line that a reader
// delivers is read, up to a bound on the bytes; a dot line's padding bits must be zero.

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

class MemoryFile final : public velmora::ReadableFile {
  public:
    explicit MemoryFile(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override {
        const auto size = static_cast<int64_t>(m_bytes.size());
        if (offset < 0 || count <= 0 || offset >= size)
            return 0;
        const int64_t got = std::min(count, size - offset);
        std::memcpy(buffer, m_bytes.data() + offset, static_cast<size_t>(got));
        return got;
    }
    int64_t Length() override { return static_cast<int64_t>(m_bytes.size()); }

  private:
    std::vector<uint8_t> m_bytes;
};

std::vector<uint8_t> Prefix(uint8_t choice) {
#if SEPARATION_PREFIX_NETPBM
    return choice & 1 ? std::vector<uint8_t>{'P', '4'} : std::vector<uint8_t>{'P', '5'};
#else
    return choice & 1 ? std::vector<uint8_t>{'I', 'I', 42, 0}
                      : std::vector<uint8_t>{'M', 'M', 0, 42};
#endif
}

// Lines read from one input at most, in bytes: a forged size claims far more than the input.
constexpr int64_t kMaxBytesRead = 32 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    velmora::fuzz::FuzzInput input(data, size);
    std::vector<uint8_t> bytes = Prefix(input.U8());
    // Later pages of a TIFF too, and pages that are not there.
    const int32_t page = input.U8() % 3;
    const std::vector<uint8_t> rest = input.Rest();
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    MemoryFile file(std::move(bytes));

    std::string error;
    const auto reader = velmora::OpenSeparation(file, error, page);
    if (!reader) {
        Require(!error.empty());
        return 0;
    }
    Require(page < reader->Pages());
    Require(reader->Width() >= 1 && reader->Width() <= velmora::kMaxSeparationSide);
    Require(reader->Height() >= 1 && reader->Height() <= velmora::kMaxSeparationSide);
    const int64_t lineBytes = reader->LineBytes();
    std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
    const int64_t lines = std::min<int64_t>(reader->Height(), kMaxBytesRead / lineBytes + 1);
    const bool dots = reader->GetKind() == velmora::SeparationReader::Kind::kDots;
    for (int64_t y = 0; y < lines; ++y) {
        std::memset(line.data(), 0xA5, line.size());
        if (!reader->ReadLine(line.data())) {
            Require(!reader->Error().empty());
            break;
        }
        if (dots && reader->Width() % 8 != 0)
            Require((line.back() & (0xFFu >> (reader->Width() % 8))) == 0);
    }
    return 0;
}
