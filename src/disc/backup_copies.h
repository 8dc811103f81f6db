#pragma once
// The BACKUP folder against the files it copies: a player that falls back to
// BACKUP must find the same bytes there.
#include <filesystem>
#include <string>
#include <vector>

namespace navelo {

struct BackupComparison {
    // Paths below the BDMV folder ("index.bdmv", "PLAYLIST/00001.mpls"), in check order.
    std::vector<std::string> differing;  // BACKUP holds a copy with other bytes
    std::vector<std::string> missing;    // BACKUP holds no copy
};

// Compares index.bdmv, MovieObject.bdmv and every file of PLAYLIST (*.mpls),
// CLIPINF (*.clpi) and BDJO with its copy under BACKUP: sizes first, then bytes.
BackupComparison compareBackupCopies(const std::filesystem::path& bdmvFolder);

// The checklist lines: "  BACKUP copies: OK", or one line for the copies that
// differ and one for those missing, each naming a few and counting the rest.
std::vector<std::string> backupComparisonLines(const BackupComparison& comparison);

}  // namespace navelo
