// BD-J objects: the reader against files built byte by byte and the real
// files of the corpus, the row texts of the BD&JO tab, and every way a
// damaged file is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bdjo/bdjo_file.h"
#include "bdjo/bdjo_rows.h"
#include "bdjo/bdjo_fixture.h"
#include "core/field_reader.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;
namespace fx = navelo::test::bdjo;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Gives the bytes the name "00000.bdjo" by default; errors carry this name, and the damage test
// checks it.
Expected<TBDJO> read(const std::vector<std::uint8_t>& bytes, const std::string& name = "00000.bdjo") {
    FieldReader in(name, bytes);
    return readBdjo(in);
}

// On failure this records the test failure with the reader's description and returns an empty
// TBDJO, so the test goes on rather than stopping.
TBDJO readOk(const fx::File& f) {
    auto r = read(fx::bytes(f));
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().describe());
    return r.ok() ? *r : TBDJO{};
}

// Two names of 3 characters each give a names area of (4 + 3) * 2 = 14 bytes; each profile holds
// two profile bytes, then major, minor and micro.
fx::Application twoNames() {
    fx::Application a;
    a.names = {{"eng", "abc"}, {"fra", "def"}};  // names length 14
    a.parameters = {"page=1", "x"};
    a.profiles = {{0x00, 0x01, 1, 0, 2}, {0x00, 0x02, 2, 1, 0}};
    return a;
}

}  // namespace

// Apart from twoNames, every value comes from the fixture's defaults: font "00000", two cache
// names, PlayList "00005", keys 0x80000000 and directory "/dir".
TEST(BdjoReader, ShowsEverySectionOfAFullFile) {
    fx::File f;
    f.applications = {twoNames()};
    const TBDJO m = readOk(f);

    EXPECT_EQ(defaultFontText(m), "00000");
    EXPECT_EQ(initialHaviText(m), "1");
    EXPECT_TRUE(menuCallMaskTicked(m));
    EXPECT_TRUE(titleSearchMaskTicked(m));
    // The first column counts cache entries from 0, and the second shows the fixture's 1-based
    // entry byte.
    EXPECT_EQ(appCacheGrid(m).rows, (Rows{{"0", "1", "00000", "*.*"}, {"1", "2", "00001", "*.*"}}));
    // 0x0038: one PlayList, both flags.
    EXPECT_TRUE(accessToAllTicked(m));
    EXPECT_TRUE(autostartFirstPlayListTicked(m));
    // The PlayList grid also counts from 0.
    EXPECT_EQ(accessiblePlayListGrid(m).rows, (Rows{{"0", "00005"}}));
    EXPECT_EQ(applicationGrid(m).rows,
              (Rows{{"0", "1", "1", "00004E56", "4001", "00", "3", "1", "2", "", "00000", "", "demo.Main", "2", "2", "2"}}));
    const Tapplication& a = m.ApplicationManagementTable.applications.at(0);
    // The name loop ends exactly after the second name of a 14-byte area.
    EXPECT_EQ(nameGrid(a).rows, (Rows{{"1", "eng", "abc"}, {"2", "fra", "def"}}));
    // The two profile bytes show as four hex digits, and the version shows as major.minor.micro.
    EXPECT_EQ(profileGrid(a).rows, (Rows{{"1", "0001", "1.0.2"}, {"2", "0002", "2.1.0"}}));
    EXPECT_EQ(parameterGrid(a).rows, (Rows{{"1", "page=1"}, {"2", "x"}}));
    EXPECT_EQ(directoryPathText(m), "/dir");
}

// Only the top 11 bits of the word tick boxes, and the ticked names come in kKeyInterestBoxes
// order: 0x80000000 ticks Play, 0x00200000 ticks PGtext, and the lower 21 bits (0x001FFFFF) tick
// nothing.
TEST(BdjoReader, KeyInterestWordTicksTheBoxesOfItsBits) {
    struct Case {
        std::uint32_t word;
        std::vector<std::string> ticked;
    };
    for (const Case& c : std::vector<Case>{{0x80000000, {"cbVK_Play"}},
                                           {0x00200000, {"cbVK_PGtext"}},
                                           {0x001FFFFF, {}},
                                           {0x0A000000, {"cbVK_Next", "cbVK_Pause"}},
                                           {0xFFE00000, {"cbVK_Play", "cbVK_Stop", "cbVK_Ffw", "cbVK_Rew", "cbVK_Next", "cbVK_Prev",
                                                         "cbVK_Pause", "cbVK_Stilloff", "cbVK_sAudio", "cbVK_sVideo", "cbVK_PGtext"}}}) {
        fx::File f;
        f.keys = c.word;
        const TBDJO m = readOk(f);
        std::vector<std::string> ticked;
        for (const auto& box : kKeyInterestBoxes) {
            if (keyInterest(m, box)) ticked.emplace_back(box.name);
        }
        EXPECT_EQ(ticked, c.ticked) << std::hex << c.word;
    }
}

