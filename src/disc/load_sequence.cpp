/*
 * Runs one folder load as a fixed sequence of steps on a LoadedDisc, logging each step in the
 * checklist wording. run first checks the required folders and files and records the misses. It
 * then reads MovieObject.bdmv, the PlayList, clip and BDJO listings, index.bdmv and the optional
 * sound file, takes the volume title and the stream inventory, and compares BACKUP only after a
 * passed check. A present file that cannot be opened stops the sequence and keeps what was read
 * before it. windowTitle and loadOutcomeText then read the finished LoadedDisc for the title bar
 * and the status bar.
 */
#include "disc/load_sequence.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unordered_map>

#include <fmt/format.h>

#include "core/field_reader.h"
#include "core/file_io.h"
#include "core/text.h"

namespace navelo {
namespace fs = std::filesystem;

std::string folderCheckLine(const std::string& name, bool present) {
    return "[bl]" + name + "[/bl] folder: " + (present ? "[b]OK[/b]" : "[re]missing[/re]");
}

std::string fileCheckLine(const std::string& name, bool present) {
    return name + ": " + (present ? "[b]OK[/b]" : "[re]missing[/re]");
}

namespace {

class LoadRun {
public:
    // d_ is the caller's LoadedDisc, filled in place; root_ is built from its folder, which
    // loadDisc has already ended with a separator.
    LoadRun(LoadedDisc& disc, Log& log) : d_(disc), log_(log), root_(disc.folder) {}

    bool checkFolder(const std::string& name) {
        const bool present = isFolder(root_ / name);
        log_.log(folderCheckLine(name, present));
        return present;
    }

    bool checkFile(const std::string& relative) {
        const bool present = isFile(root_ / relative);
        log_.log(fileCheckLine(relative, present));
        return present;
    }

    // A required item: a miss is remembered for the status bar.
    bool require(bool present, const std::string& name) {
        // Misses are appended in call order, which run fixes as PLAYLIST, CLIPINF, BACKUP,
        // index.bdmv, MovieObject.bdmv; the status bar lists them in that order.
        if (!present) d_.missing.push_back(name);
        return present;
    }

    void readError(const std::string& name) {
        // A file is recorded once, however many errors it logs, so the status bar never names it
        // twice.
        if (std::find(d_.readErrors.begin(), d_.readErrors.end(), name) == d_.readErrors.end()) d_.readErrors.push_back(name);
    }

    // Opens a present file; a failure ends the load with its message.
    std::optional<FieldReader> open(const std::string& relative) {
        auto reader = FieldReader::open(root_ / relative);
        if (!reader) {
            // The load stops on this error: aborted is set and every caller returns false. Only
            // the file name is recorded, so "AUXDATA/sound.bdmv" is listed as "sound.bdmv".
            d_.aborted = reader.error();
            readError(fs::path(relative).filename().string());
            log_.erlog(reader.error().message);
            return std::nullopt;
        }
        return std::move(*reader);
    }

    std::vector<std::string> listNames(const std::string& folder, const std::string& suffix) {
        std::vector<std::string> names;
        for (const auto& f : listFiles(root_ / folder, suffix)) {
            log_.slog("Checking " + f.name, 1);
            // Names are kept without their extension: "00001.mpls" is stored as "00001".
            // takeStreamInventory later appends ".m2ts" to the clip names.
            names.push_back(withoutExtension(f.name));
        }
        return names;
    }

    // A read the reader accepted is whole only without a cut; a cut is reported.
    ReadState stateAfterRead(const FieldReader& in, const std::optional<Error>& truncated, const std::string& name) {
        // A read the reader accepted can still have stopped short. A cut found from the reader and
        // the truncation marks the file Partial, logs it and lists it among the read errors.
        const auto cut = incompleteRead(in, truncated);
        if (!cut) return ReadState::Whole;
        log_.erlog(cut->describe());
        readError(name);
        return ReadState::Partial;
    }

