// A long run of the real main window on the offscreen platform: random navigation, channel
// layout dialog (answered through the dialog's own controls) and redraw commands on a
// generated file, which now and then vanishes for one draw. Prints the resident memory after a
// warm-up, half way through the rest and at the end, and fails when it grew by more than the
// threshold, or when the second half grew by as much as the first: what the program keeps for
// good levels off, while a slow leak grows at one rate and would pass any fixed threshold on
// a short enough run. Run by scripts/soak.sh, not by ctest.
//
// Usage: velmora_soak [--commands N] [--seed S] [--threshold-mib M]

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/language.h"
#include "app/main_frame.h"
#include "app/velmora_app.h"
#include "compare/compare_mode.h"
#include "res/dialog_template.h"
#include "res/resource.h"
#include "rip_file_builder.h"
#include "stats/ink_stats_panel.h"
#include "view/velmora_view.h"
#include "widgets/template_dialog.h"

namespace velmora {
namespace {

// Long enough for every worker of the shared pool, the draw engine's thread and the docks to
// have made what they keep for good (thread stacks, band scratch, caches of glyphs), so that
// growth after it is what the commands leave behind.
constexpr int kWarmUpCommands = 4000;
// Growth of the second half below this is noise (the allocator's high-water marks, a larger
// window's backing store), whatever the first half did.
constexpr long kSlopeNoiseKiB = 2048;

// VmRSS of /proc/self/status in KiB, or -1.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// Answers every modal window that opens while a command runs: message boxes get OK, the
// channel layout dialog gets a few random edits and then OK (or Cancel), and a dialog still
// open after several answers (its entries keep failing validation) is cancelled.
class ModalAnswerer {
  public:
    explicit ModalAnswerer(std::mt19937& random) : m_random(random) {}

    void Begin() {
        ++m_generation;
        m_visits = 0;
        Schedule();
    }
    // Stops the answers of the current command; a pending one of them does nothing.
    void End() { ++m_generation; }
    int OkClicks() const { return m_okClicks; }
    int Cancels() const { return m_cancels; }
    int MessageBoxes() const { return m_boxes; }

  private:
    void Schedule() {
        QTimer::singleShot(0, [this, generation = m_generation] {
            if (generation == m_generation)
                Answer();
        });
    }

    void Answer() {
        QWidget* modal = QApplication::activeModalWidget();
        Schedule();
        if (modal == nullptr)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++m_boxes;
            box->accept();
            return;
        }
        auto* dialog = qobject_cast<TemplateDialog*>(modal);
        if (dialog == nullptr) {
            modal->close();
            return;
        }
        if (++m_visits > 3 || Chance(0.2)) {
            ++m_cancels;
            static_cast<QDialog*>(dialog)->reject();
            return;
        }
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) {
            if (Chance(0.2))
                box->toggle();
        }
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        for (int n = 0; n < 2 && !edits.isEmpty(); ++n) {
            QLineEdit* edit = edits[static_cast<int>(m_random() % edits.size())];
            if (edit->isEnabled())
                edit->setText(QString::number(Uniform(-40, 3000)));
        }
        if (auto* ok = qobject_cast<QAbstractButton*>(dialog->GetDlgItem(res::IDOK))) {
            ++m_okClicks;
            ok->click();
        }
    }

    bool Chance(double p) { return std::bernoulli_distribution(p)(m_random); }
    int Uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_random); }

    std::mt19937& m_random;
    unsigned m_generation = 0;
    int m_visits = 0;
    int m_okClicks = 0;
    int m_cancels = 0;
    int m_boxes = 0;
};

struct Options {
    long commands = 20000;
    unsigned seed = 1;
    long thresholdMiB = 16;
};

bool ParseOptions(const QStringList& arguments, Options& options) {
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        bool ok = false;
        const long value = arguments[i + 1].toLong(&ok);
        if (!ok || value < 0)
            return false;
        if (arguments[i] == "--commands") {
            options.commands = value;
        } else if (arguments[i] == "--seed") {
            options.seed = static_cast<unsigned>(value);
        } else if (arguments[i] == "--threshold-mib") {
            options.thresholdMiB = value;
        } else {
            return false;
        }
    }
    return arguments.size() % 2 == 1;
}

