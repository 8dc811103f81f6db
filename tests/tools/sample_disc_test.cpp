// The sample disc under samples/DEMO: it must be exactly what its generator
// writes, load without a complaint, pass the disc check without a finding,
// show many looks of the command grid and give the PlayList tab PlayLists
// with every kind of content.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "bdjo/bdjo_file.h"
#include "core/extension_data.h"
#include "core/field_reader.h"
#include "disc/check/disc_check.h"
#include "disc/load_sequence.h"
#include "menu/ig_loader.h"
#include "navigation/command_codec.h"
#include "navigation/navigation_rows.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_rows.h"
#include "sound/sound_rows.h"
#include "support/recording_sink.h"
#include "support/run_command.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fs = std::filesystem;

namespace {

// The samples root comes from the NAVELO_SAMPLES_DIR macro given by the build.
const fs::path kSample = fs::path(NAVELO_SAMPLES_DIR) / "DEMO";

// Every file and folder under root, by relative path; folders map to an empty marker.
std::map<std::string, std::vector<std::uint8_t>> tree(const fs::path& root) {
    // Folder keys end in '/', so empty folders still count in the comparison and cannot clash with
    // a file name. std::map keeps the keys sorted, so two trees compare equal whatever order the
    // directory iteration took.
    std::map<std::string, std::vector<std::uint8_t>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).generic_string();
        if (e.is_directory()) {
            out[rel + "/"] = {};
        } else {
            out[rel] = readFile(e.path());
        }
    }
    return out;
}

struct Loaded {
    // The sink lives beside the disc, so the log lines that loadDisc wrote are still there for the
    // test to search after loading.
    RecordingSink sink;
    LoadedDisc disc;
};

Loaded loadSample() {
    Loaded l;
    Log log(l.sink);
    // The BDMV folder path is passed with a trailing slash.
    l.disc = loadDisc((kSample / "BDMV").string() + "/", log);
    return l;
}

// These are the exact names, in order, that the loaded disc must report for its PlayLists and
// clips.
const std::vector<std::string> kPlayListNames = {"00000", "00001", "00002", "00003"};
const std::vector<std::string> kClipNames = {"00001", "00002", "00003", "00004", "00005",
                                             "00006", "00007", "00008", "00009"};

fs::path playListPath(const std::string& name) { return kSample / "BDMV/PLAYLIST" / (name + ".mpls"); }

// The sample PlayList read with the PlayList reader; a failed read is a test failure.
TMPLS readSamplePlayList(const std::string& name) {
    // A failed open or read records a test failure and returns an empty model, so a caller's later
    // ASSERT on PlayItems stops the test. gtest evaluates the streamed message only when the
    // expectation fails, so describe() is called only when truncated holds a value.
    auto in = FieldReader::open(playListPath(name));
    EXPECT_TRUE(in.ok()) << name;
    if (!in.ok()) return {};
    auto read = readPlayList(*in);
    EXPECT_TRUE(read.ok()) << name;
    if (!read.ok()) return {};
    EXPECT_FALSE(read->truncated.has_value()) << name << ": " << read->truncated->describe();
    return read->model;
}

}  // namespace

