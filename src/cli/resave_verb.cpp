/*
 * Reads each given disc file, rebuilds its bytes through the writer for its kind, saves the result
 * in an output folder and reports whether the rebuilt bytes match the input byte for byte. rewrite
 * picks the reader by the file's name: index.bdmv, MovieObject.bdmv, the sound file, or any name
 * with an .mpls extension. A failed read, a bad title count or a read that stops short gives an
 * Error instead of bytes. runResave creates the folder first, then handles the files one at a
 * time. A file that fails prints its error and sets the exit status to 1 without stopping the
 * rest.
 */
#include <cstdio>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "cli/verbs.h"
#include "core/field_reader.h"
#include "core/file_io.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "playlist/playlist_file.h"
#include "sound/sound_file.h"

namespace navelo::cli {
namespace fs = std::filesystem;

namespace {

// Reads one file with the reader of its kind and gives back what its writer writes.
Expected<std::vector<std::uint8_t>> rewrite(FieldReader& in) {
    const std::string name = in.name();
    if (name == kIndexFileName) {
        // A lone index.bdmv has no object list: its references stay as read.
        auto read = readIndex(in, std::nullopt);
        if (!read) return read.error();
        // The title-count error is checked before truncation, so a file with both reports the
        // count.
        if (read->titleCountError) {
            return Error{name, 0, "Indexes", fmt::format("Error in index.bdmv (number of title: {})", *read->titleCountError)};
        }
        // A read cut short by the end of the file becomes an error here, so no bytes are written
        // from a partial model.
        if (auto cut = incompleteRead(in, read->truncated)) return *cut;
        return writeIndex(read->model);
    }
    if (name == kMovieObjectFileName) {
        auto read = readMovieObject(in);
        if (!read) return read.error();
        if (auto cut = incompleteRead(in, read->truncated)) return *cut;
        return writeMovieObject(read->model);
    }
    if (name == kSoundFileName) {
        auto read = readSound(in);
        if (!read) return read.error();
        if (auto cut = incompleteRead(in, read->truncated)) return *cut;
        return writeSound(read->model);
    }
    // PlayLists are matched by extension alone, and case-sensitively, so a name ending ".MPLS"
    // falls through to the error below.
    if (fs::path(name).extension() == ".mpls") {
        auto read = readPlayList(in);
        if (!read) return read.error();
        if (auto cut = incompleteRead(in, read->truncated)) return *cut;
        return writePlayList(read->model);
    }
    // The error has offset 0 and an empty structure path, because nothing was read.
    return Error{name, 0, {}, fmt::format("{}: no reader for this kind of file", name)};
}

}  // namespace

int runResave(const std::vector<std::string>& files, const std::string& outDir, const CommonOptions&) {
    int status = 0;
    // The folder is made before any input is opened. If that fails, the verb ends with 1 and no
    // file is read.
    if (auto made = createOutputFolder(outDir); !made) {
        printError(made.error().message);
        return 1;
    }
    for (const auto& file : files) {
        auto in = FieldReader::open(file);
        if (!in) {
            printError(in.error().message);
            status = 1;
            continue;
        }
        auto bytes = rewrite(*in);
        if (!bytes) {
            printError(bytes.error().describe());
            status = 1;
            continue;
        }
        // Only the input's file name is kept, not its folder, so inputs from different folders
        // with the same name go to the same target.
        const fs::path target = fs::path(outDir) / in->name();
        auto written = writeFileReplacing(target, *bytes);
        if (!written) {
            printError(written.error().message);
            status = 1;
            continue;
        }
        const auto original = in->bytes();
        const auto& again = *bytes;
        std::size_t at = 0;
        while (at < original.size() && at < again.size() && original[at] == again[at]) ++at;
        // The file counts as identical only when every byte matched and both lengths are equal.
        if (at == original.size() && at == again.size()) {
            std::printf("%s: identical\n", in->name().c_str());
        } else {
            std::printf("%s: differs at 0x%zX\n", in->name().c_str(), at);
        }
    }
    return status;
}

}  // namespace navelo::cli