// The pointer, wheel and keys over the view, the readout's copy and the view's aids.
void SendViewInput(CMainFrame& frame, CVELMORAView& view, std::mt19937& random) {
    const QPoint at(static_cast<int>(random() % std::max(view.width(), 1)),
                    static_cast<int>(random() % std::max(view.height(), 1)));
    const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ShiftModifier,
                                               Qt::ControlModifier};
    const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,
                            Qt::Key_Plus,   Qt::Key_Minus};
    const int32_t toggles[] = {ID_VIEW_READOUT, ID_VIEW_SCROLLBARS, ID_VIEW_RULERS,
                               ID_VIEW_COPY_READOUT};
    switch (random() % 5) {
        case 0:
            QTest::mouseMove(&view, at);
            break;
        case 1: {
            const int delta = (static_cast<int>(random() % 5) - 2) * 120;
            QWheelEvent wheel(at, view.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers[random() % std::size(modifiers)], Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &wheel);
            break;
        }
        case 2:
            QTest::keyClick(&view, keys[random() % std::size(keys)],
                            random() % 4 == 0 ? Qt::ControlModifier : Qt::NoModifier);
            break;
        case 3:
            QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseMove(&view, at + QPoint(static_cast<int>(random() % 41) - 20,
                                                static_cast<int>(random() % 41) - 20));
            QTest::mouseRelease(&view, Qt::LeftButton);
            break;
        default:
            frame.Action(toggles[random() % std::size(toggles)])->trigger();
            break;
    }
}

