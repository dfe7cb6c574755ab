/*
 * Prints the view into PDF files and decodes the image stored there, so that it can be compared
 * with a picture composed afresh from the same document, state and size. The fixture gives every
 * test its own scratch directory, document and view. Tests that go through a dialog first register
 * an answer for the next modal window and only then call the command that opens it, since the
 * command comes back after the dialog has closed.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>
#include <optional>
#include <ostream>
#include <vector>

#include "case_name.h"
#include "fake_user_interaction.h"
#include "gui/gui_test_helpers.h"
#include "rip_file_builder.h"
#include "view/print_support.h"
#include "view/tone_compose.h"
#include "view/velmora_view.h"
#include "view_test_support.h"

namespace velmora::test {
namespace {

constexpr int kClientWidth = 200;
constexpr int kClientHeight = 120;
// Qt says so whenever a printer cannot start; the view reports the failure itself.
const QString kPainterCannotStart = QStringLiteral("QPainter::begin(): Returned false");

// A file that is absent or cannot be opened gives an empty array, in which PageCount finds 0
// pages; the dialog cases rely on this for "no file".
QByteArray ReadPdf(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

int PageCount(const QByteArray& pdf) {
    // The lookahead turns away "/Type /Pages", the node of the page tree, so a document with one
    // page counts as 1 and not 2.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// The one image of a PDF written by Qt's PDF engine, decoded from its Flate stream.
std::optional<QImage> PdfImage(const QByteArray& pdf) {
    // The pattern holds only for 8-bit RGB under the Flate filter with the keys in this order. An
    // image stored as JPEG does not match and ends as nullopt, which the tests report as a missing
    // lossless image.
    static const QRegularExpression header(
        QStringLiteral("/Subtype /Image\\n/Width (\\d+)\\n/Height (\\d+)\\n"
                       "/BitsPerComponent 8\\n/ColorSpace /DeviceRGB\\n"
                       "/Length \\d+ 0 R\\n/Filter /FlateDecode\\n>>\\nstream\\n"));
    // Latin-1 maps each byte to exactly one character, so offsets of the match are also byte
    // offsets into pdf, whatever binary data comes before it.
    const auto match = header.match(QString::fromLatin1(pdf));
    if (!match.hasMatch())
        return std::nullopt;
    const int width = match.captured(1).toInt();
    const int height = match.captured(2).toInt();
    const qsizetype start = match.capturedEnd();
    const qsizetype end = pdf.indexOf("endstream", start);
    // qUncompress wants the unpacked length as four big-endian bytes ahead of the zlib data, which
    // a PDF stream lacks. For a 200 by 120 image it is 200 * 120 * 3 = 72000.
    QByteArray compressed(4, '\0');
    qToBigEndian<quint32>(width * height * 3, compressed.data());
    compressed += pdf.mid(start, end - start);
    const QByteArray rgb = qUncompress(compressed);
    // Failed unpacking gives an empty array. This check must come before the loop, which reads
    // width * height * 3 bytes without looking at the size again.
    if (rgb.size() != qsizetype(width) * height * 3)
        return std::nullopt;
    QImage image(width, height, QImage::Format_RGB32);
    const auto* bytes = reinterpret_cast<const uchar*>(rgb.constData());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, bytes += 3)
            image.setPixel(x, y, qRgb(bytes[0], bytes[1], bytes[2]));
    }
    return image;
}

class ViewPrintTest : public ::testing::Test {
  protected:
    // The file is written but not opened, so a test can choose to print with or without data. The
    // state lies off the origin and at zoom 2, so with the file open a print that ignored it would
    // show another picture.
    void SetUp() override {
        WriteNavigationFixture(m_file);
        m_view.resize(kClientWidth, kClientHeight);
        ASSERT_TRUE(m_view.SetState(ViewState{1000, 40, 2.0f}));
    }

    void UsePdfPrinter(QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_pdf));
    }

    // The order of the members matters: both paths are built from m_dir, m_doc takes m_ui and
    // m_view takes m_doc. Destruction runs the other way, so the view goes before its document.
    TempDir m_dir;
    std::string m_file = m_dir.File("chart.rip");
    std::string m_pdf = m_dir.File("printed.pdf");
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
    CVELMORAView m_view{m_doc};
};

class ViewPrintPictureTest : public ViewPrintTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ViewPrintPictureTest, PrintsOnePageWithTheScreenPicture) {
    if (GetParam()) {
        ASSERT_TRUE(m_doc.OpenRipFile(m_file));
    }
    QPrinter printer(QPrinter::HighResolution);
    UsePdfPrinter(printer);
    ASSERT_TRUE(m_view.PrintTo(printer));
    const QByteArray pdf = ReadPdf(m_pdf);
    EXPECT_EQ(PageCount(pdf), 1);
    const auto image = PdfImage(pdf);
    ASSERT_TRUE(image) << "no lossless RGB image in the PDF";
    // The expected picture has the client's 200 by 120 pixels although the printer is set to high
    // resolution: the PDF must carry the screen pixels themselves, not a picture scaled up for the
    // page.
    const PixelCanvas expected =
        ComposedPicture(m_doc, m_view.State(), QSize(kClientWidth, kClientHeight));
    EXPECT_TRUE(SamePicture(CanvasOf(*image), expected, "printed"));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutFile, ViewPrintPictureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FileOpen" : "NoFile"; });

TEST_F(ViewPrintTest, PrintsTheChosenView) {
    ASSERT_TRUE(m_doc.OpenRipFile(m_file));
    // State and mode both differ from those of the fixture, so a print that kept the earlier zoom
    // or the channel picture does not match ComposeToneView.
    ASSERT_TRUE(m_view.SetState(ViewState{1000, 40, 0.25f}));
    m_view.SetViewMode(ViewMode::Tone);
    QPrinter printer(QPrinter::HighResolution);
    UsePdfPrinter(printer);
    ASSERT_TRUE(m_view.PrintTo(printer));
    const auto image = PdfImage(ReadPdf(m_pdf));
    ASSERT_TRUE(image) << "no lossless RGB image in the PDF";
    PixelCanvas expected(kClientWidth, kClientHeight);
    ComposeToneView(m_doc, m_view.State(), expected);
    EXPECT_TRUE(SamePicture(CanvasOf(*image), expected, "printed tone"));
}

TEST_F(ViewPrintTest, PrinterThatCannotStartFails) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Nothing creates the directory "missing", so the output file cannot be made and the painter
    // fails to begin.
    printer.setOutputFileName(QString::fromStdString(m_dir.File("missing/printed.pdf")));
    const ExpectQtWarning cannotStart(kPainterCannotStart);
    EXPECT_FALSE(m_view.PrintTo(printer));
}

// One answer to the print dialog and its outcome. Zero pages fits both a cancelled dialog and a
// printer that fails; reportsFailure tells the two apart.
struct PrintDialogCase {
    const char* name;
    bool accept;
    const char* outputName;  // in the scratch directory
    int pages;               // in the written file; 0 = no file
    bool reportsFailure;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as the struct.
void PrintTo(const PrintDialogCase& c, std::ostream* os) {
    *os << c.name;
}

class ViewPrintDialogTest : public ViewPrintTest,
                            public ::testing::WithParamInterface<PrintDialogCase> {};

TEST_P(ViewPrintDialogTest, PrintsWhatTheDialogAccepts) {
    const PrintDialogCase& c = GetParam();
    ASSERT_TRUE(m_doc.OpenRipFile(m_file));
    const QString output = QString::fromStdString(m_dir.File(c.outputName));
    // OnFilePrint takes no printer, so the output is set beforehand on the shared one. Each case
    // sets it again because its file lies in a new scratch directory.
    SharedPrinter().setOutputFormat(QPrinter::PdfFormat);
    SharedPrinter().setOutputFileName(output);
    bool wasPrintDialog = false;
    const ExpectQtWarning cannotStart(kPainterCannotStart, c.reportsFailure);
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        wasPrintDialog = dialog != nullptr;
        // A modal window of another type is closed too, so that OnFilePrint can return and the
        // test fails at wasPrintDialog instead of hanging.
        if (dialog == nullptr) {
            modal->close();
        } else if (c.accept) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    m_view.OnFilePrint();
    EXPECT_TRUE(wasPrintDialog);
    EXPECT_EQ(PageCount(ReadPdf(output.toStdString())), c.pages);
    // The whole list is compared, so a message after a cancelled or successful print fails the
    // case as well.
    EXPECT_EQ(m_ui.messages, c.reportsFailure ? std::vector<std::string>{"无法启动打印作业。"}
                                              : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, ViewPrintDialogTest,
                         ::testing::Values(PrintDialogCase{"Ok", true, "printed.pdf", 1, false},
                                           PrintDialogCase{"Cancel", false, "printed.pdf", 0,
                                                           false},
                                           PrintDialogCase{"OkOnAPrinterThatFails", true,
                                                           "missing/printed.pdf", 0, true}),
                         test::ByName());

TEST_F(ViewPrintTest, PrintSetupShowsThePageSetupOfTheSharedPrinter) {
    // Stays null when some other dialog appears, and the comparison at the end then fails.
    QPrinter* printer = nullptr;
    const ExpectPageSetupWarning nonNative;
    AnswerNextModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QPageSetupDialog*>(modal))
            printer = dialog->printer();
        modal->close();
    });
    RunPrintSetup(&m_view);
    EXPECT_EQ(printer, &SharedPrinter());
}

TEST_F(ViewPrintTest, PrintPreviewShowsOnePage) {
    ASSERT_TRUE(m_doc.OpenRipFile(m_file));
    // No page count is -1, so a preview widget that was not found differs from a preview without
    // pages.
    int pages = -1;
    bool wasPreview = false;
    AnswerNextModal([&](QWidget* modal) {
        wasPreview = qobject_cast<QPrintPreviewDialog*>(modal) != nullptr;
        // The page count can still be 0 when the dialog opens, hence the wait. Its result may be
        // dropped because the check for exactly one page catches a timeout.
        if (auto* preview = modal->findChild<QPrintPreviewWidget*>()) {
            (void)QTest::qWaitFor([&] { return preview->pageCount() > 0; });
            pages = preview->pageCount();
        }
        static_cast<QDialog*>(modal)->reject();
    });
    m_view.OnFilePrintPreview();
    EXPECT_TRUE(wasPreview);
    EXPECT_EQ(pages, 1);
}

}  // namespace
}  // namespace velmora::test
