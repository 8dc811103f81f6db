// Every real sound.bdmv of the corpus: read, written back unchanged, and
// every entry exported as a WAV file that a real decoder takes for 48 kHz
// 16-bit PCM and that imports back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/field_reader.h"
#include "core/file_io.h"
#include "sound/sound_file.h"
#include "sound/sound_recovery.h"
#include "sound/sound_rows.h"
#include "sound/wav_file.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

std::vector<fs::path> corpusSoundFiles() {
    std::vector<fs::path> out;
    for (const auto& bdmv : corpusBdmvFolders()) {
        if (fs::exists(bdmv / "AUXDATA" / kSoundFileName)) out.push_back(bdmv / "AUXDATA" / kSoundFileName);
    }
    // The two hdcookbook files are added without a check that they exist, so a missing one fails
    // later at FieldReader::open rather than being left out.
    for (const char* source : {"sound-BCLK0100", "sound-BCLK0200"}) out.push_back(corpusDir() / "files" / "hdcookbook" / source / kSoundFileName);
    return out;
}

// What ffmpeg says about a file's audio stream; empty when ffmpeg is not installed.
std::string ffmpegStreamLine(const fs::path& file, bool& present) {
    // ffmpeg is given only an input and no output, so it prints the stream description to stderr
    // and exits; status 127 is what env returns when it cannot find the command.
    const auto r = runCommand({"/usr/bin/env", "ffmpeg", "-hide_banner", "-nostdin", "-i", file.string()});
    // Only status 127 clears the flag, so an ffmpeg that runs but fails to read the file still
    // counts as present and its empty line fails the checks below.
    present = r.status != 127;
    const auto at = r.err.find("Audio:");
    // The result runs from "Audio:" to the end of that line; when no newline follows, find returns
    // npos and substr takes the rest of stderr.
    return at == std::string::npos ? std::string() : r.err.substr(at, r.err.find('\n', at) - at);
}

}  // namespace

TEST(SoundCorpus, EveryFileReadsWritesBackAndExports) {
    NAVELO_REQUIRE_CORPUS();
    const auto files = corpusSoundFiles();
    // The two fixed hdcookbook files are always listed, so this asks for exactly three corpus BDMV
    // folders that hold AUXDATA/sound.bdmv.
    ASSERT_EQ(files.size(), 5u);
    TempDir dir;
    bool ffmpeg = true;
    for (const auto& path : files) {
        const std::string name = fs::relative(path, corpusDir()).string();
        auto in = FieldReader::open(path);
        ASSERT_TRUE(in.ok()) << name;
        auto read = readSound(*in);
        ASSERT_TRUE(read.ok()) << name << ": " << read.error().describe();
        // A read can succeed and still report a cut inside ExtensionData(); a real corpus file
        // must not be cut anywhere.
        EXPECT_FALSE(read->truncated) << name;
        const TSND& m = read->model;
        ASSERT_FALSE(m.index.entries.empty()) << name;
        for (const auto& row : soundGrid(m).rows) {
            EXPECT_EQ(row[1], "Stereo") << name;
            EXPECT_EQ(row[2], "48kHz") << name;
        }
        auto written = writeSound(m);
        ASSERT_TRUE(written.ok()) << name;
        // Writing the unchanged model must reproduce the original file byte for byte, including
        // any padding and reserved bytes.
        EXPECT_TRUE(*written == std::vector<std::uint8_t>(in->bytes().begin(), in->bytes().end())) << name << " differs";

        for (std::size_t i = 0; i < m.index.entries.size(); ++i) {
            const auto& entry = m.index.entries[i];
            const auto image = mkWav(entry);
            auto back = readWav(image, soundExportFileName(i));
            ASSERT_TRUE(back.ok()) << name << " " << i;
            EXPECT_TRUE(soundEntryFromWav(*back).data == entry.data) << name << " entry " << i;
            // One decoder run per file is enough to know the header is right.
            if (i > 0 || !ffmpeg) continue;
            // The WAV is named after the folder that holds the file, for example
            // sound-BCLK0100.wav for the hdcookbook sources.
            const fs::path wav = dir / (fs::path(name).parent_path().filename().string() + ".wav");
            ASSERT_TRUE(writeFileReplacing(wav, image).ok());
            const std::string line = ffmpegStreamLine(wav, ffmpeg);
            if (!ffmpeg) continue;
            EXPECT_NE(line.find("pcm_s16le"), std::string::npos) << name << ": " << line;
            EXPECT_NE(line.find("48000 Hz"), std::string::npos) << name << ": " << line;
            // pcm_s16le names the codec and s16 the sample format; together with 48000 Hz they
            // show the header says 48 kHz 16-bit PCM.
            EXPECT_NE(line.find("s16"), std::string::npos) << name << ": " << line;
        }
    }
    // The skip comes last, so the read, write-back and WAV round-trip checks have already run for
    // every file.
    if (!ffmpeg) GTEST_SKIP() << "no ffmpeg: the exports were not decoded";
}

TEST(SoundCorpus, RealFilesCutShortGiveUpTheirWholeEntriesUnchanged) {
    NAVELO_REQUIRE_CORPUS();
    for (const auto& path : corpusSoundFiles()) {
        const std::string name = fs::relative(path, corpusDir()).string();
        const auto bytes = readFile(path);
        FieldReader whole(kSoundFileName, bytes);
        auto intact = readSound(whole);
        ASSERT_TRUE(intact.ok()) << name;
        const auto& entries = intact->model.index.entries;
        // Cut one byte into the data of the last entry in the file, and in the middle of the data.
        const std::uint64_t dataStart = intact->model.SoundData_start_address;
        std::uint64_t lastEnd = 0;
        // Entry addresses count from the start of the sound data, so each end is dataStart plus
        // start plus length; lastEnd is the largest of these ends, which is not always the last
        // entry in the table.
        for (const auto& e : entries) lastEnd = std::max<std::uint64_t>(lastEnd, dataStart + e.sound_data_start_address + e.sound_data_length);
        // One cut drops only the last byte of the latest data; the other falls halfway between the
        // start of the data and lastEnd.
        for (const std::uint64_t cut : {lastEnd - 1, dataStart + (lastEnd - dataStart) / 2}) {
            FieldReader in(kSoundFileName, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
            auto strict = readSound(in);
            ASSERT_FALSE(strict.ok()) << name;
            const auto r = recoverSound(in, strict.error());
            ASSERT_TRUE(r) << name;
            std::vector<std::size_t> expected;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                // An entry is expected back only when its data end at or before the cut, and the
                // expected numbers keep the table order of the intact file.
                if (dataStart + entries[i].sound_data_start_address + entries[i].sound_data_length <= cut) expected.push_back(i);
            }
            EXPECT_EQ(r->numbers, expected) << name << " cut at " << cut;
            // Both cuts fall after the header and table, so the announced count is still the full
            // count.
            EXPECT_EQ(r->announced, entries.size()) << name;
            for (std::size_t k = 0; k < r->numbers.size(); ++k) {
                // The k-th recovered entry is compared with the intact entry whose number recovery
                // reports for it, through the exported WAV image.
                EXPECT_TRUE(mkWav(r->model.index.entries[k]) == mkWav(entries[r->numbers[k]])) << name << " entry " << r->numbers[k];
            }
        }
    }
}
