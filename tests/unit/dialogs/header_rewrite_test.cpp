#include "dialogs/header_rewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "case_name.h"
#include "rip_file_builder.h"

namespace velmora {
namespace {

using test::ReadWholeFile;
using test::RipFileBuilder;
using test::TempDir;
using test::WriteWholeFile;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A chart of 2,500,048 bytes: more than two copy buffers, with a part-filled last one.
RipFileBuilder BuildLargeChart() {
    RipFileBuilder chart(4, 625, 1000);
    chart.Header().Signature = 0x50495200;
    chart.Header().XDPI = 720;
    chart.Header().YDPI = 360;
    chart.Header().Reserved24 = 0x24242424;
    chart.Header().BitsPerPixel = 9;
    chart.Header().Reserved36[2] = -7;
    chart.FillRandom(42);
    return chart;
}

const std::vector<uint8_t>& LargeChartBytes() {
    static const std::vector<uint8_t> bytes = BuildLargeChart().Bytes();
    return bytes;
}

// The first offset where the two differ (the shorter length when one is a prefix), -1 when
// they are equal.
int64_t FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto [at, _] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at == a.end() && a.size() == b.size())
        return -1;
    return at - a.begin();
}

std::vector<uint8_t> WithHeaderWords(std::vector<uint8_t> bytes, uint32_t signature, int32_t xdpi,
                                     int32_t ydpi) {
    const uint32_t words[3] = {signature, static_cast<uint32_t>(xdpi), static_cast<uint32_t>(ydpi)};
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < 4; ++i)
            bytes[4 * w + i] = static_cast<uint8_t>(words[w] >> (8 * i));
    }
    return bytes;
}

uint32_t PermissionsOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The steps of a rewrite where the file layer can fail.
enum class Fault {
    kNone,
    kResolve,
    kStat,
    kNotWritable,  // the file's permissions deny this user writing it
    kOpenRead,
    kReadAtStart,        // the first read of the file fails
    kReadMidway,         // a read past the start fails
    kEndsInHeader,       // the file seems to end after 20 bytes
    kEndsHalfway,        // the file seems to end halfway
    kCreate,             // every exclusive creation fails
    kCopy,               // the copy stops halfway with an error
    kCopyShortAsIfDone,  // the copy stops halfway but reports success
    kWrite,              // the second streamed write fails
    kShortWrite,         // the first streamed write stores half and fails
    kWriteHeader,        // the header write fails
    kShortWriteHeader,
    kFlush,
    kClose,
    kRename,
};

class FaultyFileSystem;

class FaultyReadable final : public ReadableFile {
  public:
    FaultyReadable(FaultyFileSystem& owner, std::unique_ptr<ReadableFile> inner)
        : m_owner(owner), m_inner(std::move(inner)) {}
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override;
    int64_t Length() override { return m_inner->Length(); }
    int NativeHandle() const override;

  private:
    FaultyFileSystem& m_owner;
    std::unique_ptr<ReadableFile> m_inner;
};

class FaultyWritable final : public WritableFile {
  public:
    FaultyWritable(FaultyFileSystem& owner, std::unique_ptr<WritableFile> inner)
        : m_owner(owner), m_inner(std::move(inner)) {}
    bool Write(const void* buffer, int64_t count) override;
    bool WriteAt(int64_t offset, const void* buffer, int64_t count) override;
    bool Flush() override;
    bool Close() override;
    int NativeHandle() const override;

  private:
    FaultyFileSystem& m_owner;
    std::unique_ptr<WritableFile> m_inner;
    int m_writes = 0;
};

// The real file layer with one step made to fail. `streamed` hides the native handles, so
// copies go through the buffer and its reads and writes.
class FaultyFileSystem final : public PosixFileSystem {
  public:
    FaultyFileSystem(Fault fault, bool streamed) : m_fault(fault), m_streamed(streamed) {}

