#include "app/dock_factories.h"

#include <QScrollArea>

#include "app/program_settings.h"
#include "compare/compare_mode.h"
#include "compare/difference_panel.h"
#include "probe/readout_dock.h"
#include "res/bars.h"
#include "stats/ink_stats_panel.h"
#include "stats/view_marks.h"
#include "view/overview_dock.h"
#include "view/velmora_view.h"

namespace velmora {

CursorReadout& ViewReadout(CVELMORAView& view) {
    if (auto* readout = view.findChild<CursorReadout*>(QString(), Qt::FindDirectChildrenOnly))
        return *readout;
    return *new CursorReadout(view, &view);
}

void FollowComparePicture(CompareMode& compare, CVELMORAView& view) {
    QObject::connect(&compare, &CompareMode::PictureChanged, &view, [&compare, &view]() {
        const bool differences = compare.ShowsDifference();
        if (auto* marks = view.findChild<ViewMarks*>(QString(), Qt::FindDirectChildrenOnly))
            marks->SetOverDifferences(differences);
        std::optional<ReadoutSource> source;
        if (differences) {
            source = ReadoutSource{compare.FileA().path, view.GetDocument().m_header,
                                   PictureStart::kOrigin};
        } else if (compare.Active() && compare.ShowsB()) {
            source = ReadoutSource{compare.FileB().path, compare.FileB().header,
                                   PictureStart::kOriginByte};
        }
        ViewReadout(view).SetSource(std::move(source));
    });
}

// The panel scrolls, for its table and chart outgrow a narrow dock; hot spots chosen in it
// move the view there, and a region dragged out in the view is counted in it.
QWidget* MakeInkStatsDock(CVELMORAView& view, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    auto* panel = new InkStatsPanel(view.GetDocument(), &OpenProgramSettings, scroll);
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    auto* marks = new ViewMarks(view);
    QObject::connect(panel, &InkStatsPanel::HotSpotChosen, marks, &ViewMarks::ShowHotSpot);
    QObject::connect(marks, &ViewMarks::RegionSelected, panel, &InkStatsPanel::SetRegion);
    // A count that lists other hot spots takes the outline of one no longer listed with it.
    QObject::connect(panel, &InkStatsPanel::CountFinished, marks, [panel, marks]() {
        const auto& counts = panel->WholeFileCounts();
        marks->KeepHotSpotAmong(counts ? counts->hotspots : std::vector<HotSpot>{});
    });
    return scroll;
}

QWidget* MakeReadoutDock(CVELMORAView& view, QWidget* parent) {
    auto* dock = new ReadoutDock(parent);
    dock->Attach(&ViewReadout(view));
    return dock;
}

QWidget* MakeOverviewDock(CVELMORAView& view, QWidget* parent) {
    return new OverviewDock(view, parent);
}

// Compare mode fills it while it compares (CMainFrame::SetView starts the mode on it).
QWidget* MakeDifferencesDock(CVELMORAView&, QWidget* parent) {
    return new DifferencePanel(parent);
}

}  // namespace velmora
