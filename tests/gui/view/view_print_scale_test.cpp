// Prints that fill the page: the fitted picture and the tiled sheets against the slow
// transcription, their captions, and the choice in the print dialog and the preview.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "fake_user_interaction.h"
#include "gui/gui_test_helpers.h"
#include "literal_tone.h"
#include "picture_assertion.h"
#include "res/messages.h"
#include "res/strings.h"
#include "rip_file_builder.h"
#include "view/print_pages.h"
#include "view/print_support.h"
#include "view/velmora_view.h"

namespace velmora::test {
namespace {

// What a print leaves where it draws nothing, so that a page's untouched parts show.
constexpr QRgb kUntouched = qRgb(0x12, 0x34, 0x56);
// Largest difference allowed in a tone picture, where rounding may differ by one step. Dot
// pictures are compared with no tolerance.
constexpr int32_t kToneTolerance = 1;

// Counts the page objects in the PDF's bytes, without a PDF reader. A file that cannot be opened
// counts as 0 pages, which is what a cancelled print is expected to give.
int PdfPageCount(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The lookahead refuses a letter after Page, so the page tree's "/Type /Pages" is not counted
    // as a page. Latin-1 maps each byte to one character, so binary streams cannot upset the
    // search.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int pages = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(file.readAll())); it.hasNext(); it.next())
        ++pages;
    return pages;
}

// The part of `image` at `rect`, as a canvas.
PixelCanvas Part(const QImage& image, const QRect& rect) {
    return CanvasOf(image.copy(rect));
}

// Whether every pixel of `rect` is as the page was before the print.
bool Untouched(const QImage& image, const QRect& rect) {
    // QRect's bottom and right are the last row and column inside it, hence <=. An empty rectangle
    // has right below left, so the loops do not run and the answer is true; tiles of the full page
    // width rely on that.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (image.pixel(x, y) != kUntouched)
                return false;
        }
    }
    return true;
}

// Holds a chart, the document and view that print it, and settings for the slow reference. The
// offsets are kept both in the document and in the settings and have to agree, or the two pictures
// would differ for the wrong reason.
class PrintScaleTest : public ::testing::Test {
  protected:
    // 3 inks of 320 dots by 180 lines at 100 x 50 dpi: 3.2 by 3.6 inches, dots twice as high as
    // they are wide.
    void WriteChart(int32_t xdpi = 100, int32_t ydpi = 50, int32_t bytesPerLine = 40,
                    int32_t lines = 180) {
        // 40 bytes a line are the 320 dots. Tests change the resolution to choose the paper size
        // of the same dots: at 10 dpi they are 32 inches wide.
        RipFileBuilder builder(3, bytesPerLine, lines);
        builder.Header().XDPI = xdpi;
        builder.Header().YDPI = ydpi;
        builder.FillRandom(3, 0.4);
        builder.WriteTo(m_path);
        ASSERT_TRUE(m_doc.OpenRipFile(m_path));
        // One channel moves in x and another in y, so that a mix-up of channels or axes shows in
        // the comparison.
        m_doc.m_viewOffsetX[1] = 4;
        m_doc.m_viewOffsetY[2] = -3;
        m_settings.viewOffsetX[1] = 4;
        m_settings.viewOffsetY[2] = -3;
    }

    void SetUp() override { m_view.resize(200, 120); }
    // The chosen scale outlives the test that set it, so it is put back to Window for the next
    // one.
    void TearDown() override { SetChosenPrintScale(PrintScale::Window); }

    // The reference takes dots per pixel and size from the plan, so it checks how the picture is
    // drawn and not how it was scaled; the tests check the plan's numbers separately.
    PixelCanvas Reference(ViewMode mode, const ScaledPicture& picture) const {
        return ReferenceScaledPicture(
            m_path, m_settings, mode,
            {picture.dotsPerPixelX, picture.dotsPerPixelY, picture.width, picture.height}, 0, 0,
            static_cast<int32_t>(picture.width), static_cast<int32_t>(picture.height));
    }

