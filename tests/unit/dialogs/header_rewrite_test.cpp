#include "dialogs/header_rewrite.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// A chart of 2,500,048 bytes with every header word set.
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

// The bytes with the given words stored little-endian at 0, 4 and 8; a word not given is kept.
std::vector<uint8_t> WithHeaderWords(std::vector<uint8_t> bytes, const HeaderWords& words) {
    const std::optional<uint32_t> values[3] = {
        words.signature, words.xdpi ? std::optional<uint32_t>(*words.xdpi) : std::nullopt,
        words.ydpi ? std::optional<uint32_t>(*words.ydpi) : std::nullopt};
    for (int w = 0; w < 3; ++w) {
        if (!values[w])
            continue;
        for (int i = 0; i < 4; ++i)
            bytes[4 * w + i] = static_cast<uint8_t>(*values[w] >> (8 * i));
    }
    return bytes;
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

std::vector<uint8_t> ReadRange(const std::string& path, int64_t offset, size_t count) {
    std::vector<uint8_t> bytes(count);
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0) << path;
    const ssize_t got = ::pread(fd, bytes.data(), count, offset);
    ::close(fd);
    bytes.resize(got < 0 ? 0 : static_cast<size_t>(got));
    return bytes;
}

// The steps of a patch where the file layer can fail. Each fails once, at its first use, as a
// passing fault of the device would, so that writing the old bytes back can succeed.
enum class Fault {
    kNone,
    kOpenRead,    // the inspector's read
    kStat,        // the path cannot be looked at
    kOpen,        // the open for writing is refused
    kStatus,      // the open file's status cannot be read
    kRead,        // the header read fails
    kShortRead,   // the file seems to end after 20 bytes
    kWrite,       // the write fails and stores nothing
    kShortWrite,  // the write stores half of the bytes and fails
    kFlush,
    kReadBack,         // reading the header back fails
    kReadBackDiffers,  // the header read back is not the one written
    kClose,            // the close reports an error after closing
};

class FaultyFileSystem;

class FaultyInPlaceFile final : public InPlaceFile {
  public:
    FaultyInPlaceFile(FaultyFileSystem& owner, std::unique_ptr<InPlaceFile> inner)
        : m_owner(owner), m_inner(std::move(inner)) {}
    std::optional<FileStatus> Status() override;
    int64_t ReadAt(int64_t offset, void* buffer, int64_t count) override;
    bool WriteAt(int64_t offset, const void* buffer, int64_t count) override;
    bool SyncData() override;
    bool Close() override;

  private:
    FaultyFileSystem& m_owner;
    std::unique_ptr<InPlaceFile> m_inner;
};

// The real file layer with one step made to fail, counting the writes and flushes.
class FaultyFileSystem final : public PosixFileSystem {
  public:
    explicit FaultyFileSystem(Fault fault) : m_fault(fault) {}

    bool Fired() const { return m_fired; }
    int Writes() const { return m_writes; }
    int Syncs() const { return m_syncs; }
    int Reads() const { return m_reads; }
    // Runs after the patch has looked at the path, before it opens it, as another program
    // acting meanwhile.
    std::function<void()> afterStat;
    // Runs before the file is opened in place a second time.
    std::function<void()> beforeReopen;

    // True when `fault` is the one injected and has not fired yet.
    bool Hit(Fault fault) {
        if (fault != m_fault || m_fired)
            return false;
        m_fired = true;
        return true;
    }
    void NoteWrite() { ++m_writes; }
    void NoteSync() { ++m_syncs; }
    int NoteRead() { return ++m_reads; }

    std::unique_ptr<ReadableFile> OpenRead(const std::string& path) override {
        if (Hit(Fault::kOpenRead))
            return nullptr;
        return PosixFileSystem::OpenRead(path);
    }
    std::unique_ptr<InPlaceFile> OpenInPlace(const std::string& path) override {
        if (Hit(Fault::kOpen))
            return nullptr;
        if (++m_opens == 2 && beforeReopen)
            beforeReopen();
        auto file = PosixFileSystem::OpenInPlace(path);
        if (!file)
            return nullptr;
        return std::make_unique<FaultyInPlaceFile>(*this, std::move(file));
    }
    std::optional<FileStatus> Stat(const std::string& path) override {
        if (Hit(Fault::kStat))
            return std::nullopt;
        auto status = PosixFileSystem::Stat(path);
        if (afterStat) {
            afterStat();
            afterStat = nullptr;
        }
        return status;
    }

