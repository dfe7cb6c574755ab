/*
 * Turns finished ink counts into reports: a JSON document, a CSV table and a plain text page, each
 * built up in a string and returned. The three writers share the helpers for coverage and number
 * format, so a figure reads alike in each. A missing value stays an empty optional until it is
 * written; it then becomes null in JSON, an empty field in CSV, and a dash or a left-out part in
 * the text. Refused counts give no image figures in the JSON or the text, but their checks are
 * still listed. No state is kept between calls.
 */
#include "stats/ink_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmora {
namespace {

// Quotes and escapes text for JSON. Bytes from 0x20 up other than the quote and the backslash pass
// through unchanged, so UTF-8 sequences stay whole.
std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, a byte from 0x80 up would be negative, pass the test below 0x20
        // and be escaped as a control character; the cast prevents that.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Integer(int64_t value) {
    return std::to_string(value);
}

std::string OptionalNumber(const std::optional<double>& value) {
    return value ? ReportNumber(*value) : std::string("null");
}

std::string JsonRect(const DotRect& rect) {
    return "{\"x\": " + Integer(rect.x) + ", \"y\": " + Integer(rect.y) +
           ", \"width\": " + Integer(rect.width) + ", \"height\": " + Integer(rect.height) + "}";
}

// The separator differs by report: a comma in JSON arrays, a semicolon inside one CSV field, a
// space in the text. An empty list gives an empty string.
std::string LevelList(const std::vector<int64_t>& levels, const char* separator) {
    std::string out;
    for (size_t i = 0; i < levels.size(); ++i)
        out += (i == 0 ? "" : separator) + Integer(levels[i]);
    return out;
}

std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", value);
    return text;
}

}  // namespace

// Writes the shortest digits that read back as the same double, with a point as decimal mark
// whatever the locale. JSON has no infinity or NaN, so those become null.
std::string ReportNumber(double value) {
    if (!std::isfinite(value))
        return "null";
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminator, so the end it returns sets the length.
    return std::string(text, result.ptr);
}