    bool Fired() const { return m_fired; }
    int64_t LargestRead() const { return m_largestRead; }
    bool Streamed() const { return m_streamed; }
    // Runs just before the copy is flushed, as another program acting meanwhile.
    std::function<void()> beforeFlush;

    // True (and remembered) when `fault` is the one injected.
    bool Hit(Fault fault) {
        if (fault != m_fault)
            return false;
        m_fired = true;
        return true;
    }
    void NoteRead(int64_t count) { m_largestRead = std::max(m_largestRead, count); }
    void MarkFired() { m_fired = true; }
    // Where reads see the file end (-1: at its real end).
    int64_t ApparentEnd() const { return m_apparentEnd; }
    // Every path the rewrite asked to create, in order.
    const std::vector<std::string>& Created() const { return m_created; }

    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        if (Hit(Fault::kOpenRead))
            return nullptr;
        auto file = PosixFileSystem::OpenRead(path);
        if (!file)
            return nullptr;
        if (m_fault == Fault::kEndsInHeader)
            m_apparentEnd = 20;
        if (m_fault == Fault::kEndsHalfway)
            m_apparentEnd = file->Length() / 2;
        return std::make_unique<FaultyReadable>(*this, std::move(file));
    }
    std::unique_ptr<WritableFile> CreateExclusive(const std::string& path,
                                                  uint32_t permissions) override {
        m_created.push_back(path);
        if (Hit(Fault::kCreate))
            return nullptr;
        auto file = PosixFileSystem::CreateExclusive(path, permissions);
        if (!file)
            return nullptr;
        return std::make_unique<FaultyWritable>(*this, std::move(file));
    }
    bool Rename(const std::string& from, const std::string& to) override {
        return !Hit(Fault::kRename) && PosixFileSystem::Rename(from, to);
    }
    std::optional<FileStatus> Stat(const std::string& path) override {
        if (Hit(Fault::kStat))
            return std::nullopt;
        return PosixFileSystem::Stat(path);
    }
    bool CanWrite(const std::string& path) override {
        return !Hit(Fault::kNotWritable) && PosixFileSystem::CanWrite(path);
    }
    std::string ResolvePath(const std::string& path) override {
        if (Hit(Fault::kResolve))
            return {};
        return PosixFileSystem::ResolvePath(path);
    }
    bool CopyRange(ReadableFile& from, int64_t offset, int64_t count, WritableFile& to,
                   void* buffer, int64_t bufferSize) override {
        if (Hit(Fault::kCopy)) {
            PosixFileSystem::CopyRange(from, offset, count / 2, to, buffer, bufferSize);
            return false;
        }
        if (Hit(Fault::kCopyShortAsIfDone)) {
            return PosixFileSystem::CopyRange(from, offset, count / 2, to, buffer, bufferSize);
        }
        return PosixFileSystem::CopyRange(from, offset, count, to, buffer, bufferSize);
    }

  private:
    Fault m_fault;
    bool m_streamed;
    bool m_fired = false;
    int64_t m_largestRead = 0;
    int64_t m_apparentEnd = -1;
    std::vector<std::string> m_created;
};

int64_t FaultyReadable::ReadAt(int64_t offset, void* buffer, int64_t count) {
    m_owner.NoteRead(count);
    if (offset == 0 && m_owner.Hit(Fault::kReadAtStart))
        return -1;
    if (offset > 0 && m_owner.Hit(Fault::kReadMidway))
        return -1;
    const int64_t end = m_owner.ApparentEnd();
    if (end >= 0 && offset + count > end) {
        m_owner.MarkFired();
        count = std::max<int64_t>(end - offset, 0);
        if (count == 0)
            return 0;
    }
    return m_inner->ReadAt(offset, buffer, count);
}

int FaultyReadable::NativeHandle() const {
    return m_owner.Streamed() ? -1 : m_inner->NativeHandle();
}

