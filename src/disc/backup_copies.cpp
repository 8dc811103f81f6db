/*
 * Compares a BDMV folder's navigation files with their copies under BACKUP and turns the result
 * into checklist lines. compareBackupCopies walks index.bdmv, MovieObject.bdmv and the listed
 * files of PLAYLIST, CLIPINF and BDJO. It files each original whose copy is absent as missing, and
 * each whose copy has other bytes as differing. backupComparisonLines reads only that result.
 */
#include "disc/backup_copies.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>
#include <utility>

#include <fmt/format.h>

#include "core/file_io.h"

namespace navelo {
namespace fs = std::filesystem;

namespace {

// Names shown on one line before the rest are only counted.
constexpr std::size_t kNamesShown = 8;

// The error_code overloads make a size that cannot be read count as "not the same" rather than
// throw; then both files are read in 64 KiB blocks, comparing each block's count and bytes.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec, ec2;
    const auto sizeA = fs::file_size(a, ec);
    const auto sizeB = fs::file_size(b, ec2);
    if (ec || ec2 || sizeA != sizeB) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    std::array<char, 64 * 1024> bufA{}, bufB{};
    while (fa && fb) {
        fa.read(bufA.data(), bufA.size());
        fb.read(bufB.data(), bufB.size());
        const auto n = fa.gcount();
        if (n != fb.gcount() || !std::equal(bufA.begin(), bufA.begin() + n, bufB.begin())) return false;
    }
    // Equal only when both streams ran to end-of-file together; a read that fails before the end
    // returns false.
    return fa.eof() && fb.eof();
}

std::string namesLine(const char* what, const std::vector<std::string>& names) {
    std::string line = std::string("  BACKUP copies [re]") + what + "[/re]: ";
    for (std::size_t i = 0; i < names.size() && i < kNamesShown; ++i) line += (i ? ", " : "") + names[i];
    // With 10 names, the first 8 are listed and " and 2 more" follows.
    if (names.size() > kNamesShown) line += fmt::format(" and [b]{}[/b] more", names.size() - kNamesShown);
    return line;
}

}  // namespace

BackupComparison compareBackupCopies(const fs::path& bdmvFolder) {
    BackupComparison result;
    const fs::path backup = bdmvFolder / "BACKUP";
    auto compare = [&](const fs::path& relative) {
        const fs::path copy = backup / relative;
        if (!isFile(copy)) {
            result.missing.push_back(relative.generic_string());
        } else if (!sameBytes(bdmvFolder / relative, copy)) {
            result.differing.push_back(relative.generic_string());
        }
    };
    // Only originals that exist are compared, so an absent index.bdmv gives no BACKUP finding
    // here.
    for (const char* name : {"index.bdmv", "MovieObject.bdmv"}) {
        if (isFile(bdmvFolder / name)) compare(name);
    }
    // BDJO has an empty suffix, so every file there is compared whatever its extension.
    const std::pair<const char*, const char*> folders[] = {{"PLAYLIST", ".mpls"}, {"CLIPINF", ".clpi"}, {"BDJO", ""}};
    for (const auto& [folder, suffix] : folders) {
        for (const auto& f : listFiles(bdmvFolder / folder, suffix)) compare(fs::path(folder) / f.name);
    }
    return result;
}

std::vector<std::string> backupComparisonLines(const BackupComparison& c) {
    if (c.differing.empty() && c.missing.empty()) return {"  BACKUP copies: [b]OK[/b]"};
    std::vector<std::string> lines;
    if (!c.differing.empty()) lines.push_back(namesLine("differ", c.differing));
    if (!c.missing.empty()) lines.push_back(namesLine("missing", c.missing));
    return lines;
}

}  // namespace navelo