TEST(SampleDisc, CommittedSampleIsWhatTheGeneratorWrites) {
    ASSERT_TRUE(fs::is_directory(kSample / "BDMV")) << kSample;
    TempDir dir;
    // The generator writes into a fresh temporary folder and must exit 0 without writing to its
    // error stream.
    const auto r = runCommand({NAVELO_MAKE_SAMPLE, (dir / "DEMO").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;

    const auto made = tree(dir / "DEMO");
    const auto committed = tree(kSample);
    std::vector<std::string> madeNames, committedNames;
    for (const auto& [name, bytes] : made) madeNames.push_back(name);
    for (const auto& [name, bytes] : committed) committedNames.push_back(name);
    // The name lists are compared first, so a missing or extra file is reported by name, and
    // committed.at() below cannot throw.
    ASSERT_EQ(madeNames, committedNames);
    for (const auto& [name, bytes] : made) EXPECT_TRUE(bytes == committed.at(name)) << name << " differs";

    // The sound file is the only thing in AUXDATA; every clip has its stream;
    // the backups are true copies of the navigation files, PlayLists, clips
    // and BD-J objects.
    EXPECT_TRUE(made.contains("BDMV/AUXDATA/sound.bdmv"));
    for (const auto& name : kClipNames) {
        EXPECT_TRUE(made.contains("BDMV/STREAM/" + name + ".m2ts")) << name;
        EXPECT_TRUE(made.contains("BDMV/CLIPINF/" + name + ".clpi")) << name;
    }
    for (const auto& name : kPlayListNames) EXPECT_TRUE(made.contains("BDMV/PLAYLIST/" + name + ".mpls")) << name;
    std::size_t backedUp = 0;
    for (const auto& [name, bytes] : made) {
        const std::string prefix = "BDMV/BACKUP/";
        // rfind(prefix, 0) is a starts-with test. Folder entries, which end in '/', are skipped.
        if (name.rfind(prefix, 0) != 0 || name.back() == '/') continue;
        // BDMV/BACKUP/X must be a byte-for-byte copy of BDMV/X.
        const std::string original = "BDMV/" + name.substr(prefix.size());
        ASSERT_TRUE(made.contains(original)) << name;
        EXPECT_TRUE(bytes == made.at(original)) << name;
        ++backedUp;
    }
    // 2 navigation files + 4 PlayLists + 9 clips + 2 BD-J objects = 17 backed-up files.
    EXPECT_EQ(backedUp, 2 + kPlayListNames.size() + kClipNames.size() + 2);
    EXPECT_TRUE(made.contains("BDMV/JAR/00000.jar"));
    EXPECT_TRUE(made.contains("BDMV/JAR/00001.jar"));

    // A second run over the same folder changes nothing.
    ASSERT_EQ(runCommand({NAVELO_MAKE_SAMPLE, (dir / "DEMO").string()}).status, 0);
    // A second run over the same folder must leave identical bytes and an identical set of names.
    EXPECT_TRUE(tree(dir / "DEMO") == made);

    // Without the output folder argument, the generator exits with status 2.
    EXPECT_EQ(runCommand({NAVELO_MAKE_SAMPLE}).status, 2);
}

TEST(SampleDisc, LoadsWithoutErrorsAndConsistentLengths) {
    const auto l = loadSample();
    const LoadedDisc& d = l.disc;
    ASSERT_TRUE(d.checkPassed);
    EXPECT_FALSE(d.aborted.has_value());
    ASSERT_TRUE(d.movieObjectRead);
    ASSERT_TRUE(d.indexRead);
    EXPECT_EQ(l.sink.beeps, 0);
    // No log line may contain ERROR, and beeps must stay at zero.
    for (const auto& line : l.sink.plain()) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
    const auto lines = l.sink.plain();
    // Whole log lines are matched exactly, leading spaces included.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Found 8 objects, 0 extended entry."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Found 7 titles, 1 extended entry."), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  Found 4 playlists."), lines.end());

    EXPECT_EQ(d.playlists, kPlayListNames);
    EXPECT_EQ(d.clips, kClipNames);
    ASSERT_EQ(d.streams.size(), kClipNames.size());
    // The menu clip has two seconds of pictures, sound and menu; the others are a few packets each.
    for (const auto& stream : d.streams) {
        // 00006.m2ts, the menu clip, is the one large stream. Each of the others must be a whole
        // number of 192-byte M2TS packets.
        if (stream.file_name == "00006.m2ts") {
            EXPECT_GT(stream.file_size, 100'000u);
        } else {
            EXPECT_LT(stream.file_size, 10'000u) << stream.file_name;
            EXPECT_EQ(stream.file_size % 192, 0u) << stream.file_name;
        }
    }
    // Two short sounds, one mono and one stereo, laid out as the writer lays them out.
    ASSERT_TRUE(d.soundRead);
    // This line has one leading space, not two, and is matched exactly as written.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Found 2 sound entries"), lines.end());
    const auto sounds = soundGrid(d.sound).rows;
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0][1], "Mono");
    EXPECT_EQ(sounds[1][1], "Stereo");
    // layOutSound recomputes the layout on a copy. Equality means the offsets and lengths stored
    // in the file are the ones the writer would produce.
    TSND laidOut = d.sound;
    layOutSound(laidOut);
    EXPECT_EQ(laidOut, d.sound);
    EXPECT_LE(readFile(kSample / "BDMV/AUXDATA/sound.bdmv").size(), 64u * 1024);
    EXPECT_EQ(d.bdjoFiles, (std::vector<std::string>{"00000", "00001"}));

    // Movie objects: 8, one of them empty, with varied flags.
    const TMOBJ& m = d.movieObject;
    ASSERT_EQ(m.objects.mobjs.size(), 8u);
    // Exactly one of the eight objects has no commands.
    EXPECT_EQ(std::count_if(m.objects.mobjs.begin(), m.objects.mobjs.end(), [](const Tmobject& o) { return o.navigation_commands.empty(); }), 1);
    // The stored length must equal the length computed from the content.
    EXPECT_EQ(m.objects.length, movieObjectsContentLength(m.objects));
    EXPECT_EQ(ExtDatCap(m.extension), "no ExtensionData()");
    std::set<std::vector<std::string>> flagLooks;
    for (std::size_t i = 0; i < m.objects.mobjs.size(); ++i) {
        auto row = objectRow(i, m.objects.mobjs[i]);
        // Row columns 1 to 3 are the flag cells, and the sample must show at least five different
        // combinations of them.
        flagLooks.insert({row[1], row[2], row[3]});
    }
    EXPECT_GE(flagLooks.size(), 5u);

    // index.bdmv: first playback object 0, top menu object 1, seven titles.
    const TINDX& x = d.index;
    EXPECT_EQ(x.content_provider_user_data, "Navelo sample disc");
    EXPECT_EQ(x.version_number, 0x30323030u);
    EXPECT_TRUE(x.indexes.FirstPlayback.isHdmv());
    EXPECT_EQ(x.indexes.FirstPlayback.mobj_id_ref, 0);
    EXPECT_TRUE(x.indexes.TopMenu.isHdmv());
    EXPECT_EQ(x.indexes.TopMenu.mobj_id_ref, 1);
    ASSERT_EQ(x.indexes.Titles.size(), 7u);
    EXPECT_EQ(titleCountLabel(x), "7 + 2 titles");
    // Traced: 26 + 12 * 7 = 110 bytes of indexes, so ExtensionData starts at 78 + 4 + 110 = 192,
    // the 4 covering the indexes' length field.
    EXPECT_EQ(x.indexes.length, 26u + 12u * 7u);
    EXPECT_EQ(x.ExtensionData_start_address, 78u + 4u + x.indexes.length);
    EXPECT_EQ(ExtDatCap(x.extension), "1 entry, 32 bytes");

    // The sets are indexed by grid column. Index 0 is unused, and c < 4 keeps the column within
    // the array for wider rows.
    std::set<std::string> titleLooks[4];
    for (const auto& t : x.indexes.Titles) {
        const auto row = titleRow(t);
        for (std::size_t c = 1; c < row.size() && c < 4; ++c) titleLooks[c].insert(row[c]);
        // An HDMV title must name an existing movie object, and a BD-J title one of the BD-J
        // object files the loader found.
        if (t.isHdmv()) {
            EXPECT_LT(t.mobj_id_ref, m.objects.mobjs.size());
        } else {
            EXPECT_NE(std::find(d.bdjoFiles.begin(), d.bdjoFiles.end(), t.bdjo_file_name), d.bdjoFiles.end());
        }
    }
    EXPECT_EQ(titleLooks[1], (std::set<std::string>{"HDMV", "BD-J"}));
    EXPECT_EQ(titleLooks[2], (std::set<std::string>{"Permitted", "Prohibited1", "Prohibited2"}));
    EXPECT_EQ(titleLooks[3], (std::set<std::string>{"Movie", "Interactive", ""}));

    // Consistent fields mean the writers reproduce the files from what was read.
    EXPECT_TRUE(writeIndex(x) == readFile(kSample / "BDMV/index.bdmv"));
    EXPECT_TRUE(writeMovieObject(m) == readFile(kSample / "BDMV/MovieObject.bdmv"));
}

TEST(SampleDisc, CommandsShowEveryNameAndLook) {
    const auto l = loadSample();
    ASSERT_TRUE(l.disc.movieObjectRead);
    std::set<std::tuple<unsigned, unsigned, unsigned>> named;
    std::set<std::string> lines;
    int invalid = 0, forbidden = 0;
    for (const auto& o : l.disc.movieObject.objects.mobjs) {
        for (std::size_t i = 0; i < o.navigation_commands.size(); ++i) {
            const NavigationCommand& c = o.navigation_commands[i];
            // Cell 4 is the rendered command text. The '!' and '*' first characters checked below
            // mark invalid and forbidden words.
            const auto r = renderCommand(c, i, CommandContext::MovieObject);
            // The valid flag must agree with isValidOpword for every command.
            EXPECT_EQ(r.valid, isValidOpword(c.opword));
            lines.insert(r.cells[4]);
            if (!r.valid) {
                ++invalid;
                EXPECT_EQ(r.cells[4].front(), '!');
                // Invalid words are skipped, so they never count towards the names covered below.
                continue;
            }
            if (isForbiddenOpword(c.opword, CommandContext::MovieObject)) {
                ++forbidden;
                EXPECT_EQ(r.cells[4].front(), '*');
            }
            named.insert({c.group(), c.subGroup(), c.option()});
            // The player's settings are read, never written: a Set command's destination is a GPR.
            if (c.group() == 2 && c.subGroup() == 0 && c.operandCount() > 0) {
                EXPECT_FALSE(c.immediate1()) << r.cells[4];
                // The first operand must not be an immediate, and the top bit of the destination
                // must be clear.
                EXPECT_EQ(c.destination & 0x80000000u, 0u) << r.cells[4];
            }
            // An immediate GoTo lands on a line of its own object.
            if (c.opword == 0x20810000) {
                // The destination is read as a line number and must be less than this object's
                // command count.
                EXPECT_LT(c.destination, o.navigation_commands.size());
            }
        }
    }
    // A disc a player runs holds neither words that are no command nor
    // button commands in its movie objects (their looks are shown by the
    // command codec's own tests).
    EXPECT_EQ(invalid, 0);
    EXPECT_EQ(forbidden, 0);

    // The buttons of both menus, the top menu of clip 00006 and the
    // feature's pop-up menu of clip 00007: valid button commands all.
    std::set<std::tuple<unsigned, unsigned, unsigned>> onButtons;
    for (const char* clip : {"00006", "00007"}) {
        SCOPED_TRACE(clip);
        // Both clips are loaded with the same stream PID, and the load must report no menu
        // problems.
        auto loaded = loadIgStream(kSample / "BDMV/STREAM" / (std::string(clip) + ".m2ts"), 0x1400, {});
        ASSERT_TRUE(loaded.ok()) << loaded.error().describe();
        EXPECT_TRUE(loaded->menu.problems.empty());
        for (const auto& page : loaded->menu.composition.pages) {
            for (const auto& group : page.BOGs) {
                for (const auto& button : group.buttons) {
                    for (const auto& c : button.navigation_commands) {
                        EXPECT_TRUE(isValidOpword(c.opword)) << std::hex << c.opword;
                        EXPECT_FALSE(isForbiddenOpword(c.opword, CommandContext::Button)) << std::hex << c.opword;
                        onButtons.insert({c.group(), c.subGroup(), c.option()});
                    }
                }
            }
        }
    }

    // Every command name of every group and sub-group, as a valid command: the
    // button commands on the menus' buttons, all the others in movie objects.
    const std::set<std::string_view> buttonOnly = {"Terminate PL", "Link PI",  "Link MK",  "EnableButton",
                                                   "DisableButton", "PopUpMenu Off", "Still On", "Still Off"};
    std::size_t buttonNames = 0;
    // The loops cover groups 0 to 2, sub-groups 0 to 7 and options 0 to 31. Empty names and the
    // placeholders "--" and "---" are skipped. A button-only name must appear on a menu button and
    // never in a movie object; every other name must appear in a movie object.
    for (unsigned g = 0; g < 3; ++g) {
        for (unsigned s = 0; s < 8; ++s) {
            for (unsigned o = 0; o < 32; ++o) {
                const auto name = commandOptionName(g, s, o);
                if (name.empty() || name == "--" || name == "---") continue;
                if (buttonOnly.contains(name)) {
                    ++buttonNames;
                    EXPECT_FALSE(named.contains({g, s, o})) << name;
                    EXPECT_TRUE(onButtons.contains({g, s, o})) << name;
                } else {
                    EXPECT_TRUE(named.contains({g, s, o})) << name;
                }
            }
        }
    }
    // Each of the eight button-only names must have been met in the codec's table, so a renamed
    // entry fails here instead of being skipped silently.
    EXPECT_EQ(buttonNames, buttonOnly.size());

    // These rendered lines are matched whole, including the spacing before the ';' annotations.
    for (const char* expected : {"NE PSR16, 6647399       ;PSR16: Language Code for Audio (b23-b0)  [eng]",
                                 "EQ PSR19, 21843       ;PSR19: Country Code (b15-b0)  [US]", "GoTo 1", "Play PL GPR20",
                                 "SetButtonPage 1, 0", "Play PL 3"}) {
        EXPECT_TRUE(lines.contains(expected)) << expected;
    }
}

// The disc check, which reads every file and follows every reference, finds nothing at all.
TEST(SampleDisc, PassesTheDiscCheck) {
    const Findings findings = checkDisc((kSample / "BDMV").string());
    // Each finding becomes a failure of its own, so the report lists all of them, not just a
    // count.
    for (const auto& f : findings) ADD_FAILURE() << findingLine(f);
    EXPECT_EQ(findingSummary(findings), "No findings.");
    // The command-line check must exit 0 and print only the summary line.
    const auto r = runCommand({NAVELO_CLI, "check", (kSample / "BDMV").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "No findings.\n");
}

// Each JAR is a zip archive read here field by field: one stored entry,
// META-INF/MANIFEST.MF, whose CRC-32 matches its bytes and whose main class
// is the one its BD-J object starts.
TEST(SampleDisc, JarFilesAreZipArchivesWithAManifest) {
    // Both helpers read little-endian values through at(), so an offset past the end throws and
    // fails the test instead of reading outside the vector.
    auto u16 = [](const std::vector<std::uint8_t>& b, std::size_t at) {
        return static_cast<std::uint32_t>(b.at(at) | b.at(at + 1) << 8);
    };
    auto u32 = [&](const std::vector<std::uint8_t>& b, std::size_t at) { return u16(b, at) | u16(b, at + 2) << 16; };
    // This is the reflected CRC-32 used by zip: start at all ones, take polynomial 0xEDB88320 one
    // bit at a time and invert at the end. The mask 0u - (crc & 1) is all ones when the low bit is
    // set, which applies the polynomial without a branch.
    auto crc32 = [](const std::string& data) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (unsigned char c : data) {
            crc ^= c;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    const std::map<std::string, std::string> mainClasses = {{"00000", "demo.Main"}, {"00001", "demo.Menu"}};
    for (const auto& [name, mainClass] : mainClasses) {
        SCOPED_TRACE(name);
        const auto b = readFile(kSample / "BDMV/JAR" / (name + ".jar"));
        ASSERT_GE(b.size(), 22u);
        // Reading the end record at size - 22 assumes the archive has no comment after the fixed
        // 22-byte record.
        const std::size_t end = b.size() - 22;
        ASSERT_EQ(u32(b, end), 0x06054B50u);
        // Entries on this disk and in total must both be 1.
        EXPECT_EQ(u16(b, end + 8), 1u);
        EXPECT_EQ(u16(b, end + 10), 1u);
        const std::size_t directory = u32(b, end + 16);
        // The central directory's offset plus its size must land exactly on the end record, so
        // nothing lies between them.
        EXPECT_EQ(directory + u32(b, end + 12), end);
        ASSERT_EQ(u32(b, directory), 0x02014B50u);
        // Offset 42 of the central header holds the offset of the entry's local header.
        const std::size_t local = u32(b, directory + 42);
        ASSERT_EQ(u32(b, local), 0x04034B50u);
        EXPECT_EQ(u16(b, local + 8), 0u);  // stored
        // Offset 14 holds the CRC and 18 the compressed size. The uncompressed size at 22 must
        // match it, as a stored entry is not compressed.
        const std::uint32_t crc = u32(b, local + 14), size = u32(b, local + 18);
        EXPECT_EQ(u32(b, local + 22), size);
        const std::size_t nameLength = u16(b, local + 26), extra = u16(b, local + 28);
        EXPECT_EQ(std::string(b.begin() + static_cast<std::ptrdiff_t>(local + 30),
                              b.begin() + static_cast<std::ptrdiff_t>(local + 30 + nameLength)),
                  "META-INF/MANIFEST.MF");
        // The data follows the 30 fixed header bytes, the name and the extra field, and must end
        // exactly where the central directory begins.
        const std::size_t data = local + 30 + nameLength + extra;
        ASSERT_EQ(data + size, directory);
        const std::string manifest(b.begin() + static_cast<std::ptrdiff_t>(data), b.begin() + static_cast<std::ptrdiff_t>(directory));
        EXPECT_EQ(crc, crc32(manifest));
        // The central header's CRC at offset 16 must match the local one.
        EXPECT_EQ(u32(b, directory + 16), crc);
        // The manifest must start with its version line, and every line checked ends with CR LF.
        EXPECT_EQ(manifest.rfind("Manifest-Version: 1.0\r\n", 0), 0u) << manifest;
        EXPECT_NE(manifest.find("Main-Class: " + mainClass + "\r\n"), std::string::npos) << manifest;
    }
}

// The BD&JO tab's reader takes both objects, every PlayList they name is
// one of the disc's (so a double click on it finds it), and each caches its JAR.
TEST(SampleDisc, BdjoObjectsNamePlayListsOfTheDisc) {
    const Loaded l = loadSample();
    std::size_t named = 0;
    for (const auto& name : l.disc.bdjoFiles) {
        SCOPED_TRACE(name);
        auto in = FieldReader::open(kSample / "BDMV/BDJO" / (name + ".bdjo"));
        ASSERT_TRUE(in.ok());
        auto read = readBdjo(*in);
        ASSERT_TRUE(read.ok()) << read.error().describe();
        for (const auto& p : read->TableOfAccessiblePlayLists.PlayList_file_names) {
            // Every PlayList named must be one of the disc's own. named counts them over both
            // files, so the final check fails if the loop never saw a name.
            EXPECT_NE(std::find(l.disc.playlists.begin(), l.disc.playlists.end(), p), l.disc.playlists.end()) << p;
            ++named;
        }
        // The application's own JAR folder is cached.
        const auto& cache = read->AppCacheInfo.entries;
        // at(0) throws, and so fails the test, when the object has no application.
        const std::string jar = read->ApplicationManagementTable.applications.at(0).base_directory;
        EXPECT_TRUE(std::any_of(cache.begin(), cache.end(), [&](const TAppCacheEntry& e) { return e.ref_to_name == jar; })) << jar;
    }
    EXPECT_GT(named, 0u);
}

// The BD-J object files walked field by field: every start address is where
// the previous section ends and the file ends with the last section.
TEST(SampleDisc, BdjoFilesAreWellFormed) {
    struct Object {
        std::string className;
        unsigned cacheEntries, playLists;
        std::uint32_t keys;
    };
    // The expected values for each object: initial class, cache entry count, PlayList count and
    // the 32-bit word read at the fourth start address.
    const std::map<std::string, Object> objects = {{"00000", {"demo.Main", 1, 2, 0xF2000000}},
                                                   {"00001", {"demo.Menu", 2, 0, 0x0C000000}}};
    for (const auto& [file, object] : objects) {
        const std::string& className = object.className;
        SCOPED_TRACE(file);
        auto opened = FieldReader::open(kSample / "BDMV/BDJO" / (file + ".bdjo"));
        ASSERT_TRUE(opened.ok());
        FieldReader& in = *opened;
        EXPECT_EQ(in.readstring(4), "BDJO");
        EXPECT_EQ(in.readstring(4), "0200");
        // The word after the version is read and not checked. The five start addresses follow it.
        in.readlword();
        std::uint32_t start[5];
        for (auto& s : start) s = in.readlword();
        in.skip(16);
        const std::uint32_t terminalLength = in.readlword();
        in.skip(terminalLength);
        EXPECT_EQ(terminalLength, 10u);

        // The first start address must fall right after the 10-byte terminal section.
        EXPECT_EQ(in.position(), start[0]);
        const std::uint32_t cacheLength = in.readlword();
        EXPECT_EQ(in.readbyte(), object.cacheEntries);
        EXPECT_EQ(cacheLength, 2 + 12 * object.cacheEntries);
        // Reading the count byte and then skipping length - 1 consumes exactly the length's bytes.
        // The next check thus tests that the stated length reaches the next start address: for
        // 00000 it is 2 + 12 = 14.
        in.skip(cacheLength - 1);

        EXPECT_EQ(in.position(), start[1]);
        const std::uint32_t playlistsLength = in.readlword();
        const std::uint16_t word = in.readword();
        // The top 11 bits of the word are the PlayList count, and bit 4 is set only when none is
        // named. The length is 4 + 6 per name, 16 for 00000, and the 2 bytes of the word already
        // read are subtracted from the skip.
        EXPECT_EQ(word >> 5, object.playLists);
        EXPECT_EQ((word >> 4) & 1, object.playLists == 0 ? 1 : 0);  // access to all when none is named
        EXPECT_EQ(playlistsLength, 4 + 6 * object.playLists);
        in.skip(playlistsLength - 2);

        EXPECT_EQ(in.position(), start[2]);
        const std::uint32_t tableLength = in.readlword();
        const std::uint64_t tableEnd = in.position() + tableLength;
        // The table must hold one application. The 11 bytes of fixed fields after the count are
        // skipped unchecked.
        ASSERT_EQ(in.readbyte(), 1);
        in.skip(1 + 1 + 1 + 4 + 2 + 1 + 1);
        const std::uint32_t descriptorLength = in.readlword();
        const std::uint64_t descriptorEnd = in.position() + descriptorLength;
        in.skip(4);
        // The profile count sits in the top 4 bits. Each profile takes 6 bytes, and 2 more bytes
        // follow before the names' byte count.
        const unsigned profiles = in.readword() >> 12;
        EXPECT_EQ(profiles, 1u);
        in.skip(6 * profiles + 2);
        // namesLeft is a byte count. Each name costs 3 bytes, a length byte and its n bytes, so n
        // + 4 in all. The ASSERT stops an unsigned wrap that would let the loop run on past the
        // section.
        unsigned namesLeft = in.readword();
        while (namesLeft != 0) {
            in.skip(3);
            const unsigned n = in.readbyte();
            in.skip(n);
            ASSERT_GE(namesLeft, n + 4);
            namesLeft -= n + 4;
        }
        // pad skips one byte at an odd position, keeping later fields at even offsets. counted
        // reads a string prefixed by its one-byte length and then pads.
        auto pad = [&] { if (in.position() % 2) in.skip(1); };
        auto counted = [&] {
            const std::string s = in.readstring(in.readbyte());
            pad();
            return s;
        };
        pad();
        EXPECT_EQ(counted(), "");  // icon locator
        in.skip(2);
        // The application's base directory must equal the object's own file name, and its initial
        // class must be the expected one.
        EXPECT_EQ(counted(), file);  // base directory
        EXPECT_EQ(counted(), "");    // classpath extension
        EXPECT_EQ(counted(), className);
        // parametersLeft is also a byte count: each parameter is a length byte plus its n bytes.
        unsigned parametersLeft = in.readbyte();
        while (parametersLeft != 0) {
            const unsigned n = in.readbyte();
            in.skip(n);
            ASSERT_GE(parametersLeft, n + 1);
            parametersLeft -= n + 1;
        }
        pad();
        // After the final pad, the descriptor and the whole table end at the same position, which
        // must be the next start address.
        EXPECT_EQ(in.position(), descriptorEnd);
        EXPECT_EQ(in.position(), tableEnd);

        EXPECT_EQ(in.position(), start[3]);
        EXPECT_EQ(in.readlword(), object.keys);
        EXPECT_EQ(in.position(), start[4]);
        // The last section is a count of 1 and the one-byte string ".". atEnd and a clear overrun
        // prove the file ends exactly there.
        EXPECT_EQ(in.readword(), 1u);
        EXPECT_EQ(in.readstring(1), ".");
        EXPECT_TRUE(in.atEnd());
        EXPECT_FALSE(in.overrun());
    }
}

// Each PlayList reads in full, its lengths, counts and start addresses agree
// with its content, and the writer gives back the file's bytes.
TEST(SampleDisc, PlayListsReadAndWriteBackUnchanged) {
    for (const auto& name : kPlayListNames) {
        SCOPED_TRACE(name);
        const TMPLS m = readSamplePlayList(name);
        // An empty PlayItem list also stops the test after a failed read, which returns an empty
        // model.
        ASSERT_FALSE(m.PlayList.PlayItems.empty());
        EXPECT_EQ(m.type_indicator, "MPLS");
        EXPECT_EQ(m.version_number, "0200");
        EXPECT_TRUE(m.trailing.empty());

        const TPlayList& pl = m.PlayList;
        EXPECT_EQ(pl.number_of_PlayItems, pl.PlayItems.size());
        EXPECT_EQ(pl.number_of_SubPaths, pl.SubPaths.size());
        // Each stored length must equal the length recomputed from its content, at every level
        // that has one.
        EXPECT_EQ(pl.length, playListContentLength(pl));
        for (const auto& p : pl.PlayItems) {
            EXPECT_EQ(p.length, playItemContentLength(p));
            EXPECT_EQ(p.STN_table.length, stnContentLength(p.STN_table));
            EXPECT_LT(p.IN_time, p.OUT_time);
        }
        for (const auto& sp : pl.SubPaths) {
            EXPECT_EQ(sp.number_of_SubPlayItems, sp.SubPlayItems.size());
            EXPECT_EQ(sp.length, subPathContentLength(sp));
            for (const auto& s : sp.SubPlayItems) {
                EXPECT_EQ(s.length, subPlayItemContentLength(s));
                EXPECT_LT(s.sync_PlayItem_id, pl.PlayItems.size());
            }
        }
        // Every mark lies inside the PlayItem it refers to.
        EXPECT_EQ(m.PlayListMark.number_of_PlayList_marks, m.PlayListMark.marks.size());
        EXPECT_EQ(m.PlayListMark.length, playListMarkContentLength(m.PlayListMark));
        for (const auto& k : m.PlayListMark.marks) {
            ASSERT_LT(k.ref_to_PlayItem_id, pl.PlayItems.size());
            const TPlayItem& p = pl.PlayItems[k.ref_to_PlayItem_id];
            EXPECT_GE(k.mark_time_stamp, p.IN_time);
            EXPECT_LT(k.mark_time_stamp, p.OUT_time);
        }

        // Each section starts 4 bytes past the previous start plus that section's length, the 4
        // being the length field itself. The PlayList follows AppInfoPlayList from offset 44 in
        // the same way.
        EXPECT_EQ(m.PlayList_start_address, 44u + m.AppInfoPlayList.length);
        EXPECT_EQ(m.PlayListMark_start_address, m.PlayList_start_address + 4 + pl.length);
        const auto bytes = readFile(playListPath(name));
        // Without ExtensionData the start address is 0 and the file ends with the marks. Otherwise
        // ExtensionData follows the marks and the file ends with it.
        if (m.ExtensionData.empty()) {
            EXPECT_EQ(m.ExtensionData_start_address, 0u);
            EXPECT_EQ(bytes.size(), m.PlayListMark_start_address + 4 + m.PlayListMark.length);
        } else {
            EXPECT_EQ(m.ExtensionData_start_address, m.PlayListMark_start_address + 4 + m.PlayListMark.length);
            EXPECT_EQ(bytes.size(), m.ExtensionData_start_address + 4 + m.ExtensionData.length);
        }

        // The writer must give back the file's bytes unchanged.
        const auto written = writePlayList(m);
        ASSERT_TRUE(written.ok()) << written.error().describe();
        EXPECT_TRUE(*written == bytes);
    }
}

// Across the four PlayLists every kind of content the tab shows is there.
TEST(SampleDisc, PlayListsShowEveryKindOfContent) {
    std::map<std::string, TMPLS> models;
    // Models are kept by name so the per-PlayList checks below can pick each one out.
    for (const auto& name : kPlayListNames) models[name] = readSamplePlayList(name);

    std::set<StreamKind> kinds;
    std::set<std::uint8_t> entryTypes, subPathTypes, markTypes;
    std::size_t mostAngles = 0;
    bool clipEntries = false, extensionData = false;
    for (const auto& [name, m] : models) {
        for (const auto& p : m.PlayList.PlayItems) {
            for (StreamKind kind : kStreamKinds) {
                // The STN tables collect every stream kind present and every entry type used.
                // Angle counts are taken only from PlayItems that show the angle grid.
                for (const TStreamItem* item : streamKindItems(p.STN_table, kind)) {
                    kinds.insert(kind);
                    entryTypes.insert(item->entry.stream_type);
                }
            }
            if (showsAngleGrid(p)) mostAngles = std::max(mostAngles, p.multi_clip.angles.size());
        }
        for (const auto& sp : m.PlayList.SubPaths) {
            subPathTypes.insert(sp.SubPath_type);
            for (const auto& s : sp.SubPlayItems) clipEntries = clipEntries || showsClipEntryGrid(s);
        }
        for (const auto& k : m.PlayListMark.marks) markTypes.insert(k.mark_type);
        extensionData = extensionData || !m.ExtensionData.empty();
    }
    EXPECT_EQ(kinds, std::set<StreamKind>(kStreamKinds.begin(), kStreamKinds.end()));
    // Across all PlayLists, entry types 1, 2 and 3 appear and no other.
    EXPECT_EQ(entryTypes, (std::set<std::uint8_t>{1, 2, 3}));
    EXPECT_GE(subPathTypes.size(), 2u);
    EXPECT_EQ(markTypes, (std::set<std::uint8_t>{1, 2}));
    EXPECT_GE(mostAngles, 3u);
    EXPECT_TRUE(clipEntries);
    EXPECT_TRUE(extensionData);

    // 00000, the feature: three PlayItems with the same five kinds of stream,
    // the pop-up menu SubPath, eleven chapters and a link point.
    const TMPLS& feature = models["00000"];
    // 12 marks: the 11 counted below as type 1, plus the one mark that is not type 1.
    EXPECT_EQ(playListFoundMessage(feature),
              "[b]3[/b] PlayItem(s), [b]1[/b] SubPath(s) and [b]12[/b] PlayListMark(s) found.");
    std::vector<std::string> clips;
    for (const auto& p : feature.PlayList.PlayItems) {
        clips.push_back(p.Clip_Information_file_name);
        EXPECT_EQ(stnGrid(p.STN_table).rows.at(0), (std::vector<std::string>{"1", "2", "2", "1", "0", "0", "0"}));
        EXPECT_EQ(streamEntryGrid(p.STN_table, StreamKind::PrimaryVideo).rows.at(0).back(), "AVC, 1080p, 23.976");
        EXPECT_EQ(streamEntryGrid(p.STN_table, StreamKind::PrimaryAudio).rows.at(0).back(), "DD, Multi-ch., 48 kHz, eng");
        EXPECT_EQ(streamEntryGrid(p.STN_table, StreamKind::PrimaryAudio).rows.at(1).back(), "LPCM, Stereo, 48 kHz, jpn");
    }
    EXPECT_EQ(clips, (std::vector<std::string>{"00001", "00002", "00003"}));
    ASSERT_EQ(feature.PlayList.SubPaths.size(), 1u);
    // The one SubPath's row must read exactly as given: index 000, the IG menu type, "Yes" and 1.
    EXPECT_EQ(subPathRow(0, feature.PlayList.SubPaths[0]), (std::vector<std::string>{"000", "IG menu", "Yes", "1"}));
    EXPECT_EQ(std::count_if(feature.PlayListMark.marks.begin(), feature.PlayListMark.marks.end(),
                            [](const TMark& k) { return k.mark_type == 1; }),
              11);
    EXPECT_EQ(extensionDataCaption(feature), "1 entry, 32 bytes");

    // 00001: three angles in the first PlayItem.
    const TMPLS& angles = models["00001"];
    ASSERT_EQ(angles.PlayList.PlayItems.size(), 2u);
    // The first PlayItem lists three angle clips, 00001, 00004 and 00005. The second PlayItem must
    // not show the angle grid.
    const TPlayItem& multi = angles.PlayList.PlayItems[0];
    EXPECT_EQ(multi.is_multi_angle, 1);
    EXPECT_EQ(playItemRow(0, multi).back(), "3");
    std::vector<std::string> angleClips;
    for (const auto& c : multi.multi_clip.angles) angleClips.push_back(c.Clip_Information_file_name);
    EXPECT_EQ(angleClips, (std::vector<std::string>{"00001", "00004", "00005"}));
    EXPECT_FALSE(showsAngleGrid(angles.PlayList.PlayItems[1]));
    // The scene menu plays from mark 4 of this PlayList.
    EXPECT_GE(angles.PlayListMark.marks.size(), 5u);

    // 00002: picture-in-picture and commentary with their reference lists.
    const TMPLS& pip = models["00002"];
    ASSERT_EQ(pip.PlayList.PlayItems.size(), 1u);
    const TSTN& stn = pip.PlayList.PlayItems[0].STN_table;
    std::vector<std::uint8_t> types;
    for (const auto& sp : pip.PlayList.SubPaths) types.push_back(sp.SubPath_type);
    // The SubPath types must come in exactly this order.
    EXPECT_EQ(types, (std::vector<std::uint8_t>{7, 5}));
    ASSERT_EQ(stn.secondary_audio.size(), 2u);
    // Each secondary stream's lists of references to other stream ids are checked whole, and order
    // counts.
    EXPECT_EQ(stn.secondary_audio[0].primary_audio_stream_id_refs, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(stn.secondary_audio[1].primary_audio_stream_id_refs, (std::vector<std::uint8_t>{1}));
    ASSERT_EQ(stn.secondary_video.size(), 1u);
    EXPECT_EQ(stn.secondary_video[0].secondary_audio_stream_id_refs, (std::vector<std::uint8_t>{0, 1}));
    EXPECT_EQ(stn.secondary_video[0].PiP_PG_textST_stream_id_refs, (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(streamEntryRow(0, StreamKind::SecondaryVideo, stn.secondary_video[0].item),
              (std::vector<std::string>{"001", "IM PIP", "1B00", "00", "", "", "AVC, 720p, 23.976"}));
    EXPECT_EQ(streamEntryRow(1, StreamKind::SecondaryAudio, stn.secondary_audio[1].item),
              (std::vector<std::string>{"002", "SubPath", "", "01", "01", "1A00", "DD+, Stereo, 48 kHz, fra"}));
    EXPECT_EQ(pip.AppInfoPlayList.audio_mix_app_flag, 1);

    // 00003: the short menu PlayList.
    const TMPLS& menu = models["00003"];
    EXPECT_EQ(playListFoundMessage(menu), "[b]1[/b] PlayItem(s), [b]0[/b] SubPath(s) and [b]1[/b] PlayListMark(s) found.");
    // The first word of the UO mask is shown as eight hex digits.
    EXPECT_EQ(uoMaskText(menu.AppInfoPlayList.UO_mask_table.word1), "3C180000");
}

// The command line shows every sample PlayList.
TEST(SampleDisc, CliShowsEveryPlayList) {
    for (const auto& name : kPlayListNames) {
        SCOPED_TRACE(name);
        // Every PlayList must print its PlayItem and mark sections and an entry mark, with nothing
        // on the error stream.
        const auto r = runCommand({NAVELO_CLI, "show", "mpls", (kSample / "BDMV").string(), name});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.err.empty()) << r.err;
        EXPECT_NE(r.out.find("# sgPLitem"), std::string::npos);
        EXPECT_NE(r.out.find("# sgPlayListMark"), std::string::npos);
        EXPECT_NE(r.out.find("entry-mark"), std::string::npos);
    }
    // The feature is shown again to find its link point and its ExtensionData caption in the
    // output.
    const auto feature = runCommand({NAVELO_CLI, "show", "mpls", (kSample / "BDMV").string(), "00000"});
    EXPECT_NE(feature.out.find("link point"), std::string::npos);
    EXPECT_NE(feature.out.find("lMExtDat=1 entry, 32 bytes"), std::string::npos);
}