bool FaultyWritable::Write(const void* buffer, int64_t count) {
    if (++m_writes == 2 && m_owner.Hit(Fault::kWrite))
        return false;
    if (m_owner.Hit(Fault::kShortWrite)) {
        m_inner->Write(buffer, count / 2);
        return false;
    }
    return m_inner->Write(buffer, count);
}

bool FaultyWritable::WriteAt(int64_t offset, const void* buffer, int64_t count) {
    if (m_owner.Hit(Fault::kWriteHeader))
        return false;
    if (m_owner.Hit(Fault::kShortWriteHeader)) {
        m_inner->WriteAt(offset, buffer, count / 4);
        return false;
    }
    return m_inner->WriteAt(offset, buffer, count);
}

bool FaultyWritable::Flush() {
    if (m_owner.beforeFlush)
        m_owner.beforeFlush();
    return !m_owner.Hit(Fault::kFlush) && m_inner->Flush();
}

bool FaultyWritable::Close() {
    const bool closed = m_inner->Close();
    return !m_owner.Hit(Fault::kClose) && closed;
}

int FaultyWritable::NativeHandle() const {
    return m_owner.Streamed() ? -1 : m_inner->NativeHandle();
}

// Mounts a filesystem over a folder for one test; only root may.
class ScopedMount {
  public:
    ScopedMount(const std::string& dir, const char* source, const char* type, unsigned long flags,
                const char* options)
        : m_dir(dir) {
        m_mounted = ::mount(source, dir.c_str(), type, flags, options) == 0;
    }
    ~ScopedMount() {
        if (m_mounted)
            ::umount2(m_dir.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    bool Remount(unsigned long flags) {
        return ::mount(nullptr, m_dir.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
    }

  private:
    std::string m_dir;
    bool m_mounted = false;
};

// ---------------------------------------------------------------------------------------

struct SizeCase {
    const char* name;
    int32_t bytesPerLine;
    int32_t width;
    const char* sizeText;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderSizeTextTest : public testing::TestWithParam<SizeCase> {};

TEST_P(HeaderSizeTextTest, ShowsTheDerivedSize) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    RipFileBuilder chart(4, 0, 0);
    chart.Header().Signature = 0x12345678;
    chart.Header().XDPI = 1440;
    chart.Header().YDPI = -360;
    chart.Header().BytesPerLine = GetParam().bytesPerLine;
    chart.Header().Width = GetParam().width;
    chart.Header().Height = 300;
    chart.Header().BitsPerPixel = 7;  // never read: the depth is always derived
    chart.WriteTo(path);

    HeaderFields fields;
    ReadHeaderFields(DefaultFileSystem(), path, fields);
    EXPECT_EQ(fields.sizeText, GetParam().sizeText);
    EXPECT_EQ(fields.path, path);
    EXPECT_EQ(fields.bytesPerLine, GetParam().bytesPerLine);
    EXPECT_EQ(fields.colors, 4);
    EXPECT_EQ(fields.signature, 0x12345678u);
    EXPECT_EQ(fields.xdpi, 1440);
    EXPECT_EQ(fields.ydpi, -360);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HeaderSizeTextTest,
    testing::Values(SizeCase{"TwoBitsPerPixel", 1000, 4000, "2000X300 2b"},
                    SizeCase{"OneBitPerPixel", 1000, 8000, "8000X300 1b"},
                    SizeCase{"DepthTruncatedToZero", 1000, 9000, ""},
                    SizeCase{"WidthZero", 1000, 0, ""},
                    SizeCase{"QuotientUndefined", kMin / 8, -1, ""},
                    // Width and depth divide as unsigned values and show as signed ones.
                    SizeCase{"NegativeDepth", 100, -100, "0X300 -8b"},
                    SizeCase{"NegativeWidthDividedUnsigned", -125, -1000, "-1000X300 1b"},
                    SizeCase{"NegativeWidthOverNegativeDepth", 1, -1, "1X300 -8b"}),
    test::ByName());

struct ShortFileCase {
    int64_t length;
    HeaderFields expected;  // path aside
};

class HeaderShortFileTest : public testing::TestWithParam<ShortFileCase> {};

// The bytes that are there are shown, the missing ones read as 0.
TEST_P(HeaderShortFileTest, ShowsTheBytesThatArePresent) {
    TempDir dir;
    const std::string path = dir.File("short.rip");
    RipFileBuilder chart(4, 0, 0);
    chart.Header().Signature = 0xA1B2C3D4;
    chart.Header().XDPI = 720;
    chart.Header().YDPI = 360;
    chart.Header().BytesPerLine = 1000;  // 0x03E8
    chart.Header().Height = 300;
    chart.Header().Width = 4000;
    chart.WriteTo(path, GetParam().length);

    HeaderFields fields;
    ReadHeaderFields(DefaultFileSystem(), path, fields);
    const HeaderFields& e = GetParam().expected;
    EXPECT_EQ(fields.path, path);
    EXPECT_EQ(fields.signature, e.signature);
    EXPECT_EQ(fields.xdpi, e.xdpi);
    EXPECT_EQ(fields.ydpi, e.ydpi);
    EXPECT_EQ(fields.bytesPerLine, e.bytesPerLine);
    EXPECT_EQ(fields.colors, e.colors);
    EXPECT_EQ(fields.sizeText, e.sizeText);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, HeaderShortFileTest,
    testing::Values(ShortFileCase{0, {"", 0, 0, 0, "", 0, 0}},
                    ShortFileCase{2, {"", 0, 0, 0xC3D4, "", 0, 0}},
                    ShortFileCase{13, {"", 0, 0xE8, 0xA1B2C3D4, "", 720, 360}},
                    ShortFileCase{24, {"", 0, 1000, 0xA1B2C3D4, "2000X300 2b", 720, 360}},
                    ShortFileCase{47, {"", 4, 1000, 0xA1B2C3D4, "2000X300 2b", 720, 360}}),
    [](const auto& info) { return "Bytes" + std::to_string(info.param.length); });

TEST(HeaderFieldsTest, FileThatCannotBeOpenedLeavesTheFieldsAsTheyWere) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("folder"));
    RipFileBuilder(1, 10, 1).WriteTo(dir.File("chart.rip"));
    FaultyFileSystem refusing(Fault::kOpenRead, false);
    const struct {
        const char* name;
        FileSystem& fileSystem;
        std::string path;
    } cases[] = {
        {"no file chosen", DefaultFileSystem(), ""},
        {"missing", DefaultFileSystem(), dir.File("gone.rip")},
        {"a directory", DefaultFileSystem(), dir.File("folder")},
        {"open refused by the file layer", refusing, dir.File("chart.rip")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderFields fields{"earlier.rip", 3, 33, 333, "3X3 3b", 3333, 33333};
        ReadHeaderFields(c.fileSystem, c.path, fields);
        EXPECT_EQ(fields.path, "earlier.rip");
        EXPECT_EQ(fields.colors, 3);
        EXPECT_EQ(fields.bytesPerLine, 33);
        EXPECT_EQ(fields.signature, 333u);
        EXPECT_EQ(fields.sizeText, "3X3 3b");
        EXPECT_EQ(fields.xdpi, 3333);
        EXPECT_EQ(fields.ydpi, 33333);
    }
    EXPECT_TRUE(refusing.Fired());
}

// ---------------------------------------------------------------------------------------

struct RewriteCase {
    const char* name;
    uint32_t signature;
    int32_t xdpi;
    int32_t ydpi;
    bool streamed;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderRewriteTest : public testing::TestWithParam<RewriteCase> {};

// Only bytes 0 to 11 change, the length and permissions stay, nothing else is left behind,
// and the inspector shows the new words on its next read.
TEST_P(HeaderRewriteTest, ReplacesOnlyTheThreeWords) {
    const RewriteCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    WriteWholeFile(path, LargeChartBytes());
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const auto before = ReadWholeFile(path);
    ASSERT_EQ(before.size(), 2'500'048u);

    FaultyFileSystem fileSystem(Fault::kNone, c.streamed);
    ASSERT_TRUE(RewriteHeaderWords(fileSystem, path, c.signature, c.xdpi, c.ydpi));

    EXPECT_EQ(
        FirstDifference(ReadWholeFile(path), WithHeaderWords(before, c.signature, c.xdpi, c.ydpi)),
        -1);
    EXPECT_EQ(PermissionsOf(path), 0640u);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"chart.rip"});
    if (c.streamed) {
        EXPECT_LE(fileSystem.LargestRead(), kHeaderCopyBufferSize);
    }

    HeaderFields fields;
    ReadHeaderFields(DefaultFileSystem(), path, fields);
    EXPECT_EQ(fields.signature, c.signature);
    EXPECT_EQ(fields.xdpi, c.xdpi);
    EXPECT_EQ(fields.ydpi, c.ydpi);
    EXPECT_EQ(fields.bytesPerLine, 625);
    EXPECT_EQ(fields.colors, 4);
    EXPECT_EQ(fields.sizeText, "5000X1000 1b");
}

INSTANTIATE_TEST_SUITE_P(
    Values, HeaderRewriteTest,
    testing::Values(RewriteCase{"NewValues", 0x01020304, 1440, 2880, false},
                    RewriteCase{"NewValuesStreamed", 0x01020304, 1440, 2880, true},
                    RewriteCase{"NothingChanged", 0x50495200, 720, 360, false},
                    RewriteCase{"NothingChangedStreamed", 0x50495200, 720, 360, true},
                    RewriteCase{"SignatureTopBitSet", 0xF00DBEEF, 720, 360, false},
                    RewriteCase{"Extremes", 0xFFFFFFFF, kMin, kMax, true},
                    RewriteCase{"NegativeOne", 0, -1, -1, false}),
    test::ByName());

TEST(HeaderRewriteEdgeTest, SetIdBitsAreDropped) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    RipFileBuilder(2, 100, 50).WriteTo(path);
    ASSERT_EQ(::chmod(path.c_str(), 06750), 0);
    ASSERT_TRUE(RewriteHeaderWords(DefaultFileSystem(), path, 1, 2, 3));
    EXPECT_EQ(PermissionsOf(path), 0750u);
}