  private:
    Fault m_fault;
    bool m_fired = false;
    int m_writes = 0;
    int m_syncs = 0;
    int m_reads = 0;
    int m_opens = 0;
};

std::optional<FileStatus> FaultyInPlaceFile::Status() {
    if (m_owner.Hit(Fault::kStatus))
        return std::nullopt;
    return m_inner->Status();
}

int64_t FaultyInPlaceFile::ReadAt(int64_t offset, void* buffer, int64_t count) {
    const int read = m_owner.NoteRead();
    if (read == 1 && m_owner.Hit(Fault::kRead))
        return -1;
    if (read == 1 && m_owner.Hit(Fault::kShortRead))
        return m_inner->ReadAt(offset, buffer, std::min<int64_t>(count, 20));
    if (read == 2 && m_owner.Hit(Fault::kReadBack))
        return -1;
    const int64_t got = m_inner->ReadAt(offset, buffer, count);
    if (read == 2 && got > 0 && m_owner.Hit(Fault::kReadBackDiffers))
        static_cast<uint8_t*>(buffer)[got - 1] ^= 0x01;
    return got;
}

bool FaultyInPlaceFile::WriteAt(int64_t offset, const void* buffer, int64_t count) {
    m_owner.NoteWrite();
    if (m_owner.Hit(Fault::kWrite))
        return false;
    if (m_owner.Hit(Fault::kShortWrite)) {
        m_inner->WriteAt(offset, buffer, count / 2);
        return false;
    }
    return m_inner->WriteAt(offset, buffer, count);
}

bool FaultyInPlaceFile::SyncData() {
    m_owner.NoteSync();
    return !m_owner.Hit(Fault::kFlush) && m_inner->SyncData();
}

bool FaultyInPlaceFile::Close() {
    const bool closed = m_inner->Close();
    return !m_owner.Hit(Fault::kClose) && closed;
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
    FaultyFileSystem refusing(Fault::kOpenRead);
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
    HeaderWords words;
};

void PrintTo(const RewriteCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderRewriteTest : public testing::TestWithParam<RewriteCase> {};

// Only the words given change, one write and one flush, nothing else appears in the folder,
// and the inspector shows the new words on its next read.
TEST_P(HeaderRewriteTest, ReplacesOnlyTheWordsGiven) {
    const RewriteCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    WriteWholeFile(path, LargeChartBytes());
    const auto before = ReadWholeFile(path);
    const auto expected = WithHeaderWords(before, c.words);
    ASSERT_EQ(before.size(), 2'500'048u);

    FaultyFileSystem fileSystem(Fault::kNone);
    ASSERT_EQ(RewriteHeaderWords(fileSystem, path, c.words), HeaderPatchResult::Ok);

    EXPECT_EQ(FirstDifference(ReadWholeFile(path), expected), -1);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"chart.rip"});
    // Words that already hold their values are not written at all.
    const bool changes = FirstDifference(expected, before) != -1;
    EXPECT_EQ(fileSystem.Writes(), changes ? 1 : 0);
    EXPECT_EQ(fileSystem.Syncs(), changes ? 1 : 0);

    HeaderFields fields;
    ReadHeaderFields(DefaultFileSystem(), path, fields);
    EXPECT_EQ(fields.signature, c.words.signature.value_or(0x50495200));
    EXPECT_EQ(fields.xdpi, c.words.xdpi.value_or(720));
    EXPECT_EQ(fields.ydpi, c.words.ydpi.value_or(360));
    EXPECT_EQ(fields.bytesPerLine, 625);
    EXPECT_EQ(fields.colors, 4);
    EXPECT_EQ(fields.sizeText, "5000X1000 1b");
}

INSTANTIATE_TEST_SUITE_P(
    Values, HeaderRewriteTest,
    testing::Values(RewriteCase{"NewValues", {0x01020304, 1440, 2880}},
                    RewriteCase{"NothingChanged", {0x50495200, 720, 360}},
                    RewriteCase{"NothingGiven", {}},
                    RewriteCase{"OnlyXdpiGiven", {std::nullopt, -5, std::nullopt}},
                    RewriteCase{"OnlyTheLastByteChanges", {0x50495200, 720, 360 + (1 << 24)}},
                    RewriteCase{"SignatureTopBitSet", {0xF00DBEEF, 720, 360}},
                    RewriteCase{"Extremes", {0xFFFFFFFF, kMin, kMax}},
                    RewriteCase{"NegativeOne", {0, -1, -1}}),
    test::ByName());

