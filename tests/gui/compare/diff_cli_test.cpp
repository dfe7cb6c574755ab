/*
 * Runs the program with --diff on small generated files and checks its exit code, error text, JSON
 * report, text report and picture. The fixture writes a shared set of files in SetUp, and the
 * tests hand their paths to RunVelmora. The JSON and image tests get their expected figures from
 * ReferenceCompare and ReferenceDifferenceCompose, which take the same paths, while the text tests
 * spell out the expected lines. Exit codes and images are driven by tables of cases. The files
 * must be written before the run, and the exit code is asserted before the JSON or the picture is
 * read.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "case_name.h"
#include "compare/difference_compose.h"
#include "gui/velmora_program.h"
#include "literal_compare.h"
#include "picture_assertion.h"
#include "rip_file_builder.h"

namespace velmora::test {
namespace {

// GoogleTest builds a new fixture for each test, so SetUp writes these files anew every time and a
// test can add its own, such as out.png, to m_dir.
class DiffCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Three slots of 30 rows with 16 bytes, that is 128 bits, per row. SetByte and GetByte
        // take slot, row and byte in that order.
        RipFileBuilder a(3, 16, 30);
        a.FillRandom(4, 0.3);
        a.WriteTo(m_dir.File("a.rip"));
        a.WriteTo(m_dir.File("same.rip"));
        RipFileBuilder b = a;
        // XOR flips the bit whatever FillRandom left there, so exactly one dot differs. Byte 3
        // begins at dot 24 and 0x10 is the fourth bit from the left, which gives dot 24 + 3 = 27
        // in row 17, the place that the text test looks for.
        b.SetByte(2, 17, 3, static_cast<uint8_t>(a.GetByte(2, 17, 3) ^ 0x10));
        // A header difference beside the dot difference lets the one pair serve both the header
        // and the channel checks.
        b.Header().YDPI = 300;
        b.WriteTo(m_dir.File("b.rip"));
        RipFileBuilder(3, 16, 30).WriteTo(m_dir.File("short.rip"), 40);
        // 125 dots in records of 128 bits: the same dots, 3 padding bits of slot 1 set in B alone.
        RipFileBuilder padded = a;
        // Only the width in the header changes. Byte 15 of a row covers bits 120 to 127, so 120 to
        // 124 remain dots and 125 to 127 become padding.
        padded.Header().Width = 125;
        // 0xF8 keeps the five dot bits and clears the three padding bits that 0x07 sets below.
        // Without the clearing, a bit already set by the random fill would be equal in both files
        // and fewer than 3 bits would differ.
        padded.SetByte(1, 4, 15, static_cast<uint8_t>(padded.GetByte(1, 4, 15) & 0xF8));
        padded.WriteTo(m_dir.File("padded.rip"));
        padded.SetByte(1, 4, 15, static_cast<uint8_t>(padded.GetByte(1, 4, 15) | 0x07));
        padded.WriteTo(m_dir.File("padding.rip"));
    }
    QString File(const char* name) const { return QString::fromStdString(m_dir.File(name)); }

    TempDir m_dir;
};

struct ExitCase {
    const char* name;
    QStringList arguments;  // "@name" stands for the file of that name
    // 0 for identical, 1 for different and 2 for trouble, the same meanings that the help test
    // looks for.
    int exitCode;
};

// Limits are probed on both sides: a region cell of 4096 runs while 0 and 4097 are refused, and a
// region limit of 0 runs while -1 and 1000001 are refused. Files that differ only in padding count
// as different with or without --padding.
const ExitCase kExits[] = {
    {"Identical", {"@a.rip", "@same.rip"}, 0},
    {"IdenticalWithPadding", {"@a.rip", "@same.rip", "--padding"}, 0},
    {"PaddingOnly", {"@padded.rip", "@padding.rip"}, 1},
    {"PaddingOnlyCompared", {"@padded.rip", "@padding.rip", "--padding"}, 1},
    {"Different", {"@a.rip", "@b.rip"}, 1},
    {"DifferentAsJson", {"@a.rip", "@b.rip", "--format", "json"}, 1},
    {"DifferentWithImage", {"@a.rip", "@b.rip", "--image", "@out.png"}, 1},
    {"RefusedHeader", {"@a.rip", "@short.rip"}, 2},
    {"MissingFile", {"@missing.rip", "@a.rip"}, 2},
    {"OneFile", {"@a.rip"}, 2},
    {"ThreeFiles", {"@a.rip", "@a.rip", "@a.rip"}, 2},
    {"BadFormat", {"@a.rip", "@b.rip", "--format", "xml"}, 2},
    {"ShiftSearchTooFar", {"@a.rip", "@b.rip", "--shift-search", "17"}, 2},
    {"NegativeMaxDots", {"@a.rip", "@b.rip", "--max-dots", "-1"}, 2},
    {"RegionCellZero", {"@a.rip", "@b.rip", "--region-cell", "0"}, 2},
    {"RegionCellTooLarge", {"@a.rip", "@b.rip", "--region-cell", "4097"}, 2},
    {"RegionCellLargest", {"@a.rip", "@b.rip", "--region-cell", "4096"}, 1},
    {"NegativeMaxRegions", {"@a.rip", "@b.rip", "--max-regions", "-1"}, 2},
    {"TooManyRegions", {"@a.rip", "@b.rip", "--max-regions", "1000001"}, 2},
    {"NoRegionsListed", {"@a.rip", "@b.rip", "--max-regions", "0"}, 1},
    {"ImageWithoutName", {"@a.rip", "@b.rip", "--image"}, 2},
    {"BadZoom", {"@a.rip", "@b.rip", "--image", "@out.png", "--zoom", "3"}, 2},
    {"ImageNotWritable", {"@a.rip", "@b.rip", "--image", "@no/such/folder.png"}, 2},
    {"Help", {"--help"}, 0},
};

class DiffExitTest : public DiffCliTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(DiffExitTest, ExitsWithTheDocumentedCode) {
    // Every row gets --diff in front, so the Help row runs "--diff --help".
    QStringList arguments{QStringLiteral("--diff")};
    // A leading @ is cut off and the rest becomes a path in the test's folder; other arguments,
    // such as "17", pass unchanged. The named file need not exist: missing.rip and
    // no/such/folder.png are there to make the run fail.
    for (const QString& argument : GetParam().arguments)
        arguments << (argument.startsWith('@') ? File(qPrintable(argument.mid(1))) : argument);
    const ProgramRun outcome = RunVelmora(arguments);
    EXPECT_EQ(outcome.exitCode, GetParam().exitCode) << outcome.err.toStdString();
    // Trouble has to be explained on the error stream, with the program name in front. For codes 0
    // and 1 the error text is left unchecked.
    if (GetParam().exitCode == 2) {
        EXPECT_TRUE(outcome.err.startsWith("velmora: ")) << outcome.err.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Exits, DiffExitTest, ::testing::ValuesIn(kExits), ByName());

// The JSON report of --diff A B with `options`, checked against the literal comparison.
void ExpectJsonOfTheComparison(const QString& a, const QString& b, const QStringList& options,
                               const CompareOptions& compared, qsizetype maxRegions = 100) {
    // `options` and `compared` have to describe the same settings, one for the program and one for
    // the reference. Nothing here ties them together, so a change to one needs the same change to
    // the other.
    const ProgramRun outcome =
        RunVelmora(QStringList{"--diff", a, b, "--format", "json"} + options);
    // The helper therefore fits only pairs that differ. A failed ASSERT returns from this helper
    // but not from the calling test, so a test with two calls still makes the second.
    ASSERT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    QJsonParseError error;
    // A failed parse yields an empty object, on which every lookup gives a default value, so the
    // parse error is asserted before any key is read.
    const QJsonObject json = QJsonDocument::fromJson(outcome.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out.toStdString();
    EXPECT_EQ(json["schema"].toString(), "velmora-diff/1");
    EXPECT_FALSE(json["identical"].toBool());

    const CompareResult expected = ReferenceCompare(a.toStdString(), b.toStdString(), compared);
    const QJsonArray header = json["header"].toArray();
    // Sizes are asserted ahead of each loop because the loops index both lists by position. The
    // order of the entries is thereby checked as well.
    ASSERT_EQ(header.size(), static_cast<qsizetype>(expected.header.size()));
    for (qsizetype i = 0; i < header.size(); ++i) {
        EXPECT_EQ(header[i]["name"].toString(), expected.header[static_cast<size_t>(i)].name);
        // The cast expects header values as signed 32-bit numbers, so one with its top bit set has
        // to appear as negative in the report.
        EXPECT_EQ(header[i]["a"].toInteger(),
                  static_cast<int32_t>(expected.header[static_cast<size_t>(i)].a));
        EXPECT_EQ(header[i]["b"].toInteger(),
                  static_cast<int32_t>(expected.header[static_cast<size_t>(i)].b));
    }

    const QJsonArray channels = json["channels"].toArray();
    ASSERT_EQ(channels.size(), static_cast<qsizetype>(expected.channels.size()));
    for (qsizetype i = 0; i < channels.size(); ++i) {
        const QJsonObject c = channels[i].toObject();
        const ChannelDifference& e = expected.channels[static_cast<size_t>(i)];
        EXPECT_EQ(c["slot"].toInt(), e.slot);
        // Names are given for positions 0 to 2 only, so the files passed in may have no more than
        // three channels.
        EXPECT_EQ(c["name"].toString(), QStringList({"K", "C", "M"})[i]);
        EXPECT_EQ(c["differing"].toInteger(), e.differing);
        EXPECT_EQ(c["only_a"].toInteger(), e.onlyA);
        EXPECT_EQ(c["only_b"].toInteger(), e.onlyB);
        EXPECT_EQ(c["padding_differing"].toInteger(), e.paddingDiffering);
        if (e.bbox) {
            const QJsonArray box = c["bbox"].toArray();
            ASSERT_EQ(box.size(), 4);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(box[k].toInteger(), (*e.bbox)[static_cast<size_t>(k)]);
        } else {
            // A channel without a box must still carry the key with a JSON null: isNull() is false
            // for a key that is absent.
            EXPECT_TRUE(c["bbox"].isNull());
        }
        const QJsonArray first = c["first"].toArray();
        ASSERT_EQ(first.size(), static_cast<qsizetype>(e.first.size()));
        for (qsizetype k = 0; k < first.size(); ++k) {
            EXPECT_EQ(first[k][0].toInteger(), e.first[static_cast<size_t>(k)].x);
            EXPECT_EQ(first[k][1].toInt(), e.first[static_cast<size_t>(k)].y);
        }
        if (e.shift) {
            EXPECT_EQ(c["shift"]["dx"].toInt(), e.shift->dx);
            EXPECT_EQ(c["shift"]["dy"].toInt(), e.shift->dy);
            EXPECT_EQ(c["shift"]["differing"].toInteger(), e.shift->differing);
        } else {
            // Unlike bbox, the shift is left out altogether when there is none.
            EXPECT_FALSE(c.contains("shift"));
        }
    }

    // region_count gives the full number of regions even when the list below is cut to maxRegions
    // entries. The listed ones have to be the first of the expected ones, in the same order.
    EXPECT_EQ(json["region_count"].toInteger(), static_cast<qint64>(expected.regions.size()));
    const QJsonArray regions = json["regions"].toArray();
    ASSERT_EQ(regions.size(),
              std::min(maxRegions, static_cast<qsizetype>(expected.regions.size())));
    for (qsizetype i = 0; i < regions.size(); ++i) {
        const QJsonObject r = regions[i].toObject();
        const DifferenceRegion& e = expected.regions[static_cast<size_t>(i)];
        EXPECT_EQ(r["box"]["x"].toInteger(), e.x);
        EXPECT_EQ(r["box"]["y"].toInteger(), e.y);
        EXPECT_EQ(r["box"]["width"].toInteger(), e.width);
        EXPECT_EQ(r["box"]["height"].toInteger(), e.height);
        EXPECT_EQ(r["differing"].toInteger(), e.differing);
        const QJsonArray slots = r["channels"].toArray();
        ASSERT_EQ(slots.size(), static_cast<qsizetype>(e.slots.size()));
        for (qsizetype k = 0; k < slots.size(); ++k) {
            const RegionSlot& s = e.slots[static_cast<size_t>(k)];
            EXPECT_EQ(slots[k]["slot"].toInt(), s.slot);
            // The name is looked up by slot and not by k, since a region may list only some of the
            // slots; its first entry can be slot 2.
            EXPECT_EQ(slots[k]["name"].toString(), QStringList({"K", "C", "M"})[s.slot]);
            EXPECT_EQ(slots[k]["differing"].toInteger(), s.differing);
            EXPECT_EQ(slots[k]["only_a"].toInteger(), s.onlyA);
            EXPECT_EQ(slots[k]["only_b"].toInteger(), s.onlyB);
        }
    }
}

TEST_F(DiffCliTest, JsonCarriesTheFiguresOfTheComparison) {
    CompareOptions options;
    options.maxDots = 5;
    options.shiftSearch = 1;
    ExpectJsonOfTheComparison(File("a.rip"), File("b.rip"),
                              {"--shift-search", "1", "--max-dots", "5"}, options);
}

// Many regions of random pairs in small cells, the first few listed.
TEST_F(DiffCliTest, JsonCarriesTheRegions) {
    RipFileBuilder a(3, 16, 30);
    RipFileBuilder b(3, 16, 30);
    a.FillRandom(8, 0.02);
    b.FillRandom(9, 0.02);
    a.WriteTo(m_dir.File("sparse-a.rip"));
    b.WriteTo(m_dir.File("sparse-b.rip"));
    CompareOptions options;
    options.regionCell = 3;
    // The 7 is given twice: as a flag it limits the program's list, and as the last argument it
    // tells the helper where to cut the reference's regions. CompareOptions is not given the
    // limit.
    ExpectJsonOfTheComparison(File("sparse-a.rip"), File("sparse-b.rip"),
                              {"--region-cell", "3", "--max-regions", "7"}, options, 7);
    // With no flags, both sides use their defaults, and the helper's default of 100 regions
    // matches the one stated in the help.
    ExpectJsonOfTheComparison(File("sparse-a.rip"), File("sparse-b.rip"), {}, CompareOptions{});
}

TEST_F(DiffCliTest, TextListsTheRegionsFromOne) {
    RipFileBuilder a(12, 16, 30);
    RipFileBuilder b = a;
    // The arguments are slot, row and dot. The first three dots lie at 5,3 and 6,4 and 7,4, so
    // they form one region across two slots, with its corner at 5,3 and a size of 3 x 2. The dot
    // at 100,20 lies far off and forms the second region. Slot 9 has no letter and is reported as
    // "10", its number counted from one.
    b.SetDot(2, 3, 5);
    b.SetDot(9, 4, 6);
    b.SetDot(9, 4, 7);
    b.SetDot(0, 20, 100);
    a.WriteTo(m_dir.File("twelve-a.rip"));
    b.WriteTo(m_dir.File("twelve-b.rip"));
    const QStringList files{"--diff", File("twelve-a.rip"), File("twelve-b.rip")};
    const ProgramRun outcome = RunVelmora(files + QStringList{"--region-cell", "8"});
    // The text runs on from the last region straight to the answer, so no line about a cut list
    // may appear when all regions are listed.
    EXPECT_TRUE(
        outcome.out.contains("\nregion 1: 5,3 3 x 2, 3 dots (M 1, 10 2)\n"
                             "region 2: 100,20 1 x 1, 1 dot (K 1)\ndifferent\n"))
        << outcome.out.toStdString();
    const ProgramRun cut = RunVelmora(files + QStringList{"--max-regions", "1"});
    EXPECT_TRUE(
        cut.out.contains("\nregion 1: 5,3 3 x 2, 3 dots (M 1, 10 2)\n"
                         "regions: 2 in all, the first 1 listed\n"))
        << cut.out.toStdString();
    // Identical files must not mention regions at all, not even a count of zero.
    EXPECT_FALSE(RunVelmora({"--diff", File("a.rip"), File("same.rip")}).out.contains("region"));
}

// The padding bits are counted whether or not they are compared as dots.
TEST_F(DiffCliTest, JsonCarriesThePaddingThatDiffers) {
    CompareOptions options;
    // Here slot 1 has no differing dot but 3 differing padding bits, so this call covers a channel
    // with padding figures only. With --padding below, the same bits count as dots.
    ExpectJsonOfTheComparison(File("padded.rip"), File("padding.rip"), {}, options);
    options.padding = true;
    ExpectJsonOfTheComparison(File("padded.rip"), File("padding.rip"), {"--padding"}, options);
}

TEST_F(DiffCliTest, TextTellsThePaddingThatDiffersInOneLine) {
    const ProgramRun outcome = RunVelmora({"--diff", File("padded.rip"), File("padding.rip")});
    EXPECT_TRUE(outcome.out.contains("slot 1 C: no dot differs\n")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.endsWith("padding: 3 bits past DotsPerLine differ\ndifferent\n"))
        << outcome.out.toStdString();
    const ProgramRun compared =
        RunVelmora({"--diff", File("padded.rip"), File("padding.rip"), "--padding"});
    // padded.rip has the three bits cleared and is file A, hence 0 only in A and 3 only in B.
    EXPECT_TRUE(
        compared.out.contains("slot 1 C: 3 dots differ (0 only in A, 3 only in B), from "
                              "125,4 to 127,4\n"))
        << compared.out.toStdString();
    EXPECT_FALSE(RunVelmora({"--diff", File("a.rip"), File("b.rip")}).out.contains("padding"));
}

TEST_F(DiffCliTest, TextNamesTheDifferingPlaceAndTheAnswer) {
    const ProgramRun outcome = RunVelmora({"--diff", File("a.rip"), File("b.rip")});
    EXPECT_TRUE(outcome.out.contains("header YDPI:")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains("slot 2 M: 1 dot differs")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.contains("first: 27,17")) << outcome.out.toStdString();
    EXPECT_TRUE(outcome.out.endsWith("different\n"));
}

TEST_F(DiffCliTest, HelpTellsTheExitCodesAndTheLegend) {
    const ProgramRun outcome = RunVelmora({"--diff", "--help"});
    // Only fragments are looked for, so the wording around them may change. The ranges repeat the
    // limits that kExits probes and have to change along with them.
    for (const char* text :
         {"0 identical", "1 different", "2 trouble", "only in A", "only in B", "set in both",
          "purple", "no padding bit differs", "--padding", "BytesPerLine x 8", "--region-cell",
          "1 to 4096", "--max-regions", "0 to 1000000 (default 100)", "share an edge or a corner"})
        EXPECT_TRUE(outcome.out.contains(text)) << text;
    EXPECT_TRUE(RunVelmora({"--help"}).out.contains("velmora --diff A.rip B.rip"));
}

struct ImageCase {
    const char* name;
    QStringList options;
    QSize client;
    ViewState view;
};

// Each row states its settings twice, as flags for the program and as size and view for the
// reference: "1/8" with "5,3" is {5, 3, 0.125f}. The Defaults row passes no flags and so pins the
// default size at 1024 x 768.
const ImageCase kImages[] = {
    {"Defaults", {}, {1024, 768}, {}},
    {"Zoom4", {"--zoom", "4", "--size", "300x200"}, {300, 200}, {0, 0, 4.0f}},
    {"Zoom1Over2Origin",
     {"--zoom", "1/2", "--origin", "9,5", "--size", "80x40"},
     {80, 40},
     {9, 5, 0.5f}},
    {"Zoom1Over8Origin",
     {"--zoom", "1/8", "--origin", "5,3", "--size", "20x6"},
     {20, 6},
     {5, 3, 0.125f}},
};

class DiffImageTest : public DiffCliTest, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(DiffImageTest, DrawsWhatTheLiteralComposeDraws) {
    const ImageCase& c = GetParam();
    const ProgramRun outcome =
        RunVelmora(QStringList{"--diff", File("a.rip"), File("b.rip"), "--image", File("out.png")} +
                   c.options);
    // Code 1 is the normal result here, as the two files differ. Asserting it first keeps a failed
    // run from being reported as a wrong picture.
    ASSERT_EQ(outcome.exitCode, 1) << outcome.err.toStdString();
    // The picture is read back from the written PNG, so saving is covered along with drawing. The
    // empty braces give the reference its default settings.
    EXPECT_TRUE(SamePicture(CanvasOf(QImage(File("out.png"))),
                            ReferenceDifferenceCompose(m_dir.File("a.rip"), m_dir.File("b.rip"), {},
                                                       c.view, c.client.width(), c.client.height()),
                            c.name));
}

INSTANTIATE_TEST_SUITE_P(Images, DiffImageTest, ::testing::ValuesIn(kImages), ByName());

}  // namespace
}  // namespace velmora::test