    bool readAll() {
        // An incomplete folder may lack either navigation file; its miss is already in the checklist.
        if (movieObjectPresent_) {
            log_.dlog0(std::string("Reading ") + kMovieObjectFileName);
            auto in = open(kMovieObjectFileName);
            if (!in) return false;
            auto read = readMovieObject(*in);
            // A failed read logs its error but does not end the load; only a failed open does.
            if (!read) {
                log_.erlog(read.error().message);
                readError(kMovieObjectFileName);
            } else {
                d_.movieObject = std::move(read->model);
                d_.movieObjectRead = true;
                d_.movieObjectState = stateAfterRead(*in, read->truncated, kMovieObjectFileName);
                log_.log(fmt::format("  Found [b]{}[/b] objects, {} extended entry.",
                                     d_.movieObject.objects.number_of_mobjs,
                                     d_.movieObject.extension.number_of_ext_data_entries));
            }
        }

        log_.dlog0("Reading playlists");
        d_.playlists = listNames("PLAYLIST", ".mpls");
        log_.log(fmt::format("  Found [b]{}[/b] playlists.", d_.playlists.size()));

        log_.dlog0("Reading clipinfos");
        d_.clips = listNames("CLIPINF", ".clpi");
        log_.log(fmt::format("  Found [b]{}[/b] clipinfos.", d_.clips.size()));

        if (isFolder(root_ / "BDJO")) {
            d_.bdjoFolder = true;
            d_.bdjoFiles = listNames("BDJO", "");
        }

        // Without index.bdmv the rest of this step is skipped and the load goes on to the sound
        // file.
        if (!indexPresent_) {
            log_.slogR();
            return true;
        }
        log_.dlog0(std::string("Reading ") + kIndexFileName);
        auto in = open(kIndexFileName);
        if (!in) return false;
        // Without readable movie objects the references are kept as the file holds them.
        std::optional<std::size_t> objects;
        // The count is passed only after a successful MovieObject read; otherwise readIndex gets
        // none.
        if (d_.movieObjectRead) objects = d_.movieObject.objects.mobjs.size();
        auto read = readIndex(*in, objects);
        if (!read) {
            log_.erlog(read.error().message);
            readError(kIndexFileName);
        } else if (read->titleCountError) {
            d_.index = std::move(read->model);
            d_.indexState = ReadState::Partial;
            d_.titleCountError = read->titleCountError;
            readError(kIndexFileName);
            log_.log(fmt::format("Error in index.bdmv (number of title: {})", *read->titleCountError));
            return true;
        } else {
            d_.index = std::move(read->model);
            d_.indexRead = true;
            d_.indexState = stateAfterRead(*in, read->truncated, kIndexFileName);
            log_.log(fmt::format("  Found [b]{}[/b] titles, {} extended entry.", d_.index.indexes.number_of_Titles,
                                 d_.index.extension.number_of_ext_data_entries));
        }
        log_.slogR();
        return true;
    }

    bool readSoundFile() {
        // AUXDATA and sound.bdmv are checked and logged but never required, so their absence adds
        // nothing to missing.
        const bool aux = checkFolder("AUXDATA");
        const std::string relative = (fs::path("AUXDATA") / kSoundFileName).string();
        if (aux && checkFile(relative)) {
            d_.soundPresent = true;
            log_.dlog0(std::string("Reading ") + kSoundFileName);
            auto in = open(relative);
            if (!in) return false;
            auto read = readSound(*in);
            if (!read) {
                log_.erlog(read.error().message);
                readError(kSoundFileName);
                // The entries of the failed model are cleared, so the found line counts 0. The
                // recovery text then reports the entries still whole.
                d_.sound.index = {};
                d_.soundRecovered = recoverSound(*in, read.error());
            } else {
                d_.sound = std::move(read->model);
                d_.soundRead = true;
                d_.soundState = stateAfterRead(*in, read->truncated, kSoundFileName);
            }
            log_.log(soundFoundLine(d_.sound.index.entries.size()));
            if (d_.soundRecovered) log_.log(" " + soundRecoveredText(*d_.soundRecovered));
        }
        return true;
    }

    void takeStreamInventory() {
        checkFolder("STREAM");
        std::unordered_map<std::string, FolderEntry> byName;
        for (auto& f : listFiles(root_ / "STREAM", ".m2ts")) {
            std::string key = f.name;
            // Names are lowercased as keys, so a listing spelled "00001.M2TS" matches clip
            // "00001", and the entry keeps the listing's spelling. Of two names that differ only
            // in case, emplace keeps the first one listed.
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            byName.emplace(std::move(key), std::move(f));
        }
        std::size_t found = 0;
        d_.streams.reserve(d_.clips.size());
        for (const auto& clip : d_.clips) {
            std::string key = clip + ".m2ts";
            std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            auto it = byName.find(key);
            if (it != byName.end()) {
                d_.streams.push_back({it->second.name, it->second.size});
                ++found;
            } else {
                // An empty entry holds the clip's place, so streams stays aligned with clips by
                // index.
                d_.streams.push_back({});
                log_.log("  Stream " + clip + ".m2ts [re]missing[/re]");
            }
        }
        std::string summary = fmt::format("  Found [b]{}[/b] AV streams", found);
        // With 5 clips and 4 streams found, the line reads "Found 4 AV streams, missing 1".
        if (found < d_.clips.size()) summary += fmt::format(", [re]missing[/re] [b]{}[/b]", d_.clips.size() - found);
        log_.log(summary);
    }