int RunSoak(const Options& options) {
    test::TempDir dir;
    // The file's overview goes to a cache of the soak's own.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(dir.File("cache")));
    const std::string path = dir.File("soak.rip");
    test::RipFileBuilder builder(12, 500, 2000);
    builder.FillRandom(options.seed, 0.3);
    builder.WriteTo(path);
    // The file compare mode compares with: the same but for a block of one slot.
    const std::string other = dir.File("other.rip");
    for (int32_t y = 300; y < 340; ++y)
        builder.SetByte(2, y, 40, static_cast<uint8_t>(~builder.GetByte(2, y, 40)));
    builder.WriteTo(other);

    CVELMORAApp app;
    if (!app.InitInstance({"velmora", path}))
        return 1;
    CMainFrame* frame = app.MainFrame();
    CVELMORAView* view = app.View();
    frame->resize(1024, 768);
    QApplication::processEvents();

    std::mt19937 random(options.seed);
    ModalAnswerer answerer(random);
    const int32_t navigation[] = {ID_VIEW_LEFT,  ID_VIEW_RIGHT,    ID_VIEW_UP,
                                  ID_VIEW_DOWN,  ID_ZOOM_IN,       ID_ZOOM_OUT,
                                  ID_ZOOM_RESET, ID_VIEW_FIT_PAGE, ID_VIEW_FIT_WIDTH,
                                  ID_VIEW_DOTS,  ID_VIEW_TONE,     ID_VIEW_OVERVIEW};
    const int32_t compareCommands[] = {ID_COMPARE_SHOW_A,     ID_COMPARE_SHOW_B, ID_COMPARE_BLINK,
                                       ID_COMPARE_DIFFERENCE, ID_COMPARE_NEXT,   ID_COMPARE_LEAVE,
                                       ID_VIEW_DIFFERENCES};
    long compares = 0;
    const std::string hidden = dir.File("hidden.rip");
    long vanished = 0;
    long startKiB = -1;
    long middleKiB = -1;
    long peakKiB = 0;
    const long middle = kWarmUpCommands + (options.commands - kWarmUpCommands) / 2;
    for (long n = 0; n < options.commands; ++n) {
        if (n == kWarmUpCommands || (startKiB < 0 && n + 1 == options.commands)) {
            startKiB = ResidentKiB();
        }
        if (n == middle && startKiB >= 0)
            middleKiB = ResidentKiB();
        const unsigned pick = random() % 100;
        if (pick < 60) {
            frame->Action(navigation[random() % std::size(navigation)])->trigger();
        } else if (pick < 70) {
            SendViewInput(*frame, *view, random);
        } else if (pick < 80) {
            answerer.Begin();
            frame->Action(ID_CHANNEL_LAYOUT)->trigger();
            answerer.End();
        } else if (pick < 92) {
            view->repaint();
        } else if (pick < 94) {
            // Compare mode: entered with the other file, then any of its commands.
            CompareMode* compare = frame->Compare();
            if (!compare->Active()) {
                compare->Enter(other);
                ++compares;
            } else if (random() % 5 == 0) {
                compare->Flip();
            } else {
                const int32_t id = compareCommands[random() % std::size(compareCommands)];
                if (id == ID_VIEW_DIFFERENCES || id == ID_COMPARE_NEXT) {
                    frame->Action(id)->trigger();
                } else {
                    compare->Action(id)->trigger();
                }
            }
            view->repaint();
        } else if (pick < 95) {
            // The ink statistics dock, or the other language for every window.
            const int32_t language =
                CurrentLanguage() == Language::Chinese ? ID_VIEW_LANGUAGE_EN : ID_VIEW_LANGUAGE_ZH;
            frame->Action(random() % 2 == 0 ? ID_VIEW_INK_STATS : language)->trigger();
        } else if (pick < 96) {
            // A region of the ink statistics, a new count of the whole file, or its settings
            // folded or unfolded.
            auto* panel = frame->findChild<InkStatsPanel*>();
            const auto choice = random() % 3;
            if (choice == 2) {
                panel->findChild<QToolButton*>()->click();
            } else if (choice == 0) {
                panel->SetRegion(QRect(static_cast<int>(random() % 5000) - 500,
                                       static_cast<int>(random() % 2500) - 250,
                                       static_cast<int>(random() % 3000),
                                       static_cast<int>(random() % 1500)));
            } else {
                panel->Recount();
            }
        } else if (pick < 97) {
            // The file vanishes under the view: the draw reports it once the paint is over,
            // and the next draws show the file again once it is back.
            answerer.Begin();
            std::filesystem::rename(path, hidden);
            view->repaint();
            QApplication::processEvents();
            std::filesystem::rename(hidden, path);
            // A frame that was under way when the file went reports it once it is shown,
            // posted after its paint: that box is answered before the answers stop.
            if (!QTest::qWaitFor([view] { return !view->IsDrawing(); }, 10000)) {
                std::printf("soak: FAILED, a draw did not finish within ten seconds\n");
                return 1;
            }
            QApplication::processEvents();
            answerer.End();
            ++vanished;
        } else {
            frame->resize(200 + static_cast<int>(random() % 1400),
                          150 + static_cast<int>(random() % 900));
        }
        QApplication::processEvents();
        peakKiB = std::max(peakKiB, ResidentKiB());
    }
    const long endKiB = ResidentKiB();
    const long growthKiB = endKiB - startKiB;
    std::printf(
        "soak: %ld commands, seed %u; layout dialog: %d OK clicks, %d cancels; file vanished "
        "%ld times; compare mode entered %ld times; %d message boxes answered\n"
        "soak: resident memory after %d warm-up commands %ld KiB, at the end %ld KiB, "
        "highest %ld KiB, growth %ld KiB (threshold %ld MiB)\n",
        options.commands, options.seed, answerer.OkClicks(), answerer.Cancels(), vanished, compares,
        answerer.MessageBoxes(), kWarmUpCommands, startKiB, endKiB, peakKiB, growthKiB,
        options.thresholdMiB);
    bool keepsGrowing = false;
    if (middleKiB >= 0) {
        const long firstKiB = middleKiB - startKiB;
        const long secondKiB = endKiB - middleKiB;
        const double perThousand = 1000.0 / static_cast<double>(options.commands - middle);
        std::printf(
            "soak: growth per 1000 commands %.1f KiB in the first half after the warm-up, "
            "%.1f KiB in the second\n",
            static_cast<double>(firstKiB) * perThousand,
            static_cast<double>(secondKiB) * perThousand);
        keepsGrowing = secondKiB > kSlopeNoiseKiB && secondKiB >= firstKiB;
    }
    if (growthKiB > options.thresholdMiB * 1024) {
        std::printf("soak: FAILED, memory grew beyond the threshold\n");
        return 1;
    }
    if (keepsGrowing) {
        std::printf("soak: FAILED, memory keeps growing at the same rate\n");
        return 1;
    }
    std::printf("soak: passed\n");
    return 0;
}

}  // namespace
}  // namespace velmora

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication qapp(argc, argv);
    velmora::Options options;
    if (!velmora::ParseOptions(QApplication::arguments(), options)) {
        std::fprintf(stderr, "usage: velmora_soak [--commands N] [--seed S] [--threshold-mib M]\n");
        return 2;
    }
    return velmora::RunSoak(options);
}
