/*
 * Converts between a PlayList's marks and chapter text files in three formats: tick counts at
 * 45000 per second, frame counts scaled by the first PlayItem's video frame rate, and HH:MM:SS.mmm
 * times. Export turns each mark into a position on the PlayList timeline with markPositions and
 * writes one CR LF line per mark. Import parses every line with readPosition and stops at the
 * first bad one. placeChapter then walks the PlayItem durations to find each position's PlayItem
 * and time, and importChapters replaces all marks and moves the ExtensionData address by the
 * change in block length.
 */
#include "playlist/chapter_files.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "core/file_io.h"
#include "core/text.h"
#include "playlist/layout_shift.h"
#include "playlist/mark_editing.h"
#include "playlist/time_text.h"

namespace navelo {

namespace {

// The largest position a 32-bit time field can hold. Parsed positions above it are refused.
constexpr std::uint64_t kMaxPosition = std::numeric_limits<std::uint32_t>::max();
// Longer digit runs are beyond any position in every format; refusing them
// early keeps the arithmetic below far from 64-bit overflow.
constexpr std::size_t kMaxDigits = 12;
// Error messages show at most this many characters of a line, followed by "...".
constexpr std::size_t kShownLineChars = 40;

// Expects OUT_time not to lie before IN_time; the 32-bit difference would otherwise wrap.
std::uint32_t duration(const TPlayItem& p) { return p.OUT_time - p.IN_time; }

std::string formatName(ChapterFormat f) { return std::string(kChapterFormatItems[static_cast<std::size_t>(f)]); }

// A line as an error message shows it: printable and not too long.
std::string shownLine(std::string_view line) {
    // Bytes outside the printable ASCII range, including those above 0x7E, become '?', so a binary
    // file still gives a readable message.
    std::string s;
    for (char c : line.substr(0, kShownLineChars)) {
        const auto u = static_cast<unsigned char>(c);
        s += (u >= 0x20 && u < 0x7F) ? c : '?';
    }
    if (line.size() > kShownLineChars) s += "...";
    return s;
}

std::string_view trimmed(std::string_view s) {
    // Only spaces and tabs are trimmed. CR and LF never reach here, because forEachLine splits on
    // them.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool allDigits(std::string_view s) {
    // An empty run counts as not digits, so "+" alone or "" is refused.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::uint64_t digitsValue(std::string_view s) {
    std::uint64_t v = 0;
    // Callers pass at most kMaxDigits digits (12 nines is about 10^12), far inside 64 bits.
    for (char c : s) v = v * 10 + static_cast<std::uint64_t>(c - '0');
    return v;
}

// Why a line is not a position, or nothing; the position goes to `out`.
std::optional<std::string> readPosition(std::string_view line, ChapterFormat format, const FrameRateTiming& rate,
                                        std::uint32_t& out) {
    // Example in Time format: "01:02:03.004" gives 1*162000000 + 2*2700000 + 3*45000 + 4*45 =
    // 167535180 ticks. Surrounding spaces and tabs are ignored in every format.
    const std::string_view t = trimmed(line);
    std::uint64_t ticks = 0;
    if (format == ChapterFormat::Time) {
        // The shape must be exactly 12 characters. Hours are not range-checked, but minutes and
        // seconds are checked just below, so "00:60:00.000" is refused.
        const bool shape = t.size() == 12 && t[2] == ':' && t[5] == ':' && t[8] == '.' && allDigits(t.substr(0, 2)) &&
                           allDigits(t.substr(3, 2)) && allDigits(t.substr(6, 2)) && allDigits(t.substr(9, 3));
        if (!shape) return fmt::format("\"{}\" is not a time HH:MM:SS.mmm", shownLine(t));
        const std::uint64_t h = digitsValue(t.substr(0, 2)), mi = digitsValue(t.substr(3, 2)),
                            s = digitsValue(t.substr(6, 2)), ms = digitsValue(t.substr(9, 3));
        if (mi > 59 || s > 59) return fmt::format("\"{}\" is not a time HH:MM:SS.mmm", shownLine(t));
        ticks = h * 162000000u + mi * 2700000u + s * 45000u + ms * 45u;
    } else {
        std::string_view digits = t;
        // One leading '+' is accepted. A '-' followed only by digits gets its own message, and any
        // other text gets the generic one.
        if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
        const std::string_view what = format == ChapterFormat::PTS ? "tick count" : "frame count";
        if (!digits.empty() && digits.front() == '-' && allDigits(digits.substr(1))) {
            return fmt::format("{} is negative", shownLine(t));
        }
        if (!allDigits(digits)) return fmt::format("\"{}\" is not a {}", shownLine(t), what);
        if (digits.size() > kMaxDigits) return fmt::format("{} lies beyond the end of any PlayList", shownLine(t));
        const std::uint64_t v = digitsValue(digits);
        // A thousandth of a frame lasts numerator / denominator / 1000 s, that is 45 * numerator / denominator ticks.
        ticks = format == ChapterFormat::PTS ? v : v * 45u * rate.numerator / rate.denominator;
    }
    // Checked after conversion, so in Frame format a short digit run can still fail here once
    // scaled.
    if (ticks > kMaxPosition) {
        return fmt::format("{} lies beyond the end of any PlayList (26:30:43.717, 4294967295 ticks)", shownLine(t));
    }
    out = static_cast<std::uint32_t>(ticks);
    return std::nullopt;
}

// Calls line(number, text) for every line; lines end in CR, LF or CR LF, and
// a last line needs no end. Stops when line returns false.
template <typename Line>
void forEachLine(std::string_view text, Line line) {
    std::size_t start = 0;
    std::size_t number = 1;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n') continue;
        if (end && start == text.size()) return;
        if (!line(number++, text.substr(start, i - start))) return;
        // A CR directly followed by LF is one line end, so CR LF files get no empty line between
        // lines. A lone CR or LF each end a line.
        if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
}

// One log line of placeChapter: the step's PlayItem count, the chapter position and running sum as
// times, and both as 8-digit hex. For the time text the sum is cut to 32 bits, but the hex shows
// it whole.
std::string lookupLine(std::size_t n, std::uint32_t c, std::uint64_t sum) {
    return fmt::format("{}: {} {}   {} {}", n, time2str(c), time2str(static_cast<std::uint32_t>(sum)), hexUpper(c, 8),
                       hexUpper(sum, 8));
}

}  // namespace

// Matching ignores ASCII case only, so "PTS", "Frame" and "TIME" are all accepted.
std::optional<ChapterFormat> chapterFormatFromName(std::string_view name) {
    std::string lower;
    for (char c : name) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower == "pts") return ChapterFormat::PTS;
    if (lower == "frame") return ChapterFormat::Frame;
    if (lower == "time") return ChapterFormat::Time;
    return std::nullopt;
}

