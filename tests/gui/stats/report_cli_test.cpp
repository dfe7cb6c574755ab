// Runs the real velmora program in its --report mode and reads what it prints as a script
// would: JSON and CSV parsed, exit codes, and a checked-in example of the JSON form.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <ostream>

#include "case_name.h"
#include "gui/velmora_program.h"
#include "literal_stats.h"
#include "rip_file_builder.h"
#include "run_program.h"
#include "stats/ink_report.h"

namespace velmora::test {
namespace {

// Two bits per pixel, a width that leaves padding, some padding dots, a short file, and a
// dense block that makes one hot spot.
void WriteFixture(const std::string& path) {
    // Each channel's line takes 13 bytes, 104 dots at one bit each, and the header counts width in
    // pixels: 50 pixels of two bits are 100 dots, so dots 100 to 103 are padding.
    RipFileBuilder builder(3, 13, 40);
    builder.Header().Width = 50;  // 2 bits per pixel, 100 dots of 104
    builder.Header().XDPI = 720;
    builder.Header().YDPI = 360;
    // The header value 1 is what the report later gives as `bits_per_pixel` 2.
    builder.Header().BitsPerPixel = 1;
    builder.FillRandom(11, 0.2);
    for (int c = 0; c < 3; ++c)
        for (int y = 8; y < 24; ++y)
            for (int x = 16; x < 48; ++x)
                builder.SetDot(c, y, x);
    // Dot 101 lies past the 100 dots of the image, so channel 1 has at least this one padding dot.
    builder.SetDot(1, 3, 101);
    // The file ends early: 48 bytes of header, 37 whole lines of 3 x 13 = 39 bytes, then 20 bytes
    // of the next line, which hold channel 0 and 7 bytes of channel 1. The header still says 40
    // lines.
    builder.WriteTo(path, 48 + 37 * 39 + 20);
}

// These options must say the same as `ExampleSettings()`. They name one channel by letter and one
// by slot, give three volumes and a single one, and leave slot 2 without any. The limit of 250
// lies below the block's 300 %, so a run with them on the fixture exits with 3.
const QStringList kExampleOptions = {
    QStringLiteral("--drop"),      QStringLiteral("K=3,6,9"),      QStringLiteral("--drop"),
    QStringLiteral("1=4.5"),       QStringLiteral("--tac-window"), QStringLiteral("16,8"),
    QStringLiteral("--tac-limit"), QStringLiteral("250"),          QStringLiteral("--calibration"),
    QStringLiteral("1.25"),        QStringLiteral("--format"),     QStringLiteral("json")};

// The report in one form, from a run that must succeed.
QJsonObject ReportJson(const QStringList& arguments) {
    const ProgramRun outcome = RunVelmora(arguments + QStringList{"--format", "json"});
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a
    // failed run the caller still gets an object, an empty one if the output does not parse.
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    return QJsonDocument::fromJson(outcome.out.toUtf8()).object();
}

// The CSV counterpart of `ReportJson`. Empty parts are skipped, so the newline at the end adds no
// line and the size is the header plus one per channel.
QStringList CsvLines(const QStringList& arguments) {
    const ProgramRun outcome = RunVelmora(arguments + QStringList{"--format", "csv"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    return outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Each test gets its own temporary directory and a freshly written fixture, so tests can run in
// any order or side by side.
class ReportCliTest : public ::testing::Test {
  protected:
    void SetUp() override { WriteFixture(m_path); }

    // The same settings as `kExampleOptions`, in the form the literal count takes. A change to one
    // needs the same change to the other, or the JSON test compares two different runs.
    InkSettings ExampleSettings() const {
        InkSettings settings;
        settings.dropPicolitres[0] = {3, 6, 9};
        settings.dropPicolitres[1] = {4.5};
        settings.tacWindow = std::array<int64_t, 2>{16, 8};
        settings.tacLimitPercent = 250;
        settings.calibration = 1.25;
        return settings;
    }

    // The order of these three members matters: each is initialised from the one before it, and
    // members are initialised as declared.
    TempDir m_dir;
    std::string m_path = m_dir.File("fixture.rip");
    QString m_file = QString::fromStdString(m_path);
};

TEST_F(ReportCliTest, JsonGivesTheLiteralFiguresUnderTheDocumentedNames) {
    const ProgramRun outcome =
        RunVelmora(QStringList{QStringLiteral("--report"), m_file} + kExampleOptions);
    // Exit code 3 still comes with a complete report on standard output, which is why this test
    // does not use `ReportJson`: that expects 0.
    EXPECT_EQ(outcome.exitCode, 3) << outcome.err.toStdString();  // the block is at 300 %
    QJsonParseError error;
    const QJsonObject report = QJsonDocument::fromJson(outcome.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << outcome.out.toStdString();
    EXPECT_EQ(report[QStringLiteral("schema")].toString(), QStringLiteral("velmora-report/1"));

    const InkSettings settings = ExampleSettings();
    // The expected figures are counted from the same file by `LiteralCountInk`, so the random dots
    // need no numbers written down here.
    const InkCounts expected = LiteralCountInk(m_path, settings);
    const QJsonObject image = report[QStringLiteral("image")].toObject();
    EXPECT_EQ(image[QStringLiteral("width_dots")].toInt(), 100);
    EXPECT_EQ(image[QStringLiteral("height_lines")].toInt(), 40);
    EXPECT_EQ(image[QStringLiteral("bits_per_pixel")].toInt(), 2);
    EXPECT_EQ(image[QStringLiteral("xdpi")].toInt(), 720);
    EXPECT_EQ(image[QStringLiteral("ydpi")].toInt(), 360);
    // Millimetres come from the header's 50 pixels, not from the 100 dots: 50 / 720 inch x 25.4 is
    // about 1.76 mm.
    EXPECT_DOUBLE_EQ(image[QStringLiteral("width_mm")].toDouble(), 50.0 / 720 * 25.4);
    // All 40 lines of the header count for the height, though the file's data stops within the
    // 38th.
    EXPECT_DOUBLE_EQ(image[QStringLiteral("height_mm")].toDouble(), 40.0 / 360 * 25.4);

    const QJsonArray channels = report[QStringLiteral("channels")].toArray();
    ASSERT_EQ(channels.size(), 3);
    for (int c = 0; c < 3; ++c) {
        const QJsonObject channel = channels[c].toObject();
        const ChannelCount& literal = expected.channels[static_cast<size_t>(c)];
        EXPECT_EQ(channel[QStringLiteral("slot")].toInt(), c);
        EXPECT_EQ(channel[QStringLiteral("name")].toString(),
                  QString::fromLatin1(std::array{"K", "C", "M"}[static_cast<size_t>(c)]));
        EXPECT_EQ(channel[QStringLiteral("dots")].toInteger(), literal.dots);
        // Coverage is a fraction of one, unlike the `tac` figures, which are percentages. It is
        // taken over the 100 x 40 dots of the image, with the padding left out of the area.
        EXPECT_DOUBLE_EQ(channel[QStringLiteral("coverage")].toDouble(),
                         static_cast<double>(literal.dots) / (100.0 * 40));
        EXPECT_EQ(channel[QStringLiteral("padding_dots")].toInteger(), literal.paddingDots);
        const QJsonArray levels = channel[QStringLiteral("levels")].toArray();
        // Two bits can hold the values 1 to 3 besides blank, so there are three counts, the first
        // for value 1.
        ASSERT_EQ(levels.size(), 3);
        for (int l = 0; l < 3; ++l)
            EXPECT_EQ(levels[l].toInteger(), literal.levels[static_cast<size_t>(l)]);
    }
    const auto& k = expected.channels[0].levels;
    // Each level has its own volume here. A picolitre is 1e-9 ml, and the calibration of 1.25
    // multiplies the result. The solid block alone is 512 dots or 256 pixels of the highest level:
    // 256 x 9 x 1.25e-9 = 2.88e-6 ml.
    const double inkK = (k[0] * 3.0 + k[1] * 6.0 + k[2] * 9.0) * 1.25e-9;
    const auto& cl = expected.channels[1].levels;
    // A single volume given for a channel holds for all of its levels.
    const double inkC = (cl[0] + cl[1] + cl[2]) * 4.5 * 1.25e-9;
    EXPECT_DOUBLE_EQ(channels[0].toObject()[QStringLiteral("ink_ml")].toDouble(), inkK);
    EXPECT_DOUBLE_EQ(channels[1].toObject()[QStringLiteral("ink_ml")].toDouble(), inkC);
    // Without a volume the ink is unknown, so the report gives null and not 0. The total is then
    // the sum of the channels that do have one.
    EXPECT_TRUE(channels[2].toObject()[QStringLiteral("ink_ml")].isNull());
    EXPECT_DOUBLE_EQ(report[QStringLiteral("total_ink_ml")].toDouble(), inkK + inkC);

    const QJsonObject tac = report[QStringLiteral("tac")].toObject();
    // The parentheses keep the macro from taking the comma inside the braces as one between its
    // arguments.
    EXPECT_EQ(tac[QStringLiteral("window")].toArray(), (QJsonArray{16, 8}));
    EXPECT_DOUBLE_EQ(tac[QStringLiteral("max_percent")].toDouble(), expected.maxPercent);
    EXPECT_DOUBLE_EQ(tac[QStringLiteral("limit_percent")].toDouble(), 250);
    const QJsonArray hotspots = tac[QStringLiteral("hotspots")].toArray();
    ASSERT_EQ(hotspots.size(), static_cast<qsizetype>(expected.hotspots.size()));
    // Without this, two empty lists would agree and the loop below would test nothing.
    ASSERT_FALSE(hotspots.isEmpty());
    for (qsizetype i = 0; i < hotspots.size(); ++i) {
        const QJsonObject spot = hotspots[i].toObject();
        // Spots are compared by position, so their order in the report is tested along with their
        // figures.
        const HotSpot& literal = expected.hotspots[static_cast<size_t>(i)];
        const QJsonObject box = spot[QStringLiteral("box")].toObject();
        EXPECT_EQ(box[QStringLiteral("x")].toInteger(), literal.box.x);
        EXPECT_EQ(box[QStringLiteral("y")].toInteger(), literal.box.y);
        EXPECT_EQ(box[QStringLiteral("width")].toInteger(), literal.box.width);
        EXPECT_EQ(box[QStringLiteral("height")].toInteger(), literal.box.height);
        EXPECT_EQ(spot[QStringLiteral("area_dots")].toInteger(), literal.areaDots);
        EXPECT_DOUBLE_EQ(spot[QStringLiteral("peak_percent")].toDouble(), literal.peakPercent);
    }

    const QJsonArray checks = report[QStringLiteral("checks")].toArray();
    ASSERT_EQ(checks.size(), static_cast<qsizetype>(expected.checks.size()));
    for (qsizetype i = 0; i < checks.size(); ++i) {
        const QJsonObject check = checks[i].toObject();
        const FileCheck& literal = expected.checks[static_cast<size_t>(i)];
        EXPECT_EQ(check[QStringLiteral("id")].toString().toStdString(), literal.id);
        EXPECT_EQ(check[QStringLiteral("severity")].toString().toStdString(),
                  CheckSeverityName(literal.severity));
        EXPECT_EQ(check[QStringLiteral("message")].toString().toStdString(), literal.message);
        if (literal.offset) {
            EXPECT_EQ(check[QStringLiteral("offset")].toInteger(), *literal.offset);
        } else {
            // A check that belongs to no place in the file still has the key, with null as its
            // value. A missing key would read as undefined, for which `isNull()` is false.
            EXPECT_TRUE(check[QStringLiteral("offset")].isNull());
        }
    }
}

// The README's schema is shown on this file; a change of the output must change both. With
// VELMORA_WRITE_EXAMPLE=1 in the environment the test writes the file anew instead.
TEST_F(ReportCliTest, JsonEqualsTheCheckedInExample) {
    const ProgramRun outcome =
        RunVelmora(QStringList{QStringLiteral("--report"), m_file} + kExampleOptions);
    QFile example(QStringLiteral(VELMORA_SOURCE_DIR "/tests/gui/stats/report_example.json"));
    // An unset variable, or one that is no number, reads as 0, so an ordinary run takes the
    // comparison below.
    if (qEnvironmentVariableIntValue("VELMORA_WRITE_EXAMPLE") == 1) {
        ASSERT_TRUE(example.open(QIODevice::WriteOnly | QIODevice::Truncate));
        example.write(outcome.out.toUtf8());
        return;
    }
    ASSERT_TRUE(example.open(QIODevice::ReadOnly));
    // The text is compared, not the parsed objects, so indentation, the order of keys and the way
    // numbers are written count too.
    EXPECT_EQ(outcome.out.toStdString(), example.readAll().toStdString());
}

TEST_F(ReportCliTest, CsvHasAHeaderAndOneLinePerChannelMatchingTheJson) {
    // Only M gets a volume, the one channel left without ink in the JSON test.
    const QStringList lines =
        CsvLines({QStringLiteral("--report"), m_file, QStringLiteral("--drop"), "M=2"});
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("slot,name,dots,coverage,padding_dots,levels,ink_ml"));
    // Default settings will do: only dots, padding and levels are taken from this count, and drop
    // volumes do not change those.
    const InkCounts expected = LiteralCountInk(m_path, InkSettings{});
    for (int c = 0; c < 3; ++c) {
        const QStringList fields = lines[c + 1].split(QLatin1Char(','));
        // The levels share one field, joined by semicolons, so splitting at commas gives seven
        // fields however many levels there are.
        ASSERT_EQ(fields.size(), 7) << lines[c + 1].toStdString();
        const ChannelCount& literal = expected.channels[static_cast<size_t>(c)];
        EXPECT_EQ(fields[0].toInt(), c);
        EXPECT_EQ(fields[2].toLongLong(), literal.dots);
        EXPECT_DOUBLE_EQ(fields[3].toDouble(), static_cast<double>(literal.dots) / 4000.0);
        EXPECT_EQ(fields[4].toLongLong(), literal.paddingDots);
        EXPECT_EQ(fields[5], QStringLiteral("%1;%2;%3")
                                 .arg(literal.levels[0])
                                 .arg(literal.levels[1])
                                 .arg(literal.levels[2]));
        // Ink that is unknown is an empty field, where JSON has null. Only slot 2 was given a
        // volume.
        EXPECT_EQ(fields[6].isEmpty(), c != 2);
    }
}

TEST_F(ReportCliTest, OutputIsTheSameOnOneCore) {
    const QStringList arguments = QStringList{QStringLiteral("--report"), m_file} + kExampleOptions;
    const ProgramRun all = RunVelmora(arguments);
    // `taskset -c 0` ties the program to the first processor and then becomes that program, so the
    // exit code read here is the program's own. The result must not depend on how the work is
    // shared out among threads.
    const ProgramRun one = RunQtProgram(
        QString::fromStdString(FindOnPath("taskset")),
        QStringList{QStringLiteral("-c"), QStringLiteral("0"), QStringLiteral(VELMORA_EXECUTABLE)} +
            arguments);
    EXPECT_EQ(one.exitCode, all.exitCode);
    EXPECT_EQ(one.out, all.out);
}

// The two overloads bring the report's checks and the literal ones to the same form, in their
// order, so that one comparison covers both.
std::vector<std::string> CheckMessages(const QJsonObject& report) {
    std::vector<std::string> messages;
    for (const QJsonValue& check : report[QStringLiteral("checks")].toArray())
        messages.push_back(check.toObject()[QStringLiteral("message")].toString().toStdString());
    return messages;
}

std::vector<std::string> CheckMessages(const InkCounts& counts) {
    std::vector<std::string> messages;
    for (const FileCheck& check : counts.checks)
        messages.push_back(check.message);
    return messages;
}

// The figures are the region's, the checks the whole file's: K's dots, C's padding and M's
// emptiness all lie outside a one-dot region.
TEST(ReportRegionTest, FiguresAreTheRegionsAndChecksTheWholeFiles) {
    const TempDir dir;
    const std::string path = dir.File("outside.rip");
    RipFileBuilder builder(3, 13, 40);
    builder.Header().Width = 100;  // 100 dots of 104
    builder.Header().XDPI = 720;
    builder.Header().YDPI = 720;
    builder.SetDot(0, 30, 50);
    builder.SetDot(1, 30, 102);
    builder.WriteTo(path);
    const QString file = QString::fromStdString(path);
    for (const auto& region : {DotRect{0, 0, 1, 1}, DotRect{0, 0, 100, 29}, DotRect{5, 5, 0, 0}}) {
        SCOPED_TRACE(::testing::Message()
                     << region.x << "," << region.y << "," << region.width << "," << region.height);
        const QJsonObject report =
            ReportJson({QStringLiteral("--report"), file, QStringLiteral("--region"),
                        QStringLiteral("%1,%2,%3,%4")
                            .arg(region.x)
                            .arg(region.y)
                            .arg(region.width)
                            .arg(region.height)});
        const InkCounts literal = LiteralCountInk(path, InkSettings{}, region);
        const QJsonArray channels = report[QStringLiteral("channels")].toArray();
        ASSERT_EQ(channels.size(), 3);
        for (int c = 0; c < 3; ++c) {
            const QJsonObject channel = channels[c].toObject();
            EXPECT_EQ(channel[QStringLiteral("dots")].toInteger(), 0);
            EXPECT_EQ(channel[QStringLiteral("padding_dots")].toInteger(), 0);
            // One bit per pixel has a single level, listed as a zero even for the empty region.
            EXPECT_EQ(channel[QStringLiteral("levels")].toArray(), QJsonArray{0});
        }
        EXPECT_EQ(CheckMessages(report), CheckMessages(literal));
        const std::vector<std::string> messages = CheckMessages(report);
        // A check made on the region alone would call K empty as well. The message for M and its
        // absence for K together show that the whole file was looked at.
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Channel M holds no dot."), 1);
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Channel K holds no dot."), 0);
        const QJsonArray checks = report[QStringLiteral("checks")].toArray();
        ASSERT_FALSE(checks.isEmpty());
        EXPECT_EQ(checks[0].toObject()[QStringLiteral("id")].toString(),
                  QStringLiteral("padding-dots"));
        EXPECT_EQ(checks[0].toObject()[QStringLiteral("offset")].toInteger(),
                  48 + (30 * 3 + 1) * 13 + 12);
    }
}

// Every level is listed also where nothing is counted: an empty region, an image of no lines.
TEST_F(ReportCliTest, LevelsAreListedForAnEmptyRegionAndAnImageOfNoLines) {
    // The region has a height of 5 but no width, which is accepted and counts nothing.
    const QStringList lines =
        CsvLines({QStringLiteral("--report"), m_file, QStringLiteral("--region"), "3,3,0,5"});
    ASSERT_EQ(lines.size(), 4);
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(lines[c].split(QLatin1Char(','))[5], QStringLiteral("0;0;0"));

    const std::string empty = m_dir.File("no-lines.rip");
    // With zero lines there is nothing to count, yet each channel must still list its one level.
    RipFileBuilder oneBit(2, 10, 0);
    oneBit.WriteTo(empty);
    const QJsonObject report =
        ReportJson({QStringLiteral("--report"), QString::fromStdString(empty)});
    for (const QJsonValue& channel : report[QStringLiteral("channels")].toArray())
        EXPECT_EQ(channel.toObject()[QStringLiteral("levels")].toArray(), QJsonArray{0});
}

// Slots 8 to 11 are called 9 to 12 in every form and in the checks.
TEST(ReportNamesTest, UnnamedSlotsGoByTheirNumberCountedFromOne) {
    const TempDir dir;
    const std::string path = dir.File("twelve.rip");
    RipFileBuilder builder(12, 4, 3);
    // Slots 0 to 7 get a dot each, so the slots without a name are the ones reported as empty, and
    // the text form can be searched for their names.
    for (int c = 0; c < 8; ++c)
        builder.SetDot(c, 1, c);
    builder.WriteTo(path);
    const QString file = QString::fromStdString(path);
    const QJsonArray channels =
        ReportJson({QStringLiteral("--report"), file})[QStringLiteral("channels")].toArray();
    const QStringList lines = CsvLines({QStringLiteral("--report"), file});
    ASSERT_EQ(channels.size(), 12);
    ASSERT_EQ(lines.size(), 13);
    const ProgramRun text = RunVelmora({QStringLiteral("--report"), file});
    for (int c = 8; c < 12; ++c) {
        const QString name = QString::number(c + 1);
        EXPECT_EQ(channels[c].toObject()[QStringLiteral("name")].toString(), name);
        EXPECT_EQ(lines[c + 1].split(QLatin1Char(','))[1], name);
        EXPECT_TRUE(text.out.contains(QStringLiteral("Channel %1 holds no dot.").arg(name)))
            << text.out.toStdString();
    }
    // Slot 7 is the last with a name of its own, so this pins where the numbering begins.
    EXPECT_EQ(channels[7].toObject()[QStringLiteral("name")].toString(), QStringLiteral("R2"));
}

struct ExitCase {
    const char* name;
    QStringList options;  // after --report FILE
    int exitCode;
};

// GoogleTest finds this by the argument's namespace and prints the name when a case fails.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

// The parameter comes in through `WithParamInterface` because `ReportCliTest` is already a
// `::testing::Test`. `TestWithParam` would bring in that base a second time.
class ReportExitTest : public ReportCliTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ReportExitTest, ExitsWithTheDocumentedCode) {
    const ExitCase& c = GetParam();
    const ProgramRun outcome =
        RunVelmora(QStringList{QStringLiteral("--report"), m_file} + c.options);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err.toStdString();
    // Bad usage must also point to the help, on standard error.
    if (c.exitCode == 2) {
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("Try 'velmora --report --help'.")));
    }
}

// The fixture peaks at 300 %, the most three channels can reach. A limit of 300 is met but not
// passed, so the code is 0, while 250 gives 3, and without a limit hot spots do not change the
// code. A region running over the edge of the 100 x 40 image is accepted. C and 1 name the same
// slot, so giving both is a repeat. The second file need not exist: the extra argument alone is
// bad usage.
INSTANTIATE_TEST_SUITE_P(
    Codes, ReportExitTest,
    testing::Values(
        ExitCase{"Done", {}, 0},
        ExitCase{"HotSpotsWithoutALimitGiven", {QStringLiteral("--tac-window"), "16,8"}, 0},
        ExitCase{"UnderTheLimit", {QStringLiteral("--tac-limit"), QStringLiteral("300")}, 0},
        ExitCase{"OverTheLimit",
                 {QStringLiteral("--tac-window"), "16,8", QStringLiteral("--tac-limit"), "250"},
                 3},
        ExitCase{"RegionPastTheImage", {QStringLiteral("--region"), "90,35,100,100"}, 0},
        ExitCase{"BadFormat", {QStringLiteral("--format"), QStringLiteral("xml")}, 2},
        ExitCase{"RegionOfThreeNumbers", {QStringLiteral("--region"), "1,2,3"}, 2},
        ExitCase{"NegativeRegionWidth", {QStringLiteral("--region"), "1,2,-3,4"}, 2},
        ExitCase{"DropOfNoChannel", {QStringLiteral("--drop"), "Z=3"}, 2},
        ExitCase{"DropOfNoVolume", {QStringLiteral("--drop"), "K="}, 2},
        ExitCase{"NegativeDrop", {QStringLiteral("--drop"), "K=1,-2"}, 2},
        ExitCase{"SameChannelTwice",
                 {QStringLiteral("--drop"), "K=1", QStringLiteral("--drop"), "K=2"},
                 2},
        ExitCase{"SameChannelByNameAndSlot",
                 {QStringLiteral("--drop"), "C=1", QStringLiteral("--drop"), "1=1"},
                 2},
        ExitCase{
            "TwoChannels", {QStringLiteral("--drop"), "K=1", QStringLiteral("--drop"), "C=2"}, 0},
        ExitCase{"WindowOfZero", {QStringLiteral("--tac-window"), "0,8"}, 2},
        ExitCase{"LimitNotANumber", {QStringLiteral("--tac-limit"), "lots"}, 2},
        ExitCase{"CalibrationNegative", {QStringLiteral("--calibration"), "-1"}, 2},
        ExitCase{"SecondFile", {QStringLiteral("other.rip")}, 2}),
    ByName());

TEST(ReportRefusalTest, ARefusedFileExitsWithOneAndJsonStillGivesTheObject) {
    const TempDir dir;
    RipFileBuilder builder(13, 4, 2);  // 13 channels: refused
    const std::string path = dir.File("refused.rip");
    builder.WriteTo(path);
    // The exit code and the message on standard error are the same in every format. Only JSON is
    // looked at further, since a script reading it must get a valid object even here.
    for (const char* format : {"json", "text", "csv"}) {
        const ProgramRun outcome =
            RunVelmora({QStringLiteral("--report"), QString::fromStdString(path),
                        QStringLiteral("--format"), QString::fromLatin1(format)});
        EXPECT_EQ(outcome.exitCode, 1) << format;
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("RIP HEAD not support!"))) << format;
        if (std::string(format) != "json")
            continue;
        const QJsonObject report = QJsonDocument::fromJson(outcome.out.toUtf8()).object();
        EXPECT_EQ(report[QStringLiteral("schema")].toString(), QStringLiteral("velmora-report/1"));
        const QJsonArray checks = report[QStringLiteral("checks")].toArray();
        // The refusal is the one check listed, with the same text as on standard error.
        ASSERT_EQ(checks.size(), 1);
        EXPECT_EQ(checks[0].toObject()[QStringLiteral("id")].toString(), QStringLiteral("refused"));
        EXPECT_EQ(checks[0].toObject()[QStringLiteral("message")].toString(),
                  QStringLiteral("RIP HEAD not support!"));
    }
    // A path where nothing was written gives the same code as a refused file, not the one for bad
    // usage.
    EXPECT_EQ(
        RunVelmora({QStringLiteral("--report"), QString::fromStdString(dir.File("none"))}).exitCode,
        1);
}

TEST(ReportHelpTest, HelpStatesTheExitCodes) {
    // Help needs no file after `--report`, goes to standard output and counts as success.
    const ProgramRun outcome = RunVelmora({QStringLiteral("--report"), QStringLiteral("--help")});
    EXPECT_EQ(outcome.exitCode, 0);
    const QString help = outcome.out;
    EXPECT_TRUE(help.contains(QStringLiteral("Exit code 3"))) << help.toStdString();
    EXPECT_TRUE(help.contains(QStringLiteral("2 bad usage")));
    EXPECT_TRUE(help.contains(QStringLiteral("velmora-report/1")));
}

}  // namespace
}  // namespace velmora::test