TEST(HeaderRewriteEdgeTest, FileOfExactlyTheHeaderIsRewritten) {
    TempDir dir;
    const std::string path = dir.File("head.rip");
    RipFileBuilder(4, 0, 0).WriteTo(path);
    const auto before = ReadWholeFile(path);
    ASSERT_TRUE(RewriteHeaderWords(DefaultFileSystem(), path, 1, 2, 3));
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), WithHeaderWords(before, 1, 2, 3)), -1);
}

// A name at the limit still leaves room for the temporary copy's name.
TEST(HeaderRewriteEdgeTest, LongestFileNameIsRewritten) {
    TempDir dir;
    std::string name;
    while (name.size() + 3 <= NAME_MAX - 3) {
        name += "图";
    }
    name += "abc";
    ASSERT_EQ(name.size(), static_cast<size_t>(NAME_MAX));
    const std::string path = dir.File(name);
    RipFileBuilder(2, 8, 4).WriteTo(path);
    const auto before = ReadWholeFile(path);
    FaultyFileSystem fileSystem(Fault::kNone, false);
    ASSERT_TRUE(RewriteHeaderWords(fileSystem, path, 9, 8, 7));
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), WithHeaderWords(before, 9, 8, 7)), -1);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{name});

    // The copy's name: hidden, beside the file, within the limit, and cut between whole
    // characters of the original name.
    ASSERT_EQ(fileSystem.Created().size(), 1u);
    const std::string copyName = fileSystem.Created().front().substr(dir.Path().size() + 1);
    EXPECT_LE(copyName.size(), static_cast<size_t>(NAME_MAX));
    const size_t infix = copyName.rfind(".velmora-");
    ASSERT_NE(infix, std::string::npos);
    EXPECT_EQ(copyName.size() - infix, 15u);
    const std::string stem = copyName.substr(1, infix - 1);
    EXPECT_EQ(copyName.substr(0, 1), ".");
    EXPECT_EQ(stem.size() % 3, 0u);
    EXPECT_GT(stem.size(), 200u);
    EXPECT_EQ(name.compare(0, stem.size(), stem), 0);
}

