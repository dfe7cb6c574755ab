/*
 * Runs one background job per opened file and publishes what it made. Start gives the job copies
 * of the path, header and folder plus a shared Outcome; the job fills that, and the Finished
 * handler takes it and emits the signals. Revalidate leads back to Start when the file no longer
 * matches. The job also holds a reference to the document's file system, which therefore must last
 * as long as the job.
 */
#include "view/overview_builder.h"

#include <optional>

#include "view/overview_cache.h"

namespace velmora {
namespace {

constexpr int kBuildAttempts = 3;

}  // namespace

OverviewBuilder::OverviewBuilder(CVELMORADoc& doc, std::string cacheFolder, QObject* parent)
    : QObject(parent), m_doc(doc), m_cacheFolder(std::move(cacheFolder)) {
    connect(&m_task, &BackgroundTask::ProgressChanged, this, &OverviewBuilder::ProgressChanged);
    connect(&m_task, &BackgroundTask::Finished, this, [this](bool cancelled) {
        // Moving empties m_result, so an outcome is published once at most.
        const std::shared_ptr<Outcome> outcome = std::move(m_result);
        if (!cancelled && outcome && outcome->overview) {
            m_overview = std::move(outcome->overview);
            Q_EMIT OverviewChanged();
        }
        Q_EMIT BuildEnded();
        // Told after the progress has left the status bar, so that nothing wipes them out.
        if (!cancelled && outcome) {
            for (const auto& [cause, folder] : outcome->notices)
                Q_EMIT CacheNoticed(cause, QString::fromStdString(folder));
        }
    });
    m_doc.AddListener(*this);
}

OverviewBuilder::~OverviewBuilder() {
    m_doc.RemoveListener(*this);
}

void OverviewBuilder::OnDocumentChanged(DocumentChange change) {
    if (change == DocumentChange::FileOpened)
        Start();
}

void OverviewBuilder::Revalidate() {
    // With no overview nothing is started, so repeated draws neither restart a running job nor
    // retry a file that got none.
    if (!m_overview)
        return;
    const std::optional<FileStatus> status = m_doc.m_fileSystem.Stat(m_doc.m_ripPath);
    // A failed stat counts as a mismatch too.
    if (status && m_overview->Matches(*status) && m_overview->Describes(m_doc.m_header))
        return;
    m_overview.reset();
    Q_EMIT OverviewChanged();
    Start();
}

void OverviewBuilder::Start() {
    // Remembered so that the signal goes out only for an overview dropped here; Revalidate has
    // already reset and signalled its own.
    const bool had = m_overview != nullptr;
    m_overview.reset();
    if (had)
        Q_EMIT OverviewChanged();
    const RipHeader header = m_doc.m_header;
    if (m_doc.m_ripPath.empty() || ToneOverview::BaseBlockSizeFor(header) == 0) {
        m_result.reset();
        m_task.Cancel();
        return;
    }
    auto outcome = std::make_shared<Outcome>();
    // Each job writes to an Outcome of its own, which the copy in the lambda keeps alive even
    // after m_result lets go of it.
    m_result = outcome;
    m_task.Start([path = m_doc.m_ripPath, header, folder = m_cacheFolder,
                  &files = m_doc.m_fileSystem, outcome](JobControl& control) {
        CacheNotices notices([&](CacheNotice cause, const std::string& where) {
            outcome->notices.emplace_back(cause, where);
        });
        std::unique_ptr<ToneOverview>& result = outcome->overview;
        const std::unique_ptr<ReadableFile> file = files.OpenRead(path);
        // A file that changes during a pass is counted again as it is then, a few times at
        // most; the draws' check of its status takes over after that.
        for (int attempt = 0; file && attempt < kBuildAttempts && !control.Cancelled(); ++attempt) {
            // Taken before any content is read, so that a change during the pass shows as a
            // difference from the status read afterwards.
            const std::optional<OverviewKey> key = OverviewKey::Of(*file);
            if (!key)
                return;
            result = LoadCachedOverview(folder, header, *key, 0, &notices);
            if (result)
                return;
            result = ToneOverview::Build(*file, header, *key, control);
            const std::optional<FileStatus> after = file->Status();
            const bool changed = after && !key->Names(*after);
            if (result && !changed) {
                StoreCachedOverview(folder, *result, kOverviewCacheBytes, &notices);
                return;
            }
            // Counts from a file that changed midway are discarded, so running out of attempts
            // leaves no overview. Without a change, a null result is final and ends the job.
            result.reset();
            if (!changed)
                return;
        }
    });
}

}  // namespace velmora
