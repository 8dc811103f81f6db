#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace navelo::cli {

struct CommonOptions {
    bool markup = false;  // print log lines with their markup
    bool json = false;    // structured output for `show`
    bool epMap = false;   // `show clpi --json`: the entry points of the EP map too
};

int runLoad(const std::string& dir, const CommonOptions& options);
int runShowIndex(const std::string& dir, const CommonOptions& options);
int runShowMobj(const std::string& dir, const CommonOptions& options);
// NAME: a PlayList name without extension, read from DIR/PLAYLIST/NAME.mpls.
int runShowMpls(const std::string& dir, const std::string& name, const CommonOptions& options);
int runResave(const std::vector<std::string>& files, const std::string& outDir, const CommonOptions& options);
// Runs movie object `object` of DIR/MovieObject.bdmv after a standard register reset,
// printing the engine's messages and then the PSR and GPR dumps.
int runRun(const std::string& dir, std::size_t object, std::uint64_t maxSteps, const CommonOptions& options);

// Writes movie object `object` of DIR/MovieObject.bdmv to outFile as a program
// list: the text list, or the raw commands with `binary`.
int runExportProgram(const std::string& dir, std::size_t object, const std::string& outFile, bool binary);

// Chapter files of PlayList DIR/PLAYLIST/NAME.mpls; format: "pts", "frame" or "time".
// Export writes the marks to outFile. Import replaces the marks by the file's
// chapters and prints the mark grid, or with `save` writes the PlayList back
// (with a backup) and says so.
int runChaptersExport(const std::string& dir, const std::string& name, const std::string& format,
                      const std::string& outFile);
int runChaptersImport(const std::string& dir, const std::string& name, const std::string& chapterFile,
                      const std::string& format, bool save);
// Registers `chapters export` and `chapters import`; after parsing, the
// returned call runs the one given and returns its exit status (nullopt when
// neither was given).
std::function<std::optional<int>()> addChapterVerbs(CLI::App& app);

// CLIPINF/NAME.clpi of DIR as the CLIPINF tab shows it.
int runShowClpi(const std::string& dir, const std::string& name, const CommonOptions& options);
struct ExtractOptions {
    std::string outputFolder;  // empty: the working folder
    bool pes = false;          // "Save PES stream (not elementary)"
    bool noSup = false;        // "Save SUP if PG stream" unticked
    bool all = false;          // every row of the ProgramInfo grid
};
// "Save PID" on the ProgramInfo rows of the PIDs (hexadecimal, "1011" or
// "0x1011", several separated by commas), or on every row with --all.
int runExtract(const std::string& dir, const std::string& clip, const std::string& pid, const ExtractOptions& extract);
// DIR/AUXDATA/sound.bdmv: the sound grid and its ExtensionData() caption.
int runShowSound(const std::string& dir, const CommonOptions& options);
// Writes the WAV image of sound entry `entry` to outFile.
int runSoundExport(const std::string& dir, std::size_t entry, const std::string& outFile);
// Inserts wavFile as entry after + 1 (-1: first), prints the log lines and the
// sound grid; with `save` writes sound.bdmv back (with a backup).
int runSoundImport(const std::string& dir, int after, const std::string& wavFile, bool save);
// Registers `sound export` and `sound import`, as addChapterVerbs does.
std::function<std::optional<int>()> addSoundVerbs(CLI::App& app);
// NAME: a BD-J object name without extension, read from DIR/BDJO/NAME.bdjo.
int runShowBdjo(const std::string& dir, const std::string& name, const CommonOptions& options);

// The ExtensionData() block of a disc file (index.bdmv, MovieObject.bdmv, a
// PlayList): export writes it as an .exd file; import replaces it by an .exd
// file's block and prints the new caption, or with `save` also writes the
// file with a backup.
int runExdExport(const std::string& file, const std::string& outFile);
int runExdImport(const std::string& file, const std::string& exdFile, bool save);
// Registers `exd export` and `exd import` (as addChapterVerbs does).
std::function<std::optional<int>()> addExdVerbs(CLI::App& app);

// Find after a silent load: the movie object commands that play PlayList
// `playList`, or (when playList is empty) the PlayItems and SubPlayItems that
// use `clip`, with the read lines of every PlayList.
int runFind(const std::string& dir, const std::string& playList, const std::string& clip, const CommonOptions& options);
// `show ig`: DIR CLIP PID or FILE.m2ts PID; the Menu tab after loading the IG
// stream and choosing its composition `composition` (from 0).
int runShowIg(const std::vector<std::string>& args, std::size_t composition, const CommonOptions& options);
// Registers `menu object` and `menu render` (as addChapterVerbs does).
std::function<std::optional<int>()> addMenuVerbs(CLI::App& app);

// `dump DIR --json [--streams] [--ep-map]`: the whole disc as one JSON
// object; 0 when every file read, 1 when any did not (each named on stderr).
int runDump(const std::string& dir, bool json, bool streams, bool epMap);
// `diff A B [--json]`: 0 equal, 1 different (bytes alone included), 2 on error.
int runDiff(const std::string& a, const std::string& b, bool json);
// Registers `dump` and `diff`.
std::function<std::optional<int>()> addDumpVerb(CLI::App& app);

// The disc check of DIR: findings one a line and a summary, or one JSON
// object; 1 when an error was found, else 0.
int runCheck(const std::string& dir, bool json, bool streams);

// `map`: the references of DIR as a graph; SVG, PNG, JSON or DOT by the
// output's extension, DOT on standard output without one. Broken references
// are drawn, not failed: 1 only for an unreadable folder or output.
struct MapArguments {
    std::string output;
    bool menus = false;
    bool playItems = false;
    std::optional<std::uint32_t> title, object;
    std::string playList;
};
int runMap(const std::string& dir, const MapArguments& arguments);
// `menu map`: one IG menu (DIR CLIP PID or FILE.m2ts PID) as a graph of its
// pages, buttons with their pictures, neighbours and command targets.
int runMenuMap(const std::vector<std::string>& args, const std::string& output);

// Prints an error line on stderr, as the log would show it.
void printError(const std::string& message);

}  // namespace navelo::cli