TEST(HeaderRewriteEdgeTest, FileOfExactlyTheHeaderIsRewritten) {
    TempDir dir;
    const std::string path = dir.File("head.rip");
    RipFileBuilder(4, 0, 0).WriteTo(path);
    const auto before = ReadWholeFile(path);
    ASSERT_EQ(RewriteHeaderWords(DefaultFileSystem(), path, {1, 2, 3}), HeaderPatchResult::Ok);
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), WithHeaderWords(before, {1, 2, 3})), -1);
}

TEST(HeaderRewriteEdgeTest, SymbolicLinkRewritesTheFileItPointsTo) {
    TempDir links;
    TempDir files;
    const std::string target = files.File("chart.rip");
    const std::string link = links.File("chart-link.rip");
    RipFileBuilder(3, 40, 20).WriteTo(target);
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    const auto before = ReadWholeFile(target);

    ASSERT_EQ(RewriteHeaderWords(DefaultFileSystem(), link, {0xCAFEF00D, 300, 600}),
              HeaderPatchResult::Ok);

    EXPECT_EQ(
        FirstDifference(ReadWholeFile(target), WithHeaderWords(before, {0xCAFEF00D, 300, 600})),
        -1);
    EXPECT_EQ(std::filesystem::read_symlink(link), target);
    EXPECT_EQ(links.Entries(), std::vector<std::string>{"chart-link.rip"});
    EXPECT_EQ(files.Entries(), std::vector<std::string>{"chart.rip"});
}

// ---------------------------------------------------------------------------------------
// The file itself is patched: everything the kernel keeps for a file it keeps here.

class HeaderPatchKeepsTheFileTest : public testing::Test {
  protected:
    void SetUp() override {
        path = dir.File("chart.rip");
        RipFileBuilder chart(2, 100, 50);
        chart.FillRandom(3);
        chart.WriteTo(path);
    }
    // Patches new words in and checks the bytes; the caller checks the rest.
    void Patch() {
        const auto before = ReadWholeFile(path);
        ASSERT_EQ(RewriteHeaderWords(DefaultFileSystem(), path, kWords), HeaderPatchResult::Ok);
        EXPECT_EQ(FirstDifference(ReadWholeFile(path), WithHeaderWords(before, kWords)), -1);
    }
    // The value of extended attribute `name`; empty when the file has none of that name.
    std::string Attribute(const std::string& name) {
        std::string value(256, '\0');
        const ssize_t got = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        value.resize(got < 0 ? 0 : static_cast<size_t>(got));
        return value;
    }
    // False when the file system does not keep such attributes at all.
    bool SetAttribute(const std::string& name, const std::string& value) {
        if (::setxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0) == 0)
            return true;
        EXPECT_TRUE(errno == EOPNOTSUPP || errno == ENOTSUP) << std::strerror(errno);
        return false;
    }

    static constexpr HeaderWords kWords{0xA5A5A5A5, 2400, -1200};
    TempDir dir;
    std::string path;
};

TEST_F(HeaderPatchKeepsTheFileTest, InodeModeAndHardLinks) {
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string link = dir.File("second-name.rip");
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
    const struct stat before = StatOf(path);

    Patch();

    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(ReadWholeFile(link), ReadWholeFile(path));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"chart.rip", "second-name.rip"}));
}

// A file of another user and group that root patches stays theirs, with its mode.
TEST_F(HeaderPatchKeepsTheFileTest, OwnerAndGroupOfAnotherUserAsRoot) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const passwd* nobody = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    if (nobody == nullptr || nogroup == nullptr)
        GTEST_SKIP() << "no user nobody or group nogroup here";
    ASSERT_EQ(::chown(path.c_str(), nobody->pw_uid, nogroup->gr_gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);

    Patch();

    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_uid, nobody->pw_uid);
    EXPECT_EQ(after.st_gid, nogroup->gr_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
}