    // Draws the plan's sheets onto images of the page's size, one per sheet.
    std::vector<QImage> DrawSheets(const ScaledPrintPlan& plan, ViewMode mode) {
        std::vector<QImage> sheets;
        const auto fresh = [&] {
            QImage image(plan.page.width, plan.page.height, QImage::Format_RGB32);
            image.fill(kUntouched);
            sheets.push_back(image);
        };
        // The first sheet must exist before the painter starts; the others are added by the
        // callback that DrawScaledSheets calls between sheets.
        fresh();
        QPainter painter(&sheets.back());
        const auto file = m_doc.m_fileSystem.OpenRead(m_path);
        EXPECT_TRUE(DrawScaledSheets(
            painter, plan,
            [&] {
                // The painter has to let go of its image first: adding a sheet may move the images
                // in the vector while it still points at one. It then begins on the new last
                // sheet, and the result tells whether that worked.
                painter.end();
                fresh();
                return painter.begin(&sheets.back());
            },
            m_doc, file.get(), mode, QStringLiteral("chart.rip")));
        // Ends the last sheet before the images are handed back, so no painter is active on them.
        painter.end();
        return sheets;
    }

    void UsePdf(QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_pdf));
        // Few printer pixels a page, so that a job of many sheets stays quick.
        printer.setResolution(100);
    }

    // The order of the members matters: the paths need the folder, the document refers to m_ui,
    // and the view to the document. They are destroyed in reverse, so what is referred to outlives
    // its user.
    TempDir m_dir;
    std::string m_path = m_dir.File("chart.rip");
    std::string m_pdf = m_dir.File("printed.pdf");
    ReferenceDocSettings m_settings;
    FakeUserInteraction m_ui;
    CVELMORADoc m_doc{m_ui};
    CVELMORAView m_view{m_doc};
};

class PrintFitTest : public PrintScaleTest, public ::testing::WithParamInterface<ViewMode> {};

TEST_P(PrintFitTest, TheWholeImageFillsThePageCentredAsTheTranscriptionDrawsIt) {
    WriteChart();
    // 3.2 by 3.6 inches onto 3 by 4: the width fills the page.
    const ScaledPrintPlan plan =
        PlanScaledPrint(m_doc.m_header, PrintScale::FitPage, PrintPage{300, 400, 100.0, 100.0});
    // Fitting scales by 3 / 3.2 = 0.9375. The height becomes 3.6 x 0.9375 = 3.375 inches, or 337.5
    // pixels at 100 dpi, rounded to 338.
    ASSERT_EQ(plan.sheets.size(), 1u);
    EXPECT_EQ(plan.picture.width, 300);
    EXPECT_EQ(plan.picture.height, 338);
    const std::vector<QImage> sheets = DrawSheets(plan, GetParam());
    ASSERT_EQ(sheets.size(), 1u);
    // Centred: (400 - 338) / 2 = 31 pixels stay free above, and 31 below from row 369 on.
    const QRect placed(0, 31, 300, 338);
    EXPECT_EQ(plan.origin, placed.topLeft());
    EXPECT_TRUE(SamePicture(Part(sheets[0], placed), Reference(GetParam(), plan.picture), "fitted",
                            GetParam() == ViewMode::Tone ? kToneTolerance : 0));
    // Above and below the picture the page is left alone, and no caption is drawn.
    EXPECT_TRUE(Untouched(sheets[0], QRect(0, 0, 300, 31)));
    EXPECT_TRUE(Untouched(sheets[0], QRect(0, 369, 300, 31)));
}

INSTANTIATE_TEST_SUITE_P(Views, PrintFitTest, ::testing::Values(ViewMode::Dots, ViewMode::Tone),
                         [](const auto& info) {
                             return info.param == ViewMode::Dots ? "Dots" : "Tone";
                         });

