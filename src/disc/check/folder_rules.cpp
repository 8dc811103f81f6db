// Folder rules: what a player looks for before it reads any file.
#include <algorithm>
#include <cctype>

#include "core/file_io.h"
#include "disc/backup_copies.h"
#include "disc/check/rules.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

// Each byte goes through tolower as unsigned char, so ".MPLS" matches ".mpls".
bool endsWithNoCase(const std::string& name, const std::string& suffix) {
    if (name.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// Five digits and the folder's extension: players find files by number.
bool wellNamed(const std::string& name, const std::string& extension) {
    // "00001.mpls" passes; "1.mpls", "abcde.mpls" and "00001.mpls.bak" fail.
    if (name.size() != 5 + extension.size() || !endsWithNoCase(name, extension)) return false;
    return std::all_of(name.begin(), name.begin() + 5, [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

void checkFolder(const CheckedDisc& d, Findings& out) {
    // An entry without a '.' reads as a folder: "STREAM" gives "STREAM folder is missing".
    for (const auto& item : d.disc.missing) {
        out.push_back({Severity::Error, "required-missing", item, "", std::nullopt,
                       item + (item.find('.') == std::string::npos ? " folder" : "") + " is missing"});
    }
    const std::pair<const char*, const char*> folders[] = {
        {"PLAYLIST", ".mpls"}, {"CLIPINF", ".clpi"}, {"STREAM", ".m2ts"}, {"BDJO", ".bdjo"}};
    for (const auto& [folder, extension] : folders) {
        // Every file is listed, whatever its extension, so that badly named ones can be reported.
        for (const auto& f : listFiles(d.root / folder, "")) {
            if (wellNamed(f.name, extension)) continue;
            // A hidden file (a placeholder, a desktop's index) is no badly named disc file,
            // but it would still be written to the disc.
            if (f.name.front() == '.') {
                out.push_back({Severity::Info, "file-hidden", std::string(folder) + "/" + f.name, "", std::nullopt,
                               "a hidden file in " + std::string(folder) + "; it is not part of the disc's structure"});
                continue;
            }
            out.push_back({Severity::Error, "file-name-bad", std::string(folder) + "/" + f.name, "", std::nullopt,
                           "a file in " + std::string(folder) + " is not named with five digits and " + extension});
        }
    }
    if (isFolder(d.root / "BACKUP")) {
        // The load compared them already when its checklist passed: once is enough.
        const BackupComparison backup = d.disc.checkPassed ? d.disc.backupCopies : compareBackupCopies(d.root);
        for (const auto& name : backup.missing) {
            // The finding's file is the original's path, so its place points at the original's
            // tab.
            out.push_back({Severity::Error, "backup-missing", name, "", std::nullopt, "BACKUP/" + name + " is missing"});
        }
        for (const auto& name : backup.differing) {
            out.push_back({Severity::Error, "backup-differs", name, "", std::nullopt,
                           "BACKUP/" + name + " differs from " + name});
        }
    }
    // Clips and streams are matched by name without extension: a clip without its stream is an
    // Error, a stream without its clip only a Warning.
    for (const auto& [name, clip] : d.clips) {
        if (d.streams.count(name)) continue;
        out.push_back({Severity::Error, "clip-stream-missing", "CLIPINF/" + clip.fileName, "", std::nullopt,
                       "clip " + name + " has no STREAM/" + name + ".m2ts"});
    }
    for (const auto& [name, file] : d.streams) {
        if (d.clips.count(name)) continue;
        out.push_back({Severity::Warning, "stream-clip-missing", "STREAM/" + file, "", std::nullopt,
                       "stream " + file + " has no CLIPINF/" + name + ".clpi"});
    }
}

}  // namespace navelo
