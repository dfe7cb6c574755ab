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
        if (!cancelled && m_result && *m_result) {
            m_overview = std::move(*m_result);
            Q_EMIT OverviewChanged();
        }
        m_result.reset();
        Q_EMIT BuildEnded();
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
    if (!m_overview)
        return;
    const std::optional<FileStatus> status = m_doc.m_fileSystem.Stat(m_doc.m_ripPath);
    if (status && m_overview->Matches(*status) && m_overview->Describes(m_doc.m_header))
        return;
    m_overview.reset();
    Q_EMIT OverviewChanged();
    Start();
}

void OverviewBuilder::Start() {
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
    auto result = std::make_shared<std::unique_ptr<ToneOverview>>();
    m_result = result;
    m_task.Start([path = m_doc.m_ripPath, header, folder = m_cacheFolder,
                  &files = m_doc.m_fileSystem, result](JobControl& control) {
        const std::unique_ptr<ReadableFile> file = files.OpenRead(path);
        // A file that changes during a pass is counted again as it is then, a few times at
        // most; the draws' check of its status takes over after that.
        for (int attempt = 0; file && attempt < kBuildAttempts && !control.Cancelled(); ++attempt) {
            const std::optional<FileStatus> status = file->Status();
            if (!status)
                return;
            const OverviewKey key = OverviewKey::Of(*status);
            *result = LoadCachedOverview(folder, header, key);
            if (*result)
                return;
            *result = ToneOverview::Build(*file, header, key, control);
            const std::optional<FileStatus> after = file->Status();
            const bool changed = after && !(OverviewKey::Of(*after) == key);
            if (*result && !changed) {
                StoreCachedOverview(folder, **result);
                return;
            }
            result->reset();
            if (!changed)
                return;
        }
    });
}

}  // namespace velmora
