/*
 * Opens PLAYLIST/<name>.mpls under the folder, parses it and logs each stage. A failure to open, a
 * failed parse or an incomplete read each writes one ERROR line and yields nothing, so a caller
 * never gets a partial model.
 */
#include "disc/playlist_reading.h"

#include <filesystem>

#include "core/field_reader.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_rows.h"

namespace navelo {

std::optional<TMPLS> readPlayListOf(const std::string& folder, const std::string& name, Log& log) {
    log.dlog0(readingPlayListMessage(name));
    auto in = FieldReader::open(std::filesystem::path(folder) / "PLAYLIST" / (name + ".mpls"));
    if (!in) {
        log.erlog(in.error().message);
        return std::nullopt;
    }
    auto read = readPlayList(*in);
    if (!read) {
        log.erlog(read.error().describe());
        return std::nullopt;
    }
    // A parse can succeed yet leave the file not taken in whole; that too ends with nothing.
    if (const auto cut = incompleteRead(*in, read->truncated)) {
        log.erlog(cut->describe());
        return std::nullopt;
    }
    for (const auto& text : playListReadProgress(read->model, in->size())) log.slog(text, 1);
    log.log2(playListFoundMessage(read->model));
    log.slogR();
    return std::move(read->model);
}

}  // namespace navelo
