/*
 * Offers the --verbose option and, for the lifetime of one object, turns the overview cache's
 * notices into messages on stderr.
 */
#include "cli/cache_notices_cli.h"

#include "cli/cli_support.h"

namespace velmora {

QCommandLineOption AddCacheVerboseOption(QCommandLineParser& parser) {
    QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Also tell on stderr when the overview cannot be kept in the cache "
                       "folder (a cache folder that is not used is always told)."));
    parser.addOption(verbose);
    return verbose;
}

CacheNoticesOnStderr::CacheNoticesOnStderr(bool verbose)
    : m_notices([verbose](CacheNotice cause, const std::string& folder) {
          const QString where = QString::fromStdString(folder);
          if (cause == CacheNotice::Untrusted) {
              PrintError(QStringLiteral("the overview cache %1 is not used (a link, another "
                                        "user's, or writable by others); drawing from the file.")
                             .arg(where));
          } else if (verbose) {
              PrintError(QStringLiteral("the overview is not kept: the cache %1 cannot be written.")
                             .arg(where));
          }
      }) {
    // Registers the address of a member, so the object must stay alive, in place, until the
    // exports that may send notices have ended.
    SetExportCacheNotices(&m_notices);
}

CacheNoticesOnStderr::~CacheNoticesOnStderr() {
    // Sets null rather than an earlier receiver, so the lifetimes of two such objects must not
    // overlap.
    SetExportCacheNotices(nullptr);
}

}  // namespace velmora