    void run() {
        log_.log("Checking required files and directories...");
        const bool playlists = require(checkFolder("PLAYLIST"), "PLAYLIST");
        const bool clips = require(checkFolder("CLIPINF"), "CLIPINF");
        const bool backup = require(checkFolder("BACKUP"), "BACKUP");
        indexPresent_ = require(checkFile(kIndexFileName), kIndexFileName);
        movieObjectPresent_ = require(checkFile(kMovieObjectFileName), kMovieObjectFileName);
        if (!(playlists && clips && backup && indexPresent_ && movieObjectPresent_)) {
            // When the folder holds none of PLAYLIST, CLIPINF, index.bdmv or MovieObject.bdmv, the
            // load returns below with checkPassed and incomplete both false. loaded() is then
            // false and windowTitle shows no disc.
            log_.log("[b]Check failed.[/b]");
            // A BACKUP folder alone is no part of a disc: such a folder shows nothing.
            if (!(playlists || clips || indexPresent_ || movieObjectPresent_)) return;
            d_.incomplete = true;
            log_.log("Reading the files that are there; the folder is shown read-only.");
        } else {
            d_.checkPassed = true;
        }
        log_.slog("", 1);
        if (!readAll()) return;
        if (!readSoundFile()) return;
        // The title is taken only after the reads went through; a load stopped by a failed open
        // leaves it empty.
        d_.volumeTitle = volumeTitle(d_.folder);
        takeStreamInventory();
        // These folders are only logged; they affect neither missing nor the check.
        for (const char* folder : {"META", "BDJO", "JAR"}) checkFolder(folder);
        if (d_.checkPassed) {
            // Only a folder that passed the check is compared with its BACKUP copies; an
            // incomplete folder keeps an empty comparison.
            d_.backupCopies = compareBackupCopies(root_);
            for (const auto& line : backupComparisonLines(d_.backupCopies)) log_.log(line);
        }
        if (d_.incomplete) log_.log("[b]Incomplete folder:[/b] read-only, nothing of it is saved.");
        log_.log("");
        log_.slogR();
        if (d_.incomplete) log_.slog(kIncompleteFolderStatus, 1);
    }

private:
    LoadedDisc& d_;
    Log& log_;
    fs::path root_;
    bool indexPresent_ = false;
    bool movieObjectPresent_ = false;
};

}  // namespace

std::string windowTitle(const LoadedDisc& disc) {
    if (disc.checkPassed) return windowTitle(disc.volumeTitle);
    if (disc.incomplete) return windowTitle(disc.volumeTitle) + " (incomplete)";
    return windowTitle();
}

std::string loadOutcomeText(const LoadedDisc& d) {
    auto joined = [](const std::vector<std::string>& names) {
        std::string text;
        for (const auto& n : names) text += (text.empty() ? "" : ", ") + n;
        return text;
    };
    // A failed check is reported first, then read errors, then the summary. For example, missing
    // {BACKUP, index.bdmv} in a folder that is not incomplete gives "Check failed: BACKUP,
    // index.bdmv missing — see Status".
    if (!d.checkPassed) {
        const std::string missing = joined(d.missing) + " missing \u2014 see Status";
        return d.incomplete ? std::string(kIncompleteFolderStatus) + "; " + missing : "Check failed: " + missing;
    }
    if (!d.readErrors.empty()) return "Loaded with errors: " + joined(d.readErrors) + " \u2014 see Status";
    // The counts are the sizes of the read lists, not the counts stated in the file headers.
    std::string text = fmt::format("Loaded {}: {} titles, {} objects, {} playlists", d.volumeTitle,
                                   d.index.indexes.Titles.size(), d.movieObject.objects.mobjs.size(), d.playlists.size());
    if (!d.backupCopies.differing.empty()) {
        const std::size_t n = d.backupCopies.differing.size();
        // One differing copy reads "1 BACKUP copy differs"; two read "2 BACKUP copies differ".
        text += fmt::format("; {} BACKUP {} \u2014 see Status", n, n == 1 ? "copy differs" : "copies differ");
    }
    return text;
}

LoadedDisc loadDisc(const std::string& folderText, Log& log) {
    LoadedDisc disc;
    // folder keeps its trailing separator, so "/mnt/disc/BDMV" becomes "/mnt/disc/BDMV/".
    disc.folder = withTrailingSeparator(folderText);
    LoadRun(disc, log).run();
    return disc;
}

}  // namespace navelo