std::string proposedChapterFileName(std::string_view playListName, ChapterFormat format) {
    static constexpr std::array<std::string_view, 3> kSuffixes = {"_PTS.txt", "_frame.txt", "_time.txt"};
    // The suffix table is indexed by the format's enum value, so its order has to follow the
    // enum's.
    return safeFileName(fmt::format("chapter_{}{}", playListName, kSuffixes[static_cast<std::size_t>(format)]));
}

FrameRateTiming playListFrameRate(const TMPLS& m) {
    const auto& items = m.PlayList.PlayItems;
    // Only the first PlayItem's first primary video stream decides the rate. Without one, a
    // default-constructed timing is returned.
    if (items.empty() || items[0].STN_table.primary_video.empty()) return {};
    return frameRateTiming(items[0].STN_table.primary_video[0].attributes.frame_rate);
}

Expected<FrameRateTiming> chapterFrameRate(const TMPLS& m) {
    const FrameRateTiming rate = playListFrameRate(m);
    // The numerator is checked as well, because the Frame export divides by it.
    if (rate.hasRate() && rate.numerator != 0) return rate;
    const auto& items = m.PlayList.PlayItems;
    std::string why;
    // The message names the first missing piece, checked in order: PlayItem, video stream, then
    // rate code.
    if (items.empty()) {
        why = "the PlayList has no PlayItem";
    } else if (items[0].STN_table.primary_video.empty()) {
        why = "PlayItem 0 has no primary video stream";
    } else {
        const auto& a = items[0].STN_table.primary_video[0].attributes;
        why = fmt::format("the frame rate code {} of PlayItem 0's video stream ({}) has no timing", a.frame_rate,
                          frameRateTimingName(a.frame_rate));
    }
    return Error{{}, 0, {}, "The Frame format needs the PlayList's frame rate, but " + why};
}

