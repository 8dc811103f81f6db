/*
 * Reads and writes MovieObject.bdmv between its bytes and a TMOBJ model. readMovieObject checks
 * the four-character type and version and reads the 40-byte header and the MovieObjects block. It
 * keeps only objects and commands whose bytes are present, records a span for each, and passes the
 * rest to readTrailer. writeMovieObject writes the same layout back. It derives the ExtensionData
 * address from movieObjectsContentLength, the same function the reader uses to reset the block
 * length after a truncated read.
 */
#include "navigation/movie_object.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/extension_data_spans.h"
#include "core/field_reader.h"
#include "core/text.h"
#include "core/record_buffer.h"

namespace navelo {

// Counts the 4-byte reserved word and the 2-byte object count, then for each object 2 flag bytes,
// 2 count bytes and 12 bytes per command. Example: two objects with 3 and 0 commands give 6 + (4 +
// 36) + 4 = 50.
std::uint64_t movieObjectsContentLength(const TObjects& objects) {
    std::uint64_t n = 6;
    for (const auto& o : objects.mobjs) n += 4 + 12ull * o.navigation_commands.size();
    return n;
}

Expected<MovieObjectRead> readMovieObject(FieldReader& in) {
    MovieObjectRead result;
    TMOBJ& m = result.model;
    m.type_indicator = in.readstring(4);
    m.version_number = in.readstring(4);
    // The error is placed at the reader's position, which is 8 after the two four-character
    // fields.
    if (m.type_indicator != "MOBJ" || !isKnownVersion(m.version_number)) {
        return in.errorHere(std::string("Format error ") + kMovieObjectFileName);
    }
    m.ExtensionData_start_address = in.readlword();
    for (auto& b : m.reserved) b = in.readbyte();
    // Header: type 4 + version 4 + ExtensionData address 4 + reserved 28 = 40 bytes.
    result.spans.add("header", 0, 40);
    m.objects.length = in.readlword();
    // The span covers the 4-byte length field plus the length it announces, whatever the file
    // really holds.
    result.spans.add("MovieObjects", 40, 44 + std::uint64_t{m.objects.length});
    m.objects.reserved = in.readlword();
    m.objects.number_of_mobjs = in.readword();

    // Only what the file really holds is kept: a short file gives fewer
    // objects (the last one perhaps with fewer commands) instead of made-up
    // empty ones, and no array is sized by a count the bytes do not back.
    std::string missing;
    // The reservation is capped by how many 4-byte object heads the remaining bytes could hold, so
    // a large count in a short file reserves no more than the bytes back.
    m.objects.mobjs.reserve(std::min<std::uint64_t>(m.objects.number_of_mobjs, in.remaining() / 4));
    for (std::size_t i = 0; i < m.objects.number_of_mobjs; ++i) {
        // An object needs at least its 4-byte head. With fewer bytes left, the read stops and
        // names the first absent object.
        if (in.remaining() < 4) {
            missing = fmt::format("MovieObjects/mobj[{}]", i);
            break;
        }
        Tmobject& o = m.objects.mobjs.emplace_back();
        const std::uint64_t objectAt = in.position();
        const std::uint16_t flags = in.readword();
        const std::uint16_t count = in.readword();
        // The three flags are bits 15, 14 and 13 of the first word. The lower bits are not kept.
        o.resume_intention_flag = (flags >> 15) & 1;
        o.menu_call_mask = (flags >> 14) & 1;
        o.title_search_mask = (flags >> 13) & 1;
        o.navigation_commands.reserve(std::min<std::uint64_t>(count, in.remaining() / 12));
        for (std::size_t c = 0; c < count; ++c) {
            // A command cut short ends both loops. The object keeps the commands read so far and
            // its span is still recorded before the outer loop stops.
            if (in.remaining() < 12) {
                missing = fmt::format("MovieObjects/mobj[{}]/command[{}]", i, c);
                break;
            }
            result.spans.add(fmt::format("MovieObjects/mobj[{}]/command[{}]", i, c), in.position(), in.position() + 12);
            auto& cmd = o.navigation_commands.emplace_back();
            cmd.opword = in.readlword();
            cmd.destination = in.readlword();
            cmd.source = in.readlword();
        }
        // Both counts are rewritten from what was actually kept, so a truncated model stays
        // consistent with its vectors when it is written.
        o.number_of_navigation_commands = static_cast<std::uint16_t>(o.navigation_commands.size());
        result.spans.add(fmt::format("MovieObjects/mobj[{}]", i), objectAt, in.position());
        if (!missing.empty()) break;
    }
    m.objects.number_of_mobjs = static_cast<std::uint16_t>(m.objects.mobjs.size());
    // Catches a short read that the remaining-byte checks do not cover, such as a file that ends
    // inside the 10-byte MovieObjects head.
    if (in.overrun() && missing.empty()) missing = "MovieObjects";
    if (!missing.empty()) {
        // What is kept is a whole, smaller block; saving it writes a consistent file.
        m.objects.length = static_cast<std::uint32_t>(movieObjectsContentLength(m.objects));
        result.truncated = Error{in.name(), in.size(), missing,
                                 fmt::format("{} ends before its last movie object", kMovieObjectFileName)};
    }

    const std::uint64_t structureEnd = in.position();
    auto trailer = readTrailer(in, m.ExtensionData_start_address);
    const std::uint64_t extensionAt = structureEnd + trailer.padding.size();
    m.padding = std::move(trailer.padding);
    m.extension = std::move(trailer.extension);
    m.trailing = std::move(trailer.trailing);
    if (m.ExtensionData_start_address != 0) addExtensionDataSpans(result.spans, extensionAt, m.extension, in.size());
    return result;
}

// Writes the 40-byte header, the 10-byte MovieObjects head, and then each object's 4-byte head
// followed by its commands. The block length, the object count and each command count are written
// as the model holds them.
std::vector<std::uint8_t> writeMovieObject(const TMOBJ& m) {
    BlockOutput out;
    RecordBuffer buf;
    buf.setLength(40);
    buf.writestr(m.type_indicator, 0, 4);
    buf.writestr(m.version_number, 4, 4);
    // A block that is written says where it really starts, so that the saved
    // file reads back as it was meant even when the file read said otherwise.
    std::uint64_t extensionAt = 0;
    // Example: content length 50 and 2 padding bytes put ExtensionData at 40 + 4 + 50 + 2 = 96.
    // The 4 is the MovieObjects length field itself, which the content length does not count.
    if (m.ExtensionData_start_address != 0) extensionAt = 40 + 4 + movieObjectsContentLength(m.objects) + m.padding.size();
    buf.writelong(static_cast<std::uint32_t>(extensionAt), 8);
    for (std::size_t i = 0; i < m.reserved.size(); ++i) buf.writebyte(m.reserved[i], 12 + i);
    out.append(buf);

    buf.setLength(10);
    buf.writelong(m.objects.length, 0);
    buf.writelong(m.objects.reserved, 4);
    buf.writeword(m.objects.number_of_mobjs, 8);
    out.append(buf);

    for (const auto& o : m.objects.mobjs) {
        buf.setLength(4);
        // Packs the flags back into bits 15, 14 and 13, where readMovieObject takes them from.
        buf.writeword((o.resume_intention_flag << 15) | (o.menu_call_mask << 14) | (o.title_search_mask << 13), 0);
        buf.writeword(o.number_of_navigation_commands, 2);
        out.append(buf);
        buf.setLength(12 * o.navigation_commands.size());
        for (std::size_t c = 0; c < o.navigation_commands.size(); ++c) {
            const auto& cmd = o.navigation_commands[c];
            buf.writelong(cmd.opword, 12 * c);
            buf.writelong(cmd.destination, 12 * c + 4);
            buf.writelong(cmd.source, 12 * c + 8);
        }
        out.append(buf);
    }
    out.append(m.padding);
    if (m.ExtensionData_start_address != 0) {
        WriteExtensionData(m.extension, out);
        out.append(m.trailing);
    }
    return out.take();
}

}  // namespace navelo