TEST_F(PrintScaleTest, ActualSizeTilesJoinToTheWholeImageEachWithItsCaption) {
    WriteChart();
    // 150 x 130 pixels at 100 dpi: a caption strip of 6 mm (24 pixels) leaves tiles of 150 x
    // 106; the image is 320 x 360 pixels there (dots 0.01 inch wide, 0.02 high).
    const ScaledPrintPlan plan =
        PlanScaledPrint(m_doc.m_header, PrintScale::ActualSize, PrintPage{150, 130, 100.0, 100.0});
    EXPECT_EQ(plan.picture.width, 320);
    EXPECT_EQ(plan.picture.height, 360);
    EXPECT_EQ(plan.caption, QRect(0, 106, 150, 24));
    // 360 / 106 needs 4 rows and 320 / 150 needs 3 columns. The last column is only 20 pixels wide
    // and the last row 42 high.
    EXPECT_EQ(plan.grid.rows, 4);
    EXPECT_EQ(plan.grid.columns, 3);
    const std::vector<QImage> sheets = DrawSheets(plan, ViewMode::Dots);
    ASSERT_EQ(sheets.size(), 12u);
    PixelCanvas joined(320, 360);
    // Filled with magenta first, so a gap between tiles shows in the comparison as a wrong colour.
    joined.FillSolidRect(0, 0, 320, 360, 0x00FF00FF);
    for (size_t i = 0; i < sheets.size(); ++i) {
        const PrintSheet& sheet = plan.sheets[i];
        // A tile sits at the top left of its sheet, while left and top say where it belongs in the
        // whole picture. The loops put it back there.
        const PixelCanvas tile = Part(sheets[i], QRect(0, 0, sheet.width, sheet.height));
        for (int32_t y = 0; y < sheet.height; ++y) {
            for (int32_t x = 0; x < sheet.width; ++x)
                joined.SetPixel(static_cast<int32_t>(sheet.left + x),
                                static_cast<int32_t>(sheet.top + y), tile.GetPixel(x, y));
        }
        // Beside a cut tile the sheet is left alone; the caption strip holds its text.
        EXPECT_TRUE(Untouched(sheets[i], QRect(sheet.width, 0, 150 - sheet.width, sheet.height)))
            << "sheet " << i;
        const QImage strip = sheets[i].copy(plan.caption);
        int dark = 0;
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x)
                dark += qGray(strip.pixel(x, y)) < 0x30;
        }
        EXPECT_GT(dark, 20) << "no caption on sheet " << i;
    }
    EXPECT_TRUE(SamePicture(joined, Reference(ViewMode::Dots, plan.picture), "joined tiles"));
    // Sheets are numbered row by row from 0, so index 5 in a grid of 3 columns is row 2, column 3
    // as the caption counts them.
    EXPECT_EQ(SheetCaption(QStringLiteral("chart.rip"), plan, plan.sheets[5]),
              QStringLiteral(
                  "chart.rip    第 2 行 / 第 3 列（共 4 行 × 3 列）    比例 1:1（100 × 50 dpi）"));
}

TEST_F(PrintScaleTest, PrintsOneSheetFittedAndAsManySheetsAsTheTilingNeeds) {
    // 32 by 18 inches at 10 dpi.
    WriteChart(10, 10);
    for (PrintScale scale : {PrintScale::FitPage, PrintScale::ActualSize}) {
        QPrinter printer(QPrinter::HighResolution);
        UsePdf(printer);
        // Planned for the same printer that prints, so the number of sheets follows its page and
        // resolution. The second pass writes over the first PDF.
        const int64_t sheets =
            PlanScaledPrint(m_doc.m_header, scale, PrintPageOf(printer)).grid.Count();
        ASSERT_TRUE(m_view.PrintTo(printer, scale));
        EXPECT_EQ(PdfPageCount(m_pdf), sheets);
        // Comparing with fixed numbers as well catches a plan and a print job that are wrong in
        // the same way.
        EXPECT_EQ(sheets, scale == PrintScale::FitPage ? 1 : 10);
    }
    EXPECT_TRUE(m_ui.messages.empty());
}

TEST_F(PrintScaleTest, RefusesATilingOfTooManySheets) {
    // 800 by 400 inches.
    WriteChart(1, 1, 100, 400);
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer);
    const int64_t sheets =
        PlanScaledPrint(m_doc.m_header, PrintScale::ActualSize, PrintPageOf(printer)).grid.Count();
    // Makes sure the chart really is past the limit, so a raised kMaxPrintSheets fails here and
    // not in the checks below.
    ASSERT_GT(sheets, kMaxPrintSheets);
    // Returns true although nothing is printed: the refusal has been told to the user by the one
    // message checked below, and no PDF is begun.
    EXPECT_TRUE(m_view.PrintTo(printer, PrintScale::ActualSize));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_pdf)));
    EXPECT_EQ(m_ui.messages,
              std::vector<std::string>{res::FindString(res::IDS_PRINT_TOO_MANY_SHEETS)
                                           .arg(sheets)
                                           .arg(kMaxPrintSheets)
                                           .toStdString()});
}

TEST_F(PrintScaleTest, AFileThatCannotBeOpenedIsReportedAfterAWhiteSheet) {
    WriteChart();
    // Removed after the document was opened. The header is still in memory, so the page can be
    // planned, but reading the dots at print time fails.
    ASSERT_EQ(std::remove(m_path.c_str()), 0);
    QPrinter printer(QPrinter::HighResolution);
    UsePdf(printer);
    EXPECT_TRUE(m_view.PrintTo(printer, PrintScale::FitPage));
    // The page had already been started, so the PDF has one sheet, and the message follows.
    EXPECT_EQ(PdfPageCount(m_pdf), 1);
    EXPECT_EQ(m_ui.messages, std::vector<std::string>{kMsgOpenRipFailed});
}

