/*
 * Runs loadDisc over folders made by the disc builder and checks three things: the log it writes
 * to a recording sink, the flags and lists it leaves in LoadedDisc, and the texts that windowTitle
 * and loadOutcomeText derive from them. Each load first goes through a checklist of required
 * folders and files. When that check fails, the load either stops or reads what is there as an
 * incomplete, read-only folder. Log lines carry tags such as [b], [bl] and [re]; plain() gives the
 * same lines without the tags, so some tests compare the tagged text and others the plain words.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "disc/load_sequence.h"
#include "support/disc_builder.h"
#include "support/recording_sink.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Keeps the sink's lines and panel texts together with the loaded disc, so a test can inspect both
// after load returns.
struct Loaded {
    RecordingSink sink;
    LoadedDisc disc;
    bool error = false;
};

// The Log exists only for the duration of loadDisc; its error flag is copied out before it goes
// out of scope.
std::unique_ptr<Loaded> load(const std::string& folder) {
    auto l = std::make_unique<Loaded>();
    Log log(l->sink);
    l->disc = loadDisc(folder, log);
    l->error = log.errorFlag();
    return l;
}

}  // namespace

// The default built disc has two playlists, three clips and no stream for clip 00002. It has no
// AUXDATA, META, BDJO or JAR folder, and its BACKUP folder holds no copies. Missing optional
// folders are only reported and leave the error flag unset. The log ends with an empty line.
TEST(LoadSequence, LogReadsAsAChecklist) {
    TempDir dir;
    const auto l = load(makeDisc(dir / "MOVIE"));
    const std::vector<std::string> expected = {
        "Checking required files and directories...",
        "[bl]PLAYLIST[/bl] folder: [b]OK[/b]",
        "[bl]CLIPINF[/bl] folder: [b]OK[/b]",
        "[bl]BACKUP[/bl] folder: [b]OK[/b]",
        "index.bdmv: [b]OK[/b]",
        "MovieObject.bdmv: [b]OK[/b]",
        "Reading MovieObject.bdmv",
        "  Found [b]2[/b] objects, 0 extended entry.",
        "Reading playlists",
        "  Found [b]2[/b] playlists.",
        "Reading clipinfos",
        "  Found [b]3[/b] clipinfos.",
        "Reading index.bdmv",
        "  Found [b]2[/b] titles, 0 extended entry.",
        "[bl]AUXDATA[/bl] folder: [re]missing[/re]",
        "[bl]STREAM[/bl] folder: [b]OK[/b]",
        "  Stream 00002.m2ts [re]missing[/re]",
        "  Found [b]2[/b] AV streams, [re]missing[/re] [b]1[/b]",
        "[bl]META[/bl] folder: [re]missing[/re]",
        "[bl]BDJO[/bl] folder: [re]missing[/re]",
        "[bl]JAR[/bl] folder: [re]missing[/re]",
        "  BACKUP copies [re]missing[/re]: index.bdmv, MovieObject.bdmv, PLAYLIST/00000.mpls, PLAYLIST/00001.mpls, "
        "CLIPINF/00001.clpi, CLIPINF/00002.clpi, CLIPINF/00003.clpi",
        "",
    };
    EXPECT_EQ(l->sink.lines, expected);
    EXPECT_FALSE(l->error);
    EXPECT_EQ(l->sink.panel0, " Ready. ");
    const auto& d = l->disc;
    EXPECT_TRUE(d.checkPassed && d.movieObjectRead && d.indexRead);
    EXPECT_EQ(d.playlists, (std::vector<std::string>{"00000", "00001"}));
    // streams holds one entry per clip, in clip order. The entry for the missing 00002 stream
    // keeps an empty name and a size of zero.
    ASSERT_EQ(d.streams.size(), 3u);
    EXPECT_EQ(d.streams[0].file_name, "00001.m2ts");
    EXPECT_EQ(d.streams[0].file_size, 192u);
    EXPECT_EQ(d.streams[1].file_name, "");
    EXPECT_EQ(d.streams[1].file_size, 0u);
    EXPECT_FALSE(d.bdjoFolder);
    EXPECT_FALSE(d.soundPresent);
    // The volume title matches the name given to makeDisc; windowTitle puts it in brackets after
    // the program name.
    EXPECT_EQ(d.volumeTitle, "MOVIE");
    EXPECT_EQ(windowTitle(d.volumeTitle), "Navelo v0.27b [MOVIE]");
}

// With a stream for every clip, nothing is reported missing. BDJO files given as 00001, 00000 come
// back sorted. The leading spaces are part of each line and are matched exactly.
TEST(LoadSequence, SoundBdjoAndAllStreamsPresent) {
    TempDir dir;
    DiscLayout layout;
    layout.streams = layout.clips;
    layout.sound = true;
    layout.bdjo = {"00001", "00000"};
    const auto l = load(makeDisc(dir / "Title", layout));
    const auto plain = l->sink.plain();
    auto has = [&](const std::string& s) { return std::find(plain.begin(), plain.end(), s) != plain.end(); };
    EXPECT_TRUE(has("AUXDATA folder: OK"));
    EXPECT_TRUE(has("AUXDATA/sound.bdmv: OK"));
    EXPECT_TRUE(has(" Found 2 sound entries"));
    EXPECT_TRUE(has("  Found 3 AV streams"));
    EXPECT_TRUE(has("BDJO folder: OK"));
    EXPECT_TRUE(l->disc.soundRead);
    EXPECT_EQ(l->disc.bdjoFiles, (std::vector<std::string>{"00000", "00001"}));
}

// The checklist goes on after a missing item, so every missing item is listed before "Check
// failed.". Only the start of the log is compared, because reading continues after it.
TEST(LoadSequence, MissingItemsAreAllReportedThenTheCheckFails) {
    TempDir dir;
    DiscLayout layout;
    layout.backupFolder = false;
    const std::string folder = makeDisc(dir / "X", layout);
    fs::remove(fs::path(folder) / "index.bdmv");
    const auto l = load(folder);
    const std::vector<std::string> expected = {
        "Checking required files and directories...", "PLAYLIST folder: OK", "CLIPINF folder: OK", "BACKUP folder: missing",
        "index.bdmv: missing", "MovieObject.bdmv: OK", "Check failed.",
    };
    const auto plain = l->sink.plain();
    ASSERT_GE(plain.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_FALSE(l->disc.checkPassed);
    // What is there is read after the checklist (below).
    EXPECT_TRUE(l->disc.incomplete);
}

// With index.bdmv and MovieObject.bdmv both gone, those two are never read, while playlists, clips
// and streams still are. In this mode no BACKUP copies line is written; the log ends with the
// incomplete note instead, and panel1 shows kIncompleteFolderStatus padded with a space on each
// side. loaded() is true even though the check failed.
TEST(LoadSequence, AFolderWithOnlyPlayListsAndClipsIsReadAsIncomplete) {
    TempDir dir;
    DiscLayout layout;
    layout.backupFolder = false;
    const std::string folder = makeDisc(dir / "RIP", layout);
    fs::remove(fs::path(folder) / "index.bdmv");
    fs::remove(fs::path(folder) / "MovieObject.bdmv");
    const auto l = load(folder);
    const std::vector<std::string> expected = {
        "Checking required files and directories...",
        "[bl]PLAYLIST[/bl] folder: [b]OK[/b]",
        "[bl]CLIPINF[/bl] folder: [b]OK[/b]",
        "[bl]BACKUP[/bl] folder: [re]missing[/re]",
        "index.bdmv: [re]missing[/re]",
        "MovieObject.bdmv: [re]missing[/re]",
        "[b]Check failed.[/b]",
        "Reading the files that are there; the folder is shown read-only.",
        "Reading playlists",
        "  Found [b]2[/b] playlists.",
        "Reading clipinfos",
        "  Found [b]3[/b] clipinfos.",
        "[bl]AUXDATA[/bl] folder: [re]missing[/re]",
        "[bl]STREAM[/bl] folder: [b]OK[/b]",
        "  Stream 00002.m2ts [re]missing[/re]",
        "  Found [b]2[/b] AV streams, [re]missing[/re] [b]1[/b]",
        "[bl]META[/bl] folder: [re]missing[/re]",
        "[bl]BDJO[/bl] folder: [re]missing[/re]",
        "[bl]JAR[/bl] folder: [re]missing[/re]",
        "[b]Incomplete folder:[/b] read-only, nothing of it is saved.",
        "",
    };
    EXPECT_EQ(l->sink.lines, expected);
    EXPECT_FALSE(l->error);
    EXPECT_EQ(l->sink.panel0, " Ready. ");
    EXPECT_EQ(l->sink.panel1, std::string(" ") + kIncompleteFolderStatus + " ");
    const auto& d = l->disc;
    EXPECT_FALSE(d.checkPassed);
    EXPECT_TRUE(d.incomplete);
    EXPECT_TRUE(d.loaded());
    EXPECT_FALSE(d.movieObjectRead);
    EXPECT_FALSE(d.indexRead);
    EXPECT_EQ(d.playlists, (std::vector<std::string>{"00000", "00001"}));
    EXPECT_EQ(d.clips, (std::vector<std::string>{"00001", "00002", "00003"}));
    ASSERT_EQ(d.streams.size(), 3u);
    EXPECT_EQ(d.streams[2].file_name, "00003.m2ts");
    EXPECT_EQ(windowTitle(d), "Navelo v0.27b [RIP] (incomplete)");
}

// Each case removes items and states what the failed check still reads. In the first three cases
// something readable remains, so the folder becomes incomplete; with only BACKUP left, the folder
// is not incomplete and the window title has no bracketed part. Removing the PLAYLIST folder still
// gives an incomplete folder, with zero playlists.
TEST(LoadSequence, WhatAFailedCheckStillReads) {
    struct Case {
        const char* name;
        std::vector<const char*> removed;  // relative to the BDMV folder
        bool incomplete, movieObjectRead, indexRead;
        std::size_t playlists;
        std::string title;
    };
    const std::vector<Case> cases = {
        {"no index.bdmv", {"index.bdmv"}, true, true, false, 2, "Navelo v0.27b [D] (incomplete)"},
        {"no MovieObject.bdmv", {"MovieObject.bdmv"}, true, false, true, 2, "Navelo v0.27b [D] (incomplete)"},
        {"no PLAYLIST folder", {"PLAYLIST"}, true, true, true, 0, "Navelo v0.27b [D] (incomplete)"},
        {"only BACKUP", {"PLAYLIST", "CLIPINF", "index.bdmv", "MovieObject.bdmv"}, false, false, false, 0, "Navelo v0.27b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = makeDisc(dir / "D");
        // remove_all deletes folders and single files alike.
        for (const char* item : c.removed) fs::remove_all(fs::path(folder) / item);
        const auto l = load(folder);
        const auto plain = l->sink.plain();
        auto count = [&](const std::string& s) { return std::count(plain.begin(), plain.end(), s); };
        EXPECT_EQ(count("Check failed."), 1);
        EXPECT_FALSE(l->disc.checkPassed);
        EXPECT_EQ(l->disc.incomplete, c.incomplete);
        EXPECT_EQ(l->disc.movieObjectRead, c.movieObjectRead);
        EXPECT_EQ(l->disc.indexRead, c.indexRead);
        EXPECT_EQ(l->disc.playlists.size(), c.playlists);
        EXPECT_EQ(windowTitle(l->disc), c.title);
        // A missing file is only named in the checklist; nothing tries to open it.
        EXPECT_FALSE(l->error);
        // A navigation file gets its "Reading" line only when it was read, so the count is one or
        // zero.
        EXPECT_EQ(count("Reading MovieObject.bdmv"), c.movieObjectRead ? 1 : 0);
        EXPECT_EQ(count("Reading index.bdmv"), c.indexRead ? 1 : 0);
        // An incomplete folder ends with its note; otherwise "Check failed." is the last line of
        // the log.
        if (c.incomplete) {
            EXPECT_EQ(count("Incomplete folder: read-only, nothing of it is saved."), 1);
        } else {
            EXPECT_EQ(plain.back(), "Check failed.");
        }
    }
}

// A MovieObject.bdmv of version 0400 and an index.bdmv that claims 1000 titles are each reported
// in the line where their "Found" count would stand (7 and 13). The load then goes on to the
// AUXDATA line. The log's error flag is set, neither file counts as read, and titleCountError
// keeps the claimed count.
TEST(LoadSequence, BadNavigationFilesAreReportedAndTheLoadGoesOn) {
    TempDir dir;
    DiscLayout layout;
    layout.movieObject = movieObjectFile({}, {}, "0400");
    IndexLayout many;
    many.titleCountField = 1000;
    layout.index = indexFile(many);
    const auto l = load(makeDisc(dir / "X", layout));
    const auto& lines = l->sink.lines;
    EXPECT_EQ(lines[7], "ERROR: [re]Format error MovieObject.bdmv[/re]");
    EXPECT_EQ(lines[13], "Error in index.bdmv (number of title: 1000)");
    EXPECT_EQ(lines[14], "[bl]AUXDATA[/bl] folder: [re]missing[/re]");
    EXPECT_TRUE(l->error);
    EXPECT_FALSE(l->disc.movieObjectRead);
    EXPECT_FALSE(l->disc.indexRead);
    EXPECT_EQ(l->disc.titleCountError, 1000u);

    TempDir dir2;
    DiscLayout bad;
    // An index.bdmv of only its eight header bytes is reported as a format error at offset 8,
    // written with $ and eight digits.
    bad.index = std::vector<std::uint8_t>{'I', 'N', 'D', 'X', '0', '4', '0', '0'};
    const auto m = load(makeDisc(dir2 / "X", bad));
    EXPECT_EQ(m->sink.lines[13], "ERROR: [re]index.bdmv format error at $00000008[/re]");
    EXPECT_FALSE(m->disc.indexRead);
}

// A link to a target that does not exist fails the file check itself. A 300 MiB sparse file passes
// the check but cannot be read, which stops the load at once.
TEST(LoadSequence, UnreadableFileEndsTheLoad) {
    TempDir dir;
    const std::string folder = makeDisc(dir / "X");
    // A folder where MovieObject.bdmv should be passes no file check; a file that cannot be read does.
    fs::remove(fs::path(folder) / "MovieObject.bdmv");
    fs::create_symlink("/nonexistent-target", fs::path(folder) / "MovieObject.bdmv");
    const auto l = load(folder);
    EXPECT_FALSE(l->disc.checkPassed);
    // A file far too large for a movie object list cannot be read (a sparse file costs no disk).
    fs::remove(fs::path(folder) / "MovieObject.bdmv");
    writeFile(fs::path(folder) / "MovieObject.bdmv", {'M'});
    fs::resize_file(fs::path(folder) / "MovieObject.bdmv", 300ull * 1024 * 1024);
    const auto m = load(folder);
    // rfind with position 0 tests for a prefix. There are eight lines in all: the six checklist
    // lines, "Reading MovieObject.bdmv" and the error. The disc records the stop in aborted.
    EXPECT_EQ(m->sink.plain().back().rfind("ERROR: Cannot read", 0), 0u);
    EXPECT_EQ(m->sink.plain()[6], "Reading MovieObject.bdmv");
    EXPECT_EQ(m->sink.plain().size(), 8u);
    EXPECT_TRUE(m->disc.aborted.has_value());
    EXPECT_TRUE(m->error);
    // The tagged line also carries the ERROR: prefix.
    EXPECT_NE(m->sink.lines.back().find("ERROR: "), std::string::npos);
}

// The file is cut 4 bytes short, which leaves 2 of the 6 data bytes of entry 1 (counted from
// zero). Entry 0 is whole and is kept apart in soundRecovered. The model that would be saved,
// sound.index, stays empty, and soundRead stays false.
TEST(LoadSequence, DamagedSoundFileKeepsItsWholeEntriesApart) {
    TempDir dir;
    DiscLayout layout;
    layout.sound = true;
    const std::string folder = makeDisc(dir / "X", layout);
    // Entries of 8 and 6 bytes; the file cut inside the second one's data.
    const fs::path sound = fs::path(folder) / "AUXDATA" / "sound.bdmv";
    auto bytes = soundFile({8, 6});
    // Removing the last 4 bytes puts the end of the file inside the second entry's data.
    bytes.resize(bytes.size() - 4);
    writeFile(sound, bytes);
    const auto l = load(folder);
    const auto plain = l->sink.plain();
    const auto at = std::find(plain.begin(), plain.end(), "Reading sound.bdmv");
    ASSERT_NE(at, plain.end());
    ASSERT_GE(plain.end() - at, 4);
    EXPECT_EQ(at[1].rfind("ERROR: sound.bdmv ends inside the data of sound entry 1", 0), 0u) << at[1];
    EXPECT_EQ(at[2], " Found 0 sound entry");
    EXPECT_EQ(at[3], " 1 of 2 sound entries recovered from a damaged file");
    const auto& d = l->disc;
    EXPECT_TRUE(d.soundPresent);
    EXPECT_FALSE(d.soundRead);  // never saved
    EXPECT_TRUE(d.sound.index.entries.empty());
    ASSERT_TRUE(d.soundRecovered);
    EXPECT_EQ(d.soundRecovered->numbers, (std::vector<std::size_t>{0}));
    EXPECT_EQ(d.soundRecovered->damage.file, "sound.bdmv");
    // Eight bytes, 0 through 7, as the builder wrote them for the first entry.
    EXPECT_EQ(d.soundRecovered->model.index.entries[0].data, (std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}));

    // Another format is not damage: nothing recovered.
    bytes[5] = '4';  // version "0400"
    // The same cut file with another version is treated as a format the reader does not take, so
    // no recovery is attempted.
    writeFile(sound, bytes);
    const auto m = load(folder);
    EXPECT_FALSE(m->disc.soundRecovered);
    EXPECT_FALSE(m->disc.soundRead);
}

namespace {

// Mirrors a file's path below BDMV under BACKUP, making the parent folders first. Overwriting lets
// a test restore a copy it has altered.
void copyIntoBackup(const fs::path& bdmv, const std::string& relative) {
    fs::create_directories((bdmv / "BACKUP" / relative).parent_path());
    fs::copy_file(bdmv / relative, bdmv / "BACKUP" / relative, fs::copy_options::overwrite_existing);
}

}  // namespace

// Seven files are copied; CLIPINF/00003.clpi is left out, so it is missing. MovieObject.bdmv keeps
// its size but has its last byte flipped, and PLAYLIST/00001.mpls is replaced by two bytes. Both
// of those are reported as differing, in checklist order. The BDJO copy matches and is not named.
TEST(LoadSequence, BackupCopiesAreComparedWithTheirOriginals) {
    TempDir dir;
    DiscLayout layout;
    layout.bdjo = {"00000"};
    const fs::path bdmv = makeDisc(dir / "MOVIE", layout);
    for (const char* f : {"index.bdmv", "MovieObject.bdmv", "PLAYLIST/00000.mpls", "PLAYLIST/00001.mpls", "CLIPINF/00001.clpi",
                          "CLIPINF/00002.clpi", "BDJO/00000.bdjo"}) {
        copyIntoBackup(bdmv, f);
    }
    // Same size, one byte changed; another size; a copy that is gone.
    auto objects = readFile(bdmv / "BACKUP" / "MovieObject.bdmv");
    objects.back() ^= 1;
    writeFile(bdmv / "BACKUP" / "MovieObject.bdmv", objects);
    writeFile(bdmv / "BACKUP" / "PLAYLIST" / "00001.mpls", {0, 0});
    const auto l = load(bdmv.string());
    // The last three log lines: the differing copies, the missing copy, and the closing empty
    // line.
    const std::vector<std::string> tail(l->sink.lines.end() - 3, l->sink.lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"  BACKUP copies [re]differ[/re]: MovieObject.bdmv, PLAYLIST/00001.mpls",
                                              "  BACKUP copies [re]missing[/re]: CLIPINF/00003.clpi", ""}));
    EXPECT_EQ(l->disc.backupCopies.differing, (std::vector<std::string>{"MovieObject.bdmv", "PLAYLIST/00001.mpls"}));
    // When copies differ, the outcome text adds their count and points to Status.
    EXPECT_EQ(loadOutcomeText(l->disc), "Loaded MOVIE: 2 titles, 2 objects, 2 playlists; 2 BACKUP copies differ \u2014 see Status");

    // Restoring the three copies makes every copy match, so the line reads OK and the outcome text
    // has no suffix.
    copyIntoBackup(bdmv, "MovieObject.bdmv");
    copyIntoBackup(bdmv, "PLAYLIST/00001.mpls");
    copyIntoBackup(bdmv, "CLIPINF/00003.clpi");
    const auto same = load(bdmv.string());
    EXPECT_EQ(same->sink.lines[same->sink.lines.size() - 2], "  BACKUP copies: [b]OK[/b]");
    EXPECT_EQ(loadOutcomeText(same->disc), "Loaded MOVIE: 2 titles, 2 objects, 2 playlists");
}

// Twelve playlists each get a one-byte BACKUP copy, so all twelve differ. The log line names the
// first eight and counts the remaining 4, while backupCopies.differing keeps all twelve.
TEST(LoadSequence, ManyDifferingCopiesMakeOneShortLine) {
    TempDir dir;
    DiscLayout layout;
    layout.playlists.clear();
    for (int i = 0; i < 12; ++i) layout.playlists.push_back(fmt::format("{:05}", i));
    const fs::path bdmv = makeDisc(dir / "MOVIE", layout);
    for (const char* f : {"index.bdmv", "MovieObject.bdmv", "CLIPINF/00001.clpi", "CLIPINF/00002.clpi", "CLIPINF/00003.clpi"}) {
        copyIntoBackup(bdmv, f);
    }
    for (const auto& p : layout.playlists) writeFile(bdmv / "BACKUP" / "PLAYLIST" / (p + ".mpls"), {1});
    const auto l = load(bdmv.string());
    EXPECT_EQ(l->sink.lines[l->sink.lines.size() - 2],
              "  BACKUP copies [re]differ[/re]: PLAYLIST/00000.mpls, PLAYLIST/00001.mpls, PLAYLIST/00002.mpls, "
              "PLAYLIST/00003.mpls, PLAYLIST/00004.mpls, PLAYLIST/00005.mpls, PLAYLIST/00006.mpls, PLAYLIST/00007.mpls "
              "and [b]4[/b] more");
    EXPECT_EQ(l->disc.backupCopies.differing.size(), 12u);
    EXPECT_TRUE(l->disc.backupCopies.missing.empty());
}

// A cut or malformed index.bdmv yields Partial or NotRead, each with its own ERROR line, while
// MovieObject.bdmv stays Whole in every case. Any state other than Whole puts index.bdmv in
// readErrors, and the outcome text then names it instead of the counts.
TEST(LoadSequence, OnlyAFileReadWithoutAnErrorCountsAsReadWhole) {
    IndexLayout extended;
    extended.titles = {{1, 0, 0, 0, {}}};
    extended.extension = extensionBlock({1, 2, 3});
    const auto full = indexFile(extended);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> index;
        ReadState state;
        const char* errorStart;  // the ERROR line, when one is expected
    };
    const Case cases[] = {
        {"whole", full, ReadState::Whole, nullptr},
        // Cut after the header: the reader keeps first playback and top menu, and says so.
        {"cut after the header", std::vector<std::uint8_t>(full.begin(), full.begin() + 40), ReadState::Partial,
         "ERROR: index.bdmv ends before its last title"},
        // Cut inside the ExtensionData() header: the titles are whole, the block is not.
        {"cut in ExtensionData()", std::vector<std::uint8_t>(full.begin(), full.begin() + 78 + 4 + 26 + 12 + 2),
         ReadState::Partial, "ERROR: index.bdmv ends before the fields it announces"},
        {"format error", {'I', 'N', 'D', 'X', '0', '4', '0', '0'}, ReadState::NotRead, "ERROR: index.bdmv format error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        DiscLayout layout;
        layout.index = c.index;
        const auto l = load(makeDisc(dir / "MOVIE", layout));
        EXPECT_EQ(l->disc.indexState, c.state);
        EXPECT_EQ(l->disc.movieObjectState, ReadState::Whole);
        bool reported = false;
        // With no expected ERROR line, reported stays false, so any such line would fail the check
        // below.
        for (const auto& line : l->sink.plain()) reported = reported || (c.errorStart && line.rfind(c.errorStart, 0) == 0);
        EXPECT_EQ(reported, c.errorStart != nullptr);
        if (c.state == ReadState::Whole) {
            EXPECT_TRUE(l->disc.readErrors.empty());
            // The title count is not pluralised: one title reads "1 titles".
            EXPECT_EQ(loadOutcomeText(l->disc).rfind("Loaded MOVIE: 1 titles, 2 objects, 2 playlists", 0), 0u);
        } else {
            EXPECT_EQ(l->disc.readErrors, std::vector<std::string>{"index.bdmv"});
            EXPECT_EQ(loadOutcomeText(l->disc), "Loaded with errors: index.bdmv \u2014 see Status");
        }
    }
}

// disc.missing lists items in checklist order.
TEST(LoadSequence, TheOutcomeOfAFailedCheckNamesEveryMissingItem) {
    TempDir dir;
    DiscLayout layout;
    layout.backupFolder = false;
    const std::string folder = makeDisc(dir / "X", layout);
    fs::remove(fs::path(folder) / "index.bdmv");
    const auto l = load(folder);
    EXPECT_EQ(l->disc.missing, (std::vector<std::string>{"BACKUP", "index.bdmv"}));
    // The folder still holds PlayLists and clips, so it is shown read-only.
    EXPECT_EQ(loadOutcomeText(l->disc),
              "Incomplete folder: read-only; BACKUP, index.bdmv missing \u2014 see Status");
    // With PLAYLIST, CLIPINF and MovieObject.bdmv gone as well, the folder is no longer shown as
    // incomplete. The outcome text then starts "Check failed" and names all five missing items.
    fs::remove_all(fs::path(folder) / "PLAYLIST");
    fs::remove_all(fs::path(folder) / "CLIPINF");
    fs::remove(fs::path(folder) / "MovieObject.bdmv");
    const auto n = load(folder);
    EXPECT_EQ(loadOutcomeText(n->disc),
              "Check failed: PLAYLIST, CLIPINF, BACKUP, index.bdmv, MovieObject.bdmv missing \u2014 see Status");
}