// Maps each mark to the PlayList timeline: the summed durations of the PlayItems before its own,
// plus its distance from that PlayItem's IN_time. Example: PlayItems of 900000 and 450000 ticks
// and a mark 45000 ticks after PlayItem 1's IN_time give 900000 + 45000 = 945000.
Expected<std::vector<std::uint32_t>> markPositions(const TMPLS& m) {
    const auto& items = m.PlayList.PlayItems;
    // Start of every PlayItem on the timeline (32-bit, as the file's times are).
    std::vector<std::uint32_t> starts(items.size());
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        starts[i] = sum;
        sum += duration(items[i]);
    }
    std::vector<std::uint32_t> positions;
    const auto& marks = m.PlayListMark.marks;
    positions.reserve(marks.size());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const TMark& k = marks[i];
        // A mark naming a PlayItem that does not exist fails the whole export instead of being
        // skipped. The error carries the mark's path.
        if (k.ref_to_PlayItem_id >= items.size()) {
            return Error{{}, 0, fmt::format("PlayListMark/mark[{}]", i),
                         fmt::format("Mark {} refers to PlayItem {}, but the PlayList has {} PlayItem(s)", i,
                                     k.ref_to_PlayItem_id, items.size())};
        }
        positions.push_back(k.mark_time_stamp - items[k.ref_to_PlayItem_id].IN_time + starts[k.ref_to_PlayItem_id]);
    }
    return positions;
}

// Frame reverses readPosition's scaling. It returns empty text when no usable rate is given, and
// chapterFileBytes checks the rate before it gets here.
std::string chapterLine(std::uint32_t position, ChapterFormat format, const FrameRateTiming& rate) {
    switch (format) {
        case ChapterFormat::PTS: return std::to_string(position);
        case ChapterFormat::Frame:
            if (!rate.hasRate() || rate.numerator == 0) return {};
            // The position is widened to 64 bits before the multiply, so a large position times
            // the denominator does not wrap.
            return std::to_string(std::uint64_t{position} * rate.denominator / rate.numerator / 45);
        case ChapterFormat::Time: return time2str(position);
    }
    return {};
}

Expected<std::vector<std::uint8_t>> chapterFileBytes(const TMPLS& m, ChapterFormat format) {
    FrameRateTiming rate;
    if (format == ChapterFormat::Frame) {
        auto r = chapterFrameRate(m);
        if (!r) return r.error();
        rate = *r;
    }
    auto positions = markPositions(m);
    if (!positions) return positions.error();
    // Every line ends in CR LF, the last one included. A PlayList without marks gives an empty
    // file.
    std::vector<std::uint8_t> out;
    for (std::uint32_t p : *positions) {
        const std::string line = chapterLine(p, format, rate);
        out.insert(out.end(), line.begin(), line.end());
        out.push_back(0x0D);
        out.push_back(0x0A);
    }
    return out;
}

Status exportChapterFile(const std::filesystem::path& path, const TMPLS& m, ChapterFormat format) {
    auto bytes = chapterFileBytes(m, format);
    if (!bytes) return bytes.error();
    return writeFileReplacing(path, *bytes);
}

