#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>

#include "view/overview_cache.h"

namespace velmora {

// --verbose of the modes whose pictures may come from the overview cache.
QCommandLineOption AddCacheVerboseOption(QCommandLineParser& parser);

// For the run of such a mode, what the cache tells goes to stderr, one line per cause: a
// folder it does not trust always, one it cannot write only when `verbose`.
class CacheNoticesOnStderr {
  public:
    explicit CacheNoticesOnStderr(bool verbose);
    ~CacheNoticesOnStderr();
    CacheNoticesOnStderr(const CacheNoticesOnStderr&) = delete;
    CacheNoticesOnStderr& operator=(const CacheNoticesOnStderr&) = delete;

  private:
    CacheNotices m_notices;
};

}  // namespace velmora
