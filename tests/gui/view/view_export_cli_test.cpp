/*
 * Runs the velmora command line with --export and checks the exit code, what is printed to the
 * user and the PNG that results. Expected pictures come from elsewhere than the export: a document
 * opened in the test and given the same view, offsets and hidden channels, or the literal tone and
 * ink calculations of the test helpers. The shared fixture writes chart.rip into a temporary
 * folder before a test body runs and names out.png there without making it. Tables of cases cover
 * pictures, refused files, bad arguments and ink load. The cache tests point XDG_CACHE_HOME at a
 * folder of their own, since a cached overview can change what a tone export draws.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QImage>
#include <array>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "case_name.h"
#include "cli/cli.h"
#include "fake_user_interaction.h"
#include "gui/velmora_program.h"
#include "literal_stats.h"
#include "literal_tone.h"
#include "rip_file_builder.h"
#include "sparse_file.h"
#include "view/compose.h"
#include "view/overview_cache.h"
#include "view/tone_compose.h"
#include "view/tone_overview.h"
#include "view_test_support.h"

namespace velmora::test {
namespace {

using Outcome = ProgramRun;

// A blank page of 8 channels past 256 MiB, the size from which an export builds the overview;
// a hole on the disk.
bool WriteBlankLargeFile(const std::string& path) {
    // 8 x 4096 x 8192 bytes would be exactly 256 MiB (268,435,456), so 8200 lines go 262,144 bytes
    // past it. Fewer lines could drop the page below the size the tests need.
    const RipHeader header = PlainHeader(8, 4096, 8200);
    // Just the header is written as data; the rest of the length is a hole that reads as zeros,
    // which is a page without dots. That gives a file of over 256 MiB without writing its
    // contents.
    return WriteSparseFile(path, RIP_HEADER_SIZE + int64_t{8} * 4096 * 8200,
                           {{0, HeaderBytes(header)}});
}

// XDG_CACHE_HOME for the programs a test runs, put back afterwards.
class CacheHomeFor {
  public:
    // The old value is read in the initialiser list, which runs before the body replaces it.
    explicit CacheHomeFor(const std::string& folder) : m_before(qgetenv("XDG_CACHE_HOME")) {
        qputenv("XDG_CACHE_HOME", QFile::encodeName(QString::fromStdString(folder)));
    }
    // A variable that was not set before comes back set but empty, which the XDG rules treat as
    // not set.
    ~CacheHomeFor() { qputenv("XDG_CACHE_HOME", m_before); }
    // A copy would put the old value back a second time, perhaps while another object still relies
    // on its own folder, so copying is ruled out.
    CacheHomeFor(const CacheHomeFor&) = delete;
    CacheHomeFor& operator=(const CacheHomeFor&) = delete;

  private:
    QByteArray m_before;
};

// Base of the export tests here. Each test gets its own folder, so exports, planted files and
// caches do not meet those of another test.
class ViewExportCliTest : public ::testing::Test {
  protected:
    void SetUp() override { WriteNavigationFixture(m_file.toStdString()); }

    // An overview of another page under the key of m_file as it is: an entry that does not
    // describe the file it claims to.
    std::unique_ptr<ToneOverview> PlantedOverview(const RipHeader& header) {
        // Build gets the dots of other.rip but the header and key that belong to m_file. The
        // header has to fit both files, which it does because one function writes both; the
        // argument 99 makes the dots differ.
        const std::string other = m_dir.File("other.rip");
        WriteNavigationFixture(other, 99);
        // The key describes m_file as it is on disk at this moment, so a test must not rewrite
        // m_file between planting the overview and exporting.
        const auto key = OverviewKey::Of(*DefaultFileSystem().OpenRead(m_file.toStdString()));
        // Callers assert on the result, so a null pointer here stops the test instead of letting
        // it go on without a planted entry.
        if (!key)
            return nullptr;
        JobControl control;
        return ToneOverview::Build(*DefaultFileSystem().OpenRead(other), header, *key, control);
    }

    // Has to stay above the two paths, because members are initialised in the order they are
    // declared and both paths ask this one for their folder.
    TempDir m_dir;
    QString m_file = QString::fromStdString(m_dir.File("chart.rip"));
    // Just a name until an export succeeds; the tests of refusals rely on that when they check
    // that no such file exists.
    QString m_png = QString::fromStdString(m_dir.File("out.png"));
};

// One view told twice: as command line options, and as the values the test sets on its own
// document. The two halves must be kept in step by hand.
struct ExportCase {
    const char* name;
    QStringList options;
    QSize client;
    ViewState view;
    // Slot numbers, even where the option names the channel: "c,2" on the command line is {1, 2}
    // here.
    std::vector<int> hidden;
    // Slot and its shift in x and y, so "LC=2,2" is {4, {2, 2}}.
    std::vector<std::pair<int, QPoint>> offsets;
};

// GoogleTest finds this overload through the argument's type and shows the case's name in a
// failure in place of its raw bytes.
void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewExportPictureTest : public ViewExportCliTest,
                              public ::testing::WithParamInterface<ExportCase> {};

// Exports through the program, then sets up the same view on a document in the test and asks for
// an exact match, with no tolerance given.
TEST_P(ViewExportPictureTest, WritesWhatTheViewShows) {
    const ExportCase& c = GetParam();
    const Outcome outcome = RunVelmora(QStringList{QStringLiteral("--export"), m_png} + c.options +
                                       QStringList{m_file});
    // Stops here on failure, since without a PNG the comparison below would only report a
    // confusing second error.
    ASSERT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();

    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(m_file.toStdString()));
    // The document draws from per-channel arrays indexed by slot, so the hidden channels and the
    // offsets of the case are put straight into them, bypassing the option parser under test.
    for (int slot : c.hidden)
        doc.m_channelVisible[slot] = 0;
    for (const auto& [slot, offset] : c.offsets) {
        doc.m_viewOffsetX[slot] = offset.x();
        doc.m_viewOffsetY[slot] = offset.y();
    }
    EXPECT_TRUE(
        SamePicture(CanvasOf(QImage(m_png)), ComposedPicture(doc, c.view, c.client), "export"));
}

// The cases also fix the option syntax: channels go by name in either case or by slot number, zoom
// as a decimal or a fraction, and --offset may be repeated, each one adding a channel. Without
// options the picture is 1024 x 768 from the origin at zoom 1.
INSTANTIATE_TEST_SUITE_P(
    Options, ViewExportPictureTest,
    ::testing::Values(
        ExportCase{"Defaults", {}, {1024, 768}, {0, 0, 1}, {}, {}},
        ExportCase{"SizeZoomOrigin",
                   {"--size", "300x200", "--zoom", "2", "--origin", "1000,500"},
                   {300, 200},
                   {1000, 500, 2},
                   {},
                   {}},
        ExportCase{
            "DecimalZoom", {"--size", "90x70", "--zoom", "0.25"}, {90, 70}, {0, 0, 0.25f}, {}, {}},
        ExportCase{"FractionZoom",
                   {"--size", "64x300", "--zoom", "1/16"},
                   {64, 300},
                   {0, 0, 1.0f / 16},
                   {},
                   {}},
        ExportCase{"HiddenByNameAndSlot",
                   {"--size", "120x80", "--hide", "c,2"},
                   {120, 80},
                   {0, 0, 1},
                   {1, 2},
                   {}},
        ExportCase{
            "RepeatedOffsets",
            {"--size", "120x80", "--offset", "K=5,-3", "--offset", "1=-7,9", "--offset", "LC=2,2"},
            {120, 80},
            {0, 0, 1},
            {},
            {{0, {5, -3}}, {1, {-7, 9}}, {4, {2, 2}}}},
        // Whole numbers are read as the dialogs read them.
        ExportCase{"BlanksAndPlusSigns",
                   {"--size", " 120 x+80", "--origin", "+1000, 500 ", "--hide", " +2", "--offset",
                    "K= +5,\t-3", "--offset", "+1=-7,9"},
                   {120, 80},
                   {1000, 500, 1},
                   {2},
                   {{0, {5, -3}}, {1, {-7, 9}}}}),
    test::ByName());

// A file that cannot be opened as a RIP file, and the text the user must see for it. With exists
// false the length and colors are not used.
struct RefusedCase {
    const char* name;
    bool exists;
    int64_t length;  // the file cut to this many bytes; -1 = the whole file
    int32_t colors;
    const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewExportRefusedTest : public ViewExportCliTest,
                              public ::testing::WithParamInterface<RefusedCase> {};

// A refused file must end in kExitRefused with the message of the failed opening, and must not
// leave a picture behind.
TEST_P(ViewExportRefusedTest, PrintsTheOpenMessageAndExitsOne) {
    const RefusedCase& c = GetParam();
    const QString path = QString::fromStdString(m_dir.File("refused.rip"));
    // For the missing file nothing is written, so the path names a file that is not there.
    if (c.exists) {
        RipFileBuilder builder(c.colors, 4, 4);
        // The builder makes a complete file of 4 bytes a line and 4 lines, and the length then
        // decides how much of it reaches the disk: 47 leaves a cut header, -1 keeps it whole.
        builder.WriteTo(path.toStdString(), c.length);
    }
    const Outcome outcome = RunVelmora({QStringLiteral("--export"), m_png, path});
    EXPECT_EQ(outcome.exitCode, kExitRefused);
    // The messages hold Chinese text, so they are decoded as UTF-8; Latin-1 would garble them and
    // the search would fail.
    EXPECT_TRUE(outcome.err.contains(QString::fromUtf8(c.message))) << outcome.err.toStdString();
    EXPECT_FALSE(QFile::exists(m_png));
}

// 0 and 13 colors stand on either side of the accepted range. Their files are whole, so it is the
// header's content and not its length that is refused.
INSTANTIATE_TEST_SUITE_P(
    Files, ViewExportRefusedTest,
    ::testing::Values(RefusedCase{"Missing", false, -1, 3, "打开RIP文件失败"},
                      RefusedCase{"ShortHeader", true, 47, 3, "RIP HEAD ERROR!"},
                      RefusedCase{"NoColors", true, -1, 0, "RIP HEAD not support!"},
                      RefusedCase{"ThirteenColors", true, -1, 13, "RIP HEAD not support!"}),
    test::ByName());

// A command line that must be turned down. The word FILE in the arguments stands for the path of
// the fixture's chart.
struct UsageCase {
    const char* name;
    QStringList arguments;  // after --export OUT.png
    const char* mentions;   // what the message names
};

void PrintTo(const UsageCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewExportUsageTest : public ViewExportCliTest,
                            public ::testing::WithParamInterface<UsageCase> {};

// Mistakes in the arguments end in kExitUsage, a different code from the kExitRefused of a bad
// file, so a script can tell the two apart.
TEST_P(ViewExportUsageTest, ExplainsAndExitsTwo) {
    const UsageCase& c = GetParam();
    QStringList arguments{QStringLiteral("--export"), m_png};
    // The table is built before a fixture and its temporary folder exist, so the real path can
    // only be put in here. Only an argument that is exactly FILE is replaced.
    for (const QString& argument : c.arguments) {
        arguments << (argument == QStringLiteral("FILE") ? m_file : argument);
    }
    const Outcome outcome = RunVelmora(arguments);
    EXPECT_EQ(outcome.exitCode, kExitUsage);
    // Looks for the offending option or a key phrase rather than the full text, so the wording
    // around it may change freely.
    EXPECT_TRUE(outcome.err.contains(QLatin1String(c.mentions))) << outcome.err.toStdString();
    EXPECT_FALSE(QFile::exists(m_png));
}

// Several cases sit right at a limit: 2147483648 is one more than a signed 32-bit number holds,
// and slot 12 is one past the last, 11. OutputNameMissing ends in a second --export without a
// value, after the valid one the test puts first. TwoFiles passes the same path twice and still
// counts 2.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ViewExportUsageTest,
    ::testing::Values(
        UsageCase{"UnknownOption", {"--bogus", "FILE"}, "bogus"},
        UsageCase{"MissingFile", {}, "give exactly one RIPFILE."},
        UsageCase{"TwoFiles", {"FILE", "FILE"}, "give exactly one RIPFILE, not 2:"},
        UsageCase{"SizeMalformed", {"--size", "12x", "FILE"}, "--size"},
        UsageCase{"SizeZero", {"--size", "0x5", "FILE"}, "--size"},
        UsageCase{"ZoomNotPowerOfTwo", {"--zoom", "3", "FILE"}, "--zoom"},
        UsageCase{"ZoomDecimalNotPowerOfTwo", {"--zoom", "0.3", "FILE"}, "--zoom"},
        UsageCase{"ZoomAboveMax", {"--zoom", "128", "FILE"}, "--zoom"},
        UsageCase{"ZoomBelowMin", {"--zoom", "1/128", "FILE"}, "--zoom"},
        UsageCase{"ZoomDividedByZero", {"--zoom", "1/0", "FILE"}, "--zoom"},
        UsageCase{"ZoomNegative", {"--zoom", "-1", "FILE"}, "--zoom"},
        UsageCase{"ZoomText", {"--zoom", "big", "FILE"}, "--zoom"},
        UsageCase{"OriginOneNumber", {"--origin", "5", "FILE"}, "--origin"},
        UsageCase{"OriginNegative", {"--origin", "-1,0", "FILE"}, "--origin"},
        UsageCase{"OriginTooLarge", {"--origin", "0,2147483648", "FILE"}, "--origin"},
        UsageCase{"HideUnknownName", {"--hide", "Q", "FILE"}, "--hide"},
        UsageCase{"HideSlotPastEleven", {"--hide", "12", "FILE"}, "--hide"},
        UsageCase{"HideEmptyItem", {"--hide", "K,,C", "FILE"}, "--hide"},
        UsageCase{"OffsetWithoutY", {"--offset", "K=1", "FILE"}, "--offset"},
        UsageCase{"OffsetUnknownChannel", {"--offset", "Z=1,2", "FILE"}, "--offset"},
        UsageCase{"OffsetText", {"--offset", "K=a,b", "FILE"}, "--offset"},
        UsageCase{"ViewUnknown", {"--view", "halftone", "FILE"}, "--view"},
        UsageCase{"OutputNameMissing", {"FILE", "--export"}, "export"},
        UsageCase{"TacLimitWithoutInkLoad", {"--tac-limit", "200", "FILE"}, "go with --ink-load"},
        UsageCase{"TacWindowZero", {"--ink-load", "--tac-window", "0,5", "FILE"}, "--tac-window"},
        UsageCase{
            "TacWindowOneNumber", {"--ink-load", "--tac-window", "5", "FILE"}, "--tac-window"},
        UsageCase{"TacLimitNegative", {"--ink-load", "--tac-limit", "-3", "FILE"}, "--tac-limit"}),
    test::ByName());

// As in the picture cases, options and values describe the same thing twice. The limit and the
// window are turned into options by the test itself, so they are not repeated in options.
struct InkLoadCase {
    const char* name;
    QStringList options;
    ViewState view;
    // Without a value --tac-window is left out and the settings stay unset too, so the program's
    // default window is compared with the literal count's.
    std::optional<std::array<int64_t, 2>> window;
    double limit;
    std::vector<int> hidden;
};

void PrintTo(const InkLoadCase& c, std::ostream* os) {
    *os << c.name;
}

// A file whose windows are some over and some under the limits below, with a block where
// every channel is set.
void WriteInkLoadFixture(const std::string& path) {
    // 4 channels, 40 bytes or 320 dots a line, 400 lines.
    RipFileBuilder builder(4, 40, 400);
    builder.FillRandom(7, 0.3);
    for (int c = 0; c < 4; ++c)
        for (int y = 100; y < 160; ++y)
            for (int x = 60; x < 200; ++x)
                builder.SetDot(c, y, x);
    builder.WriteTo(path);
}

class ViewExportInkLoadTest : public ViewExportCliTest,
                              public ::testing::WithParamInterface<InkLoadCase> {};

// The picture with --ink-load is the one without, tinted as the overlay's rule says for the
// windows the literal count finds over the limit among the channels drawn.
TEST_P(ViewExportInkLoadTest, TintsThePictureWithoutItWhereTheLoadIsOver) {
    const InkLoadCase& c = GetParam();
    // Replaces the chart that SetUp wrote under the same name.
    WriteInkLoadFixture(m_file.toStdString());
    const QString plainPng = QString::fromStdString(m_dir.File("plain.png"));
    // The plain export uses the same view options, so it can serve as the base that the expected
    // tint is laid on. Errors in the drawing itself are left to the picture tests; this one is
    // about the tint.
    Outcome outcome = RunVelmora(QStringList{QStringLiteral("--export"), plainPng} + c.options +
                                 QStringList{m_file});
    ASSERT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
    QStringList inkLoad{QStringLiteral("--ink-load"), QStringLiteral("--tac-limit"),
                        QString::number(c.limit)};
    if (c.window) {
        inkLoad << QStringLiteral("--tac-window")
                << QStringLiteral("%1,%2").arg((*c.window)[0]).arg((*c.window)[1]);
    }
    outcome = RunVelmora(QStringList{QStringLiteral("--export"), m_png} + c.options + inkLoad +
                         QStringList{m_file});
    ASSERT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();

    // Repeats the command line as settings. Hidden channels are taken out of the count as well,
    // because the overlay measures only the ink that is drawn.
    InkSettings settings;
    settings.tacWindow = c.window;
    settings.tacLimitPercent = c.limit;
    for (int slot : c.hidden)
        settings.tacChannels[static_cast<size_t>(slot)] = false;
    const InkCounts counts = LiteralCountInk(m_file.toStdString(), settings);
    // With no window over the limit the tint would change nothing, and an export that ignored
    // --ink-load would pass.
    ASSERT_FALSE(counts.hotWindows.empty());
    EXPECT_TRUE(SamePicture(
        CanvasOf(QImage(m_png)),
        LiteralInkLoadTint(CanvasOf(QImage(plainPng)), c.view, counts.hotWindows, c.limit),
        "ink load"));
}

// DefaultWindow asks for 330 x 410 pixels of a 320 x 400 page, so it also covers the blank margin
// beyond the page. ZoomInShifted shows 80 x 45 dots from 40,95, which brings the corner of the
// full block at 60,100 into the picture.
INSTANTIATE_TEST_SUITE_P(
    Views, ViewExportInkLoadTest,
    ::testing::Values(
        InkLoadCase{"DefaultWindow", {"--size", "330x410"}, {0, 0, 1}, std::nullopt, 100, {}},
        InkLoadCase{"HiddenChannelsLeaveTheLoad",
                    {"--size", "200x150", "--hide", "C,3"},
                    {0, 0, 1},
                    std::array<int64_t, 2>{16, 10},
                    60,
                    {1, 3}},
        InkLoadCase{"ZoomOutShifted",
                    {"--size", "150x100", "--zoom", "0.5", "--origin", "10,6"},
                    {10, 6, 0.5f},
                    std::array<int64_t, 2>{9, 7},
                    120,
                    {}},
        InkLoadCase{"ZoomInShifted",
                    {"--size", "160x90", "--zoom", "2", "--origin", "40,95"},
                    {40, 95, 2},
                    std::array<int64_t, 2>{10, 10},
                    130,
                    {}},
        // Written band by band: the tint of each band is its part of the whole.
        InkLoadCase{"SeveralBands",
                    {"--size", "1000x1300", "--zoom", "4"},
                    {0, 0, 4},
                    std::array<int64_t, 2>{10, 10},
                    130,
                    {}},
        InkLoadCase{"ToneView",
                    {"--view", "tone", "--size", "120x110", "--zoom", "1/4"},
                    {0, 0, 0.25f},
                    std::array<int64_t, 2>{12, 12},
                    120,
                    {}}),
    test::ByName());

// The tone view's picture is the formula's (within one step of rounding), the dot view's the
// default.
TEST_F(ViewExportCliTest, ViewToneWritesTheTonePictureAndDotsTheDefault) {
    // The same view as the options below, 1000,500 at 1/8; a change to one has to be made in the
    // other.
    const ViewState view{1000, 500, 1.0f / 8};
    const QStringList common{QStringLiteral("--size"),   QStringLiteral("100x70"),
                             QStringLiteral("--zoom"),   QStringLiteral("1/8"),
                             QStringLiteral("--origin"), QStringLiteral("1000,500"),
                             QStringLiteral("--offset"), QStringLiteral("C=-3,4")};
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(m_file.toStdString()));
    // Slot 1 is the channel C of the --offset option. The document serves the dot comparison, and
    // its offsets are copied into the reference settings for the tone comparison.
    doc.m_viewOffsetX[1] = -3;
    doc.m_viewOffsetY[1] = 4;
    ReferenceDocSettings settings;
    settings.viewOffsetX = doc.m_viewOffsetX;
    settings.viewOffsetY = doc.m_viewOffsetY;

    Outcome outcome = RunVelmora(QStringList{QStringLiteral("--export"), m_png,
                                             QStringLiteral("--view"), QStringLiteral("tone")} +
                                 common + QStringList{m_file});
    ASSERT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
    // The last argument allows a difference of one step, as the reference and the program may
    // round differently.
    EXPECT_TRUE(SamePicture(CanvasOf(QImage(m_png)),
                            ReferenceTone(m_file.toStdString(), settings, view, 100, 70), "tone",
                            1));

    // Writes over the tone picture at the same path. The exit code is asserted before the file is
    // read, so a failed run cannot be judged by the earlier image.
    outcome = RunVelmora(QStringList{QStringLiteral("--export"), m_png, QStringLiteral("--view"),
                                     QStringLiteral("dots")} +
                         common + QStringList{m_file});
    ASSERT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
    EXPECT_TRUE(
        SamePicture(CanvasOf(QImage(m_png)), ComposedPicture(doc, view, {100, 70}), "dots"));
}

// The export draws from a cached overview of the file: one made from other dots under the
// file's own key shows, where it serves, what it holds.
TEST_F(ViewExportCliTest, ToneExportTakesTheCachedOverviewAndBuildsOneForLargeFiles) {
    // Comes before the first use of OverviewCacheFolder, so that storing the planted entry, the
    // exports and the counting of entries share one folder that belongs to the test.
    const CacheHomeFor cache(m_dir.File("cache"));
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(m_file.toStdString()));
    const auto planted = PlantedOverview(doc.m_header);
    ASSERT_NE(planted, nullptr);
    ASSERT_TRUE(StoreCachedOverview(OverviewCacheFolder(), *planted));
    // Returns the picture of one run at the given zoom. Its check is an EXPECT because the ASSERT
    // macros return without a value and cannot be used in a function that returns one.
    auto exported = [&](const char* zoom) {
        const Outcome outcome =
            RunVelmora({QStringLiteral("--export"), m_png, QStringLiteral("--view"),
                        QStringLiteral("tone"), QStringLiteral("--zoom"), QLatin1String(zoom),
                        QStringLiteral("--size"), QStringLiteral("60x40"), m_file});
        EXPECT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
        return CanvasOf(QImage(m_png));
    };
    PixelCanvas expected(60, 40);
    // The document holds the real chart while the overview holds other dots, so only an export
    // that took the cached entry can match.
    ComposeToneView(doc, {0, 0, 1.0f / 32}, expected, planted.get());
    EXPECT_TRUE(SamePicture(exported("1/32"), expected, "from the cache"));
    // At 1/16 the overview is too coarse to serve. The expected picture is composed without it,
    // from the file's own dots, although the planted entry is still in the cache.
    ComposeToneView(doc, {0, 0, 1.0f / 16}, expected);
    EXPECT_TRUE(SamePicture(exported("1/16"), expected, "finer than the overview"));

    // Past 256 MiB an export at 1/32 builds the overview and caches it.
    const QString large = QString::fromStdString(m_dir.File("large.rip"));
    ASSERT_TRUE(WriteBlankLargeFile(large.toStdString()));
    // The planted entry is already there, so the count is taken first and compared as a difference
    // of one.
    const auto entries = ListFolder(OverviewCacheFolder()).size();
    const Outcome outcome = RunVelmora({QStringLiteral("--export"), m_png, QStringLiteral("--view"),
                                        QStringLiteral("tone"), QStringLiteral("--zoom"),
                                        QStringLiteral("1/64"), large});
    EXPECT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
    EXPECT_EQ(ListFolder(OverviewCacheFolder()).size(), entries + 1);
}

// A cache folder open to others holds an overview planted for the file: the modes that draw
// from the cache leave it, draw from the file, and say so in one line without being asked.
TEST_F(ViewExportCliTest, AnOpenCacheFolderIsNotReadAndSaysSoOnce) {
    FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    ASSERT_TRUE(doc.OpenRipFile(m_file.toStdString()));
    const auto planted = PlantedOverview(doc.m_header);
    ASSERT_NE(planted, nullptr);
    const std::string home = m_dir.File("cache");
    // Spelled out instead of asked for, because XDG_CACHE_HOME is changed only inside the picture
    // function below.
    const std::string folder = home + "/velmora";
    ASSERT_TRUE(StoreCachedOverview(folder, *planted));
    // A cache home that is never filled by the test: with nothing to serve there, the run shows
    // what the file itself gives.
    const std::string empty = m_dir.File("empty");
    // Both modes write to m_png; --thumbnail takes its size, input and output as plain arguments
    // in that order.
    const QStringList modes[] = {
        {QStringLiteral("--export"), m_png, QStringLiteral("--view"), QStringLiteral("tone"),
         QStringLiteral("--zoom"), QStringLiteral("1/32"), QStringLiteral("--size"),
         QStringLiteral("60x40"), m_file},
        {QStringLiteral("--thumbnail"), QStringLiteral("64"), m_file, m_png},
    };
    for (const QStringList& mode : modes) {
        SCOPED_TRACE(mode.front().toStdString());
        // Runs the mode with the given cache home and returns its picture. The variable is put
        // back on return, and the error output must equal the expected text in full, so a notice
        // printed twice fails.
        const auto picture = [&](const std::string& cacheHome, const QString& err) {
            const CacheHomeFor cache(cacheHome);
            const Outcome outcome = RunVelmora(mode);
            EXPECT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
            EXPECT_EQ(outcome.err, err);
            return CanvasOf(QImage(m_png));
        };
        const PixelCanvas fromFile = picture(empty, {});
        // Set on each turn, because the turn before leaves the folder at 0777.
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        // Shows that the planted entry would be served and looks different. Without this step the
        // match further down would hold even if the folder's mode made no difference.
        EXPECT_FALSE(SamePicture(picture(home, {}), fromFile, "from the planted entry"))
            << "the private folder serves the planted overview";
        // Only the mode changes between the two runs; the entry stays the same.
        ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
        const QString told =
            QStringLiteral(
                "velmora: the overview cache %1 is not used (a link, another user's, "
                "or writable by others); drawing from the file.\n")
                .arg(QString::fromStdString(folder));
        EXPECT_TRUE(SamePicture(picture(home, told), fromFile, "from the file"));
    }
}

// Where the cache folder cannot be made, an export that builds an overview draws all the same;
// it tells that the overview is not kept with --verbose alone.
TEST_F(ViewExportCliTest, ACacheThatCannotBeWrittenIsToldWithVerbose) {
    const QString large = QString::fromStdString(m_dir.File("large.rip"));
    ASSERT_TRUE(WriteBlankLargeFile(large.toStdString()));
    const std::string home = m_dir.File("cache");
    // A plain file in this place makes creating a folder beneath it fail whoever runs the test,
    // whereas taking away write permission would not stop root.
    WriteWholeFile(home, {1});  // a file where the folder would be
    const CacheHomeFor cache(home);
    const QString folder = QString::fromStdString(home + "/velmora");
    // The first run keeps nothing, so the second has to build the overview again and meets the
    // same failure; only the flag differs.
    for (const bool verbose : {false, true}) {
        QStringList arguments{QStringLiteral("--export"),
                              m_png,
                              QStringLiteral("--view"),
                              QStringLiteral("tone"),
                              QStringLiteral("--zoom"),
                              QStringLiteral("1/64"),
                              large};
        if (verbose)
            arguments << QStringLiteral("--verbose");
        const Outcome outcome = RunVelmora(arguments);
        EXPECT_EQ(outcome.exitCode, kExitOk) << outcome.err.toStdString();
        EXPECT_EQ(outcome.err,
                  verbose ? QStringLiteral("velmora: the overview is not kept: the cache %1 "
                                           "cannot be written.\n")
                                .arg(folder)
                          : QString());
        // The page has no dots, so white at the corner shows that a picture was drawn and written
        // despite the failed cache.
        EXPECT_EQ(QImage(m_png).pixel(0, 0), qRgb(255, 255, 255));
    }
}

TEST_F(ViewExportCliTest, UnwritableOutputExitsOne) {
    // The folder "missing" is never created, so the PNG cannot be opened for writing although the
    // RIP file is good.
    const QString output = QString::fromStdString(m_dir.File("missing/out.png"));
    const Outcome outcome = RunVelmora({QStringLiteral("--export"), output, m_file});
    EXPECT_EQ(outcome.exitCode, kExitRefused);
    EXPECT_TRUE(outcome.err.contains(output)) << outcome.err.toStdString();
}

TEST_F(ViewExportCliTest, HelpAndVersion) {
    // No RIPFILE is given: --help and --version must answer with success before the check that
    // asks for exactly one file.
    const Outcome help = RunVelmora({QStringLiteral("--export"), m_png, QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, kExitOk);
    // Besides the option names the help must contain the start of the tone formula, so users can
    // look up how the tone view is calculated.
    for (const char* option : {"--size", "--zoom", "--origin", "--hide", "--offset", "--view",
                               "RIPFILE", "round(255 x product over the channels"}) {
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    }
    const Outcome version =
        RunVelmora({QStringLiteral("--export"), m_png, QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, kExitOk);
    EXPECT_TRUE(version.out.contains(QStringLiteral(VELMORA_VERSION_STRING)))
        << version.out.toStdString();
}

}  // namespace
}  // namespace velmora::test