// The fixture puts visibility in bits 4–5 of its byte; column 8 keeps only the value-2 bit, so 1
// shows "0" and 3 shows "2".
TEST(BdjoReader, VisibilityShowsOnlyItsUserBit) {
    for (const auto& [visibility, shown] : std::vector<std::pair<std::uint8_t, std::string>>{{0, "0"}, {1, "0"}, {2, "2"}, {3, "2"}}) {
        fx::File f;
        f.applications[0].visibility = visibility;
        EXPECT_EQ(applicationGrid(readOk(f)).rows.at(0).at(8), shown) << int(visibility);
    }
}

// Icon lengths 0, 1 and 2 against class lengths 1 and 2 give six layouts; with no names the names
// area is empty, and column 15 is the parameter count.
TEST(BdjoReader, PaddingFollowsOddTextsAndEmptyAreas) {
    // Odd and even lengths of every text move the fields that follow; the
    // reader must land on each one whatever the padding before it.
    for (const std::string icon : {"", "a", "ab"}) {
        for (const std::string cls : {"C", "Cl"}) {
            fx::File f;
            f.applications[0].icon = icon;
            f.applications[0].initialClass = cls;
            f.applications[0].names = {};
            f.applications[0].parameters = {"p"};
            const auto row = applicationGrid(readOk(f)).rows.at(0);
            EXPECT_EQ(row.at(9), icon);
            EXPECT_EQ(row.at(12), cls);
            EXPECT_EQ(row.at(15), "1");
        }
    }
}

// A wrong type or an unknown version both give the same message, which names the file passed to
// read.
TEST(BdjoReader, AcceptsEveryKnownVersionAndRefusesOtherHeaders) {
    for (const std::string version : {"0100", "0200", "0300"}) {
        fx::File f;
        f.version = version;
        EXPECT_TRUE(read(fx::bytes(f)).ok()) << version;
    }
    for (const auto& [type, version] : std::vector<std::pair<std::string, std::string>>{{"BDJX", "0200"}, {"BDJO", "0400"}, {"MPLS", "0200"}}) {
        fx::File f;
        f.type = type;
        f.version = version;
        const auto r = read(fx::bytes(f), "00007.bdjo");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().message, "Invalid format: 00007.bdjo");
        EXPECT_EQ(r.error().file, "00007.bdjo");
    }
}

// Every prefix of a valid file is a file that ends too early: each must be
// refused with an Error, never read past its end.
TEST(BdjoReader, RefusesEveryTruncation) {
    // A second application makes the cut points reach through every section, past the first
    // application too.
    fx::File f;
    f.applications = {twoNames(), fx::Application{}};
    const auto whole = fx::bytes(f);
    ASSERT_TRUE(read(whole).ok());
    // Sizes run from 0 up to one byte short of the whole file.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const auto r = read(std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        EXPECT_FALSE(r.ok()) << size;
    }
}