// Set-user-ID and set-group-ID bits fare as on any write by this process: the kernel clears
// them for an unprivileged writer and keeps them for root.
TEST_F(HeaderPatchKeepsTheFileTest, SetIdBitsAsAnyWriteLeavesThem) {
    const std::string twin = dir.File("twin.rip");
    std::filesystem::copy_file(path, twin);
    ASSERT_EQ(::chmod(path.c_str(), 06750), 0);
    ASSERT_EQ(::chmod(twin.c_str(), 06750), 0);
    const int fd = ::open(twin.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "x", 1, 0), 1);
    ::close(fd);

    Patch();

    EXPECT_EQ(StatOf(path).st_mode, StatOf(twin).st_mode);
}

TEST_F(HeaderPatchKeepsTheFileTest, AccessControlList) {
    // user::rw- user:<65534>:rw- group::r-- mask::rw- other::---, as the kernel stores it.
    const struct {
        uint16_t tag;
        uint16_t perm;
        uint32_t id;
    } entries[] = {{0x01, 6, 0xFFFFFFFF},
                   {0x02, 6, 65534},
                   {0x04, 4, 0xFFFFFFFF},
                   {0x10, 6, 0xFFFFFFFF},
                   {0x20, 0, 0xFFFFFFFF}};
    std::string acl;
    const auto put = [&acl](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            acl += static_cast<char>(value >> (8 * i));
    };
    put(2, 4);  // the version
    for (const auto& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    if (!SetAttribute("system.posix_acl_access", acl))
        GTEST_SKIP() << "the file system keeps no ACLs";
    const std::string before = Attribute("system.posix_acl_access");
    ASSERT_FALSE(before.empty());
    const auto mode = StatOf(path).st_mode;

    Patch();

    EXPECT_EQ(Attribute("system.posix_acl_access"), before);
    EXPECT_EQ(StatOf(path).st_mode, mode);
}

TEST_F(HeaderPatchKeepsTheFileTest, UserExtendedAttributes) {
    if (!SetAttribute("user.velmora.origin", "scanner 7"))
        GTEST_SKIP() << "the file system keeps no user attributes";
    ASSERT_TRUE(SetAttribute("user.velmora.checked", std::string("\0\1\2", 3)));

    Patch();

    EXPECT_EQ(Attribute("user.velmora.origin"), "scanner 7");
    EXPECT_EQ(Attribute("user.velmora.checked"), std::string("\0\1\2", 3));
}

// A sparse file of a few GB stays sparse: the patch allocates nothing beyond the block that
// already holds the header.
TEST_F(HeaderPatchKeepsTheFileTest, HolesOfALargeSparseFile) {
    constexpr int64_t kLength = 3'000'000'000;
    ASSERT_EQ(::truncate(path.c_str(), kLength), 0);
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "tail", 4, kLength - 4), 4);
    ::close(fd);
    const struct stat before = StatOf(path);
    ASSERT_LT(before.st_blocks * 512, 1 << 20) << "the file system does not keep holes";

    // Reading all 3 GB would take long: the start with the data, a hole and the end.
    const auto head = ReadRange(path, 0, 10'048);
    ASSERT_EQ(RewriteHeaderWords(DefaultFileSystem(), path, kWords), HeaderPatchResult::Ok);

    const struct stat after = StatOf(path);
    EXPECT_EQ(after.st_size, kLength);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
    EXPECT_EQ(FirstDifference(ReadRange(path, 0, 10'048), WithHeaderWords(head, kWords)), -1);
    EXPECT_EQ(ReadRange(path, kLength / 2, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(ReadRange(path, kLength - 4, 4), (std::vector<uint8_t>{'t', 'a', 'i', 'l'}));
}

// No copy is made, so the folder need not be writable; root could write it anyway, so the
// folder is also checked to have no new entry.
TEST_F(HeaderPatchKeepsTheFileTest, FolderWithoutWriteAccess) {
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
    struct Writable {
        ~Writable() { ::chmod(folder.c_str(), 0755); }
        std::string folder;
    } restore{dir.Path()};
    Patch();
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"chart.rip"});
}

// ---------------------------------------------------------------------------------------

// Refused before the file is opened for writing; the folder holds afterwards what it held
// before.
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
        HeaderPatchResult result;
    } cases[] = {
        {"no file chosen", "", HeaderPatchResult::NotFound},
        {"missing", dir.File("gone.rip"), HeaderPatchResult::NotFound},
        {"shorter than the header", dir.File("47.rip"), HeaderPatchResult::TooShort},
        {"empty", dir.File("empty.rip"), HeaderPatchResult::TooShort},
        {"a directory", dir.File("folder"), HeaderPatchResult::NotRegular},
        {"a FIFO", dir.File("fifo"), HeaderPatchResult::NotRegular},
        {"a device", "/dev/zero", HeaderPatchResult::NotRegular},
        {"a dangling link", dir.File("dangling"), HeaderPatchResult::NotFound},
        {"a name too long", dir.File(std::string(NAME_MAX + 1, 'n')), HeaderPatchResult::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FaultyFileSystem fileSystem(Fault::kNone);
        EXPECT_EQ(RewriteHeaderWords(fileSystem, c.path, {1, 2, 3}), c.result);
        EXPECT_EQ(fileSystem.Writes(), 0);
        EXPECT_EQ(dir.Entries(), entries);
    }
    EXPECT_EQ(ReadWholeFile(dir.File("47.rip")).size(), 47u);
}

// Another program changes what the path names between the patch's look at it and its open:
// whatever is there then is checked again and left alone, and nothing is created.
TEST(HeaderRewriteRefusalTest, PathChangedAfterTheCheckIsCheckedAgain) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> change;
        HeaderPatchResult result;
        std::vector<std::string> entries;
    } cases[] = {
        {"removed",
         [](const std::string& p) { std::filesystem::remove(p); },
         HeaderPatchResult::NotFound,
         {}},
        {"replaced by a FIFO",
         [](const std::string& p) {
             std::filesystem::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
         },
         HeaderPatchResult::NotRegular,
         {"chart.rip"}},
        {"replaced by a directory",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_directory(p);
         },
         HeaderPatchResult::NotRegular,
         {"chart.rip"}},
        {"replaced by a link to a device",
         [](const std::string& p) {
             std::filesystem::remove(p);
             std::filesystem::create_symlink("/dev/null", p);
         },
         HeaderPatchResult::NotRegular,
         {"chart.rip"}},
        {"cut short",
         [](const std::string& p) { std::filesystem::resize_file(p, 20); },
         HeaderPatchResult::TooShort,
         {"chart.rip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.File("chart.rip");
        RipFileBuilder(2, 16, 8).WriteTo(path);
        FaultyFileSystem fileSystem(Fault::kNone);
        fileSystem.afterStat = [&] { c.change(path); };

        EXPECT_EQ(RewriteHeaderWords(fileSystem, path, {1, 2, 3}), c.result);
        EXPECT_EQ(fileSystem.Writes(), 0);
        EXPECT_EQ(dir.Entries(), c.entries);
    }
}

TEST(HeaderRewriteRefusalTest, FileRemovedAfterReadingIsNotRecreated) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    RipFileBuilder(2, 16, 8).WriteTo(path);
    HeaderFields fields;
    ReadHeaderFields(DefaultFileSystem(), path, fields);
    ASSERT_EQ(fields.path, path);
    std::filesystem::remove(path);

    EXPECT_EQ(RewriteHeaderWords(DefaultFileSystem(), fields.path,
                                 {fields.signature, fields.xdpi, fields.ydpi}),
              HeaderPatchResult::NotFound);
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

    EXPECT_EQ(RewriteHeaderWords(DefaultFileSystem(), path + "/chart.rip", {1, 2, 3}),
              HeaderPatchResult::NotFound);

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
    HeaderPatchResult result;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderRewriteFaultTest : public testing::TestWithParam<FaultCase> {};

// A change written before the failing step is written back.
TEST_P(HeaderRewriteFaultTest, LeavesTheFileAsItWasAndTellsWhy) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    WriteWholeFile(path, LargeChartBytes());
    const auto before = ReadWholeFile(path);
    const struct stat status = StatOf(path);

    FaultyFileSystem fileSystem(GetParam().fault);
    EXPECT_EQ(RewriteHeaderWords(fileSystem, path, {0xDEADBEEF, 1, 2}), GetParam().result);

    EXPECT_TRUE(fileSystem.Fired()) << "the patch never reached the faulty step";
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), before), -1);
    EXPECT_EQ(StatOf(path).st_ino, status.st_ino);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"chart.rip"});
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, HeaderRewriteFaultTest,
    testing::Values(FaultCase{"Stat", Fault::kStat, HeaderPatchResult::NotFound},
                    FaultCase{"Open", Fault::kOpen, HeaderPatchResult::NotWritable},
                    FaultCase{"OpenFileStatus", Fault::kStatus, HeaderPatchResult::ReadFailed},
                    FaultCase{"Read", Fault::kRead, HeaderPatchResult::ReadFailed},
                    FaultCase{"ShortRead", Fault::kShortRead, HeaderPatchResult::TooShort},
                    FaultCase{"Write", Fault::kWrite, HeaderPatchResult::WriteFailed},
                    FaultCase{"ShortWrite", Fault::kShortWrite, HeaderPatchResult::WriteFailed},
                    FaultCase{"Flush", Fault::kFlush, HeaderPatchResult::FlushFailed},
                    FaultCase{"ReadBack", Fault::kReadBack, HeaderPatchResult::VerifyFailed},
                    FaultCase{"ReadBackDiffers", Fault::kReadBackDiffers,
                              HeaderPatchResult::VerifyFailed},
                    FaultCase{"Close", Fault::kClose, HeaderPatchResult::CloseFailed}),
    test::ByName());

