/*
 * Runs the program with --probe and compares its JSON, its text and its exit codes with values
 * computed here from the file's bytes. The fixture builds a random image of four channels, keeps
 * the whole of it in memory and writes it to disk cut short, so one file serves for readable dots,
 * dots past the end of the data and dots outside the image. A separate test varies depth and
 * resolution to check the millimetres.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "gui/velmora_program.h"
#include "literal_millimetres.h"
#include "rip_file_builder.h"

namespace velmora::test {
namespace {

class ProbeCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RipFileBuilder builder(4, 10, 30);
        builder.Header().XDPI = 254;
        builder.Header().YDPI = 0;
        builder.FillRandom(11, 0.5);
        m_bytes = builder.Bytes();
        // Cut inside line 20's third record.
        builder.WriteTo(m_file.toStdString(), 48 + (20 * 4 + 2) * 10 + 3);
    }
    // The bit of dot x of line y in channel c, from the bytes as written; -1 past the cut.
    int LiteralBit(int c, int64_t x, int64_t y) const {
        const int64_t offset = 48 + (y * 4 + c) * 10 + x / 8;
        if (offset >= 48 + (20 * 4 + 2) * 10 + 3)
            return -1;
        return (m_bytes[offset] >> (7 - x % 8)) & 1;
    }

    TempDir m_dir;
    QString m_file = QString::fromStdString(m_dir.File("chart.rip"));
    std::vector<uint8_t> m_bytes;
};

// Every dot of the image and a border around it, against the file's bytes.
TEST_F(ProbeCliTest, JsonNamesEveryChannelsBitOffsetAndMask) {
    for (const auto& [x, y] : {std::pair{0, 0},
                               {13, 5},
                               {79, 19},
                               {25, 20},
                               {24, 20},
                               {3, 29},
                               {80, 0},
                               {0, 30},
                               {-1, 2}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        // The "--" ends the options; without it a point such as -1,2 would look like one.
        const ProgramRun outcome =
            RunVelmora({QStringLiteral("--probe"), m_file, QStringLiteral("--json"),
                        QStringLiteral("--"), QStringLiteral("%1,%2").arg(x).arg(y)});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(outcome.out.toUtf8()).object();
        EXPECT_EQ(json[QStringLiteral("schema")].toString(), QStringLiteral("velmora-probe/1"));
        EXPECT_EQ(json[QStringLiteral("x")].toInt(), x);
        EXPECT_EQ(json[QStringLiteral("y")].toInt(), y);
        EXPECT_DOUBLE_EQ(json[QStringLiteral("x_mm")].toDouble(), x * 0.1);
        EXPECT_TRUE(json[QStringLiteral("y_mm")].isNull());
        const QJsonArray channels = json[QStringLiteral("channels")].toArray();
        ASSERT_EQ(channels.size(), 4);
        const bool inside = x >= 0 && x < 80 && y >= 0 && y < 30;
        for (int c = 0; c < 4; ++c) {
            const QJsonObject channel = channels[c].toObject();
            EXPECT_EQ(channel[QStringLiteral("slot")].toInt(), c);
            EXPECT_EQ(channel[QStringLiteral("name")].toString(),
                      QString::fromUtf8(std::array{"K", "C", "M", "Y"}[c]));
            if (!inside) {
                EXPECT_TRUE(channel[QStringLiteral("offset")].isNull());
                EXPECT_TRUE(channel[QStringLiteral("bit")].isNull());
                continue;
            }
            EXPECT_EQ(channel[QStringLiteral("offset")].toInteger(), 48 + (y * 4 + c) * 10 + x / 8);
            EXPECT_EQ(channel[QStringLiteral("mask")].toInt(), 0x80 >> (x % 8));
            const int bit = LiteralBit(c, x, y);
            // Past the cut the dot still has its place in the file, so offset and mask are given
            // and just the bit is null.
            if (bit < 0) {
                EXPECT_TRUE(channel[QStringLiteral("bit")].isNull());
            } else {
                // The default of -1 makes a missing or null bit fail here; plain toInt() would
                // turn it into 0, which is a valid bit.
                EXPECT_EQ(channel[QStringLiteral("bit")].toInt(-1), bit);
            }
        }
    }
}

TEST_F(ProbeCliTest, TextHasOneLinePerChannel) {
    const ProgramRun outcome =
        RunVelmora({QStringLiteral("--probe"), m_file, QStringLiteral("10,2")});
    ASSERT_EQ(outcome.exitCode, 0);
    const QStringList lines = outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("x 10, y 2; x 1.00 mm, 0.039 in"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("K visible (10, 2) bit %1 offset %2 mask 0x20")
                                        .arg(LiteralBit(0, 10, 2))
                                        .arg(48 + 2 * 40 + 1)));
}

// Millimetres across a line count pixels of BitsPerPixel dots, and each axis needs only its
// own resolution.
TEST(ProbeCliMillimetres, FollowTheDepthAndEachAxisItsOwnResolution) {
    // Bytes times 8 over the width gives the dots per pixel: 150 * 8 / 600 = 2, 40 * 8 / 80 = 4,
    // 30 * 8 / 80 = 3 and 10 * 8 / 80 = 1. A resolution of 0 or below means none, and it must
    // blank its own axis while the other keeps its millimetres.
    const struct {
        const char* name;
        int32_t bytesPerLine;
        int32_t width;
        int32_t xdpi;
        int32_t ydpi;
    } files[] = {
        {"TwoBits", 150, 600, 300, 600},
        {"FourBitsNoXdpi", 40, 80, 0, 150},
        {"ThreeBitsNoYdpi", 30, 80, 200, -5},
        {"OneBit", 10, 80, 254, 254},
    };
    const TempDir dir;
    for (const auto& f : files) {
        RipFileBuilder builder(2, f.bytesPerLine, 40);
        builder.Header().Width = f.width;
        builder.Header().XDPI = f.xdpi;
        builder.Header().YDPI = f.ydpi;
        const QString path = QString::fromStdString(dir.File(std::string(f.name) + ".rip"));
        builder.WriteTo(path.toStdString());
        for (const auto& [x, y] :
             {std::pair{0, 0}, {1, 1}, {77, 13}, {f.bytesPerLine * 8 - 1, 39}}) {
            SCOPED_TRACE(::testing::Message() << f.name << " " << x << "," << y);
            const ProgramRun outcome =
                RunVelmora({QStringLiteral("--probe"), path, QStringLiteral("--json"),
                            QStringLiteral("%1,%2").arg(x).arg(y)});
            ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
            const QJsonObject json = QJsonDocument::fromJson(outcome.out.toUtf8()).object();
            const std::optional<double> xMm =
                LiteralAcrossMillimetres(x, f.xdpi, f.bytesPerLine, f.width);
            const std::optional<double> yMm = LiteralDownMillimetres(y, f.ydpi);
            ASSERT_EQ(json[QStringLiteral("x_mm")].isNull(), !xMm);
            ASSERT_EQ(json[QStringLiteral("y_mm")].isNull(), !yMm);
            // The JSON form keeps four decimals.
            if (xMm) {
                // Half a unit of the fourth decimal, the most that rounding can take away.
                EXPECT_NEAR(json[QStringLiteral("x_mm")].toDouble(), *xMm, 0.00005);
            }
            if (yMm) {
                EXPECT_NEAR(json[QStringLiteral("y_mm")].toDouble(), *yMm, 0.00005);
            }
        }
    }
    // The 2-bit page's last dot: 1200 dots of 600 pixels at 300 dpi end 2 inches across.
    const ProgramRun text =
        RunVelmora({QStringLiteral("--probe"), QString::fromStdString(dir.File("TwoBits.rip")),
                    QStringLiteral("1200,0")});
    // Dot 1200 is one past the last, so its position is the far edge of the page: 1200 / 2 / 300 =
    // 2 inches.
    EXPECT_TRUE(text.out.startsWith(QStringLiteral("x 1200, y 0; x 50.80 mm, 2.000 in; y 0.00 mm")))
        << text.out.toStdString();
    const QString help = RunVelmora({QStringLiteral("--probe"), QStringLiteral("--help")}).out;
    EXPECT_TRUE(help.contains(QStringLiteral("each on its own"))) << help.toStdString();
}

TEST_F(ProbeCliTest, RefusedFilesAndBadUsageHaveTheirExitCodes) {
    const QString missing = QString::fromStdString(m_dir.File("missing.rip"));
    const QString text = QString::fromStdString(m_dir.File("text.rip"));
    WriteWholeFile(text.toStdString(), std::vector<uint8_t>(20, 'a'));
    // Exit code 1 stands for a file that cannot be read as an image, 2 for wrong arguments and 0
    // for success. The usage cases name the good file, so only the arguments can be at fault: no
    // point, a wrong separator, a second point and a misspelt option.
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--probe"), missing, QStringLiteral("1,1")}, 1},
        {{QStringLiteral("--probe"), text, QStringLiteral("1,1")}, 1},
        {{QStringLiteral("--probe"), m_file}, 2},
        {{QStringLiteral("--probe"), m_file, QStringLiteral("1;1")}, 2},
        {{QStringLiteral("--probe"), m_file, QStringLiteral("1,1"), QStringLiteral("2,2")}, 2},
        {{QStringLiteral("--probe"), m_file, QStringLiteral("1,1"), QStringLiteral("--jsn")}, 2},
        {{QStringLiteral("--probe"), QStringLiteral("--help")}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const ProgramRun outcome = RunVelmora(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err.toStdString();
        // Usage errors point to the help on the error stream; the help itself goes to standard
        // output.
        if (c.exitCode == 2) {
            EXPECT_TRUE(outcome.err.contains(QStringLiteral("Try 'velmora --probe --help'.")));
        }
        if (c.exitCode == 0) {
            EXPECT_TRUE(outcome.out.contains(QStringLiteral("--json")));
        }
    }
    EXPECT_TRUE(RunVelmora({QStringLiteral("--help")}).out.contains(QStringLiteral("--probe")));
}

}  // namespace
}  // namespace velmora::test
