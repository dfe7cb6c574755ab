// The window's responsiveness while it draws: the real view widget on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>

#include "bench_files.h"
#include "bench_support.h"
#include "fake_user_interaction.h"
#include "rip/velmora_doc.h"
#include "view/velmora_view.h"

namespace velmora::bench {

namespace {

// The longest the GUI thread may leave an event waiting while a draw runs.
constexpr double kMaxLatencySeconds = 0.030;

// Per iteration: a 1/64 draw of the dense file in a 1920 x 1080 view, started by a scroll
// as the Down button does; the time is the longest gap between two ticks of a 1 ms timer
// while the draw runs, that is how long an event may wait.
void AnswerWhileDrawing(benchmark::State& state) {
    const std::string path = EnsureRipFile(kDense4GbFile);
    test::FakeUserInteraction ui;
    CVELMORADoc doc(ui);
    if (!doc.OpenRipFile(path)) {
        state.SkipWithError("the file was refused");
        return;
    }
    CVELMORAView view(doc);
    view.resize(1920, 1080);
    view.show();
    const auto settle = [&] {
        while (view.IsDrawing())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
    };
    view.SetState(ViewState{0, 0, 1.0f / 64});
    settle();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    double drawSeconds = 0;
    int32_t originY = 0;
    for (auto _ : state) {
        originY = originY == 0 ? 500 : 0;
        longest = 0;
        clock.start();
        last = 0;
        ticks.start();
        view.SetState(ViewState{0, originY, 1.0f / 64});
        while (view.IsDrawing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        drawSeconds = std::max(drawSeconds, clock.nsecsElapsed() * 1e-9);
        ticks.stop();
        state.SetIterationTime(longest * 1e-9);
    }
    Targets targets;
    targets.maxSeconds = kMaxLatencySeconds;
    ReportTargets(state, targets);
    state.SetLabel("time = longest event wait; slowest frame " +
                   std::to_string(static_cast<int>(drawSeconds * 1000)) + " ms");
}

}  // namespace

void RegisterViewBenchmarks() {
    benchmark::RegisterBenchmark(
        BenchName("window answers while a 1/64 frame of the dense file draws", kProduct).c_str(),
        AnswerWhileDrawing)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(10);
}

}  // namespace velmora::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    velmora::bench::RegisterViewBenchmarks();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