// After a failed close the old bytes go back only into the file that was patched, never into
// whatever the path leads to by then.
TEST(HeaderRewriteFaultTest, FailedCloseWritesBackOnlyIntoThePatchedFile) {
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    const std::string other = dir.File("other.rip");
    WriteWholeFile(path, LargeChartBytes());
    RipFileBuilder(1, 16, 4).WriteTo(other);
    const auto otherBefore = ReadWholeFile(other);

    FaultyFileSystem fileSystem(Fault::kClose);
    bool replaced = false;
    fileSystem.beforeReopen = [&] {
        std::filesystem::rename(other, path);
        replaced = true;
    };
    EXPECT_EQ(RewriteHeaderWords(fileSystem, path, {0xDEADBEEF, 1, 2}),
              HeaderPatchResult::CloseFailed);
    EXPECT_TRUE(replaced);
    EXPECT_EQ(ReadWholeFile(path), otherBefore);
}

// Real faults of the machine rather than injected ones.
class HeaderRewriteRealFaultTest : public testing::Test {
  protected:
    void ExpectRefusedAndUntouched(const TempDir& dir, const std::string& path,
                                   HeaderPatchResult result) {
        const auto before = ReadWholeFile(path);
        const auto entries = dir.Entries();
        EXPECT_EQ(RewriteHeaderWords(DefaultFileSystem(), path, {0xDEADBEEF, 1, 2}), result);
        EXPECT_EQ(FirstDifference(ReadWholeFile(path), before), -1);
        EXPECT_EQ(dir.Entries(), entries);
    }
};