TEST(HeaderRewriteEdgeTest, SymbolicLinkRewritesTheFileItPointsTo) {
    TempDir links;
    TempDir files;
    const std::string target = files.File("chart.rip");
    const std::string link = links.File("chart-link.rip");
    RipFileBuilder(3, 40, 20).WriteTo(target);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const auto before = ReadWholeFile(target);

    FaultyFileSystem fileSystem(Fault::kNone, false);
    ASSERT_TRUE(RewriteHeaderWords(fileSystem, link, 0xCAFEF00D, 300, 600));

    EXPECT_EQ(FirstDifference(ReadWholeFile(target), WithHeaderWords(before, 0xCAFEF00D, 300, 600)),
              -1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    EXPECT_EQ(links.Entries(), std::vector<std::string>{"chart-link.rip"});
    EXPECT_EQ(files.Entries(), std::vector<std::string>{"chart.rip"});
    ASSERT_EQ(fileSystem.Created().size(), 1u);
    EXPECT_EQ(fileSystem.Created().front().rfind(files.Path() + "/.chart.rip.velmora-", 0), 0u);
}

// Refused before anything is created: the folder holds afterwards what it held before.
TEST(HeaderRewriteRefusalTest, RefusesWhatIsNotARipFileOfAtLeastTheHeader) {
    TempDir dir;
    RipFileBuilder(1, 0, 0).WriteTo(dir.File("47.rip"), 47);
    RipFileBuilder(1, 0, 0).WriteTo(dir.File("empty.rip"), 0);
    std::filesystem::create_directory(dir.File("folder"));
    ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(dir.File("gone.rip").c_str(), dir.File("dangling").c_str()), 0);
    const auto entries = dir.Entries();

    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"no file chosen", ""},
        {"missing", dir.File("gone.rip")},
        {"shorter than the header", dir.File("47.rip")},
        {"empty", dir.File("empty.rip")},
        {"a directory", dir.File("folder")},
        {"a FIFO", dir.File("fifo")},
        {"a device", "/dev/zero"},
        {"a dangling link", dir.File("dangling")},
        {"a name too long", dir.File(std::string(NAME_MAX + 1, 'n'))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(RewriteHeaderWords(DefaultFileSystem(), c.path, 1, 2, 3));
        EXPECT_EQ(dir.Entries(), entries);
    }
    EXPECT_EQ(ReadWholeFile(dir.File("47.rip")).size(), 47u);
}

