#pragma once

#include <QIcon>
#include <QRect>
#include <QSettings>
#include <QWidget>
#include <array>
#include <optional>

#include "rip/document_listener.h"
#include "stats/ink_stats.h"

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;

namespace velmora {

class BackgroundTask;
class CVELMORADoc;
class CoverageChart;

// The dock's contents: the ink figures of the current file (per channel with its colour, the
// totals, a bar chart of coverage, the highest ink load, the hot spots and the file checks)
// and, once a region is chosen in the view, of that region too. The whole file is counted in
// the background whenever a file opens, with progress and Cancel, and kept until the file
// changes; drop volumes, calibration, window and limit are set here and kept in the program
// settings. It listens to its document while it lives.
class InkStatsPanel : public QWidget, public IDocumentListener {
    Q_OBJECT
  public:
    using OpenSettings = QSettings (*)();

    InkStatsPanel(CVELMORADoc& doc, OpenSettings openSettings, QWidget* parent = nullptr);
    ~InkStatsPanel() override;

    void OnDocumentChanged(DocumentChange change) override;
    // Counts the region (dots and lines of the image) besides the whole file; an empty
    // rectangle goes back to the whole file alone.
    void SetRegion(const QRect& dots);

    // The settings of the next count, as the dock's fields hold them.
    const InkSettings& Settings() const { return m_settings; }
    // The last finished whole-file count; empty before the first and while one runs.
    const std::optional<InkCounts>& WholeFileCounts() const { return m_counts; }
    const std::optional<InkCounts>& RegionCounts() const { return m_regionCounts; }
    bool IsCounting() const;
    // The channel table as CSV, what "复制" puts on the clipboard.
    QString TableCsv() const;
    // Writes the JSON report of the whole file; false when the file cannot be written.
    bool ExportReport(const QString& path) const;
    // Starts counting the current file again (also after a cancel).
    void Recount();
    void Cancel();

  Q_SIGNALS:
    // A hot spot of the list was chosen: its bounding box in dots and lines.
    void HotSpotChosen(const QRect& dots);
    // A count ended (also when cancelled).
    void CountFinished();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void BuildWidgets();
    // The fixed texts, in the window's language; ShowCounts gives the others.
    void RetranslateUi();
    void LoadSettings();
    void SaveSettings() const;
    // Unfolds or folds the settings under their heading.
    void ShowSettings(bool shown);
    void ReadSettingsFields();
    void StartRegionCount();
    void ShowCounts();
    void ShowFileCounts();
    void ShowRegionCounts();
    void FillTable(QTableWidget* table, const InkCounts& counts);
    void CopyTable() const;
    void ExportWithDialog();

    CVELMORADoc& m_doc;
    OpenSettings m_openSettings;
    InkSettings m_settings;
    std::optional<InkCounts> m_counts;
    std::optional<InkCounts> m_regionCounts;
    std::optional<DotRect> m_region;
    std::string m_countedPath;
    // The file whose figures the dock shows; empty while it shows none.
    std::string m_shownPath;
    // Made once: a new icon per recount would add an entry to Qt's pixmap cache each time the
    // table paints, memory that stays until the cache is full.
    std::array<QIcon, MAX_CHANNELS> m_swatches;

    BackgroundTask* m_task = nullptr;
    BackgroundTask* m_regionTask = nullptr;
    std::shared_ptr<InkCounts> m_result;
    std::shared_ptr<InkCounts> m_regionResult;

    QLabel* m_summary = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QTableWidget* m_table = nullptr;
    CoverageChart* m_chart = nullptr;
    QLabel* m_totals = nullptr;
    QLabel* m_regionLabel = nullptr;
    QTableWidget* m_regionTable = nullptr;
    QListWidget* m_hotSpots = nullptr;
    QListWidget* m_checks = nullptr;
    QLineEdit* m_drops = nullptr;
    QDoubleSpinBox* m_calibration = nullptr;
    QSpinBox* m_windowWidth = nullptr;
    QSpinBox* m_windowHeight = nullptr;
    QDoubleSpinBox* m_limit = nullptr;
    QLabel* m_hotSpotsLabel = nullptr;
    QLabel* m_checksLabel = nullptr;
    QToolButton* m_settingsToggle = nullptr;
    QWidget* m_settingsBody = nullptr;
    std::array<QLabel*, 4> m_settingsLabels{};
    std::array<QPushButton*, 3> m_buttons{};  // recount, copy, export
};

// Horizontal bars of coverage per channel, each in its channel's colour.
class CoverageChart : public QWidget {
    Q_OBJECT
  public:
    explicit CoverageChart(QWidget* parent = nullptr);
    // Coverage 0..1 by slot; empty draws nothing.
    void SetCoverage(std::vector<double> coverage);
    const std::vector<double>& Coverage() const { return m_coverage; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<double> m_coverage;
};

}  // namespace velmora
