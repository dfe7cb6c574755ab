#pragma once

#include <QCommandLineOption>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "cli/cli_support.h"
#include "stats/ink_stats.h"

namespace velmora {

// Whole numbers separated by commas, exactly `count` of them; empty otherwise.
std::optional<std::vector<int32_t>> ParseIntegerList(const QString& text, qsizetype count);

// The ink-load options the modes that weigh the ink load share: --tac-window W,H and
// --tac-limit P.
struct InkLoadOptions {
    QCommandLineOption window;
    QCommandLineOption limit;
};

// Adds them to the mode's parser; `limitHelp` tells what the limit does in that mode.
InkLoadOptions AddInkLoadOptions(QCommandLineParser& parser, const QString& limitHelp);

// Reads the ones given into `settings`; false after a usage error on stderr.
bool ReadInkLoadOptions(const ModeCommandLine& commandLine, const InkLoadOptions& options,
                        InkSettings& settings);

}  // namespace velmora
