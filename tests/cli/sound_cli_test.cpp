/*
 * Runs the command-line tool on a disc's sound.bdmv made by the disc builder. It checks the text
 * grid, the JSON form, export to WAV, import from WAV with and without --save, and resave. Damaged
 * files are made by cutting the file or by giving an entry an out-of-range data address. show
 * still lists the entries it could recover and then fails, export works only for recovered
 * entries, and import refuses to save, so neither the file nor a backup changes. monoWav writes
 * small WAV inputs field by field so their header fields sit at known offsets.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/disc_builder.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// Takes the arguments by value so the tool's path can be put in front as the program name.
CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// Returns the folder makeDisc built; the tests find sound.bdmv at AUXDATA/sound.bdmv below it.
std::string discWithSound(const TempDir& dir) {
    DiscLayout layout;
    layout.sound = true;  // stereo entries of 8 and 6 bytes
    return makeDisc(dir / "MOVIE", layout);
}

// A 48 kHz 16-bit mono WAV, written field by field (little-endian).
std::vector<std::uint8_t> monoWav(const std::vector<std::uint8_t>& samples) {
    std::vector<std::uint8_t> b;
    // Appends the four characters of a chunk id, without a terminator.
    auto id = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    // Low byte first, so 0x1234 becomes 34 12.
    auto u16 = [&](std::uint32_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The low half goes first, which gives all four bytes in little-endian order.
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    id("RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk (8 + 16) and the
    // data chunk header (8), 36 bytes, plus the samples; the whole file is 44 bytes plus the
    // samples.
    u32(36 + static_cast<std::uint32_t>(samples.size()));
    id("WAVE");
    id("fmt ");
    u32(16);
    // Format tag 1 is PCM, followed by a channel count of one.
    u16(1);
    u16(1);
    u32(48000);
    // The byte rate is 48,000 samples times 2 bytes, and the block alignment after it is 2 bytes
    // per sample frame.
    u32(96000);
    u16(2);
    u16(16);
    id("data");
    // This size field sits at bytes 40 to 43, the bytes the truncation case rewrites.
    u32(static_cast<std::uint32_t>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

// Header of the sound grid, printed first on every show, even with no entries or a damaged file.
const std::string kHeader = "# sgSounds\nNo.\tchannel\tfrequency\tbits/sample\tlength\n";

}  // namespace

TEST(SoundCli, ShowPrintsTheGridAndCaption) {
    TempDir dir;
    const auto folder = discWithSound(dir);
    const auto r = cli({"show", "sound", folder});
    EXPECT_EQ(r.status, 0) << r.err;
    // One row per entry, then the ExtensionData caption.
    EXPECT_EQ(r.out, kHeader + "000\tStereo\t48kHz\t16\t0 s\n001\tStereo\t48kHz\t16\t0 s\nlSNDExtDat=no ExtensionData()\n");
    const auto json = cli({"show", "--json", "sound", folder});
    EXPECT_EQ(json.status, 0);
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j["navelo_schema"], "sound/1");
    ASSERT_EQ(j["SoundIndex"]["entries"].size(), 2u);
    EXPECT_EQ(j["SoundIndex"]["entries"][0]["channel_configuration"], (nlohmann::json{{"value", 3}, {"name", "Stereo"}}));
    EXPECT_EQ(j["ExtensionData"]["length"], 0);

    TempDir plain;
    // A disc made without sound gives only the header and an empty caption.
    const auto none = cli({"show", "sound", makeDisc(plain / "MOVIE")});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, kHeader + "lSNDExtDat=\n");

    // A folder that does not exist makes show fail with an error.
    const auto nowhere = cli({"show", "sound", (dir / "nowhere").string()});
    EXPECT_EQ(nowhere.status, 1);
    EXPECT_NE(nowhere.err.find("ERROR: "), std::string::npos);
}

TEST(SoundCli, RejectedFilesFailAndAreNeverWritten) {
    TempDir dir;
    const auto folder = discWithSound(dir);
    const fs::path sound = fs::path(folder) / "AUXDATA" / "sound.bdmv";
    auto bytes = readFile(sound);
    // Fifty bytes end inside the entry table, so no entry is complete; the error's offset
    // $00000032 is 50.
    bytes.resize(50);  // inside the entry table
    writeFile(sound, bytes);
    const auto show = cli({"show", "sound", folder});
    EXPECT_EQ(show.status, 1);
    // Nothing is recovered: the header, an empty caption and the recovery line, with exit status
    // 1.
    EXPECT_EQ(show.out, kHeader + "lSNDExtDat=\nlSNDRecovered=0 of 2 sound entries recovered from a damaged file\n");
    EXPECT_EQ(show.err, "ERROR: sound.bdmv ends before its last sound entry (2 announced, 0 present) (sound.bdmv: SoundIndex/entry[0] at $00000032)\n");
    // The load reports it as an error too.
    EXPECT_EQ(cli({"load", folder}).status, 1);

    writeFile(dir / "tone.wav", monoWav({1, 0, 2, 0}));
    // Importing with --save into the damaged file fails, leaves its bytes as they were and writes
    // no backup.
    const auto import = cli({"sound", "import", folder, "0", (dir / "tone.wav").string(), "--save"});
    EXPECT_EQ(import.status, 1);
    EXPECT_EQ(readFile(sound), bytes);
    EXPECT_FALSE(fs::exists(sound.string() + ".backup"));
    // Exporting an entry of the damaged file also fails and creates no WAV.
    EXPECT_EQ(cli({"sound", "export", folder, "0", "-o", (dir / "x.wav").string()}).status, 1);
    EXPECT_FALSE(fs::exists(dir / "x.wav"));
}

TEST(SoundCli, RecoveredEntriesOfADamagedFileShowAndExportButAreNeverSaved) {
    TempDir dir;
    const auto folder = discWithSound(dir);
    const fs::path sound = fs::path(folder) / "AUXDATA" / "sound.bdmv";
    // Intact, entry 0 exports to these bytes.
    ASSERT_EQ(cli({"sound", "export", folder, "0", "-o", (dir / "intact.wav").string()}).status, 0);
    // Entry 1's data said to start far beyond the file.
    auto bytes = readFile(sound);
    // Each of the four address bytes set to 0x7F, while entry 0 stays readable.
    for (std::size_t i = 58; i < 62; ++i) bytes[i] = 0x7F;
    writeFile(sound, bytes);

    const auto show = cli({"show", "sound", folder});
    EXPECT_EQ(show.status, 1);
    // Entry 0 is listed and entry 1 is not, and the status is still 1.
    EXPECT_EQ(show.out, kHeader + "000\tStereo\t48kHz\t16\t0 s\nlSNDExtDat=\n"
                                  "lSNDRecovered=1 of 2 sound entries recovered from a damaged file\n");
    EXPECT_EQ(show.err.rfind("ERROR: sound.bdmv ends inside the data of sound entry 1", 0), 0u) << show.err;

    const auto exported = cli({"sound", "export", folder, "0", "-o", (dir / "recovered.wav").string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "Sound entry 000 recovered from a damaged file\n");
    // The recovered entry exports byte for byte as it did from the intact file.
    EXPECT_EQ(readFile(dir / "recovered.wav"), readFile(dir / "intact.wav"));
    const auto lost = cli({"sound", "export", folder, "1", "-o", (dir / "lost.wav").string()});
    EXPECT_EQ(lost.status, 1);
    EXPECT_NE(lost.err.find("ERROR: Sound entry 001 of the damaged sound.bdmv was not recovered (1 of 2 sound entries recovered from a damaged file)"),
              std::string::npos)
        << lost.err;
    // The lost entry's export fails without writing a file.
    EXPECT_FALSE(fs::exists(dir / "lost.wav"));

    writeFile(dir / "tone.wav", monoWav({1, 0, 2, 0}));
    // The import itself is possible, but saving a damaged file is refused, so the file and backup
    // stay as before.
    const auto import = cli({"sound", "import", folder, "0", (dir / "tone.wav").string(), "--save"});
    EXPECT_EQ(import.status, 1);
    EXPECT_NE(import.err.find("ERROR: sound.bdmv is damaged, so it is not saved: only its recovered entries are shown.\n"),
              std::string::npos)
        << import.err;
    EXPECT_EQ(readFile(sound), bytes);
    EXPECT_FALSE(fs::exists(sound.string() + ".backup"));
}

TEST(SoundCli, ExportImportAndSave) {
    TempDir dir;
    const auto folder = discWithSound(dir);
    const fs::path sound = fs::path(folder) / "AUXDATA" / "sound.bdmv";
    // Kept to check that unsaved imports leave the file alone and that --save copies it to the
    // backup.
    const auto original = readFile(sound);

    // Entry 1 holds 00 01 02 03 04 05: exported as one stereo frame and a half, bytes swapped.
    const auto exported = cli({"sound", "export", folder, "1", "-o", (dir / "one.wav").string()});
    EXPECT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out, "");
    const auto wav = readFile(dir / "one.wav");
    // A 44-byte header plus the 6 sample bytes.
    ASSERT_EQ(wav.size(), 50u);
    // Byte 22 is the channel count: 12 bytes of RIFF header, 8 of fmt header and 2 of format tag
    // come before it.
    EXPECT_EQ(wav[22], 2);  // stereo
    // Each 16-bit pair is swapped, so 00 01 becomes 01 00 in the WAV.
    EXPECT_EQ(std::vector<std::uint8_t>(wav.begin() + 44, wav.end()), (std::vector<std::uint8_t>{1, 0, 3, 2, 5, 4}));
    // Only entries 0 and 1 exist, so entry 2 cannot be exported.
    EXPECT_EQ(cli({"sound", "export", folder, "2", "-o", (dir / "two.wav").string()}).status, 1);

    // 96,000 bytes of mono sound inserted first.
    writeFile(dir / "tone.wav", monoWav(std::vector<std::uint8_t>(96000, 7)));
    // The number says which entry the new sound follows: -1 places it first, as entry 000, and the
    // grid printed after it has three rows.
    const auto shown = cli({"sound", "import", folder, "-1", (dir / "tone.wav").string()});
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, "Sound entry 000 inserted from tone.wav: mono, 96,000 bytes\n" + kHeader +
                             "000\tMono\t48kHz\t16\t0.5 s\n001\tStereo\t48kHz\t16\t0 s\n002\tStereo\t48kHz\t16\t0 s\n"
                             "lSNDExtDat=no ExtensionData()\n");
    EXPECT_EQ(readFile(sound), original);  // not saved without --save

    // The file on disk still has two entries, so placed after entry 1 the sound becomes entry 002;
    // with --save the log reports the save before the grid.
    const auto saved = cli({"sound", "import", folder, "1", (dir / "tone.wav").string(), "--save"});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("Sound entry 002 inserted from tone.wav: mono, 96,000 bytes\nSaving sound.bdmv\nsound.bdmv saved.\n# sgSounds"),
              std::string::npos)
        << saved.out;
    // Saving first copies the old file to a .backup beside it.
    EXPECT_EQ(readFile(sound.string() + ".backup"), original);
    const auto after = cli({"show", "sound", folder});
    EXPECT_EQ(after.out, kHeader + "000\tStereo\t48kHz\t16\t0 s\n001\tStereo\t48kHz\t16\t0 s\n002\tMono\t48kHz\t16\t0.5 s\n"
                                   "lSNDExtDat=no ExtensionData()\n");
    // Exported again, the entry is the imported sound.
    ASSERT_EQ(cli({"sound", "export", folder, "2", "-o", (dir / "again.wav").string()}).status, 0);
    // Every sample byte is 7, so this equality does not depend on byte order.
    EXPECT_EQ(readFile(dir / "again.wav"), readFile(dir / "tone.wav"));

    // The saved file, read and written again, comes out unchanged.
    const auto resave = cli({"resave", sound.string(), "-o", (dir / "out").string()});
    EXPECT_EQ(resave.status, 0);
    EXPECT_EQ(resave.out, "sound.bdmv: identical\n");

    // A refused WAV changes nothing.
    writeFile(dir / "bad.wav", {'R', 'I', 'F', 'F'});
    const auto bad = cli({"sound", "import", folder, "0", (dir / "bad.wav").string(), "--save"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "ERROR: Wave format error! (Mandatory 48 kHz, 16 bit, PCM)\n");
    EXPECT_EQ(bad.out, "");
    // With two entries, 3 names no entry to follow, so the import fails.
    EXPECT_EQ(cli({"sound", "import", folder, "3", (dir / "tone.wav").string()}).status, 1);

    // A data chunk that announces more than the file holds: what is there is taken, and the log says so.
    auto cut = monoWav({1, 0, 2, 0, 3, 0});
    // The data size becomes 0x0000FFF0, that is 65,520, while only 6 sample bytes follow the
    // header.
    cut[40] = 0xF0;
    cut[41] = 0xFF;
    writeFile(dir / "cut.wav", cut);
    const auto taken = cli({"sound", "import", folder, "0", (dir / "cut.wav").string()});
    EXPECT_EQ(taken.status, 0) << taken.err;
    // Only the log before the grid is compared; placed after entry 0, the sound becomes entry 001.
    EXPECT_EQ(taken.out.substr(0, taken.out.find('#')),
              "cut.wav: its data chunk announces 65,520 bytes, the file holds 6; those are taken\n"
              "Sound entry 001 inserted from cut.wav: mono, 6 bytes\n");
}

TEST(SoundCli, RealSoundFilesResaveIdentically) {
    NAVELO_REQUIRE_CORPUS();
    std::vector<std::string> args = {"resave"};
    // Only folders holding a sound.bdmv add a path; the expected output below fixes three such
    // files.
    for (const auto& bdmv : corpusBdmvFolders()) {
        if (fs::exists(bdmv / "AUXDATA" / "sound.bdmv")) args.push_back((bdmv / "AUXDATA" / "sound.bdmv").string());
    }
    TempDir out;
    args.push_back("-o");
    args.push_back(out.path().string());
    const auto r = cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    // resave prints one line per file, in argument order.
    EXPECT_EQ(r.out, "sound.bdmv: identical\nsound.bdmv: identical\nsound.bdmv: identical\n");
}
