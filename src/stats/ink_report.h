#pragma once

#include <optional>
#include <string>

#include "stats/ink_stats.h"

namespace velmora {

// The three forms of the ink report, the same for the command line and the dock. Numbers are
// written in the shortest form that reads back to the same value, so the same counts give the
// same text on every run.

// The share of the region's dots that channel `channel` sets; 0 for an empty region.
double ChannelCoverage(const InkCounts& counts, int32_t channel);
// Width and height of the image in millimetres (Width / XDPI by Height / YDPI inches, Width
// as the file holds it); empty unless XDPI and YDPI are both positive.
std::optional<std::array<double, 2>> PhysicalSizeMm(const RipHeader& fileHeader);

// One JSON object, "schema": "velmora-report/1"; the README describes every key.
std::string InkReportJson(const InkCounts& counts, const InkSettings& settings);
// A header line, then one line per channel.
std::string InkReportCsv(const InkCounts& counts, const InkSettings& settings);
// A readable table with the image, the channels, the ink load and the checks.
std::string InkReportText(const InkCounts& counts, const InkSettings& settings);

// A number as the reports write it: the shortest text that reads back as the same double.
std::string ReportNumber(double value);
// An integer in groups of three digits, "679 881".
std::string GroupedInteger(int64_t value);
// An ink volume in a unit that reads well, to three significant digits: microlitres below
// 1 ml ("2.87 µl"), millilitres from there ("1.23 ml").
std::string InkVolumeText(double millilitres);

}  // namespace velmora