// Puts a space between groups of three digits, counted from the right: 1234567 becomes "1 234
// 567".
std::string GroupedInteger(int64_t value) {
    const std::string digits = std::to_string(value);
    const size_t first = digits.front() == '-' ? 1 : 0;
    std::string out = digits.substr(0, first);
    for (size_t i = first; i < digits.size(); ++i) {
        // The digits still to come decide where a group starts. Testing i > first keeps a space
        // from leading: in -123 three digits remain at the first one, yet the result stays "-123".
        if (i > first && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out;
}

std::string InkVolumeText(double millilitres) {
    if (!std::isfinite(millilitres))
        return "-";
    // Rounded to three significant digits first, so 999.7 µl is told as 1.00 ml.
    const auto rounded = [](double value) {
        char text[32];
        // One digit before the point and two after it are three significant digits at any
        // magnitude. strtod follows the same C locale as snprintf, so it reads back the decimal
        // mark written here.
        std::snprintf(text, sizeof text, "%.2e", value);
        return std::strtod(text, nullptr);
    };
    double value = rounded(millilitres * 1000.0);
    // The SI symbols read the same in every language, so they are no window text to translate.
    const char* unit = "\u00b5l";
    // The unit is chosen on the rounded value. 1234.5 µl rounds to 1230, so the original 1.2345 ml
    // is rounded afresh and shown as "1.23 ml".
    if (std::fabs(value) >= 1000.0) {
        value = rounded(millilitres);
        unit = "ml";
    }
    // The power of ten of the leading digit, which sets the decimals below: 12.3 has exponent 1
    // and gets one decimal, 0.0456 has -2 and gets four, and from 100 up there are none. Zero has
    // no logarithm, so it takes exponent 0 and reads "0.00".
    const int exponent =
        value == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    char text[64];
    std::snprintf(text, sizeof text, "%.*f %s", std::max(0, 2 - exponent), value, unit);
    return text;
}

// A fraction of the region's area, not a percentage; the text report multiplies it by 100. An
// empty region or a slot without counts gives 0, which also avoids a division by zero.
double ChannelCoverage(const InkCounts& counts, int32_t channel) {
    const int64_t area = counts.region.width * counts.region.height;
    if (area <= 0 || channel < 0 || channel >= static_cast<int32_t>(counts.channels.size()))
        return 0;
    return static_cast<double>(counts.channels[static_cast<size_t>(channel)].dots) /
           static_cast<double>(area);
}

std::optional<std::array<double, 2>> PhysicalSizeMm(const RipHeader& fileHeader) {
    // Width is multiplied by this to get dots, so 1000 pixels of 2 bits are 2000 dots across. When
    // no depth can be derived, or it is below 1, one bit is assumed.
    const int32_t bits =
        std::max(DeriveBitsPerPixel(fileHeader.BytesPerLine, fileHeader.Width).value_or(1), 1);
    const std::optional<double> width =
        DotsToMillimetres(static_cast<double>(fileHeader.Width) * bits, fileHeader.XDPI, bits);
    const std::optional<double> height = DotsToMillimetres(fileHeader.Height, fileHeader.YDPI, 1);
    // Width and height are given together or not at all, so callers test a single optional.
    if (!width || !height)
        return std::nullopt;
    return std::array<double, 2>{*width, *height};
}

std::string InkReportJson(const InkCounts& counts, const InkSettings& settings) {
    std::string out = "{\n  \"schema\": \"velmora-report/1\",\n";
    // The refused branch writes the same top-level keys as the other one, with null or an empty
    // list, so a reader finds the same structure either way.
    if (counts.refused) {
        out +=
            "  \"image\": null,\n  \"region\": null,\n  \"channels\": [],\n"
            "  \"total_ink_ml\": null,\n  \"tac\": null,\n";
    } else {
        const RipHeader& h = counts.header;
        const auto size = PhysicalSizeMm(h);
        out +=
            "  \"image\": {\"width_dots\": " + Integer(counts.dotsPerLine) +
            ", \"height_lines\": " + Integer(h.Height) +
            ", \"bits_per_pixel\": " + Integer(counts.bitsPerPixel) +
            ", \"xdpi\": " + Integer(h.XDPI) + ", \"ydpi\": " + Integer(h.YDPI) +
            ", \"width_mm\": " + OptionalNumber(size ? std::optional((*size)[0]) : std::nullopt) +
            ", \"height_mm\": " + OptionalNumber(size ? std::optional((*size)[1]) : std::nullopt) +
            "},\n";
        out += "  \"region\": " + JsonRect(counts.region) + ",\n  \"channels\": [";
        for (size_t c = 0; c < counts.channels.size(); ++c) {
            const ChannelCount& channel = counts.channels[c];
            const auto slot = static_cast<int32_t>(c);
            // The separator goes before an entry, so no comma follows the last one, which JSON
            // forbids. The std::string is needed because two character pointers cannot be added.
            out += std::string(c == 0 ? "\n" : ",\n") + "    {\"slot\": " + Integer(slot) +
                   ", \"name\": " + JsonString(ChannelLabel(slot)) +
                   ", \"dots\": " + Integer(channel.dots) +
                   ", \"coverage\": " + ReportNumber(ChannelCoverage(counts, slot)) +
                   ", \"padding_dots\": " + Integer(channel.paddingDots) + ", \"levels\": [" +
                   LevelList(channel.levels, ", ") + "], \"ink_ml\": " +
                   OptionalNumber(ChannelInkMillilitres(counts, settings, slot)) + "}";
        }
        // An empty list closes on its own line as "[]"; otherwise the bracket goes on a new line
        // after the last entry.
        out += counts.channels.empty() ? "],\n" : "\n  ],\n";
        out +=
            "  \"total_ink_ml\": " + OptionalNumber(TotalInkMillilitres(counts, settings)) + ",\n";
        out += "  \"tac\": {\"window\": [" + Integer(counts.tacWindow[0]) + ", " +
               Integer(counts.tacWindow[1]) +
               "], \"max_percent\": " + ReportNumber(counts.maxPercent) +
               ", \"limit_percent\": " + ReportNumber(counts.tacLimitPercent) + ", \"hotspots\": [";
        for (size_t i = 0; i < counts.hotspots.size(); ++i) {
            const HotSpot& spot = counts.hotspots[i];
            out += std::string(i == 0 ? "\n" : ",\n") + "    {\"box\": " + JsonRect(spot.box) +
                   ", \"area_dots\": " + Integer(spot.areaDots) +
                   ", \"peak_percent\": " + ReportNumber(spot.peakPercent) + "}";
        }
        out += counts.hotspots.empty() ? "]},\n" : "\n  ]},\n";
    }
    out += "  \"checks\": [";
    for (size_t i = 0; i < counts.checks.size(); ++i) {
        const FileCheck& check = counts.checks[i];
        out += std::string(i == 0 ? "\n" : ",\n") + "    {\"id\": " + JsonString(check.id) +
               ", \"severity\": " + JsonString(CheckSeverityName(check.severity)) +
               ", \"message\": " + JsonString(check.message) +
               ", \"offset\": " + (check.offset ? Integer(*check.offset) : std::string("null")) +
               "}";
    }
    out += counts.checks.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// One row per channel, with fields in the order of the heading line; a field added to one must be
// added to the other. Checks and hot spots are not part of this table.
std::string InkReportCsv(const InkCounts& counts, const InkSettings& settings) {
    std::string out = "slot,name,dots,coverage,padding_dots,levels,ink_ml\n";
    for (size_t c = 0; c < counts.channels.size(); ++c) {
        const auto slot = static_cast<int32_t>(c);
        const ChannelCount& channel = counts.channels[c];
        const std::optional<double> ink = ChannelInkMillilitres(counts, settings, slot);
        out += Integer(slot) + "," + ChannelLabel(slot) + "," + Integer(channel.dots) + "," +
               ReportNumber(ChannelCoverage(counts, slot)) + "," + Integer(channel.paddingDots) +
               "," + LevelList(channel.levels, ";") + "," + (ink ? ReportNumber(*ink) : "") + "\n";
    }
    return out;
}

std::string InkReportText(const InkCounts& counts, const InkSettings& settings) {
    std::string out;
    // Reused for each formatted piece and appended before the next overwrites it. snprintf cuts
    // off what does not fit, so text of open length, such as level lists and check messages, is
    // appended to the string directly.
    char line[512];
    if (!counts.refused) {
        const RipHeader& h = counts.header;
        std::snprintf(line, sizeof line, "Image: %d x %d dots, %d bits per pixel, %d x %d dpi",
                      counts.dotsPerLine, h.Height, counts.bitsPerPixel, h.XDPI, h.YDPI);
        out += line;
        if (const auto size = PhysicalSizeMm(h)) {
            std::snprintf(line, sizeof line, ", %.2f x %.2f mm", (*size)[0], (*size)[1]);
            out += line;
        }
        const DotRect& r = counts.region;
        // The leading line break ends the image line, whether or not a physical size was added to
        // it.
        std::snprintf(line, sizeof line, "\nRegion: %lld,%lld %lld x %lld\n\n",
                      static_cast<long long>(r.x), static_cast<long long>(r.y),
                      static_cast<long long>(r.width), static_cast<long long>(r.height));
        out += line;
        out += "slot name           dots  coverage     padding         ink ml  levels\n";
        for (size_t c = 0; c < counts.channels.size(); ++c) {
            const auto slot = static_cast<int32_t>(c);
            const ChannelCount& channel = counts.channels[c];
            const std::optional<double> ink = ChannelInkMillilitres(counts, settings, slot);
            // The casts match %lld on platforms where int64_t is long. The strings behind c_str()
            // are temporaries that live until the call returns, so they must stay inside its
            // argument list.
            std::snprintf(line, sizeof line, "%4d %-4s %14lld %8.3f %% %11lld %14s  ", slot,
                          ChannelLabel(slot).c_str(), static_cast<long long>(channel.dots),
                          ChannelCoverage(counts, slot) * 100.0,
                          static_cast<long long>(channel.paddingDots),
                          ink ? ReportNumber(*ink).c_str() : "-");
            out += line + LevelList(channel.levels, " ") + "\n";
        }
        if (const std::optional<double> total = TotalInkMillilitres(counts, settings))
            out += "Total ink: " + ReportNumber(*total) + " ml\n";
        std::snprintf(line, sizeof line,
                      "\nInk load: windows of %lld x %lld dots, maximum %s, limit %s, %zu hot "
                      "spots\n",
                      static_cast<long long>(counts.tacWindow[0]),
                      static_cast<long long>(counts.tacWindow[1]),
                      Percent(counts.maxPercent).c_str(), Percent(counts.tacLimitPercent).c_str(),
                      counts.hotspots.size());
        out += line;
        for (size_t i = 0; i < counts.hotspots.size(); ++i) {
            const HotSpot& spot = counts.hotspots[i];
            std::snprintf(
                line, sizeof line, "  %zu. %lld,%lld %lld x %lld, %lld dots, peak %s\n", i + 1,
                static_cast<long long>(spot.box.x), static_cast<long long>(spot.box.y),
                static_cast<long long>(spot.box.width), static_cast<long long>(spot.box.height),
                static_cast<long long>(spot.areaDots), Percent(spot.peakPercent).c_str());
            out += line;
        }
        out += "\n";
    }
    // Stands outside the refused test, so a refused file still gets its checks listed.
    out += "Checks:" + std::string(counts.checks.empty() ? " none\n" : "\n");
    for (const FileCheck& check : counts.checks) {
        out += "  " + std::string(CheckSeverityName(check.severity)) + " " + check.id;
        if (check.offset)
            out += " (byte " + Integer(*check.offset) + ")";
        out += ": " + check.message + "\n";
    }
    return out;
}

}  // namespace velmora