Expected<std::vector<std::uint32_t>> parseChapterFile(std::span<const std::uint8_t> bytes, ChapterFormat format,
                                                      const FrameRateTiming& rate, std::string_view fileName) {
    // The rate check comes before any byte is looked at, so a Frame import without a rate fails
    // even for an empty file.
    if (format == ChapterFormat::Frame && (!rate.hasRate() || rate.numerator == 0)) {
        return Error{std::string(fileName), 0, {}, "The Frame format needs a frame rate"};
    }
    if (bytes.size() > kMaxChapterFileSize) {
        return Error{std::string(fileName), 0, {},
                     fmt::format("{} is too large for a chapter file ({} bytes, at most {})", fileName, bytes.size(),
                                 kMaxChapterFileSize)};
    }
    const std::string_view whole(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::string_view text = whole;
    // These three bytes are skipped only at the very start. Offsets below are still measured from
    // whole, so they match the file.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::uint32_t> positions;
    std::optional<Error> problem;
    forEachLine(text, [&](std::size_t number, std::string_view line) {
        // Blank lines, or lines of spaces and tabs only, are skipped but still counted in the line
        // numbers the messages show.
        if (trimmed(line).empty()) return true;
        const auto offset = static_cast<std::uint64_t>(line.data() - whole.data());
        // Checked before parsing, so a file with exactly kMaxChapters positions passes and the
        // next non-blank line fails, at that line's offset.
        if (positions.size() == kMaxChapters) {
            problem = Error{std::string(fileName), offset, {},
                            fmt::format("{} holds more than {} chapters", fileName, kMaxChapters)};
            return false;
        }
        std::uint32_t position = 0;
        // The first bad line stops the read. No positions are returned, only the error with the
        // line number and the format name.
        if (auto why = readPosition(line, format, rate, position)) {
            problem = Error{std::string(fileName), offset, {},
                            fmt::format("{}, line {}: {} ({} format)", fileName, number, *why, formatName(format))};
            return false;
        }
        positions.push_back(position);
        return true;
    });
    if (problem) return *problem;
    return positions;
}

// Finds the PlayItem a timeline position falls in by adding durations until the running sum
// reaches it, then turns the rest into a time within that PlayItem. Example with PTS and durations
// 100 and 200: c=50 gives PlayItem 0 at IN_time+50, c=100 gives PlayItem 1 at its IN_time, c=150
// gives PlayItem 1 at IN_time+50, and c=300 counts as beyond the end. An empty PlayList gives a
// default placement.
ChapterPlacement placeChapter(const TMPLS& m, std::uint32_t c, ChapterFormat format) {
    ChapterPlacement place;
    const auto& items = m.PlayList.PlayItems;
    if (items.empty()) return place;
    const bool timeFormat = format == ChapterFormat::Time;
    // The running end of the PlayItems summed so far; 64 bits, so that long
    // PlayLists do not wrap.
    std::uint64_t sum = 0;
    std::uint64_t adj = 0;
    std::size_t n = 0;
    bool beyond = false;
    // Counts the steps left out of the log once kMaxLookupLines lines are held.
    std::size_t unshownSteps = 0;
    if (c > 0) {
        for (;;) {
            if (sum < c) {
                // The PlayItems ran out while the sum was still short of the position, so it lies
                // past the end.
                if (n >= items.size()) {
                    beyond = true;
                    break;
                }
                sum += duration(items[n]);
                ++n;
            }
            // Time texts are cut to the millisecond: a boundary matches the millisecond it lies in.
            adj = timeFormat ? sum % 45 : 0;
            // A position exactly on a boundary belongs to the PlayItem that starts there, which is
            // why n moves one further.
            if (c == sum - adj) ++n;
            // One step per PlayItem passed: a PlayList of thousands of PlayItems
            // would log (and hold) that many lines for every chapter.
            if (place.logLines.size() < kMaxLookupLines) {
                place.logLines.push_back(lookupLine(n, c, sum));
            } else {
                ++unshownSteps;
            }
            if (!(c > sum - adj)) break;
            // Within the last part of a millisecond of PlayItem n - 1 (only a
            // position that is not a whole millisecond can be): it stays there.
            if (sum >= c) break;
        }
    } else {
        // Position 0 is the start of PlayItem 0.
        n = 1;
    }
    if (unshownSteps > 0) place.logLines.push_back(fmt::format("({} more lookup steps not shown)", unshownSteps));
    if (beyond || n > items.size()) {
        const std::size_t last = items.size() - 1;
        const TPlayItem& p = items[last];
        place.playItem = static_cast<std::uint16_t>(last);
        // The later of IN_time and OUT_time, so the mark stays within the PlayItem's stored range
        // even when OUT_time is the lower one.
        place.markTime = std::max(p.IN_time, p.OUT_time);
        place.beyondEnd = true;
        place.logLines.push_back(fmt::format("{} lies beyond the end of the last PlayItem: placed at its end, {}, {}",
                                             time2str(c), last, time2str(place.markTime)));
        return place;
    }
    const std::size_t k = n - 1;
    // Unless the position sits on a boundary, sum still includes PlayItem k. Taking its duration
    // off gives k's start on the timeline, and t is the offset from there.
    if (c != sum - adj) sum -= duration(items[k]);
    place.logLines.push_back(fmt::format("{}, {}", k, time2str(static_cast<std::uint32_t>(sum))));
    const TPlayItem& p = items[k];
    const std::int64_t t = std::int64_t{p.IN_time} + std::int64_t{c} - static_cast<std::int64_t>(sum);
    // Before the PlayItem (a boundary matched to the millisecond) or past what
    // 32 bits hold: the mark goes to the PlayItem's start.
    place.markTime = (t < std::int64_t{p.IN_time} || t > static_cast<std::int64_t>(kMaxPosition))
                         ? p.IN_time
                         : static_cast<std::uint32_t>(t);
    place.playItem = static_cast<std::uint16_t>(k);
    return place;
}

// Reads and places everything before the model is touched, so a rate, parse or empty-PlayList
// error leaves m unchanged. Once placement has run, all existing marks are replaced.
Expected<ChapterImport> importChapters(TMPLS& m, std::span<const std::uint8_t> bytes, ChapterFormat format,
                                       std::string_view fileName, Log& log) {
    FrameRateTiming rate;
    if (format == ChapterFormat::Frame) {
        auto r = chapterFrameRate(m);
        if (!r) return r.error();
        rate = *r;
    }
    auto positions = parseChapterFile(bytes, format, rate, fileName);
    if (!positions) return positions.error();
    ChapterImport result;
    // A file with no positions changes nothing. It returns a zero result without an error, even
    // for a PlayList without PlayItems.
    if (positions->empty()) return result;
    if (m.PlayList.PlayItems.empty()) {
        return Error{std::string(fileName), 0, {}, "The PlayList has no PlayItem to place chapters on"};
    }

    std::vector<TMark> marks;
    marks.reserve(positions->size());
    for (std::uint32_t c : *positions) {
        ChapterPlacement place = placeChapter(m, c, format);
        for (const auto& line : place.logLines) log.log(line);
        if (place.beyondEnd) ++result.beyondEnd;
        TMark k;
        // Every imported mark is type 1 with kNoEntryPid, whatever the replaced marks held.
        k.mark_type = 1;
        k.ref_to_PlayItem_id = place.playItem;
        k.mark_time_stamp = place.markTime;
        k.entry_ES_PID = kNoEntryPid;
        marks.push_back(k);
    }
    // The block has to exist before its old length is read, since that length is the base for the
    // shift below.
    ensurePlayListMarkBlock(m);
    TPlayListMark& plm = m.PlayListMark;
    const std::uint32_t oldLength = plm.length;
    result.replaced = plm.marks.size();
    plm.marks = std::move(marks);
    plm.number_of_PlayList_marks = static_cast<std::uint16_t>(plm.marks.size());
    // Example: if the length goes from 30 to 72, ExtensionData_start_address moves 42 bytes later.
    // A shrinking block moves it earlier.
    plm.length = static_cast<std::uint32_t>(playListMarkContentLength(plm));
    // The ExtensionData follows the block and moves with its length.
    if (m.ExtensionData_start_address != 0) {
        layout::add(m.ExtensionData_start_address, std::int64_t{plm.length} - std::int64_t{oldLength});
    }
    result.chapters = plm.marks.size();
    // Every mark of the PlayList went: the user is told how many.
    log.log(fmt::format("{} chapter{} imported from {}; {} mark{} replaced.", result.chapters,
                        result.chapters == 1 ? "" : "s", fileName, result.replaced, result.replaced == 1 ? " was" : "s were"));
    return result;
}

Expected<ChapterImport> importChapterFile(TMPLS& m, const std::filesystem::path& path, ChapterFormat format, Log& log) {
    // The read is limited to kMaxChapterFileSize. parseChapterFile checks the same limit for
    // callers that hand it bytes directly.
    auto bytes = readWholeFile(path, kMaxChapterFileSize);
    if (!bytes) return bytes.error();
    // Only the file name, not the path, is passed on for the messages and the log.
    return importChapters(m, *bytes, format, path.filename().string(), log);
}

}  // namespace navelo
