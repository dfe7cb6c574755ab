/*
 * Runs the --diff mode: it reads the command line, compares two RIP files through CompareRipFiles,
 * prints the result on stdout and, with --image, draws the differences to a PNG. RunDiffCli holds
 * the whole sequence, and a step that fails returns before the next, so no file is compared until
 * the options have passed and no picture is started until the report is out. Json and Text render
 * the same CompareResult, keep no state and take the same limit on regions. The exit code gives
 * the answer too, so a script need not read the report.
 */
#include <QCommandLineParser>
#include <atomic>
#include <cstdio>
#include <optional>
#include <string>

#include "base/pixel_canvas.h"
#include "cli/cli_support.h"
#include "compare/difference_compose.h"
#include "compare/rip_compare.h"
#include "interop/png_writer.h"
#include "widgets/number_text_qt.h"

namespace velmora {
namespace {

// The exit codes a script tests: unlike the other modes, 1 is an answer, not a refusal.
constexpr int kExitIdentical = 0;
constexpr int kExitDifferent = 1;
// Covers refused files, failed reads and a picture that could not be written, so that 1 keeps
// meaning a finished comparison that found a difference.
constexpr int kExitTrouble = 2;

// Goes into the help in place of the lines the modes share. It repeats the values of the constants
// above as text, so a change to one needs a change to the other.
const QString kDiffExitCodes = QStringLiteral(
    "  0 identical: no header word, no dot and no padding bit differs\n"
    "  1 different, also when only padding bits differ (with or without --padding)\n"
    "  2 trouble: bad usage, a file refused or unreadable, the image not written");

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    // Unsigned on purpose: where plain char is signed, a byte such as 0xC3 would be negative,
    // count as below 0x20 and be escaped as a control character.
    for (const unsigned char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch < 0x20) {
            // Six characters and the closing NUL take 7 of the 8 bytes; ch is at most 0x1f here,
            // so %04x gives exactly four digits.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", ch);
            out += escaped;
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

// Both values of a word arrive as raw 32 bits and isSigned picks the reading: 0xFFFFFFFF is -1 for
// a signed word and 4294967295 for an unsigned one.
std::string WordValue(const HeaderWordDifference& word, uint32_t value) {
    return word.isSigned ? std::to_string(static_cast<int32_t>(value)) : std::to_string(value);
}

// Builds the document by hand in a fixed key order. Each list writes its separator before an
// element, with a comma from the second one on, so no trailing comma can appear. maxRegions
// shortens only the list of regions; the other lists are written as the result holds them.
std::string Json(const CompareResult& result, const std::string& pathA, const std::string& pathB,
                 size_t maxRegions) {
    std::string out = "{\n  \"schema\": \"velmora-diff/1\",\n  \"a\": " + JsonString(pathA) +
                      ",\n  \"b\": " + JsonString(pathB) +
                      ",\n  \"identical\": " + (result.Identical() ? "true" : "false") +
                      ",\n  \"header\": [";
    for (size_t i = 0; i < result.header.size(); ++i) {
        const HeaderWordDifference& word = result.header[i];
        out += std::string(i == 0 ? "\n" : ",\n") + "    {\"name\": " + JsonString(word.name) +
               ", \"a\": " + WordValue(word, word.a) + ", \"b\": " + WordValue(word, word.b) + "}";
    }
    // An empty list closes at once as []; otherwise the bracket goes on a line of its own below
    // the last element. The channels and regions lists end the same way.
    out += result.header.empty() ? "],\n  \"channels\": [" : "\n  ],\n  \"channels\": [";
    for (size_t i = 0; i < result.channels.size(); ++i) {
        const ChannelDifference& c = result.channels[i];
        // A slot without a name gives an empty string here and null in the JSON; the slot number
        // beside it still identifies the channel.
        const char* name = ChannelName(c.slot);
        out += std::string(i == 0 ? "\n" : ",\n") + "    {\"slot\": " + std::to_string(c.slot) +
               ", \"name\": " + (*name != '\0' ? JsonString(name) : "null") +
               ", \"differing\": " + std::to_string(c.differing) +
               ", \"only_a\": " + std::to_string(c.onlyA) +
               ", \"only_b\": " + std::to_string(c.onlyB) +
               ", \"padding_differing\": " + std::to_string(c.paddingDiffering) + ", \"bbox\": ";
        if (c.bbox) {
            out += "[" + std::to_string((*c.bbox)[0]) + ", " + std::to_string((*c.bbox)[1]) + ", " +
                   std::to_string((*c.bbox)[2]) + ", " + std::to_string((*c.bbox)[3]) + "]";
        } else {
            out += "null";
        }
        out += ", \"first\": [";
        // Not cut here: --max-dots was handed to the comparison itself, in options.maxDots.
        for (size_t k = 0; k < c.first.size(); ++k) {
            out += std::string(k == 0 ? "" : ", ") + "[" + std::to_string(c.first[k].x) + ", " +
                   std::to_string(c.first[k].y) + "]";
        }
        out += "]";
        // Unlike bbox, which is null when absent, the shift key is left out altogether, so a
        // reader of the JSON has to test for it.
        if (c.shift) {
            out += ", \"shift\": {\"dx\": " + std::to_string(c.shift->dx) +
                   ", \"dy\": " + std::to_string(c.shift->dy) +
                   ", \"differing\": " + std::to_string(c.shift->differing) + "}";
        }
        out += "}";
    }
    out += result.channels.empty() ? "]" : "\n  ]";
    // The full count, whatever the limit: with 250 regions and --max-regions 100, region_count is
    // 250 and the list holds 100.
    out +=
        ",\n  \"region_count\": " + std::to_string(result.regions.size()) + ",\n  \"regions\": [";
    const size_t listed = std::min(maxRegions, result.regions.size());
    for (size_t i = 0; i < listed; ++i) {
        const DifferenceRegion& r = result.regions[i];
        out += std::string(i == 0 ? "\n" : ",\n") + "    {\"box\": {\"x\": " + std::to_string(r.x) +
               ", \"y\": " + std::to_string(r.y) + ", \"width\": " + std::to_string(r.width) +
               ", \"height\": " + std::to_string(r.height) +
               "}, \"differing\": " + std::to_string(r.differing) + ", \"channels\": [";
        for (size_t k = 0; k < r.slots.size(); ++k) {
            const RegionSlot& s = r.slots[k];
            const char* name = ChannelName(s.slot);
            out += std::string(k == 0 ? "" : ", ") + "{\"slot\": " + std::to_string(s.slot) +
                   ", \"name\": " + (*name != '\0' ? JsonString(name) : "null") +
                   ", \"differing\": " + std::to_string(s.differing) +
                   ", \"only_a\": " + std::to_string(s.onlyA) +
                   ", \"only_b\": " + std::to_string(s.onlyB) + "}";
        }
        out += "]}";
    }
    // Tests listed and not regions.empty(): with --max-regions 0 nothing follows the opening
    // bracket, so it closes at once even when region_count is above 0.
    out += listed == 0 ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

// Renders the result as lines in a fixed order: paths, header words, channels, regions, padding,
// verdict. Parts with nothing to tell are dropped, but the verdict is always the last line. Paths
// go in as raw bytes, without the escaping of Json.
std::string Text(const CompareResult& result, const std::string& pathA, const std::string& pathB,
                 size_t maxRegions) {
    std::string out = "A: " + pathA + "\nB: " + pathB + "\n";
    for (const HeaderWordDifference& word : result.header) {
        out += std::string("header ") + word.name + ": " + WordValue(word, word.a) + " in A, " +
               WordValue(word, word.b) + " in B\n";
    }
    for (const ChannelDifference& c : result.channels) {
        const char* name = ChannelName(c.slot);
        out += "slot " + std::to_string(c.slot) + (*name != '\0' ? std::string(" ") + name : "") +
               ": ";
        // The other branch reads bbox without a test, so it relies on the comparison setting a box
        // for each channel whose differing count is not 0.
        if (c.differing == 0) {
            out += "no dot differs";
        } else {
            out += std::to_string(c.differing) +
                   (c.differing == 1 ? " dot differs (" : " dots differ (") +
                   std::to_string(c.onlyA) + " only in A, " + std::to_string(c.onlyB) +
                   " only in B), from " + std::to_string((*c.bbox)[0]) + "," +
                   std::to_string((*c.bbox)[1]) + " to " + std::to_string((*c.bbox)[2]) + "," +
                   std::to_string((*c.bbox)[3]);
        }
        // Follows either branch above. With dx 2, dy -1 and 5 dots left, the line ends in "; B
        // shifted by 2,-1: 5 differ".
        if (c.shift) {
            out += "; B shifted by " + std::to_string(c.shift->dx) + "," +
                   std::to_string(c.shift->dy) + ": " + std::to_string(c.shift->differing) +
                   " differ";
        }
        out += "\n";
        if (!c.first.empty()) {
            out += "  first:";
            for (const DotPlace& place : c.first)
                out += " " + std::to_string(place.x) + "," + std::to_string(place.y);
            out += "\n";
        }
    }
    const size_t listed = std::min(maxRegions, result.regions.size());
    for (size_t i = 0; i < listed; ++i) {
        const DifferenceRegion& r = result.regions[i];
        // Numbered from 1 while the index starts at 0. A first region at 32,0 of 10 x 4 with 7
        // dots begins "region 1: 32,0 10 x 4, 7 dots (".
        out += "region " + std::to_string(i + 1) + ": " + std::to_string(r.x) + "," +
               std::to_string(r.y) + " " + std::to_string(r.width) + " x " +
               std::to_string(r.height) + ", " + std::to_string(r.differing) +
               (r.differing == 1 ? " dot (" : " dots (");
        for (size_t k = 0; k < r.slots.size(); ++k) {
            out += (k == 0 ? "" : ", ") + ChannelLabel(r.slots[k].slot) + " " +
                   std::to_string(r.slots[k].differing);
        }
        out += ")\n";
    }
    // Tells that the list was cut: "regions: 250 in all, the first 100 listed". A list shown whole
    // gets no such line.
    if (listed < result.regions.size()) {
        out += "regions: " + std::to_string(result.regions.size()) + " in all, the first " +
               std::to_string(listed) + " listed\n";
    }
    // Summed over the slots because the line speaks of the two files as a whole: 3 bits in one
    // slot and 1 in another give "padding: 4 bits past DotsPerLine differ".
    int64_t padding = 0;
    for (const ChannelDifference& c : result.channels)
        padding += c.paddingDiffering;
    if (padding != 0) {
        out +=
            "padding: " + std::to_string(padding) +
            (padding == 1 ? " bit past DotsPerLine differs\n" : " bits past DotsPerLine differ\n");
    }
    // Asks Identical() and not the counts printed above, as the JSON field and the exit code do,
    // so the three cannot disagree.
    out += result.Identical() ? "identical\n" : "different\n";
    return out;
}

}  // namespace

int RunDiffCli(const QStringList& arguments) {
    ModeCommandLine commandLine(
        QStringLiteral("--diff"),
        QStringLiteral(
            "Compares two RIP files dot by dot, channel by channel. Each is opened as the\n"
            "window opens a RIP file; then every slot below the larger Colors, line below the\n"
            "larger Height and dot below the larger DotsPerLine is compared, a dot outside a\n"
            "file's image or past its end counting as clear.\n"
            "Reports, per slot, the dots that differ, those set only in A and only in B, their\n"
            "bounding box (x0,y0 to x1,y1) and the first ones in line order, and the header\n"
            "words that differ. The padding bits past DotsPerLine of both files are compared\n"
            "apart: a line \"padding: N bits past DotsPerLine differ\" tells how many differ,\n"
            "if any, and they make the files different.\n"
            "The differing dots of all slots are grouped into regions: the image is cut into\n"
            "cells of G x G dots from 0,0 (--region-cell), a cell differs when any dot of any\n"
            "slot differs in it, and differing cells that share an edge or a corner form one\n"
            "region. Each is listed as \"region N: X,Y W x H, D dots (SLOT D, ...)\", its box\n"
            "bounding its differing dots, in the order of the box's top, then left, width and\n"
            "height; N counts from 1.\n"
            "--image draws every differing dot at its place from the origin on, the last\n"
            "DotsPerLine mod 8 dots of a line too: red (224,32,32) set only in A, blue\n"
            "(16,112,224) set only in B, purple (160,32,224) where both kinds fall on one\n"
            "pixel, light grey (220,220,220) set in both, white in neither. Below zoom 1 a\n"
            "pixel shows a difference when any dot of its block differs. The grey\n"
            "(192,192,192) column marks the last dot of the lines drawn, as in the view, but\n"
            "never covers a difference. The padding is never drawn."),
        kDiffExitCodes);
    QCommandLineParser& parser = commandLine.Parser();
    // Held as an object, unlike the other options, because Parse takes its address and the later
    // isSet and value calls are made with it.
    const QCommandLineOption imageOption(
        QStringLiteral("image"),
        QStringLiteral("Also write the picture of the differences to <OUT.png>."),
        QStringLiteral("OUT.png"));
    parser.addOptions({
        {QStringLiteral("diff"), QStringLiteral("Compare A.rip with B.rip.")},
        {QStringLiteral("format"),
         QStringLiteral("text (default) or json (schema velmora-diff/1)."),
         QStringLiteral("text|json")},
        {QStringLiteral("max-dots"),
         QStringLiteral("Differing dots listed per slot, 0 to 1000000 (default 20)."),
         QStringLiteral("N")},
        {QStringLiteral("shift-search"),
         QStringLiteral("Also find, per slot, the shift of B by at most K dots and lines each "
                        "way (K 0 to 16) that leaves the fewest dots differing."),
         QStringLiteral("K")},
        {QStringLiteral("region-cell"),
         QStringLiteral("Side of the cells, in dots and lines from 0,0, that group the differing "
                        "dots into regions, 1 to 4096 (default 32)."),
         QStringLiteral("G")},
        {QStringLiteral("max-regions"),
         QStringLiteral("Regions listed, 0 to 1000000 (default 100)."), QStringLiteral("N")},
        {QStringLiteral("padding"),
         QStringLiteral("Count the padding bits past DotsPerLine as dots: every figure then "
                        "covers all BytesPerLine x 8 bits of each record.")},
        imageOption,
    });
    AddPictureOptions(parser);
    parser.addPositionalArgument(QStringLiteral("A.rip"), QStringLiteral("The first file."));
    parser.addPositionalArgument(QStringLiteral("B.rip"), QStringLiteral("The second file."));

    // Searches the raw arguments because the parser has not run yet. Parse is given the output
    // option only when --image is present, in either spelling, "--image OUT.png" or
    // "--image=OUT.png".
    const bool wantsImage =
        std::any_of(arguments.begin(), arguments.end(), [](const QString& argument) {
            return argument == QLatin1String("--image") ||
                   argument.startsWith(QLatin1String("--image="));
        });
    // The optional is tested and not the code in it: help and version answer with kExitOk and must
    // end the mode as a usage error does.
    if (const std::optional<int> answered =
            commandLine.Parse(arguments, wantsImage ? &imageOption : nullptr))
        return *answered;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 2) {
        return commandLine.UsageError(
            QStringLiteral("give exactly two RIP files, A and B, not %1.").arg(files.size()));
    }
    const QString format = parser.isSet(QStringLiteral("format"))
                               ? parser.value(QStringLiteral("format"))
                               : QStringLiteral("text");
    // Case counts: "JSON" is refused.
    if (format != QLatin1String("text") && format != QLatin1String("json"))
        return commandLine.UsageError(
            QStringLiteral("--format '%1' is not text or json.").arg(format));
    // Each whole-number option in its range, its default when not given; empty after the usage
    // error has been told.
    std::optional<int> usageError;
    // The first error is kept in usageError and makes the later calls return at once, so one
    // message at most is printed: for --max-dots x --region-cell 0 only max-dots is told. After an
    // error the returned fallback only fills the place, so usageError must be tested before the
    // values are used.
    auto whole = [&](const char* name, int32_t low, int32_t high, int32_t fallback) {
        const QString option = QString::fromLatin1(name);
        if (usageError || !parser.isSet(option))
            return fallback;
        const QString text = parser.value(option);
        const auto n = ParseInt32Text(text);
        if (!n || *n < low || *n > high) {
            usageError = commandLine.UsageError(
                QStringLiteral("--%1 '%2' is not a whole number from %3 to %4.")
                    .arg(option, text)
                    .arg(low)
                    .arg(high));
            return fallback;
        }
        return *n;
    };
    CompareOptions options;
    options.maxDots = whole("max-dots", 0, 1000000, options.maxDots);
    // Assigned only when the option is given; otherwise the field keeps the default that
    // CompareOptions gives it.
    if (parser.isSet(QStringLiteral("shift-search")))
        options.shiftSearch = whole("shift-search", 0, kMaxShiftSearch, 0);
    options.regionCell = whole("region-cell", 1, kMaxRegionCell, kDefaultRegionCell);
    // The lower bound of 0 matters for the cast: a negative number would become a huge limit.
    const size_t maxRegions = static_cast<size_t>(whole("max-regions", 0, 1000000, 100));
    if (usageError)
        return *usageError;
    options.padding = parser.isSet(QStringLiteral("padding"));
    // Runs without --image too, so a malformed --size is refused even when no picture is asked
    // for.
    const std::optional<PictureOptions> picture = ParsePictureOptions(commandLine);
    if (!picture)
        return kExitTrouble;

    // Comes before the comparison, so a refused output leaves stdout empty. Writing over A or B
    // would also destroy a file that is read again for the picture.
    if (parser.isSet(imageOption) &&
        RefuseOutputOverInput(parser.value(imageOption), {files[0], files[1]}))
        return kExitTrouble;
    const std::string pathA = PathBytes(files[0]);
    const std::string pathB = PathBytes(files[1]);
    const CompareResult result = CompareRipFiles(DefaultFileSystem(), pathA, pathB, options);
    // Each failure ends the mode before anything reaches stdout. A refusal brings its own message,
    // a failed read gets a fixed one, and the index into files shows the path as it was given.
    switch (result.failure) {
        case CompareFailure::kNone:
            break;
        case CompareFailure::kRefusedA:
        case CompareFailure::kRefusedB:
            PrintError(QStringLiteral("%1: %2").arg(
                files[result.failure == CompareFailure::kRefusedA ? 0 : 1],
                QString::fromUtf8(result.message)));
            return kExitTrouble;
        case CompareFailure::kReadA:
        case CompareFailure::kReadB:
        case CompareFailure::kCancelled:
            PrintError(QStringLiteral("%1: a read failed.")
                           .arg(files[result.failure == CompareFailure::kReadB ? 1 : 0]));
            return kExitTrouble;
    }
    const std::string report = format == QLatin1String("json")
                                   ? Json(result, pathA, pathB, maxRegions)
                                   : Text(result, pathA, pathB, maxRegions);
    // Written before the picture is started: a failure below changes the exit code to 2, but the
    // report is already out.
    std::fputs(report.c_str(), stdout);

    if (parser.isSet(imageOption)) {
        // The comparison hands back only its result, so both files are opened anew. They live
        // outside the callback because it reads them for each band.
        ComparedFile a;
        ComparedFile b;
        // OpenComparedFile returns null on success. When A fails, || skips B, and the flag set
        // here keeps WritePngInBands from being called.
        std::atomic<bool> unread{OpenComparedFile(DefaultFileSystem(), pathA, a) != nullptr ||
                                 OpenComparedFile(DefaultFileSystem(), pathB, b) != nullptr};
        const std::string imagePath = PathBytes(parser.value(imageOption));
        // Composed and compressed band by band, so that no picture of the whole size is held.
        const std::optional<std::string> refusal =
            unread ? std::nullopt
                   : WritePngInBands(
                         DefaultFileSystem(), imagePath, picture->clientSize.width(),
                         picture->clientSize.height(), DifferencePalette(),
                         [&](PixelCanvas& band, int32_t, int32_t) {
                             // The callback returns nothing and so cannot report a failed band to
                             // the writer; the flag carries the failure to the test after the
                             // call.
                             if (!ComposeDifferenceView(DefaultFileSystem(), a, b, ChannelLayout(),
                                                        picture->view, band))
                                 unread = true;
                         });
        if (refusal) {
            PrintError(QString::fromStdString(*refusal));
            return kExitTrouble;
        }
        if (unread) {
            std::remove(imagePath.c_str());
            PrintError(QStringLiteral("the files could not be read again for the image."));
            return kExitTrouble;
        }
    }
    // Reached with or without --image, so a picture that was written does not alter the answer.
    return result.Identical() ? kExitIdentical : kExitDifferent;
}

}  // namespace velmora