// Each case builds the default file, optionally changes fixture fields, optionally overwrites
// bytes, and then expects an error at the given path.
TEST(BdjoReader, RefusesDamagedFilesNamingWhere) {
    struct Case {
        const char* what;
        std::function<void(fx::File&)> change;
        std::function<void(std::vector<std::uint8_t>&)> patch;
        std::string path;
    };
    // Writes v big-endian at offset at, the same byte order the fixture uses.
    auto set32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    // The offsets follow the fixture: 20 and 28 hold section start addresses, 48 is the
    // TerminalInfo length, 62 = 48 + 4 + 10 is the cache length, and 66 is the cache entry count;
    // 0xFFF8 carries 2047 in the PlayList word's top 11 bits, as 0x0038 carries 1.
    const std::vector<Case> cases = {
        {"application start beyond the file", {}, [&](auto& b) { set32(b, 20, 0x00100000); },
         "ApplicationManagementTable_start_address"},
        {"file access start beyond the file", {}, [&](auto& b) { set32(b, 28, static_cast<std::uint32_t>(b.size())); },
         "FileAccessInfo_start_address"},
        {"TerminalInfo length past the end", {}, [&](auto& b) { set32(b, 48, 0xFFFFFFF0); }, "TerminalInfo"},
        {"cache length past the end", {}, [&](auto& b) { set32(b, 62, 0x7FFFFFFF); }, "AppCacheInfo"},
        {"255 cache entries", [](fx::File& f) { f.cacheNames.resize(1); }, [](auto& b) { b[66] = 255; }, "AppCacheInfo/entries"},
        {"2047 accessible PlayLists", [](fx::File& f) { f.playListWord = 0xFFF8; }, {}, "TableOfAccessiblePlayLists/PlayLists"},
        {"255 applications", [](fx::File& f) { f.applicationCountField = 255; }, {}, "ApplicationManagementTable/number_of_applications"},
        {"a name longer than the names area",
         [](fx::File& f) { f.applications[0].namesLengthField = 6; }, {}, "ApplicationManagementTable/application[0]/names[0]"},
        {"a names area that leaves too little for a name",
         [](fx::File& f) { f.applications[0].namesLengthField = 8 + 2; }, {}, "ApplicationManagementTable/application[0]/names[1]"},
        {"a parameter longer than the parameters area",
         [](fx::File& f) {
             // "abcdef" needs 1 + 6 = 7 bytes, but the area claims only 4.
             f.applications[0].parameters = {"abcdef"};
             f.applications[0].parametersLengthField = 4;
         },
         {}, "ApplicationManagementTable/application[0]/parameters[0]"},
        {"directory length past the end", [](fx::File& f) { f.directory = "ab"; },
         [](auto& b) { b[b.size() - 4] = 0x40; }, "FileAccessInfo"},
    };
    // Each case starts from a new File, so earlier changes do not carry over.
    for (const Case& c : cases) {
        fx::File f;
        if (c.change) c.change(f);
        auto bytes = fx::bytes(f);
        if (c.patch) c.patch(bytes);
        const auto r = read(bytes);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.error().file, "00000.bdjo") << c.what;
        EXPECT_EQ(r.error().path, c.path) << c.what << ": " << r.error().describe();
        // The reported offset must stay inside the file, even for lengths that point far past it.
        EXPECT_LE(r.error().offset, bytes.size()) << c.what;
        EXPECT_FALSE(r.error().message.empty()) << c.what;
    }
}

// Skipped unless the corpus is present; each corpus object holds exactly one application.
TEST(BdjoReader, ReadsEveryCorpusObject) {
    NAVELO_REQUIRE_CORPUS();
    const fs::path c = corpusDir();
    struct Expect {
        fs::path file;
        std::string initialClass, baseDirectory;
        std::uint32_t keys;
        std::vector<std::string> playLists;
    };
    const std::vector<Expect> expects = {
        {c / "discs/bdj-sdk/BDMV/BDJO/00000.bdjo", "org.homebrew.MyXlet", "00000", 0, {}},
        {c / "files/pees4-bdj-sdk/00000.bdjo", "org.bdj.InitXlet", "00000", 0, {}},
        {c / "files/bd-un-jb-autoloader/00000.bdjo", "org.bdj.InitXlet",
         "file:/app0/cdc/lib/../../../disc/BDMV/JAR/00000.jar", 0, {}},
        {c / "files/hdcookbook/bdjo-sample/00000.bdjo", "com.hdcookbook.gunbunny.GunBunnyXlet", "00000", 0xFFE00000, {"00001"}},
    };
    for (const Expect& e : expects) {
        SCOPED_TRACE(e.file.string());
        auto in = FieldReader::open(e.file);
        ASSERT_TRUE(in.ok());
        auto r = readBdjo(*in);
        ASSERT_TRUE(r.ok()) << r.error().describe();
        ASSERT_EQ(r->ApplicationManagementTable.applications.size(), 1u);
        const Tapplication& a = r->ApplicationManagementTable.applications[0];
        EXPECT_EQ(a.initial_class_name, e.initialClass);
        EXPECT_EQ(a.base_directory, e.baseDirectory);
        // Only the 11 key-interest bits are compared; the lower bits are ignored.
        EXPECT_EQ(r->KeyInterestTable & 0xFFE00000, e.keys);
        EXPECT_EQ(r->TableOfAccessiblePlayLists.PlayList_file_names, e.playLists);
        // Every corpus object has the same single cache entry and directory ".".
        EXPECT_EQ(appCacheGrid(*r).rows, (Rows{{"0", "1", "00000", "*.*"}}));
        EXPECT_EQ(directoryPathText(*r), ".");
    }
}
