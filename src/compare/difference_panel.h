#pragma once

#include <QWidget>

#include "compare/rip_compare.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace velmora {

// The contents of the differences dock: while a comparison runs, its progress and a Cancel
// button; then one row of figures per slot (name, differing, only in A, only in B, bounding
// box), the header words that differ, and the first differing places, each of which asks to
// be shown when clicked.
class DifferencePanel : public QWidget {
    Q_OBJECT
  public:
    explicit DifferencePanel(QWidget* parent = nullptr);

    // Empties the panel and shows the progress from 0 with Cancel.
    void ShowRunning();
    void SetProgress(double progress);  // 0..1
    // The figures of a finished comparison; a failed one shows why.
    void ShowResult(const CompareResult& result);
    void ShowCancelled();
    // Nothing: no comparison.
    void Clear();

    QTableWidget* Figures() const { return m_figures; }
    QListWidget* Places() const { return m_places; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* Summary() const { return m_summary; }

  Q_SIGNALS:
    void CancelRequested();
    void PlaceChosen(int32_t slot, int32_t x, int32_t y);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // What the panel shows, so that a change of language can show it again.
    enum class Shown { kNothing, kRunning, kCancelled, kResult };
    void Retranslate();

    Shown m_shown = Shown::kNothing;
    CompareResult m_result;  // while kResult
    QLabel* m_summary;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    QTableWidget* m_figures;
    QListWidget* m_places;
};

}  // namespace velmora
