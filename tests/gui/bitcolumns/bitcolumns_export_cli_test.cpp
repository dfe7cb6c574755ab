/*
 * Checks the command line export of bit columns by comparing the image it writes with one drawn in
 * the test from the same input, through LoadBitColumnData and DrawBitColumns. The last test starts
 * the built program and reads its exit code and output; the others call the export function in
 * process. Two kinds of failure are told apart throughout: a bad command line, and a well-formed
 * one whose values or file are refused.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "base/file_layer.h"
#include "bitcolumns/bit_column_data.h"
#include "cli/cli.h"
#include "gui/gui_test_helpers.h"
#include "picture_assertion.h"
#include "rip_file_builder.h"
#include "widgets/canvas_image.h"

namespace velmora {
namespace {

using test::CanvasOf;
using test::SamePicture;
using test::TempDir;
using test::WriteWholeFile;

class BitColumnsExport : public testing::Test {
  protected:
    BitColumnsExport() {
        std::vector<uint8_t> bytes(5000);
        // The step 151 is odd, so the values run through all 256 before they repeat, and bytes 16
        // apart, one default column length, differ.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 151 + 7);
        WriteWholeFile(m_input.toStdString(), bytes);
    }

    int Run(QStringList options) {
        return RunBitColumnsExportCli(QStringList{"velmora", "--export-bitcolumns", m_out} +
                                      options);
    }

    // The picture the viewer shows for these values, at this client size.
    PixelCanvas Expected(int32_t rowBytes, int32_t offsetBytes, QSize client) {
        BitColumnData data;
        EXPECT_EQ(LoadBitColumnData(DefaultFileSystem(), m_input.toStdString(), rowBytes,
                                    offsetBytes, data),
                  BitColumnRefusal::kNone);
        PixelCanvas canvas(client.width(), client.height());
        DrawBitColumns(data, canvas);
        return canvas;
    }

    PixelCanvas Written() { return CanvasOf(QImage(m_out)); }

    TempDir m_dir;
    // Both names are built from m_dir, which therefore has to be declared before them.
    QString m_input = QString::fromStdString(m_dir.File("input.bin"));
    QString m_out = QString::fromStdString(m_dir.File("out.png"));
};

TEST_F(BitColumnsExport, DefaultsWriteTheViewersClientArea) {
    ASSERT_EQ(Run({m_input}), kExitOk);
    EXPECT_TRUE(SamePicture(Written(), Expected(16, 12, QSize(800, 300)), "written"));
}

// 0x2a is 42 and 0X3 is 3. A column is 42 × 8 = 336 pixels high and (5000 − 3) / 42 gives 118
// whole ones, so all of them fit into 120 × 400.
TEST_F(BitColumnsExport, EntriesAreReadAsInTheOptionsDialog) {
    ASSERT_EQ(Run({"--row-bytes", "0x2a", "--offset-bytes", "0X3", "--size", "120x400", m_input}),
              kExitOk);
    EXPECT_TRUE(SamePicture(Written(), Expected(42, 3, QSize(120, 400)), "written"));
}

struct ExitCase {
    const char* name;
    QStringList options;  // "FILE" stands for the input file
    int expected;
};

class BitColumnsExportExit : public BitColumnsExport,
                             public testing::WithParamInterface<ExitCase> {};

TEST_P(BitColumnsExportExit, RefusesWithoutWritingAnImage) {
    // The input's path is known only once the fixture exists, while the table of cases is built
    // earlier, so the placeholder is replaced here, in a copy of the constant parameter.
    QStringList options = GetParam().options;
    options.replaceInStrings(QStringLiteral("FILE"), m_input);
    EXPECT_EQ(Run(options), GetParam().expected);
    EXPECT_FALSE(QFile::exists(m_out));
}

// Values that can be read but not used, and a file that is not there, are refusals; a wrong number
// of files, an unknown option, a missing value or a bad size is wrong usage. As a size, 0x300
// means 0 wide and 300 high, not a hexadecimal number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitColumnsExportExit,
    testing::Values(ExitCase{"RowBytesZero", {"--row-bytes", "0", "FILE"}, kExitRefused},
                    ExitCase{"RowBytesNegative", {"--row-bytes=-4", "FILE"}, kExitRefused},
                    ExitCase{"OffsetAboveRowBytes",
                             {"--row-bytes", "8", "--offset-bytes", "9", "FILE"},
                             kExitRefused},
                    ExitCase{"OffsetNegative", {"--offset-bytes=-1", "FILE"}, kExitRefused},
                    ExitCase{"MissingFile", {"/nonexistent/velmora/input.bin"}, kExitRefused},
                    ExitCase{"NoFile", {}, kExitUsage},
                    ExitCase{"TwoFiles", {"FILE", "FILE"}, kExitUsage},
                    ExitCase{"BadSize", {"--size", "0x300", "FILE"}, kExitUsage},
                    ExitCase{"MalformedSize", {"--size", "800", "FILE"}, kExitUsage},
                    ExitCase{"UnknownOption", {"--rows", "4", "FILE"}, kExitUsage},
                    ExitCase{"MissingValue", {"FILE", "--row-bytes"}, kExitUsage}),
    [](const testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

// With no name after it, the option must not swallow the next option: in the second call
// "--row-bytes" would become the output file, which the last check looks for in the working
// directory.
TEST_F(BitColumnsExport, MissingOutputNameIsBadUsage) {
    EXPECT_EQ(RunBitColumnsExportCli({"velmora", m_input, "--export-bitcolumns"}), kExitUsage);
    EXPECT_EQ(
        RunBitColumnsExportCli({"velmora", "--export-bitcolumns", "--row-bytes", "4", m_input}),
        kExitUsage);
    EXPECT_FALSE(QFile::exists("--row-bytes"));
}

TEST_F(BitColumnsExport, HelpWritesNothing) {
    for (const QStringList& arguments :
         {QStringList{"velmora", "--export-bitcolumns", m_out, "--help"},
          QStringList{"velmora", "--export-bitcolumns", "--help"},
          QStringList{"velmora", "--export-bitcolumns", "-h", m_input}}) {
        EXPECT_EQ(RunBitColumnsExportCli(arguments), kExitOk) << arguments.join(' ').toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_out));
}

// The installed program, as users call it.
TEST_F(BitColumnsExport, ProgramExitCodes) {
    const auto run = [](const QStringList& arguments) {
        return test::RunQtProgram(QStringLiteral(VELMORA_BINARY), arguments);
    };
    test::ProgramRun program = run({"--export-bitcolumns", m_out, "--size", "64x150", m_input});
    EXPECT_EQ(program.exitCode, kExitOk) << program.err.toStdString();
    EXPECT_TRUE(SamePicture(Written(), Expected(16, 12, QSize(64, 150)), "written"));

    // m_out still holds the first run's picture, so the runs from here on are judged by exit code
    // and text only.
    program = run({"--export-bitcolumns", m_out, "--row-bytes", "0", m_input});
    EXPECT_EQ(program.exitCode, kExitRefused);
    EXPECT_TRUE(program.err.contains("Row Bytes"));

    program = run({"--export-bitcolumns", m_out});
    EXPECT_EQ(program.exitCode, kExitUsage);

    program = run({"--export-bitcolumns", "--help"});
    EXPECT_EQ(program.exitCode, kExitOk);
    EXPECT_TRUE(program.out.contains("--row-bytes"));
}

}  // namespace
}  // namespace velmora