// A file its owner made read-only stays as it is, although its folder is writable.
TEST_F(HeaderRewriteRealFaultTest, ReadOnlyFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempDir dir;
    const std::string path = dir.File("chart.rip");
    RipFileBuilder(2, 100, 50).WriteTo(path);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    ExpectRefusedAndUntouched(dir, path, HeaderPatchResult::NotWritable);
}

// Permissions do not stop root; a read-only mount stops everyone.
TEST_F(HeaderRewriteRealFaultTest, ReadOnlyMount) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    TempDir dir;
    const std::string folder = dir.File("ro");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/chart.rip";
    RipFileBuilder(2, 100, 50).WriteTo(path);
    ScopedMount bind(folder, folder.c_str(), nullptr, MS_BIND, nullptr);
    if (!bind.Mounted() || !bind.Remount(MS_BIND | MS_RDONLY))
        GTEST_SKIP() << "cannot make a read-only mount here";
    ExpectRefusedAndUntouched(dir, path, HeaderPatchResult::NotWritable);
}

// The patch needs no free space: it writes into the block that already holds the header.
TEST_F(HeaderRewriteRealFaultTest, FullFileSystemIsNoObstacle) {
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
    const auto before = ReadWholeFile(path);
    // Fill what is left, so that not one more block can be had.
    const int filler = ::open(dir.File("filler").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(filler, 0);
    const std::vector<char> block(4096, 'f');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    EXPECT_EQ(errno, ENOSPC);
    ::close(filler);

    ASSERT_EQ(RewriteHeaderWords(DefaultFileSystem(), path, {0xDEADBEEF, 1, 2}),
              HeaderPatchResult::Ok);
    EXPECT_EQ(FirstDifference(ReadWholeFile(path), WithHeaderWords(before, {0xDEADBEEF, 1, 2})),
              -1);
}

}  // namespace
}  // namespace velmora