TEST(HeaderRewriteRefusalTest, FileRemovedAfterReadingIsNotRecreated) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    RipFileBuilder(2, 16, 8).WriteTo(path);
    HeaderFields fields;
    ReadHeaderFields(DefaultFileSystem(), path, fields);
    ASSERT_EQ(fields.path, path);
    std::filesystem::remove(path);

    EXPECT_FALSE(RewriteHeaderWords(DefaultFileSystem(), fields.path, fields.signature, fields.xdpi,
                                    fields.ydpi));
    EXPECT_TRUE(dir.Entries().empty());
}

// A file whose path is longer than the system's limit can be made, but not named: refused.
TEST(HeaderRewriteRefusalTest, PathBeyondTheLimitIsRefused) {
    TempDir dir;
    const std::string component(200, 'd');
    std::vector<int> folders{::open(dir.Path().c_str(), O_DIRECTORY | O_RDONLY)};
    std::string path = dir.Path();
    while (path.size() <= PATH_MAX) {
        ASSERT_EQ(::mkdirat(folders.back(), component.c_str(), 0700), 0);
        folders.push_back(::openat(folders.back(), component.c_str(), O_DIRECTORY | O_RDONLY));
        ASSERT_GE(folders.back(), 0);
        path += "/" + component;
    }
    const auto bytes = RipFileBuilder(1, 8, 2).Bytes();
    const int file = ::openat(folders.back(), "chart.rip", O_CREAT | O_WRONLY, 0600);
    ASSERT_EQ(::write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(file);

    EXPECT_FALSE(RewriteHeaderWords(DefaultFileSystem(), path + "/chart.rip", 1, 2, 3));

    std::vector<uint8_t> after(bytes.size() + 1);
    const int reread = ::openat(folders.back(), "chart.rip", O_RDONLY);
    after.resize(static_cast<size_t>(::read(reread, after.data(), after.size())));
    ::close(reread);
    EXPECT_EQ(FirstDifference(after, bytes), -1);
    // Nothing else in the deepest folder; the folders go deepest first, as no path reaches
    // them.
    EXPECT_EQ(::unlinkat(folders.back(), "chart.rip", 0), 0);
    for (size_t i = folders.size() - 1; i > 0; --i) {
        EXPECT_EQ(::unlinkat(folders[i - 1], component.c_str(), AT_REMOVEDIR), 0);
        ::close(folders[i]);
    }
    ::close(folders[0]);
}

// ---------------------------------------------------------------------------------------

struct FaultCase {
    const char* name;
    Fault fault;
    bool streamed;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderRewriteFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(HeaderRewriteFaultTest, LeavesTheOriginalAndNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    WriteWholeFile(path, LargeChartBytes());
    const auto before = ReadWholeFile(path);

    FaultyFileSystem fileSystem(GetParam().fault, GetParam().streamed);
    EXPECT_FALSE(RewriteHeaderWords(fileSystem, path, 0xDEADBEEF, 1, 2));

    EXPECT_TRUE(fileSystem.Fired()) << "the rewrite never reached the faulty step";
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), before), -1);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"chart.rip"});
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, HeaderRewriteFaultTest,
    testing::Values(
        FaultCase{"Resolve", Fault::kResolve, false}, FaultCase{"Stat", Fault::kStat, false},
        FaultCase{"NotWritable", Fault::kNotWritable, false},
        FaultCase{"OpenRead", Fault::kOpenRead, false},
        FaultCase{"ReadAtStart", Fault::kReadAtStart, false},
        FaultCase{"ReadMidway", Fault::kReadMidway, true},
        FaultCase{"ShortReadInHeader", Fault::kEndsInHeader, false},
        FaultCase{"ShortReadHalfway", Fault::kEndsHalfway, true},
        FaultCase{"Create", Fault::kCreate, false}, FaultCase{"Copy", Fault::kCopy, false},
        FaultCase{"ShortCopyReportedAsDone", Fault::kCopyShortAsIfDone, false},
        FaultCase{"ShortCopyReportedAsDoneStreamed", Fault::kCopyShortAsIfDone, true},
        FaultCase{"Write", Fault::kWrite, true}, FaultCase{"ShortWrite", Fault::kShortWrite, true},
        FaultCase{"WriteHeader", Fault::kWriteHeader, false},
        FaultCase{"ShortWriteHeader", Fault::kShortWriteHeader, false},
        FaultCase{"Flush", Fault::kFlush, false}, FaultCase{"Close", Fault::kClose, false},
        FaultCase{"Rename", Fault::kRename, false}),
    test::ByName());

