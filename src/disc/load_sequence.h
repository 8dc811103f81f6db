#pragma once
// Turning a BDMV folder into a loaded disc: the folder check, the navigation
// and sound files, the file lists and the stream inventory, each step reported
// in the log in fixed wording so that the log reads as a checklist.
#include <optional>
#include <string>
#include <vector>

#include "core/error.h"
#include "core/save.h"
#include "disc/backup_copies.h"
#include "disc/folder_check.h"
#include "core/log.h"
#include "navigation/index_file.h"
#include "navigation/movie_object.h"
#include "sound/sound_file.h"
#include "sound/sound_recovery.h"

namespace navelo {

struct LoadedDisc {
    std::string folder;  // the BDMV folder, ending with a separator

    bool checkPassed = false;
    // The check failed, yet the folder holds part of a disc (a PLAYLIST or
    // CLIPINF folder, index.bdmv or MovieObject.bdmv): what is there was read
    // and is shown read-only. Nothing of such a folder is saved.
    bool incomplete = false;
    std::vector<std::string> missing;  // required items the check did not find, in check order
    // A present file that could not be read ends the load; what came before stays.
    std::optional<Error> aborted;

    bool movieObjectRead = false;  // header matched
    ReadState movieObjectState = ReadState::NotRead;  // Whole only when read without an error: Save asks it
    TMOBJ movieObject;
    std::vector<std::string> playlists;  // names without extension, in listing order
    std::vector<std::string> clips;
    bool bdjoFolder = false;
    std::vector<std::string> bdjoFiles;

    bool indexRead = false;  // header matched and the title count was acceptable
    ReadState indexState = ReadState::NotRead;
    std::optional<std::uint32_t> titleCountError;
    TINDX index;

    bool soundPresent = false;  // AUXDATA/sound.bdmv exists: the sound group is shown
    bool soundRead = false;
    ReadState soundState = ReadState::NotRead;
    TSND sound;
    // A damaged sound file (soundRead false): the entries still whole in it, shown but never saved.
    std::optional<SoundRecovery> soundRecovered;

    StreamInventory streams;  // one entry per clip, in clip order
    std::string volumeTitle;

    // The folder's files are shown: the check passed, or the folder is incomplete.
    bool loaded() const { return checkPassed || incomplete; }
    // Files whose read logged an error, in load order ("index.bdmv").
    std::vector<std::string> readErrors;
    // The BACKUP copies against their originals, compared at the end of the load.
    BackupComparison backupCopies;
};

// Status panel 1 after the load of an incomplete folder.
inline constexpr const char* kIncompleteFolderStatus = "Incomplete folder: read-only";

// "Navelo v0.27b" when nothing was loaded, "Navelo v0.27b [TITLE]" for a disc
// that passed its check, "Navelo v0.27b [TITLE] (incomplete)" for an incomplete folder.
std::string windowTitle(const LoadedDisc& disc);

// Runs the whole load of the folder named by folderText (as typed; a separator is added when missing).
LoadedDisc loadDisc(const std::string& folderText, Log& log);

// What the status bar says after a load: "Loaded MOVIE: 2 titles, 2 objects,
// 3 playlists", "Loaded with errors: index.bdmv — see Status", "Check
// failed: BACKUP, index.bdmv missing — see Status".
std::string loadOutcomeText(const LoadedDisc& disc);

// Folder and file check lines as the log shows them.
std::string folderCheckLine(const std::string& name, bool present);
std::string fileCheckLine(const std::string& name, bool present);

}  // namespace navelo
