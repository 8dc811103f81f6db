/*
 * Resolves a clip name to its stream file and its information file within a loaded disc, and reads
 * the information file with the log lines of a read. streamOfClip is the shared lookup that
 * clipStreamLabels and clipStreamPath both go through. It tries the clip's position in the disc's
 * clip list first, then a case-insensitive search of the STREAM folder. readClipOf opens
 * CLIPINF/NAME.clpi and returns the parsed clip; it logs errors, and it logs a cut-short file
 * without failing.
 */
#include "disc/clip_reading.h"

#include <algorithm>
#include <cctype>

#include "clip/clip_rows.h"
#include "core/field_reader.h"
#include "core/file_io.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
    // The cast to unsigned char keeps tolower defined for bytes above 127 when char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

TAVStream streamOfClip(const LoadedDisc& disc, const std::string& clipName) {
    const auto it = std::find(disc.clips.begin(), disc.clips.end(), clipName);
    if (it != disc.clips.end()) {
        // The clip list and the stream list are read as parallel: the clip's position picks its
        // stream entry. A position past the end of the stream list falls through to the folder
        // search.
        const auto index = static_cast<std::size_t>(it - disc.clips.begin());
        if (index < disc.streams.size()) return disc.streams[index];
    }
    // Here the name is matched case-insensitively, so clip "00001" also finds a file spelled
    // "00001.M2TS".
    const std::string wanted = lower(clipName + ".m2ts");
    for (auto& f : listFiles(fs::path(disc.folder) / "STREAM", ".m2ts")) {
        if (lower(f.name) == wanted) return {f.name, f.size};
    }
    // An empty file name is how callers below tell "not found".
    return {};
}

ClipStreamLabels clipStreamLabels(const LoadedDisc& disc, const std::string& clipName) {
    ClipStreamLabels labels;
    const TAVStream stream = streamOfClip(disc, clipName);
    if (stream.file_name.empty()) {
        labels.name = clipName + ".m2ts";
        labels.size = "missing file";
        labels.missing = true;
        return labels;
    }
    labels.name = stream.file_name;
    labels.size = thousandsText(stream.file_size);
    // A zero-byte file is listed but not usable.
    labels.usable = stream.file_size > 0;
    return labels;
}

fs::path clipStreamPath(const LoadedDisc& disc, const std::string& clipName) {
    const TAVStream stream = streamOfClip(disc, clipName);
    // A found stream keeps its on-disk spelling, e.g. 00001.M2TS; otherwise the path is built from
    // the clip name, so callers still have a path to show.
    return fs::path(disc.folder) / "STREAM" / (stream.file_name.empty() ? clipName + ".m2ts" : stream.file_name);
}

fs::path clipInfoPath(const LoadedDisc& disc, const std::string& clipName) {
    return fs::path(disc.folder) / "CLIPINF" / (clipName + ".clpi");
}

std::string missingClipMessage(const std::string& clipName) { return "Missing clip: " + clipName + ".clpi"; }

std::optional<ClipRead> readClipOf(const LoadedDisc& disc, const std::string& clipName, Log& log) {
    log.dlog0(clipReadingLine(clipName));
    auto in = FieldReader::open(clipInfoPath(disc, clipName));
    if (!in) {
        log.erlog(in.error().message);
        return std::nullopt;
    }
    auto read = readClip(*in);
    if (!read) {
        log.erlog(read.error().message);
        return std::nullopt;
    }
    // A cut-short read still returns what was read; the error is logged, but the read counts as a
    // success.
    if (read->truncated) log.erlog(read->truncated->describe());
    log.log2(programStreamsFoundLine(read->model));
    return std::move(*read);
}

}  // namespace navelo
