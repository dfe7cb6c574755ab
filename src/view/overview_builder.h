#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "rip/document_listener.h"
#include "rip/velmora_doc.h"
#include "view/overview_cache.h"
#include "view/tone_overview.h"
#include "widgets/background_task.h"

namespace velmora {

// Keeps the overview of the document's file for the window: when a file opens, a background
// job takes it from the cache folder or builds it (one parallel pass) and stores it there;
// another open cancels the job and starts the next, destruction cancels and waits. It listens
// to the document from construction to destruction, so the document must outlive it.
class OverviewBuilder : public QObject, public IDocumentListener {
    Q_OBJECT
  public:
    // `cacheFolder` empty keeps no cache.
    OverviewBuilder(CVELMORADoc& doc, std::string cacheFolder, QObject* parent = nullptr);
    ~OverviewBuilder() override;

    // The overview of the file as it was when it was made; null until one is ready.
    std::shared_ptr<const ToneOverview> Overview() const { return m_overview; }
    bool IsBuilding() const { return m_task.IsRunning(); }

    // Drops an overview the file no longer matches (its size or modification time changed,
    // told by one stat) and builds anew; the view calls it at each draw.
    void Revalidate();
    void OnDocumentChanged(DocumentChange change) override;

  Q_SIGNALS:
    // While a job builds, every 100 ms, its part done (0 to 1).
    void ProgressChanged(double progress);
    // An overview became ready, or one was dropped (Overview() tells which).
    void OverviewChanged();
    // The job ended: ready, cancelled, or the file got no overview.
    void BuildEnded();
    // After BuildEnded, for each thing that kept the cache from serving or keeping the
    // overview in that job.
    void CacheNoticed(CacheNotice cause, const QString& folder);

  private:
    void Start();

    CVELMORADoc& m_doc;
    std::string m_cacheFolder;
    BackgroundTask m_task;
    std::shared_ptr<const ToneOverview> m_overview;
    // What a job made and what the cache told it: written by the job before it finishes, read
    // here once it has.
    struct Outcome {
        std::unique_ptr<ToneOverview> overview;
        std::vector<std::pair<CacheNotice, std::string>> notices;
    };
    std::shared_ptr<Outcome> m_result;
};

}  // namespace velmora
