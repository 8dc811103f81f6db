/*
 * Builds the CheckedDisc that the rules read: it loads the folder with a silent log, then reads
 * index.bdmv, MovieObject.bdmv, the AUXDATA sound file and every listed PlayList, clip and BD-J
 * object. readOne turns an open failure, a parse failure or a read cut short into a
 * "file-unreadable" finding and leaves the model empty. So every rule must test the optional
 * before use. Stream files are only listed by name. playListFile and clipFile give the on-disk
 * path of a name for messages.
 */
#include "disc/check/checked_disc.h"

#include <utility>

#include "bdjo/bdjo_file.h"
#include "clip/clip_file.h"
#include "core/field_reader.h"
#include "core/file_io.h"
#include "core/text.h"
#include "playlist/playlist_file.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

// The finding keeps the error's structure path and byte offset; an error without a message text
// gets its describe() text instead.
Finding unreadable(const std::string& file, const Error& e) {
    Finding f{Severity::Error, "file-unreadable", file, e.path, e.offset, e.message};
    if (f.message.empty()) f.message = e.describe();
    return f;
}

// Opens and reads one file with its reader; a failure, or a read cut short, is a finding.
template <typename Model, typename ReadFn, typename TakeFn>
std::optional<Model> readOne(const fs::path& root, const std::string& relative, Findings& findings, ReadFn read,
                             TakeFn take) {
    auto in = FieldReader::open(root / relative);
    if (!in) {
        findings.push_back(unreadable(relative, in.error()));
        return std::nullopt;
    }
    auto result = read(*in);
    if (!result) {
        findings.push_back(unreadable(relative, result.error()));
        return std::nullopt;
    }
    std::optional<Error> reported;
    // take may fill reported with a truncation its reader noted; a model that was parsed but cut
    // short is still dropped, so rules never see a partial file.
    Model model = take(std::move(*result), reported);
    if (const auto cut = incompleteRead(*in, reported)) {
        findings.push_back(unreadable(relative, *cut));
        return std::nullopt;
    }
    return model;
}

}  // namespace

std::string playListFile(const CheckedDisc& d, const std::string& name) {
    const auto it = d.playlists.find(name);
    // An unlisted name falls back to name + ".mpls": a missing "00003" still reads
    // "PLAYLIST/00003.mpls".
    return "PLAYLIST/" + (it != d.playlists.end() ? it->second.fileName : name + ".mpls");
}

std::string clipFile(const CheckedDisc& d, const std::string& name) {
    const auto it = d.clips.find(name);
    return "CLIPINF/" + (it != d.clips.end() ? it->second.fileName : name + ".clpi");
}

CheckedDisc readCheckedDisc(const std::string& folder, Findings& findings) {
    CheckedDisc d;
    {
        // The load's own messages go to a sink that drops them; what matters reaches the check as
        // findings.
        NullLogSink none;
        Log quiet(none);
        d.disc = loadDisc(folder, quiet);
    }
    d.root = fs::path(d.disc.folder);
    // A load that stopped on a file becomes a finding on that file.
    if (d.disc.aborted) {
        findings.push_back(unreadable(d.disc.aborted->file, *d.disc.aborted));
    }
    // The model of a read, with the reader's note of a file cut short.
    const auto takeModel = [](auto r, std::optional<Error>& cut) {
        cut = r.truncated;
        return std::move(r.model);
    };
    if (isFile(d.root / kIndexFileName)) {
        bool titlesDropped = false;
        d.index = readOne<TINDX>(d.root, kIndexFileName, findings,
                                 [](FieldReader& in) { return readIndex(in, std::nullopt); },
                                 [&](IndexRead r, std::optional<Error>& cut) {
                                     // titleCountError holds the announced count, e.g. 1200; the
                                     // finding is added here, and the model is reset after readOne
                                     // returns.
                                     if (r.titleCountError) {
                                         titlesDropped = true;
                                         findings.push_back({Severity::Error, "title-count", kIndexFileName, "Indexes",
                                                             std::nullopt,
                                                             "the file announces " + std::to_string(*r.titleCountError) +
                                                                 " titles, more than 999"});
                                     }
                                     cut = r.truncated;
                                     return std::move(r.model);
                                 });
        // The reader keeps no title of such a file: rules that need the titles would only guess.
        if (titlesDropped) d.index.reset();
    }
    if (isFile(d.root / kMovieObjectFileName)) {
        d.movieObject = readOne<TMOBJ>(d.root, kMovieObjectFileName, findings, readMovieObject, takeModel);
    }
    const std::string soundRelative = std::string("AUXDATA/") + kSoundFileName;
    if (isFile(d.root / soundRelative)) {
        d.sound = readOne<TSND>(d.root, soundRelative, findings, readSound, takeModel);
    }
    for (const auto& f : listFiles(d.root / "PLAYLIST", ".mpls")) {
        // The key is the name without its last extension; fileName keeps the spelling on disk, so
        // "00001.MPLS" is stored under "00001".
        auto& entry = d.playlists[withoutExtension(f.name)];
        entry.fileName = f.name;
        entry.model = readOne<TMPLS>(d.root, "PLAYLIST/" + f.name, findings, readPlayList, takeModel);
    }
    for (const auto& f : listFiles(d.root / "CLIPINF", ".clpi")) {
        auto& entry = d.clips[withoutExtension(f.name)];
        entry.fileName = f.name;
        entry.model = readOne<TCLPI>(d.root, "CLIPINF/" + f.name, findings, readClip, takeModel);
    }
    for (const auto& f : listFiles(d.root / "BDJO", ".bdjo")) {
        auto& entry = d.bdjos[withoutExtension(f.name)];
        entry.fileName = f.name;
        // The BD-J reader returns the model alone, so no truncation note is passed on.
        entry.model = readOne<TBDJO>(d.root, "BDJO/" + f.name, findings, readBdjo,
                                     [](TBDJO m, std::optional<Error>&) { return m; });
    }
    // Streams are not read here: the map pairs each name without extension with its name on disk.
    for (const auto& f : listFiles(d.root / "STREAM", ".m2ts")) d.streams[withoutExtension(f.name)] = f.name;
    return d;
}

}  // namespace navelo