// Another program acts on the original while the copy is being made: the rewrite must not
// put the old content back or replace what is there now.
TEST(HeaderRewriteFaultTest, OriginalChangedMeanwhileIsLeftAsItIsNow) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        std::function<void(const std::string&)> check;
        std::vector<std::string> entries;
    } cases[] = {
        {"removed",
         [](const std::string& p) { std::filesystem::remove(p); },
         [](const std::string& p) { EXPECT_FALSE(std::filesystem::exists(p)); },
         {}},
        {"replaced by a directory",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         [](const std::string& p) { EXPECT_TRUE(std::filesystem::is_directory(p)); },
         {"chart.rip"}},
        {"replaced by another file of the same length",
         [](const std::string& p) {
             std::filesystem::remove(p);
             WriteWholeFile(p, std::vector<uint8_t>(2'500'048, 0x5A));
         },
         [](const std::string& p) {
             EXPECT_EQ(ReadWholeFile(p), std::vector<uint8_t>(2'500'048, 0x5A));
         },
         {"chart.rip"}},
        {"grown",
         [](const std::string& p) {
             std::filesystem::resize_file(p, std::filesystem::file_size(p) + 100);
         },
         [](const std::string& p) {
             EXPECT_EQ(std::filesystem::file_size(p), 2'500'148u);
             EXPECT_EQ(ReadWholeFile(p)[0], 0x00);  // the file's own Signature, not 0xEF
         },
         {"chart.rip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("chart.rip");
        WriteWholeFile(path, LargeChartBytes());
        FaultyFileSystem fileSystem(Fault::kNone, false);
        fileSystem.beforeFlush = [&] { c.change(path); };

        EXPECT_FALSE(RewriteHeaderWords(fileSystem, path, 0xDEADBEEF, 1, 2));
        c.check(path);
        EXPECT_EQ(dir.Entries(), c.entries);
    }
}

// Real faults of the machine rather than injected ones.
class HeaderRewriteRealFaultTest : public testing::Test {
  protected:
    void ExpectRefusedAndUntouched(const TempDir& dir, const std::string& path) {
        const auto before = ReadWholeFile(path);
        const auto entries = dir.Entries();
        EXPECT_FALSE(RewriteHeaderWords(DefaultFileSystem(), path, 0xDEADBEEF, 1, 2));
        EXPECT_EQ(FirstDifference(ReadWholeFile(path), before), -1);
        EXPECT_EQ(dir.Entries(), entries);
    }
};

TEST_F(HeaderRewriteRealFaultTest, ReadOnlyFolder) {
    TempDir dir;
    const std::string folder = dir.File("ro");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/chart.rip";
    RipFileBuilder(2, 100, 50).WriteTo(path);
    if (::geteuid() == 0) {
        // Permissions do not stop root; a read-only mount does.
        ScopedMount bind(folder, folder.c_str(), nullptr, MS_BIND, nullptr);
        if (!bind.Mounted() || !bind.Remount(MS_BIND | MS_RDONLY)) {
            GTEST_SKIP() << "cannot make a read-only mount here";
        }
        ExpectRefusedAndUntouched(dir, path);
        return;
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    ExpectRefusedAndUntouched(dir, path);
}

// A file its owner made read-only stays as it is, although its folder is writable.
TEST_F(HeaderRewriteRealFaultTest, ReadOnlyFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    RipFileBuilder(2, 100, 50).WriteTo(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ExpectRefusedAndUntouched(dir, path);
}

TEST_F(HeaderRewriteRealFaultTest, FullFilesystem) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    TempDir dir;
    ScopedMount small(dir.Path(), "tmpfs", "tmpfs", 0, "size=1m");
    if (!small.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string path = dir.File("chart.rip");
    RipFileBuilder chart(1, 1000, 700);
    chart.FillRandom(7);
    chart.WriteTo(path);
    ExpectRefusedAndUntouched(dir, path);
}

}  // namespace
}  // namespace velmora
