/*
 * Exercises the show clpi and extract subcommands on a bundled sample disc, on corpus discs when
 * present, and on damaged copies. Extract writes one stream per PID to a file named from clip, PID
 * and stream attributes, in a raw, PES or subtitle form chosen by flags. Tests check names,
 * leading bytes, PG segment layout, and that --all and a comma list write exactly what single runs
 * write. Failure tests check the cleanup and exit status, covering a stream shortened mid-run and
 * one failing output among several. Corpus and ffmpeg tests skip when their inputs are absent.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "support/output_pipe.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

CommandResult cli(std::vector<std::string> args) {
    args.insert(args.begin(), NAVELO_CLI);
    return runCommand(args);
}

// The shared sample is only read; tests that damage files work on copySample instead.
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV";

// A copy of the sample disc that a test may damage.
fs::path copySample(const TempDir& dir) {
    // Copies the whole BDMV tree recursively into the temporary folder, so damage never reaches
    // the shared sample.
    fs::copy(kSample, dir / "BDMV", fs::copy_options::recursive);
    return dir / "BDMV";
}

TEST(ClipCli, ShowsTheSampleClip) {
    // The clip is named by its five-digit number after the disc folder, not by a file path.
    const auto r = cli({"show", "clpi", kSample.string(), "00006"});
    ASSERT_EQ(r.status, 0) << r.err;
    // A clean sample must print nothing on stderr.
    EXPECT_TRUE(r.err.empty()) << r.err;
    const std::string expectedStart =
        "cbApplitype=Main TS for a Movie\n"
        "cbisATCdelta=0\n"
        "ieRecRate=6000000\n"
        "iePackets=2984\n"
        "lStreamname=00006.m2ts\n"
        "lStreamsize=572,928\n"
        "# sgATCdelta\n"
        "\tATC_delta\tfollowing\tclipcodec\n"
        "# sgFontFiles\n"
        "\tfilename\n"
        "# sgSequence\n"
        "\tSPN_ATC_st\tnum of STC\toffset STC\n"
        "0\t00000000\t1\t0\n"
        "# sgSTCseq\n"
        "\tPCR_PID\tSPN_STC_st\tpresent. st.\tpresent. end\n"
        "0\t1001\t00000000\t019BFCC0\t019D5C50\n"
        "# sgCI\n"
        "\tPID\tStream type\tDetails\n"
        "1\t1011\tAVC\t1080p, 23.976, 16:9\n"
        "2\t1100\tLPCM\tStereo, 48 kHz, eng\n"
        "3\t1200\tPG\teng\n"
        "4\t1400\tIG\teng\n"
        "# sgEPmap\n"
        "\tPID\tEP type\tEP coarse\tEP fine\tEP map st.\n"
        "0\t1011\t1\t0001\t00004\t0000000E\n"
        "lCIExtdat=no ExtensionData()\n";
    // Exact equality: any added, removed or reordered line in the text layout fails the test.
    EXPECT_EQ(r.out, expectedStart);

    const auto json = cli({"show", "clpi", "--json", kSample.string(), "00006"});
    ASSERT_EQ(json.status, 0);
    // The JSON form reports the same packet count, 2984, under its field name.
    EXPECT_NE(json.out.find("\"number_of_source_packets\": 2984"), std::string::npos) << json.out;
}

TEST(ClipCli, ExtractsEveryStreamOfTheSample) {
    TempDir out;
    struct Case {
        std::vector<std::string> args;
        const char* file;
    };
    // Each case appends PID and flags to the same extract call. A PID may carry 0x or not,
    // --no-sup turns .sup into .pgs, and --pes inserts .PES before the extension.
    const Case cases[] = {
        {{"1011"}, "00006_PID1011_AVC_1080p_23.976_16_9.vis"},
        {{"0x1100"}, "00006_PID1100_LPCM_Stereo_48_kHz_eng.aus"},
        {{"1200"}, "00006_PID1200_PG_eng.sup"},
        {{"1200", "--no-sup"}, "00006_PID1200_PG_eng.pgs"},
        {{"1011", "--pes"}, "00006_PID1011_AVC_1080p_23.976_16_9.PES.vis"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"extract", kSample.string(), "00006"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // All cases write into one folder; their names differ, so no case overwrites another's
        // file.
        args.insert(args.end(), {"-o", out.path().string()});
        const auto r = cli(args);
        ASSERT_EQ(r.status, 0) << c.file << r.err;
        const fs::path file = out / c.file;
        ASSERT_TRUE(fs::exists(file)) << c.file;
        EXPECT_NE(r.out.find("Saving " + file.string() + " ..."), std::string::npos) << r.out;
        // The value in parentheses after the saved count begins with 00:00: for this short sample.
        EXPECT_NE(r.out.find(" source packets saved. (00:00:"), std::string::npos) << r.out;
    }
    // The video starts with its first access unit delimiter; the PES form with a PES header.
    const auto video = readFile(out / "00006_PID1011_AVC_1080p_23.976_16_9.vis");
    ASSERT_GT(video.size(), 6u);
    EXPECT_EQ(std::vector<std::uint8_t>(video.begin(), video.begin() + 5), (std::vector<std::uint8_t>{0, 0, 0, 1, 9}));
    const auto pes = readFile(out / "00006_PID1011_AVC_1080p_23.976_16_9.PES.vis");
    EXPECT_EQ(std::vector<std::uint8_t>(pes.begin(), pes.begin() + 4), (std::vector<std::uint8_t>{0, 0, 1, 0xE0}));
    // The subtitle: two display sets of PG segments, timed from the first video PTS.
    const auto sup = readFile(out / "00006_PID1200_PG_eng.sup");
    const auto pgs = readFile(out / "00006_PID1200_PG_eng.pgs");
    std::size_t at = 0, segments = 0;
    // Walks the .sup segments: each begins with the bytes P and G and has a 13-byte header, whose
    // last two bytes give the payload length, big-endian.
    while (at + 13 <= sup.size()) {
        EXPECT_EQ(sup[at], 'P');
        EXPECT_EQ(sup[at + 1], 'G');
        at += 13 + ((std::size_t{sup[at + 11]} << 8) | sup[at + 12]);
        ++segments;
    }
    // Ending exactly at the file size shows that no partial segment trails the last one.
    EXPECT_EQ(at, sup.size());
    // Eight segments make up the two display sets in this sample.
    EXPECT_EQ(segments, 8u);
    // The .pgs form is smaller by 10 bytes per segment: it lacks the PG marker and the two
    // four-byte timestamps that precede each .sup segment.
    EXPECT_EQ(pgs.size(), sup.size() - 10 * segments);
}

TEST(ClipCli, BadInputIsRefusedClearly) {
    TempDir dir;
    const fs::path bdmv = copySample(dir);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A clip whose stream file is missing, a damaged clip, a PID not in the clip, a PID that is no PID;
    // the made clips take numbers the sample leaves free.
    fs::copy_file(bdmv / "CLIPINF" / "00006.clpi", bdmv / "CLIPINF" / "00071.clpi");
    // An eight-byte file that show rejects as an invalid format.
    writeFile(bdmv / "CLIPINF" / "00072.clpi", {'H', 'D', 'M', 'V', '0', '9', '0', '0'});
    auto cut = readFile(bdmv / "CLIPINF" / "00006.clpi");
    // A 200-byte prefix of the real clip, reported as ending early.
    cut.resize(200);
    writeFile(bdmv / "CLIPINF" / "00073.clpi", cut);
    const Case cases[] = {
        {{"show", "clpi", bdmv.string(), "00072"}, "Invalid format: 00072.clpi"},
        {{"show", "clpi", bdmv.string(), "00073"}, "00073.clpi ends before"},
        {{"show", "clpi", bdmv.string(), "00077"}, "00077.clpi"},
        {{"extract", bdmv.string(), "00071", "1011", "-o", (dir / "o").string()}, "00071.m2ts is missing"},
        {{"extract", bdmv.string(), "00006", "1300", "-o", (dir / "o").string()}, "PID 1300 is not in the ProgramInfo of 00006.clpi"},
        {{"extract", bdmv.string(), "00006", "xyz", "-o", (dir / "o").string()}, "Not a PID: xyz"},
    };
    for (const auto& c : cases) {
        const auto r = cli(c.args);
        EXPECT_EQ(r.status, 1) << c.message;
        // Refusals print nothing on stdout, so no partial listing appears with the error.
        EXPECT_TRUE(r.out.empty()) << c.message << ": " << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // No refused extract leaves the output folder behind.
    EXPECT_FALSE(fs::exists(dir / "o"));
}

TEST(ClipCli, RealDiscClipsShowAndExtract) {
    const auto root = corpusDir();
    // corpusDir returns an empty path when the corpus is not present.
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    const fs::path bdmv = root / "discs" / "bdj-sdk" / "BDMV";
    const auto r = cli({"show", "clpi", bdmv.string(), "00000"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The DD stream's language is empty on this disc, which leaves ", " at the end of its details.
    EXPECT_NE(r.out.find("1\t1011\tAVC\t720p, 24, 16:9\n2\t1100\tDD\tStereo, 48 kHz, \n"), std::string::npos) << r.out;
    TempDir out;
    const auto audio = cli({"extract", bdmv.string(), "00000", "1100", "-o", out.path().string()});
    ASSERT_EQ(audio.status, 0) << audio.err;
    EXPECT_NE(audio.out.find("13805 source packets saved."), std::string::npos) << audio.out;
    // AC-3 frames begin with the sync word 0x0B77.
    const auto ac3 = readFile(out / "00000_PID1100_DD_Stereo_48_kHz_.aus");
    ASSERT_GT(ac3.size(), 2u);
    EXPECT_EQ(ac3[0], 0x0B);
    EXPECT_EQ(ac3[1], 0x77);
    // A disc whose streams are zero-byte placeholders has nothing to extract.
    const auto empty = cli({"extract", (root / "discs" / "tchapter-disc1" / "BDMV").string(), "00000", "1011"});
    // Streams of zero bytes give nothing to extract, and the status is 1.
    EXPECT_EQ(empty.status, 1);
}

TEST(ClipCli, RealStreamsMatchFfmpeg) {
    const auto root = corpusDir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    // The shell's command -v finds ffmpeg on PATH; the first line of its output is the path used
    // below.
    const auto which = runCommand({"/bin/sh", "-c", "command -v ffmpeg"});
    if (which.status != 0) GTEST_SKIP() << "ffmpeg not installed";
    const std::string ffmpeg = which.out.substr(0, which.out.find('\n'));
    const fs::path bdmv = root / "discs" / "bdj-sdk" / "BDMV";
    TempDir out;
    ASSERT_EQ(cli({"extract", bdmv.string(), "00000", "1011", "-o", out.path().string()}).status, 0);
    ASSERT_EQ(cli({"extract", bdmv.string(), "00000", "1100", "-o", out.path().string()}).status, 0);
    // ffmpeg stream-copies the video and the audio into raw h264 and ac3 files, the references for
    // byte comparison.
    const auto ff = runCommand({ffmpeg, "-nostdin", "-v", "error", "-i", (bdmv / "STREAM" / "00000.m2ts").string(),
                                "-map", "0:v", "-c", "copy", "-f", "h264", (out / "ref.h264").string(), "-map", "0:a",
                                "-c", "copy", "-f", "ac3", (out / "ref.ac3").string()});
    ASSERT_EQ(ff.status, 0) << ff.err;
    // Comparing with == inside EXPECT_TRUE means a mismatch prints no byte dump.
    EXPECT_TRUE(readFile(out / "ref.h264") == readFile(out / "00000_PID1011_AVC_720p_24_16_9.vis"));
    EXPECT_TRUE(readFile(out / "ref.ac3") == readFile(out / "00000_PID1100_DD_Stereo_48_kHz_.aus"));
}

TEST(ClipCli, ExtractOfAStreamCutShortFailsAndRemovesItsOutput) {
    TempDir dir;
    const fs::path bdmv = copySample(dir);
    const fs::path stream = bdmv / "STREAM" / "00006.m2ts";
    const auto one = readFile(stream);
    std::vector<std::uint8_t> big;
    // Twenty-four copies of the stream make a pass long enough that the file can be cut while
    // extraction is running.
    for (int i = 0; i < 24; ++i) big.insert(big.end(), one.begin(), one.end());
    writeFile(stream, big);
    // The output is a pipe: extract gets no further than this test drains it.
    const fs::path output = dir / "o" / "00006_PID1100_LPCM_Stereo_48_kHz_eng.aus";
    // The pipe is created at the name extract will open, so the expected name must follow the
    // naming scheme exactly.
    OutputPipe pipe(output);
    ASSERT_TRUE(pipe.ok());
    std::atomic<bool> ended{false};
    CommandResult r;
    // The tool runs on its own thread because runCommand waits for it to end, while this thread
    // must keep draining the pipe.
    std::thread run([&] {
        r = cli({"extract", bdmv.string(), "00006", "1100", "-o", (dir / "o").string()});
        ended = true;
    });
    // The one-minute deadline bounds the loop if the tool never ends.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    bool cut = false;
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        // When a drain takes nothing the loop sleeps 2 ms rather than spinning.
        if (pipe.drain() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!cut && pipe.taken() > 0) {
            // Cutting only after the first output bytes arrive means the shrink happens mid-pass.
            // The file is cut to ten 192-byte packets.
            fs::resize_file(stream, 192 * 10);  // the pass is under way
            cut = true;
        }
    }
    pipe.close();  // a writer still stuck fails rather than hangs the test
    run.join();
    ASSERT_TRUE(cut);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("Cannot read " + stream.string() + " at byte "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("became shorter"), std::string::npos) << r.err;
    // symlink_status checks the entry itself, so even the pipe at the output name must be gone
    // after the failure.
    EXPECT_FALSE(fs::exists(fs::symlink_status(output)));
}

// Every file in a folder, by name, with its bytes.
std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path& folder) {
    // Reads only the top level of the folder, keyed by file name.
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

TEST(ClipCli, AllAndListedPidsWriteWhatSingleExtractionsWrite) {
    struct Case {
        fs::path bdmv;
        const char* clip;
        std::vector<std::string> pids;
        std::vector<std::string> flags;
    };
    std::vector<Case> cases = {
        {kSample, "00006", {"1011", "1100", "1200", "1400"}, {}},
        {kSample, "00006", {"1011", "1100", "1200", "1400"}, {"--pes", "--no-sup"}},
    };
    const auto root = corpusDir();
    // The corpus case is added only when the corpus is present, so the loop runs two or three
    // cases.
    if (!root.empty()) cases.push_back({root / "discs" / "bdj-sdk" / "BDMV", "00000", {"1011", "1100"}, {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bdmv.string() + " " + c.clip);
        TempDir out;
        for (const auto& pid : c.pids) {
            std::vector<std::string> args = {"extract", c.bdmv.string(), c.clip, pid, "-o", (out / "one").string()};
            args.insert(args.end(), c.flags.begin(), c.flags.end());
            ASSERT_EQ(cli(args).status, 0) << pid;
        }
        const auto singles = filesIn(out / "one");
        // One file per PID from the single runs, so no two PIDs share a name.
        ASSERT_EQ(singles.size(), c.pids.size());

        std::vector<std::string> all = {"extract", c.bdmv.string(), c.clip, "--all", "-o", (out / "all").string()};
        all.insert(all.end(), c.flags.begin(), c.flags.end());
        const auto r = cli(all);
        ASSERT_EQ(r.status, 0) << r.err;
        // Names and bytes must match the single runs exactly.
        EXPECT_TRUE(filesIn(out / "all") == singles);
        // One block per file: its Saving line, its name and its count.
        for (const auto& [name, bytes] : singles) {
            const std::string path = (out / "all" / name).string();
            EXPECT_NE(r.out.find("Saving " + path + " ..."), std::string::npos) << r.out;
            // Each file's path also stands alone as a heading line in the --all output.
            EXPECT_NE(r.out.find("\n" + path + ":\n"), std::string::npos) << r.out;
        }

        std::string list;
        // Joins the PIDs with commas, for example 1011,1100,1200,1400 for the sample.
        for (const auto& pid : c.pids) list += (list.empty() ? "" : ",") + pid;
        std::vector<std::string> listed = {"extract", c.bdmv.string(), c.clip, list, "-o", (out / "listed").string()};
        listed.insert(listed.end(), c.flags.begin(), c.flags.end());
        ASSERT_EQ(cli(listed).status, 0);
        EXPECT_TRUE(filesIn(out / "listed") == singles);
    }
}

TEST(ClipCli, AFailedOutputOfSeveralExitsOneWithTheOthersComplete) {
    TempDir dir;
    // A folder stands where the audio file would go.
    fs::create_directories(dir / "o" / "00006_PID1100_LPCM_Stereo_48_kHz_eng.aus");
    // The list mixes plain and 0x-prefixed PIDs.
    const auto r = cli({"extract", kSample.string(), "00006", "1011,0x1100,1200", "-o", (dir / "o").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Cannot create " + (dir / "o" / "00006_PID1100_LPCM_Stereo_48_kHz_eng.aus").string()),
              std::string::npos) << r.err;
    TempDir single;
    ASSERT_EQ(cli({"extract", kSample.string(), "00006", "1200", "-o", single.path().string()}).status, 0);
    // The subtitle written alongside the failed output matches a run of its own.
    EXPECT_TRUE(readFile(dir / "o" / "00006_PID1200_PG_eng.sup") == readFile(single / "00006_PID1200_PG_eng.sup"));
    EXPECT_TRUE(fs::exists(dir / "o" / "00006_PID1011_AVC_1080p_23.976_16_9.vis"));

    // PIDs and --all together, neither, or a bad PID in a list.
    const std::vector<std::vector<std::string>> refused = {
        {"extract", kSample.string(), "00006", "1011", "--all"},
        {"extract", kSample.string(), "00006"},
        {"extract", kSample.string(), "00006", "1011,zz"},
        {"extract", kSample.string(), "00006", "1011,1300"},
    };
    for (const auto& args : refused) {
        const auto bad = cli(args);
        EXPECT_EQ(bad.status, 1) << args.back();
        EXPECT_FALSE(bad.err.empty()) << args.back();
        // Every refusal leaves stdout empty and explains itself on stderr.
        EXPECT_TRUE(bad.out.empty()) << bad.out;
    }
}

}  // namespace