// One way through the print dialog: the button clicked, whether the dialog is accepted, and the
// scale and number of pages that must result.
struct DialogCase {
    const char* name;
    const char* button;  // the radio button clicked
    bool accept;
    PrintScale kept;
    int pages;  // 0: nothing printed
};

void PrintTo(const DialogCase& c, std::ostream* os) {
    *os << c.name;
}

// Works on the shared printer, which outlives the test, so its resolution is saved before UsePdf
// lowers it and is put back afterwards.
class PrintScaleDialogTest : public PrintScaleTest,
                             public ::testing::WithParamInterface<DialogCase> {
  protected:
    void SetUp() override {
        PrintScaleTest::SetUp();
        m_resolution = SharedPrinter().resolution();
        UsePdf(SharedPrinter());
    }
    void TearDown() override {
        SharedPrinter().setResolution(m_resolution);
        PrintScaleTest::TearDown();
    }
    int m_resolution = 0;
};

TEST_P(PrintScaleDialogTest, TheOptionsTabChoosesHowTheJobIsLaidOnPaper) {
    const DialogCase& c = GetParam();
    WriteChart(10, 10);
    bool windowWasChecked = false;
    // Has to be set up before OnFilePrint, which does not return until its dialog is closed.
    AnswerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        // Some other window is closed so the test cannot hang; windowWasChecked then stays false
        // and the test fails.
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        auto* window = dialog->findChild<QRadioButton*>(QStringLiteral("printScaleWindow"));
        auto* chosen = dialog->findChild<QRadioButton*>(QString::fromLatin1(c.button));
        // Read before the click, since choosing another radio button unchecks this one.
        windowWasChecked = window != nullptr && window->isChecked();
        if (chosen != nullptr)
            chosen->click();
        if (c.accept) {
            dialog->accept();
        } else {
            dialog->reject();
        }
    });
    m_view.OnFilePrint();
    EXPECT_TRUE(windowWasChecked);
    EXPECT_EQ(ChosenPrintScale(), c.kept);
    EXPECT_EQ(PdfPageCount(m_pdf), c.pages);
}

// The last case clicks ActualSize and then cancels: the click must not change the stored scale,
// and no PDF may appear.
INSTANTIATE_TEST_SUITE_P(
    Choices, PrintScaleDialogTest,
    ::testing::Values(
        DialogCase{"WindowStaysTheDefault", "printScaleWindow", true, PrintScale::Window, 1},
        DialogCase{"FitPage", "printScaleFitPage", true, PrintScale::FitPage, 1},
        DialogCase{"ActualSize", "printScaleActualSize", true, PrintScale::ActualSize, 10},
        DialogCase{"CancelKeepsTheChoice", "printScaleActualSize", false, PrintScale::Window, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrintScaleTest, ThePreviewsChoiceRedrawsItsPages) {
    WriteChart(10, 10);
    const int resolution = SharedPrinter().resolution();
    SharedPrinter().setResolution(100);
    std::vector<int> pages;
    AnswerNextModal([&](QWidget* modal) {
        auto* preview = modal->findChild<QPrintPreviewWidget*>();
        auto* choice = modal->findChild<QComboBox*>(QStringLiteral("printScaleChoice"));
        if (preview != nullptr && choice != nullptr) {
            // Waits until the preview has the expected number of pages, then notes the number it
            // really has. The result of the wait can be dropped, because a timeout shows up as a
            // wrong number in the list.
            const auto settle = [&](int expected) {
                (void)QTest::qWaitFor([&] { return preview->pageCount() == expected; });
                pages.push_back(preview->pageCount());
            };
            settle(1);
            // Index 2 is the actual size with its 10 sheets, and index 1 the fitted page. Going
            // there and back shows that the pages are laid out again each time.
            choice->setCurrentIndex(2);
            settle(10);
            choice->setCurrentIndex(1);
            settle(1);
        }
        static_cast<QDialog*>(modal)->reject();
    });
    m_view.OnFilePrintPreview();
    SharedPrinter().setResolution(resolution);
    EXPECT_EQ(pages, (std::vector<int>{1, 10, 1}));
    // Closing the preview with reject keeps the last choice made in it, unlike cancelling the
    // print dialog.
    EXPECT_EQ(ChosenPrintScale(), PrintScale::FitPage);
}

}  // namespace
}  // namespace velmora::test
