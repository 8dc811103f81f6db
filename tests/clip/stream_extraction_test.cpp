/*
 * Tests the saving of single streams out of a clip's transport stream. planExtraction chooses the
 * output form and extension from a PID and the PES/SUP options; extractionFileName and
 * extractionPath build the target from a ProgramInfo row. Extraction is then driven through begin,
 * run and finish over a stream made by TsBuilder, a sample disc or the corpus. ExtractRun bundles
 * one such run with a temporary folder and a recording log. The checks cover the bytes of each
 * form, the logged lines, the timestamps in PG and IG segment files, the removal of partial files
 * after cancel or errors, and a single pass over several PIDs writing what separate passes write.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "clip/clip_file.h"
#include "clip/clip_rows.h"
#include "clip/stream_extraction.h"
#include "clpi_fixture.h"
#include "core/field_reader.h"
#include "support/recording_sink.h"
#include "support/test_paths.h"
#include "ts_builder.h"

namespace navelo {
namespace {
namespace fs = std::filesystem;

using test::ClpiFixture;
using test::FixtureStream;
using test::TsBuilder;
using Bytes = std::vector<std::uint8_t>;

TEST(Extraction, FormAndExtensionByKindAndOptions) {
    struct Case {
        std::uint16_t pid;
        bool pes, sup;
        OutputForm form;
        const char* extension;
    };
    // These cases show that video and audio ignore the SUP option and add "PES." under the PES
    // option. PG becomes Sup whenever SUP is set, even with PES, and IG is always Sup. PID 0x1800
    // gets an empty extension, and 0x1A00 under PES gets only "PES.".
    const Case cases[] = {
        {0x1011, false, false, OutputForm::Elementary, "vis"}, {0x1011, false, true, OutputForm::Elementary, "vis"},
        {0x1011, true, false, OutputForm::RawPes, "PES.vis"},  {0x1011, true, true, OutputForm::RawPes, "PES.vis"},
        {0x1100, false, true, OutputForm::Elementary, "aus"},  {0x1100, true, true, OutputForm::RawPes, "PES.aus"},
        {0x1200, false, false, OutputForm::Elementary, "pgs"}, {0x1200, false, true, OutputForm::Sup, "sup"},
        {0x1200, true, false, OutputForm::RawPes, "PES.pgs"},  {0x1200, true, true, OutputForm::Sup, "sup"},
        {0x1400, false, false, OutputForm::Sup, "sup"},        {0x1401, true, false, OutputForm::Sup, "sup"},
        {0x1800, false, true, OutputForm::Elementary, ""},     {0x1A00, true, false, OutputForm::RawPes, "PES."},
    };
    for (const auto& c : cases) {
        const auto plan = planExtraction(c.pid, {c.pes, c.sup});
        // The PID prints in hex and the two flags as 0 or 1, so a failure labelled "120001" means
        // PID 1200 with PES off and SUP on.
        EXPECT_EQ(plan.form, c.form) << std::hex << c.pid << c.pes << c.sup;
        EXPECT_EQ(plan.extension, c.extension) << std::hex << c.pid << c.pes << c.sup;
    }
}

TEST(Extraction, FileNamesAndFolders) {
    // The clip, "PID" plus the PID, the coding and the details are joined by underscores. A comma
    // followed by a space becomes one underscore, and spaces, colons and slashes each become one.
    EXPECT_EQ(extractionFileName("00001", {"1011", "AVC", "1080p, 23.976, 16:9"}, "vis"),
              "00001_PID1011_AVC_1080p_23.976_16_9.vis");
    EXPECT_EQ(extractionFileName("00001", {"1100", "LPCM", "Multi-ch., 48 kHz, eng"}, "aus"),
              "00001_PID1100_LPCM_Multi-ch._48_kHz_eng.aus");
    EXPECT_EQ(extractionFileName("00001", {"1200", "PG", "eng"}, "sup"), "00001_PID1200_PG_eng.sup");
    // Details with a "/" once named a folder that does not exist.
    EXPECT_EQ(extractionFileName("00006", {"1100", "LPCM", "Stereo, c:48/96, e:192 kHz, eng"}, "aus"),
              "00006_PID1100_LPCM_Stereo_c_48_96_e_192_kHz_eng.aus");
    EXPECT_EQ(extractionFileName("00006", {"1100", "A|B", "x*y?\\z\"<>"}, "aus"), "00006_PID1100_A_B_x_y__z___.aus");
    // Parts without text leave nothing behind.
    EXPECT_EQ(extractionFileName("00001", {"1800", "", ""}, ""), "00001_PID1800");
    EXPECT_EQ(extractionFileName("00001", {"1011", "", ""}, "vis"), "00001_PID1011.vis");
    EXPECT_EQ(extractionFileName("00001", {"1800", "Text", ""}, "x"), "00001_PID1800_Text.x");
    // A trailing slash on the folder is not doubled, and an empty folder leaves the bare file
    // name.
    EXPECT_EQ(extractionPath("/tmp/out", "a.vis"), fs::path("/tmp/out/a.vis"));
    EXPECT_EQ(extractionPath("/tmp/out/", "a.vis"), fs::path("/tmp/out/a.vis"));
    EXPECT_EQ(extractionPath("", "a.vis"), fs::path("a.vis"));
}

// An Ultra HD clip's HEVC video is named from its ProgramInfo row and saved as
// video, like the other video types: no empty name part.
TEST(Extraction, HevcStreamIsNamedAndSavedAsVideo) {
    ClpiFixture f;
    f.version = "0300";
    f.programs = {{FixtureStream{0x1011, 0x24, {0x81, 0x30, 0x12, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}}};
    FieldReader in("00000.clpi", f.build());
    const auto read = readClip(in);
    ASSERT_TRUE(read.ok());
    // The first grid row holds the PID, coding and details in columns 1 to 3, the same three
    // fields a ProgramRow takes.
    const GridText grid = programGrid(read->model);
    const auto& cells = grid.rows.at(0);
    const ProgramRow row{cells.at(1), cells.at(2), cells.at(3)};
    const ExtractionPlan plan = planExtraction(0x1011, {});
    EXPECT_EQ(plan.form, OutputForm::Elementary);
    EXPECT_EQ(plan.extension, "vis");
    const std::string name = extractionFileName("00000", row, plan.extension);
    EXPECT_EQ(name, "00000_PID1011_HEVC_2160p_23.976_16_9_HDR10_BT.2020_HDR10+.vis");
    // No empty part means no double underscore anywhere in the name.
    EXPECT_EQ(name.find("__"), std::string::npos);
    EXPECT_EQ(planExtraction(0x1011, {true, true}).extension, "PES.vis");
}

// This fixture makes one extraction with its own temporary folder and log. request() writes the
// stream as 00001.m2ts and aims the output at dir/out. extract() runs begin, run and finish in
// that order, returning false at once, with output unset, if begin fails.
struct ExtractRun {
    test::TempDir dir;
    test::RecordingSink sink;
    // This is declared after sink, so the sink already exists when the log is built on it.
    Log log{sink};

    ExtractionRequest request(const Bytes& stream, ProgramRow row, ExtractionOptions options = {}) {
        test::writeFile(dir / "00001.m2ts", stream);
        return {dir / "00001.m2ts", "00001", std::move(row), (dir / "out").string(), options};
    }

    bool extract(const ExtractionRequest& r, const TsPassCallbacks& callbacks = {}) {
        Extraction e(r);
        if (!e.begin(log)) return false;
        e.run(callbacks);
        // The path is taken before finish, which may remove the file, so tests can still check
        // that it is gone.
        output = e.outputPath();
        return e.finish(log);
    }
    fs::path output;
};

std::uint32_t be32(const Bytes& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

TEST(Extraction, SupHeadersCountFromTheFirstVideoPts) {
    TsBuilder ts;
    // The first video PTS, 0x2710, is the base. The PG PES at 0x5000 comes before any video and is
    // written unshifted.
    ts.pes(0x1200, 0xBD, {0x16, 0, 1, 0xAB}, 0x5000);                  // before the video: absolute
    ts.pes(0x1011, 0xE0, {0, 0, 0, 1, 9}, 0x2710);
    ts.pes(0x1200, 0xBD, test::counting(300), 0x15F90);                // no DTS: field 0
    ts.pes(0x1200, 0xBD, {0x80, 0, 0}, 0x20000, 0x1F000);
    ts.pes(0x1200, 0xBD, {0x81, 0, 0});                                 // no PTS: repeats the fields
    ExtractRun run;
    ASSERT_TRUE(run.extract(run.request(ts.bytes, {"1200", "PG", "eng"})));
    EXPECT_EQ(run.output.filename(), "00001_PID1200_PG_eng.sup");
    const Bytes out = test::readFile(run.output);
    std::size_t at = 0;
    struct Frame {
        std::uint32_t pts, dts;
        std::size_t size;
    };
    // The second frame's PTS is 0x15F90 - 0x2710 = 90000 - 10000 = 0x13880, and its DTS is 0
    // because its PES has none. The last PES has no PTS, so its header repeats the previous
    // frame's PTS and DTS. The video PES appears nowhere in the output.
    const Frame frames[] = {{0x5000, 0, 4}, {0x13880, 0, 300}, {0x20000 - 0x2710, 0x1F000 - 0x2710, 3},
                            {0x20000 - 0x2710, 0x1F000 - 0x2710, 3}};
    for (const auto& f : frames) {
        // Each frame is a 2-byte "PG" tag, a PTS, a DTS, then the payload, so 10 header bytes
        // precede the payload.
        ASSERT_LE(at + 10 + f.size, out.size());
        EXPECT_EQ(out[at], 'P');
        EXPECT_EQ(out[at + 1], 'G');
        EXPECT_EQ(be32(out, at + 2), f.pts);
        EXPECT_EQ(be32(out, at + 6), f.dts);
        at += 10 + f.size;
    }
    // The four frames must account for every byte of the file.
    EXPECT_EQ(at, out.size());
    const auto lines = run.sink.plain();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Saving " + run.output.string() + " ...");
    // The count is of source packets taken for PID 1200 only; the video packet is not included.
    EXPECT_EQ(lines.back(), "5 source packets saved. (00:00:00)");
}

TEST(Extraction, ElementaryAndRawForms) {
    TsBuilder ts;
    // Two audio PES carry 400 counting bytes and 10 counting bytes from 3, with a video PES
    // between them that must not reach the audio file.
    ts.pes(0x1100, 0xBD, test::counting(400), 100).pes(0x1011, 0xE0, {1}, 5).pes(0x1100, 0xBD, test::counting(10, 3), 200);
    ExtractRun es;
    ASSERT_TRUE(es.extract(es.request(ts.bytes, {"1100", "DD", "Stereo, 48 kHz, eng"})));
    Bytes expected = test::counting(400);
    const Bytes second = test::counting(10, 3);
    expected.insert(expected.end(), second.begin(), second.end());
    // The elementary form is the audio payloads joined end to end, with no PES headers.
    EXPECT_EQ(test::readFile(es.output), expected);
    EXPECT_EQ(es.output.filename(), "00001_PID1100_DD_Stereo_48_kHz_eng.aus");

    ExtractRun raw;
    // SUP has no effect on audio, so this is the raw PES form with a "PES." prefix before the
    // extension.
    ASSERT_TRUE(raw.extract(raw.request(ts.bytes, {"1100", "DD", "x"}, {true, true})));
    const Bytes pes = test::readFile(raw.output);
    EXPECT_EQ(raw.output.extension(), ".aus");
    EXPECT_EQ(raw.output.filename(), "00001_PID1100_DD_x.PES.aus");
    ASSERT_GT(pes.size(), 9u);
    EXPECT_EQ(pes[0], 0);
    EXPECT_EQ(pes[2], 1);
    // The raw file starts with the PES start code 00 00 01 and is 14 bytes longer per PES: the
    // 9-byte fixed header plus a 5-byte PTS.
    EXPECT_EQ(pes.size(), expected.size() + 2 * 14);
}

TEST(Extraction, PidMissingFromTheStreamGivesAnEmptyFile) {
    TsBuilder ts;
    ts.pes(0x1011, 0xE0, {1, 2, 3}, 5);
    ExtractRun run;
    // Asking for a PID that never occurs still succeeds; it leaves an empty file and a line saying
    // the PID does not occur.
    ASSERT_TRUE(run.extract(run.request(ts.bytes, {"1100", "DD", "eng"})));
    EXPECT_TRUE(fs::exists(run.output));
    EXPECT_EQ(fs::file_size(run.output), 0u);
    const auto lines = run.sink.plain();
    EXPECT_EQ(lines.back(), "0 source packets saved. (00:00:00)");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PID 1100 does not occur in 00001.m2ts."), lines.end());
}

TEST(Extraction, CancelRemovesThePartialFile) {
    TsBuilder ts;
    for (int i = 0; i < 1000; ++i) ts.packet(0x1011, Bytes(184, 1));
    ExtractRun run;
    TsPassCallbacks callbacks;
    // The callback asks to cancel every time it is consulted, so the pass stops and finish fails.
    callbacks.cancelRequested = [] { return true; };
    EXPECT_FALSE(run.extract(run.request(ts.bytes, {"1011", "AVC", "x"}, {true, false}), callbacks));
    EXPECT_FALSE(fs::exists(run.output));
    const auto lines = run.sink.plain();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Saving cancelled."), lines.end());
    EXPECT_EQ(lines.back(), "The incomplete file " + run.output.string() + " was removed.");
}

TEST(Extraction, StreamCutShortIsAnErrorAndRemovesThePartialFile) {
    TsBuilder ts;
    // With 20000 packets, reading goes on well past the 3-packet cut made below.
    for (int i = 0; i < 20000; ++i) ts.packet(0x1011, Bytes(184, 1));
    ExtractRun run;
    const auto request = run.request(ts.bytes, {"1011", "AVC", "x"}, {true, false});
    TsPassCallbacks callbacks;
    bool cut = false;
    callbacks.cancelRequested = [&] {
        // On its first call the callback shrinks the stream to 3 source packets of 192 bytes while
        // it is being read, and it never cancels. The read that then runs past the new end must be
        // reported as an error.
        if (!cut) fs::resize_file(request.streamFile, 192 * 3);
        cut = true;
        return false;
    };
    EXPECT_FALSE(run.extract(request, callbacks));
    EXPECT_TRUE(cut);
    EXPECT_FALSE(fs::exists(run.output));
    EXPECT_TRUE(run.sink.errorLook);
    const auto lines = run.sink.plain();
    ASSERT_GE(lines.size(), 2u);
    // The error is the line before last, because the removal notice always comes after it.
    const std::string& error = lines[lines.size() - 2];
    EXPECT_EQ(error.rfind("ERROR: Cannot read " + request.streamFile.string() + " at byte ", 0), 0u) << error;
    EXPECT_NE(error.find("became shorter"), std::string::npos) << error;
    EXPECT_EQ(lines.back(), "The incomplete file " + run.output.string() + " was removed.");
}

TEST(Extraction, OutputFolderIsMadeAndErrorsAreClear) {
    TsBuilder ts;
    ts.pes(0x1011, 0xE0, {1, 2, 3}, 5);
    ExtractRun run;
    auto request = run.request(ts.bytes, {"1011", "AVC", "x"});
    // A single missing level under an existing folder is created.
    request.outputFolder = (run.dir / "a").string();
    ASSERT_TRUE(run.extract(request));
    EXPECT_EQ(test::readFile(run.output), (Bytes{1, 2, 3}));

    // Only the last level is made: a mistyped path does not become a chain of folders.
    request.outputFolder = (run.dir / "x" / "y").string();
    ExtractRun deep;
    EXPECT_FALSE(deep.extract(request));
    // The message names the nearest missing parent, here dir/x, not the full path that was asked
    // for.
    EXPECT_EQ(deep.sink.plain().back(), "ERROR: Cannot create the output folder " + request.outputFolder + ": " +
                                            (run.dir / "x").string() + " does not exist");
    EXPECT_FALSE(fs::exists(run.dir / "x"));

    // A folder that cannot be made: a file stands in the way.
    test::writeFile(run.dir / "blocker", {1});
    // A regular file is the parent, so the folder cannot be created; only the error style and the
    // message start are checked here.
    request.outputFolder = (run.dir / "blocker" / "x").string();
    ExtractRun blocked;
    EXPECT_FALSE(blocked.extract(request));
    EXPECT_TRUE(blocked.sink.errorLook);
    EXPECT_NE(blocked.sink.plain().back().find("Cannot create the output folder"), std::string::npos);

    // A stream file that disappeared: the empty output is not left behind.
    ExtractRun gone;
    auto missing = gone.request(ts.bytes, {"1011", "AVC", "x"});
    missing.streamFile = gone.dir / "nothere.m2ts";
    Extraction e(missing);
    // begin succeeds although the stream file does not exist; the failure surfaces at finish,
    // which also removes the empty output.
    ASSERT_TRUE(e.begin(gone.log));
    e.run({});
    EXPECT_FALSE(e.finish(gone.log));
    EXPECT_FALSE(fs::exists(e.outputPath()));
}

TEST(Extraction, FullDiskRemovesThePartialFile) {
    // Writes to /dev/full fail with ENOSPC, whose message is "No space left on device".
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TsBuilder ts;
    for (int i = 0; i < 50; ++i) ts.packet(0x1011, Bytes(184, 1));
    ExtractRun run;
    const auto request = run.request(ts.bytes, {"1011", "AVC", "x"}, {true, false});
    // The out folder must exist before the link can be placed in it.
    fs::create_directories(run.dir / "out");
    // The output name is a link to a device that is always full.
    fs::create_symlink("/dev/full", run.dir / "out" / "00001_PID1011_AVC_x.PES.vis");
    EXPECT_FALSE(run.extract(request));
    const auto lines = run.sink.plain();
    EXPECT_TRUE(run.sink.errorLook);
    bool said = false;
    for (const auto& l : lines) said = said || l.find("No space left on device") != std::string::npos;
    EXPECT_TRUE(said);
}

// Reads a segment file: frames of "PG"/"IG", PTS, DTS, then one segment.
struct Segment {
    std::uint32_t pts, dts;
    Bytes bytes;
};
// Each frame is 10 header bytes and then one segment. The segment's 16-bit length sits at frame
// bytes 11 and 12, and the segment is 3 bytes longer than that length; for example, 00 05 gives an
// 8-byte segment and an 18-byte frame.
std::vector<Segment> segmentsOf(const Bytes& file) {
    std::vector<Segment> out;
    std::size_t at = 0;
    // At least 13 bytes are needed to read the length; a partial frame at the end stops the loop.
    while (at + 13 <= file.size()) {
        const std::size_t length = 3 + ((std::size_t{file[at + 11]} << 8) | file[at + 12]);
        if (at + 10 + length > file.size()) break;
        out.push_back({be32(file, at + 2), be32(file, at + 6),
                       Bytes(file.begin() + static_cast<std::ptrdiff_t>(at + 10),
                             file.begin() + static_cast<std::ptrdiff_t>(at + 10 + length))});
        at += 10 + length;
    }
    // Leftover bytes make this fail, since at then falls short of the file size.
    EXPECT_EQ(at, file.size());
    return out;
}

TEST(Extraction, CorpusPgStreamGivesTheSupBackShifted) {
    const auto root = test::corpusDir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    ExtractRun run;
    const fs::path stream = root / "pgs" / "sintel-en.m2ts";
    ExtractionRequest request{stream, "sintel", {"1200", "PG", "eng"}, (run.dir / "out").string(), {}};
    ASSERT_TRUE(run.extract(request));
    const auto ours = segmentsOf(test::readFile(run.output));
    const auto original = segmentsOf(test::readFile(root / "pgs" / "sintel-en.sup"));
    ASSERT_EQ(ours.size(), original.size());
    // Our PTS values are the reference's minus firstVideoPts. A DTS of 0 in the reference stays 0,
    // and any other DTS is shifted by the same amount.
    const std::uint32_t firstVideoPts = 9562500;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_EQ(ours[i].bytes, original[i].bytes) << i;
        EXPECT_EQ(ours[i].pts, original[i].pts - firstVideoPts) << i;
        EXPECT_EQ(ours[i].dts, original[i].dts == 0 ? 0 : original[i].dts - firstVideoPts) << i;
    }
}

TEST(Extraction, CorpusIgStreamsHoldTheirMenuSegments) {
    const auto root = test::corpusDir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    int streams = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "ig")) {
        if (entry.path().extension() != ".m2ts") continue;
        const fs::path menu = fs::path(entry.path()).replace_extension(".mnu");
        if (!fs::exists(menu)) continue;
        // Files with "5121" in their name are extracted as PID 1401; all others as 1400.
        const std::string pid = entry.path().filename().string().find("5121") != std::string::npos ? "1401" : "1400";
        ExtractRun run;
        ExtractionRequest request{entry.path(), "menu", {pid, "IG", "jpn"}, (run.dir / "out").string(), {}};
        ASSERT_TRUE(run.extract(request)) << entry.path();
        const auto ours = segmentsOf(test::readFile(run.output));
        const auto original = segmentsOf(test::readFile(menu));
        ASSERT_EQ(ours.size(), original.size()) << entry.path();
        for (std::size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i].bytes, original[i].bytes) << entry.path() << " segment " << i;
            EXPECT_EQ(ours[i].pts, original[i].pts) << entry.path() << " segment " << i;
            // The muxer left out a DTS equal to the PTS.
            const std::uint32_t dts = original[i].dts == original[i].pts ? 0 : original[i].dts;
            EXPECT_EQ(ours[i].dts, dts) << entry.path() << " segment " << i;
        }
        ++streams;
    }
    // Only streams with a matching .mnu reference count, and more than five must have been
    // checked.
    EXPECT_GT(streams, 5);
}

// Saves each row alone, then all rows in one pass into another folder, and
// compares the files byte for byte.
void expectOnePassLikeSingles(const fs::path& stream, const std::string& clip, const std::vector<ProgramRow>& rows,
                              ExtractionOptions options) {
    test::TempDir dir;
    std::vector<ExtractionRequest> requests;
    // The single-PID runs all write into "one"; the combined run is moved to "all" below, so the
    // two sets of files share names without overwriting each other.
    for (const auto& row : rows) requests.push_back({stream, clip, row, (dir / "one").string(), options});
    std::vector<fs::path> singles;
    for (const auto& request : requests) {
        test::RecordingSink sink;
        Log log(sink);
        Extraction e(request);
        ASSERT_TRUE(e.begin(log));
        e.run({});
        ASSERT_TRUE(e.finish(log)) << request.row.pid;
        singles.push_back(e.outputPath());
    }
    for (auto& request : requests) request.outputFolder = (dir / "all").string();
    test::RecordingSink sink;
    Log log(sink);
    Extraction all(requests);
    ASSERT_TRUE(all.begin(log));
    all.run({});
    ASSERT_TRUE(all.finish(log));
    // The rows here all have different PIDs, so the pass keeps one output per row, in row order.
    ASSERT_EQ(all.outputCount(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(all.outputPath(i).filename(), singles[i].filename());
        EXPECT_TRUE(all.complete(i));
        // The comparison uses == so that a mismatch prints the path rather than both whole files.
        EXPECT_TRUE(test::readFile(all.outputPath(i)) == test::readFile(singles[i])) << all.outputPath(i);
    }
    EXPECT_FALSE(sink.errorLook);
}

TEST(Extraction, OnePassWritesWhatSinglePidExtractionsWrite) {
    const fs::path sample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO" / "BDMV" / "STREAM" / "00006.m2ts";
    const std::vector<ProgramRow> rows = {{"1011", "AVC", "1080p, 23.976, 16:9"}, {"1100", "LPCM", "Stereo, 48 kHz, eng"},
                                          {"1200", "PG", "eng"}, {"1400", "IG", "eng"}};
    // These are all four combinations of savePes and saveSup, each checked against the same four
    // rows.
    const ExtractionOptions optionSets[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& options : optionSets) {
        SCOPED_TRACE(::testing::Message() << "pes " << options.savePes << " sup " << options.saveSup);
        expectOnePassLikeSingles(sample, "00006", rows, options);
    }
}

TEST(Extraction, OnePassWritesWhatSinglePidExtractionsWriteOnTheCorpus) {
    const auto root = test::corpusDir();
    if (root.empty()) GTEST_SKIP() << "corpus not present";
    expectOnePassLikeSingles(root / "discs" / "bdj-sdk" / "BDMV" / "STREAM" / "00000.m2ts", "00000",
                             {{"1011", "AVC", "720p, 24, 16:9"}, {"1100", "DD", "Stereo, 48 kHz, "}}, {});
    expectOnePassLikeSingles(root / "discs" / "bdj-sdk" / "BDMV" / "STREAM" / "00000.m2ts", "00000",
                             {{"1011", "AVC", "720p, 24, 16:9"}, {"1100", "DD", "Stereo, 48 kHz, "}}, {true, true});
    expectOnePassLikeSingles(root / "pgs" / "sintel-en.m2ts", "sintel",
                             {{"1011", "AVC", "x"}, {"1200", "PG", "eng"}}, {});
    int streams = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root / "ig")) {
        // At most three IG streams are used; later entries are passed over while the iteration
        // finishes.
        if (entry.path().extension() != ".m2ts" || streams >= 3) continue;
        SCOPED_TRACE(entry.path().string());
        expectOnePassLikeSingles(entry.path(), "menu", {{"1400", "IG", "jpn"}, {"1401", "IG", "jpn"}}, {});
        ++streams;
    }
}

TEST(Extraction, SeveralFilesLogABlockEachAndCancelRemovesThemAll) {
    TsBuilder ts;
    // This writes 1000 video and 1000 audio packets, interleaved, each with a 184-byte payload.
    for (int i = 0; i < 1000; ++i) ts.packet(0x1011, Bytes(184, 1)).packet(0x1100, Bytes(184, 2));
    ExtractRun run;
    const auto video = run.request(ts.bytes, {"1011", "AVC", "x"}, {true, false});
    auto audio = video;
    audio.row = {"1100", "LPCM", "y"};
    auto absent = video;
    absent.row = {"1200", "PG", "z"};
    {
        // The repeated audio request is kept once, giving 3 outputs; the PG one is absent from the
        // stream.
        Extraction e({video, audio, absent, audio});  // the repeated PID is saved once
        ASSERT_TRUE(e.begin(run.log));
        e.run({});
        EXPECT_TRUE(e.finish(run.log));
        ASSERT_EQ(e.outputCount(), 3u);
        EXPECT_EQ(e.packetsTaken(0), 1000u);
        EXPECT_EQ(e.packetsTaken(1), 1000u);
        EXPECT_EQ(e.packetsTaken(2), 0u);
        const auto lines = run.sink.plain();
        // Each output ends with a block of its own: a blank line, the path with a colon, a "does
        // not occur" line when it applies, and its packet count.
        const std::vector<std::string> tail = {
            "",
            e.outputPath(0).string() + ":",
            "1000 source packets saved. (00:00:00)",
            "",
            e.outputPath(1).string() + ":",
            "1000 source packets saved. (00:00:00)",
            "",
            e.outputPath(2).string() + ":",
            "PID 1200 does not occur in 00001.m2ts.",
            "0 source packets saved. (00:00:00)",
        };
        // The first six lines are the blank and "Saving" pairs for the three outputs, placing each
        // "Saving" line at index 1, 3 or 5.
        ASSERT_GE(lines.size(), 6 + tail.size());
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(tail.size()), lines.end()), tail);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[2 * i + 1], "Saving " + e.outputPath(i).string() + " ...");
        }
        // In the raw form each video packet contributes its 184 payload bytes, so 1000 × 184 =
        // 184000.
        EXPECT_EQ(fs::file_size(e.outputPath(0)), 184000u);
    }
    ExtractRun cancelled;
    TsPassCallbacks callbacks;
    callbacks.cancelRequested = [] { return true; };
    Extraction e({video, audio});
    ASSERT_TRUE(e.begin(cancelled.log));
    e.run(callbacks);
    EXPECT_FALSE(e.finish(cancelled.log));
    EXPECT_FALSE(fs::exists(e.outputPath(0)));
    EXPECT_FALSE(fs::exists(e.outputPath(1)));
    const auto lines = cancelled.sink.plain();
    // Cancelling several files logs "Saving cancelled." once, then removes every output; the last
    // removal line names output 1.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Saving cancelled."), 1);
    EXPECT_EQ(lines.back(), "The incomplete file " + e.outputPath(1).string() + " was removed.");
}

TEST(Extraction, AFileThatCannotBeWrittenLeavesTheOthersComplete) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    TsBuilder ts;
    for (int i = 0; i < 50; ++i) ts.packet(0x1011, Bytes(184, 1)).packet(0x1100, Bytes(184, 2));
    ExtractRun run;
    const auto video = run.request(ts.bytes, {"1011", "AVC", "x"}, {true, false});
    auto audio = video;
    audio.row = {"1100", "LPCM", "y"};
    fs::create_directories(run.dir / "out");
    // Output 0 writes through a link to /dev/full, so it fails for lack of space.
    fs::create_symlink("/dev/full", run.dir / "out" / "00001_PID1011_AVC_x.PES.vis");
    // A file that cannot be created at all: a folder stands in its way.
    auto absent = video;
    absent.row = {"1200", "PG", "z"};
    Extraction e({video, audio, absent});
    // Output paths are known right after construction, before begin, so a folder can be created
    // where output 2 would be made.
    fs::create_directories(e.outputPath(2));
    ASSERT_TRUE(e.begin(run.log));
    e.run({});
    EXPECT_FALSE(e.finish(run.log));
    EXPECT_FALSE(e.complete(0));
    EXPECT_TRUE(e.complete(1));
    EXPECT_FALSE(e.complete(2));
    // The audio file is complete at 50 × 184 bytes of 2 even though both other outputs failed.
    EXPECT_EQ(test::readFile(e.outputPath(1)), Bytes(50 * 184, 2));
    const auto lines = run.sink.plain();
    bool full = false, blocked = false;
    for (const auto& l : lines) {
        full = full || l.find("No space left on device") != std::string::npos;
        // Output 2's failure must be an error line that starts with "Cannot create" and its path.
        blocked = blocked || l.rfind("ERROR: Cannot create " + e.outputPath(2).string(), 0) == 0;
    }
    EXPECT_TRUE(full);
    EXPECT_TRUE(blocked);
}

}  // namespace
}  // namespace navelo
