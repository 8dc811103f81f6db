/*
 * Runs checkDisc on small discs built in a temporary folder and compares the findings with the
 * expected rule, file and place. A Fixture holds the parts of a clean disc, and each Case edits
 * it. An edit can change fields before build, so files and their BACKUP copies agree, or use the
 * after hook, which runs once both are written. Further tests cover severities, byte offsets,
 * messages and summaries, a folder with no disc, corpus discs when present, and the optional
 * reading of stream files packet by packet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "bdjo/bdjo_fixture.h"
#include "clip/clpi_fixture.h"
#include "disc/check/disc_check.h"
#include "playlist/mpls_fixture.h"
#include "support/disc_builder.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// A small disc with nothing wrong: one title and First Play and Top Menu on
// object 0, which plays PlayList 00000; its one PlayItem plays clip 00001,
// whose stream is there; BACKUP holds copies of everything.
struct Fixture {
    // Parts of a clean disc, kept as values so a case can change them before build writes both the
    // files and their BACKUP copies.
    IndexLayout index;
    std::vector<ObjectLayout> objects{{0, {{0x22800000, 0, 0}}}};  // Play PL 0
    mpls::File playlist;
    ClpiFixture clip;
    std::vector<std::string> streams{"00001"};
    std::vector<std::uint8_t> sound;
    std::vector<bdjo::File> bdjos;
    // Edits after the folder is laid out and backed up.
    std::function<void(const fs::path&)> after;

    // Gives First Play, Top Menu and one title the same entry, PlayList 00000 one mark at time
    // 1000, and the clip one STC sequence ending at 90000. That end is the edge the OUT cases
    // test.
    Fixture() {
        index.firstPlayback = {1, 0, 0, 0, {}};
        index.topMenu = {1, 0, 0, 0, {}};
        index.titles = {{1, 0, 0, 0, {}}};
        playlist.marks = {mpls::Mark{1, 0, 1000}};
        clip.atcs = {FixtureATC{0, 0, {FixtureSTC{0x1001, 0, 0, 90000}}}};
        // The clip's one program carries video PID 0x1011 coded 0x1B, against which the PlayList's
        // STN entries are compared.
        clip.programs = {{FixtureStream{0x1011, 0x1B, videoAttributes(6, 1, 3)}}};
    }

    // makeDisc lays out only the streams and the two top files. The PlayList, the clip, the
    // optional sound file and the BD-J objects are written afterwards. BACKUP copies are taken
    // next, and after runs last, so its edits are not mirrored into BACKUP.
    fs::path build(const fs::path& root) const {
        DiscLayout layout;
        layout.playlists = {};
        layout.clips = {};
        layout.streams = streams;
        layout.movieObject = movieObjectFile(objects);
        layout.index = indexFile(index);
        const fs::path bdmv = makeDisc(root, layout);
        writeFile(bdmv / "PLAYLIST" / "00000.mpls", mpls::file(playlist));
        writeFile(bdmv / "CLIPINF" / "00001.clpi", clip.build());
        if (!sound.empty()) writeFile(bdmv / "AUXDATA" / "sound.bdmv", sound);
        // BD-J objects are named by index as 0000<i>.bdjo, which gives five digits for i below 10.
        for (std::size_t i = 0; i < bdjos.size(); ++i) {
            writeFile(bdmv / "BDJO" / ("0000" + std::to_string(i) + ".bdjo"), bdjo::bytes(bdjos[i]));
        }
        // Folders never written, such as BDJO with no objects, are skipped, so BACKUP mirrors only
        // what exists.
        for (const char* folder : {"PLAYLIST", "CLIPINF", "BDJO"}) {
            if (!fs::exists(bdmv / folder)) continue;
            fs::create_directories(bdmv / "BACKUP" / folder);
            for (const auto& f : fs::directory_iterator(bdmv / folder)) fs::copy_file(f.path(), bdmv / "BACKUP" / folder / f.path().filename());
        }
        for (const char* file : {"index.bdmv", "MovieObject.bdmv"}) fs::copy_file(bdmv / file, bdmv / "BACKUP" / file);
        if (after) after(bdmv);
        return bdmv;
    }
};

// One expected finding; where is empty for findings about a whole file or folder.
struct Want {
    std::string rule;
    std::string file;
    std::string where;
};

// name labels the trace, change edits a fresh Fixture, and findings must match in number and
// order.
struct Case {
    const char* name;
    std::function<void(Fixture&)> change;
    std::vector<Want> findings;  // in order
};

// Starts from the clean one-entry sound file and puts b at byte 46, so a case can vary that one
// byte of entry 0.
std::vector<std::uint8_t> soundWithFirstByte(std::uint8_t b) {
    auto bytes = soundFile({8});
    bytes[46] = b;
    return bytes;
}

// A function-local static, built on the first call and returned by reference to every later
// caller.
const std::vector<Case>& cases() {
    static const std::vector<Case> list = {
        {"clean disc", [](Fixture&) {}, {}},
        // folder
        {"BACKUP folder missing", [](Fixture& f) { f.after = [](const fs::path& d) { fs::remove_all(d / "BACKUP"); }; },
         {{"required-missing", "BACKUP", ""}}},
        {"badly named stream", [](Fixture& f) { f.after = [](const fs::path& d) { writeFile(d / "STREAM" / "1.m2ts", {0x47}); }; },
         {{"file-name-bad", "STREAM/1.m2ts", ""}, {"stream-clip-missing", "STREAM/1.m2ts", ""}}},
        {"hidden file", [](Fixture& f) { f.after = [](const fs::path& d) { writeFile(d / "STREAM" / ".keep", {}); }; },
         {{"file-hidden", "STREAM/.keep", ""}}},
        {"BACKUP copy differs",
         [](Fixture& f) { f.after = [](const fs::path& d) { writeFile(d / "BACKUP" / "index.bdmv", {1, 2, 3}); }; },
         {{"backup-differs", "index.bdmv", ""}}},
        {"BACKUP copy missing",
         [](Fixture& f) { f.after = [](const fs::path& d) { fs::remove(d / "BACKUP" / "PLAYLIST" / "00000.mpls"); }; },
         {{"backup-missing", "PLAYLIST/00000.mpls", ""}}},
        {"stream of a clip missing", [](Fixture& f) { f.streams = {}; }, {{"clip-stream-missing", "CLIPINF/00001.clpi", ""}}},
        {"stream without clip", [](Fixture& f) { f.streams = {"00001", "00002"}; },
         {{"stream-clip-missing", "STREAM/00002.m2ts", ""}}},
        {"unreadable PlayList", [](Fixture& f) { f.playlist.magic = "XXXX"; },
         {{"file-unreadable", "PLAYLIST/00000.mpls", ""}}},
        // index.bdmv
        {"title without object", [](Fixture& f) { f.index.titles[0].object = 5; },
         {{"title-object-missing", "index.bdmv", "title 1"}}},
        {"first play without object", [](Fixture& f) { f.index.firstPlayback.object = 1; },
         {{"title-object-missing", "index.bdmv", "First Play"}}},
        {"BD-J top menu without bdjo", [](Fixture& f) { f.index.topMenu = {2, 0, 0, 0, "00007"}; },
         {{"title-bdjo-missing", "index.bdmv", "Top Menu"}}},
        {"more than 999 titles", [](Fixture& f) {
             // Only the count field goes above 999; the one listed title stays.
             f.index.titleCountField = 1000;
             f.objects.push_back({0, {}});  // nothing is said about reaching it without the titles
         }, {{"title-count", "index.bdmv", "Indexes"}}},
        {"HDMV title with a BD-J playback type", [](Fixture& f) { f.index.titles[0].playbackType = 2; },
         {{"title-type-bad", "index.bdmv", "title 1"}}},
        // MovieObject.bdmv
        {"invalid command", [](Fixture& f) { f.objects[0].commands.push_back({0x50800001, 1, 2}); },
         {{"command-invalid", "MovieObject.bdmv", "object 0 command 1"}}},
        {"button command in a movie object", [](Fixture& f) { f.objects[0].commands.push_back({0x02030000, 0, 0}); },
         {{"command-menu-only", "MovieObject.bdmv", "object 0 command 1"}}},
        {"jump to a missing object", [](Fixture& f) { f.objects[0].commands.push_back({0x21800000, 3, 0}); },
         {{"object-target-missing", "MovieObject.bdmv", "object 0 command 1"}}},
        {"jump to a missing title", [](Fixture& f) { f.objects[0].commands.push_back({0x21810000, 2, 0}); },
         {{"title-target-missing", "MovieObject.bdmv", "object 0 command 1"}}},
        {"jump to title 1 and top menu", [](Fixture& f) {
             // Jumps to the existing title 1 and to the Top Menu give no finding.
             f.objects[0].commands.push_back({0x21810000, 1, 0});
             f.objects[0].commands.push_back({0x21830000, 0, 0});
         }, {}},
        {"GoTo outside the object", [](Fixture& f) { f.objects[0].commands.push_back({0x20810000, 2, 0}); },
         {{"goto-target-outside", "MovieObject.bdmv", "object 0 command 1"}}},
        {"play a missing PlayList", [](Fixture& f) { f.objects[0].commands.push_back({0x22800000, 9, 0}); },
         {{"playlist-target-missing", "MovieObject.bdmv", "object 0 command 1"}}},
        {"play a missing PlayItem", [](Fixture& f) { f.objects[0].commands.push_back({0x42C10000, 0, 1}); },
         {{"playitem-target-missing", "MovieObject.bdmv", "object 0 command 1"}}},
        {"play a missing mark", [](Fixture& f) { f.objects[0].commands.push_back({0x42C20000, 0, 1}); },
         {{"mark-target-missing", "MovieObject.bdmv", "object 0 command 1"}}},
        {"PlayItem through a register", [](Fixture& f) { f.objects[0].commands.push_back({0x42810000, 0, 7}); }, {}},
        {"object nothing reaches", [](Fixture& f) { f.objects.push_back({0, {}}); },
         {{"object-unreachable", "MovieObject.bdmv", "object 1"}}},
        {"object reached by a jump", [](Fixture& f) {
             // The added object becomes index 1, the jump's operand, so it counts as reached.
             f.objects[0].commands.push_back({0x21820000, 1, 0});
             f.objects.push_back({0, {}});
         }, {}},
        {"reach undecidable through a register", [](Fixture& f) {
             // The jump's target comes from a register, so whether object 1 is reached cannot be
             // decided and it is not reported.
             f.objects[0].commands.push_back({0x21000000, 1, 0});
             f.objects.push_back({0, {}});
         }, {}},
        {"reach undecidable with menus", [](Fixture& f) {
             // A graphics stream in the clip's program is enough for reachability to be treated as
             // undecidable, so object 1 is not reported.
             f.clip.programs[0].push_back(FixtureStream{0x1400, 0x91, graphicsAttributes("eng")});
             f.objects.push_back({0, {}});
         }, {}},
        // PlayLists
        {"PlayItem clip missing", [](Fixture& f) { f.playlist.items[0].clip = "00009"; },
         {{"playitem-clip-missing", "PLAYLIST/00000.mpls", "PlayItem 0"}}},
        {"angle clip missing", [](Fixture& f) {
             // The flags and angle count give PlayItem 0 a second angle, whose clip 00008 has no
             // files at all.
             auto& item = f.playlist.items[0];
             item.flags = 0x11;
             item.angles = 2;
             item.angleRefs = {mpls::clipRef("00008")};
         }, {{"angle-clip-missing", "PLAYLIST/00000.mpls", "PlayItem 0 angle 1"}}},
        {"angle clip without the PlayItem's video", [](Fixture& f) {
             auto& item = f.playlist.items[0];
             item.flags = 0x11;
             item.angles = 2;
             item.angleRefs = {mpls::clipRef("00008")};
             // The STN lists PID 0x1011, but the angle's clip carries 0x1012. The finding
             // therefore names angle 1, while the main clip still matches.
             item.table = {{1, 0, 0, 0, 0, 0, 0}, mpls::cat({mpls::entryPlayItem(0x1011), mpls::videoAttr(0x1B, 6, 1)})};
             ClpiFixture angle = f.clip;
             angle.programs = {{FixtureStream{0x1012, 0x1B, videoAttributes(6, 1, 3)}}};
             // Writes 00008.clpi to CLIPINF and its BACKUP copy, plus an empty stream, so the PID
             // mismatch is the only finding left.
             f.after = [bytes = angle.build()](const fs::path& d) {
                 for (const char* folder : {"CLIPINF", "BACKUP/CLIPINF"}) writeFile(d / folder / "00008.clpi", bytes);
                 writeFile(d / "STREAM" / "00008.m2ts", {});
             };
         }, {{"stn-pid-missing", "PLAYLIST/00000.mpls", "PlayItem 0 angle 1 STN primary video 1"}}},
        {"SubPlayItem clip missing", [](Fixture& f) { f.playlist.subPaths = {mpls::SubPath{}}; },
         {{"subplayitem-clip-missing", "PLAYLIST/00000.mpls", "SubPath 0 SubPlayItem 0"}}},
        {"IN not before OUT", [](Fixture& f) { f.playlist.items[0].in = f.playlist.items[0].out = 1000; },
         {{"playitem-in-out", "PLAYLIST/00000.mpls", "PlayItem 0"}}},
        {"OUT beyond the STC sequence", [](Fixture& f) { f.playlist.items[0].out = 90001; },
         {{"playitem-outside-stc", "PLAYLIST/00000.mpls", "PlayItem 0"}}},
        {"OUT at the end of the STC sequence", [](Fixture& f) { f.playlist.items[0].out = 90000; }, {}},
        {"STC sequence missing", [](Fixture& f) { f.playlist.items[0].stc = 1; },
         {{"playitem-stc-missing", "PLAYLIST/00000.mpls", "PlayItem 0"}}},
        {"STN PID not in the clip", [](Fixture& f) { f.playlist.items[0].table = mpls::videoOnly(0x1012); },
         {{"stn-pid-missing", "PLAYLIST/00000.mpls", "PlayItem 0 STN primary video 1"}}},
        {"STN coding type disagrees", [](Fixture& f) { f.clip.programs[0][0].codingType = 0x02; },
         {{"stn-coding-mismatch", "PLAYLIST/00000.mpls", "PlayItem 0 STN primary video 1"}}},
        {"mark on a missing PlayItem", [](Fixture& f) { f.playlist.marks[0].playItem = 1; },
         {{"mark-playitem-missing", "PLAYLIST/00000.mpls", "mark 0"}}},
        {"mark outside its PlayItem", [](Fixture& f) { f.playlist.marks[0].time = 45001; },
         {{"mark-outside-playitem", "PLAYLIST/00000.mpls", "mark 0"}}},
        {"mark on the OUT time", [](Fixture& f) { f.playlist.marks[0].time = 45000; }, {}},
        {"marks out of order", [](Fixture& f) { f.playlist.marks = {mpls::Mark{1, 0, 2000}, mpls::Mark{1, 0, 1000}}; },
         {{"marks-out-of-order", "PLAYLIST/00000.mpls", "mark 1"}}},
        {"PlayList nothing plays", [](Fixture& f) { f.objects[0].commands = {}; },
         {{"playlist-unplayed", "PLAYLIST/00000.mpls", ""}}},
        {"PlayList played through a register", [](Fixture& f) { f.objects[0].commands = {{0x22000000, 1, 0}}; }, {}},
        // sound.bdmv
        {"sound entry stereo 48 kHz 16 bits", [](Fixture& f) { f.sound = soundFile({8}); }, {}},
        {"sound entry with two channels coded 2", [](Fixture& f) { f.sound = soundWithFirstByte(0x21); },
         {{"sound-entry-format", "AUXDATA/sound.bdmv", "entry 0"}}},
        {"sound entry at 96 kHz", [](Fixture& f) { f.sound = soundWithFirstByte(0x34); },
         {{"sound-entry-format", "AUXDATA/sound.bdmv", "entry 0"}}},
        // BD-J objects
        {"BD-J object with missing PlayList and JAR", [](Fixture& f) {
             // Lists PlayList 00000, which exists, and 00005, which does not, plus cache name
             // 00003, which has no JAR. The PlayList finding comes before the JAR finding.
             bdjo::File b;
             b.cacheNames = {"00003"};
             b.playListWord = 2 << 5;  // two PlayLists, no access to all
             b.playLists = {"00000", "00005"};
             b.applications[0].baseDirectory = "00003";
             f.bdjos = {b};
         }, {{"bdjo-playlist-missing", "BDJO/00000.bdjo", "accessible PlayList 1"},
             {"bdjo-jar-missing", "BDJO/00000.bdjo", "cache entry 0"}}},
        {"BD-J application without a JAR", [](Fixture& f) {
             bdjo::File b;
             b.cacheNames = {};
             b.playLists = {};
             b.playListWord = 0;
             f.bdjos = {b};
             // With no cache entries, the only JAR finding is for application 0, even though a JAR
             // folder exists.
             f.after = [](const fs::path& d) { fs::create_directories(d / "JAR"); };
         }, {{"bdjo-jar-missing", "BDJO/00000.bdjo", "application 0"}}},
    };
    return list;
}

// Findings are compared as rule | file | where strings, so a missing, extra or reordered finding
// fails the case.
TEST(DiscCheck, EachRuleOnASmallDisc) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Fixture f;
        c.change(f);
        const Findings found = checkDisc(f.build(dir / "DISC").string());
        std::vector<std::string> got, want;
        for (const auto& x : found) got.push_back(x.rule + " | " + x.file + " | " + x.where);
        for (const auto& x : c.findings) want.push_back(x.rule + " | " + x.file + " | " + x.where);
        EXPECT_EQ(got, want);
    }
}

// Five faults on one disc. The findings come in file order, index.bdmv, MovieObject.bdmv, then the
// PlayList, and each offset is a byte position in its own file.
TEST(DiscCheck, SeveritiesOffsetsAndMessages) {
    TempDir dir;
    Fixture f;
    f.objects[0].commands.push_back({0x50800001, 1, 2});
    f.index.titles[0].object = 5;
    f.playlist.marks = {mpls::Mark{1, 0, 2000}, mpls::Mark{1, 0, 1000}};
    f.playlist.items[0].clip = "00009";
    f.objects.push_back({0, {}});
    const Findings found = checkDisc(f.build(dir / "DISC").string());
    ASSERT_EQ(found.size(), 5u);
    // title 1 sits after Indexes' length, First Play, Top Menu and the title count.
    EXPECT_EQ(found[0], (Finding{Severity::Error, "title-object-missing", "index.bdmv", "title 1", 78 + 4 + 24 + 2,
                                 "movie object 5 does not exist in MovieObject.bdmv (2 objects)"}));
    EXPECT_EQ(found[1].rule, "command-invalid");
    EXPECT_EQ(found[1].offset, std::optional<std::uint64_t>(50 + 4 + 12));
    EXPECT_EQ(found[1].message, "opword 50800001 is not a valid command");
    EXPECT_EQ(found[2].rule, "object-unreachable");
    EXPECT_EQ(found[2].severity, Severity::Warning);
    EXPECT_EQ(found[2].offset, std::optional<std::uint64_t>(50 + 4 + 24));
    EXPECT_EQ(found[3].message, "clip 00009 has no CLIPINF/00009.clpi");
    EXPECT_EQ(found[3].offset, std::optional<std::uint64_t>(mpls::kFirstPlayItemAt));
    EXPECT_EQ(found[4].rule, "marks-out-of-order");
    EXPECT_EQ(found[4].severity, Severity::Error);
    // The line puts severity, file and where, then a colon, the message and the rule in brackets,
    // with two spaces between parts.
    EXPECT_EQ(findingLine(found[3]),
              "error  PLAYLIST/00000.mpls  PlayItem 0: clip 00009 has no CLIPINF/00009.clpi  [playitem-clip-missing]");
    // One warning takes the singular; an empty list gives a sentence of its own.
    EXPECT_EQ(findingSummary(found), "4 errors, 1 warning, 0 info");
    EXPECT_EQ(findingSummary({}), "No findings.");
}

// A video entry coded 0x02 and an audio PID 0x1100 that the clip lacks. Both messages name the
// clip file, and the audio finding counts streams of its kind from 1.
TEST(DiscCheck, StreamMessagesNameTheClip) {
    TempDir dir;
    Fixture f;
    f.playlist.items[0].table = {{1, 1, 0, 0, 0, 0, 0},
                                 mpls::cat({mpls::entryPlayItem(0x1011), mpls::videoAttr(0x02, 6, 1),
                                            mpls::entryPlayItem(0x1100), mpls::audioAttr(0x80, 6, 1, "eng")})};
    const Findings found = checkDisc(f.build(dir / "DISC").string());
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].message, "PID 1011 has coding type 02 here and 1B in CLIPINF/00001.clpi");
    EXPECT_EQ(found[1].message, "PID 1100 is not in the program of CLIPINF/00001.clpi");
    EXPECT_EQ(found[1].where, "PlayItem 0 STN primary audio 1");
}

// An empty BDMV folder reports only the three folders and two files that must exist, in this
// order, with no knock-on findings.
TEST(DiscCheck, AFolderWithoutADiscSaysOnlyWhatIsMissing) {
    TempDir dir;
    fs::create_directories(dir / "EMPTY" / "BDMV");
    const Findings found = checkDisc((dir / "EMPTY" / "BDMV").string());
    std::vector<std::string> rules;
    for (const auto& f : found) rules.push_back(f.rule + " " + f.file);
    EXPECT_EQ(rules, (std::vector<std::string>{"required-missing PLAYLIST", "required-missing CLIPINF", "required-missing BACKUP",
                                               "required-missing index.bdmv", "required-missing MovieObject.bdmv"}));
}

// Skipped unless the corpus directory has a discs folder. Every disc there must read without a
// file-unreadable finding.
TEST(DiscCheck, CorpusDiscsReadWithoutUnreadableFiles) {
    const fs::path discs = fs::path(NAVELO_CORPUS_DIR) / "discs";
    if (!fs::exists(discs)) GTEST_SKIP() << "no corpus";
    for (const auto& d : fs::directory_iterator(discs)) {
        SCOPED_TRACE(d.path().string());
        for (const auto& f : checkDisc((d.path() / "BDMV").string())) EXPECT_NE(f.rule, "file-unreadable") << findingLine(f);
    }
}

}  // namespace

namespace {

// A source packet of PID pid with continuity counter cc and a payload.
void appendPacket(std::vector<std::uint8_t>& out, std::uint16_t pid, int cc) {
    // A 192-byte source packet: four zero bytes, then a transport packet with sync byte 0x47, a
    // 13-bit PID in the next two bytes and payload-only control 0x10 with the counter in its low
    // bits. The rest is 0xFF filler.
    std::vector<std::uint8_t> p(192, 0xFF);
    p[0] = p[1] = p[2] = p[3] = 0;
    p[4] = 0x47;
    p[5] = static_cast<std::uint8_t>((pid >> 8) & 0x1F);
    p[6] = static_cast<std::uint8_t>(pid);
    p[7] = static_cast<std::uint8_t>(0x10 | (cc & 0x0F));
    out.insert(out.end(), p.begin(), p.end());
}

}  // namespace

// With the stream files read: what the stream carries against the clip, and
// its damage, each at its byte; without them, nothing of this is looked at.
TEST(DiscCheck, StreamFilesAgainstTheirClips) {
    TempDir dir;
    Fixture f;
    f.clip.programs = {{FixtureStream{0x1011, 0x1B, videoAttributes(6, 1, 3)},
                        FixtureStream{0x1100, 0x80, audioAttributes(3, 1, "eng")}}};
    // Packet k starts at byte k*192. The counter jumps from 1 to 3 at packet 4, byte 768, and
    // packet 6 at byte 1152 gets a bad sync byte.
    f.after = [](const fs::path& bdmv) {
        std::vector<std::uint8_t> ts;
        appendPacket(ts, 0x0000, 0);   // PAT
        appendPacket(ts, 0x1001, 0);   // PCR
        appendPacket(ts, 0x1011, 0);
        appendPacket(ts, 0x1011, 1);
        appendPacket(ts, 0x1011, 3);   // one packet lost
        appendPacket(ts, 0x1300, 0);   // not in the clip's program
        appendPacket(ts, 0x1011, 4);
        ts[6 * 192 + 4] = 0x12;         // and its sync byte damaged
        writeFile(bdmv / "STREAM" / "00001.m2ts", ts);
    };
    const fs::path bdmv = f.build(dir / "DISC");
    // Without options.streams, nothing from the stream file is looked at.
    for (const auto& found : checkDisc(bdmv.string())) {
        EXPECT_EQ(found.rule.rfind("stream-", 0), std::string::npos) << findingLine(found);
        EXPECT_NE(found.rule, "clip-pid-absent");
    }
    CheckOptions options;
    options.streams = true;
    std::vector<std::string> lines;
    for (const auto& found : checkDisc(bdmv.string(), options)) {
        if (found.rule.rfind("stream-", 0) == 0 || found.rule == "clip-pid-absent") lines.push_back(findingLine(found));
    }
    // The clip's finding on the absent LPCM PID comes first. The damaged packet counts as lost, so
    // only the jump from 1 to 3 is a break.
    const std::vector<std::string> want = {
        "error  CLIPINF/00001.clpi  program 0 stream 1: PID 1100 (LPCM) has no packets in STREAM/00001.m2ts  [clip-pid-absent]",
        "error  STREAM/00001.m2ts  PID 1011: 1 continuity counter break, the first at byte 768  [stream-continuity]",
        "warning  STREAM/00001.m2ts  PID 1300: 1 packets of PID 1300, which CLIPINF/00001.clpi does not list  [stream-pid-unlisted]",
        "error  STREAM/00001.m2ts  1 packet lost to wrong sync bytes, the first at byte 1152  [stream-sync-lost]",
    };
    EXPECT_EQ(lines, want);

    // A stream file left empty is said once.
    writeFile(bdmv / "STREAM" / "00001.m2ts", {});
    lines.clear();
    for (const auto& found : checkDisc(bdmv.string(), options)) {
        if (found.rule.rfind("stream-", 0) == 0 || found.rule == "clip-pid-absent") lines.push_back(findingLine(found));
    }
    EXPECT_EQ(lines, std::vector<std::string>{"error  STREAM/00001.m2ts  the stream file is empty  [stream-empty]"});
}
