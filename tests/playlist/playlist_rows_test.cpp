/*
 * Checks the text grids and single cells built from a parsed PlayList model: each grid's name,
 * header and rows; the cells for codes outside the name tables; the HEVC attribute text; the
 * AppInfo fields; and the read-progress positions. Most tests parse the rich fixture through
 * readPlayList via richModel and compare the result with literal rows. The others build a
 * TStreamItem, TSubPath, TMark or TPlayItem by hand. The progress test works out its expected byte
 * offsets from the fixture's own encoders, so those expectations follow any change to the
 * fixture's layout.
 */
#include "playlist/playlist_rows.h"

#include <gtest/gtest.h>

#include <array>

#include "core/field_reader.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_fixtures.h"

namespace navelo {
namespace {

namespace fx = test::mpls;
using Rows = std::vector<std::vector<std::string>>;
using Header = std::vector<std::string>;

// Parses the rich fixture from memory under the name 00001.mpls and expects a complete,
// untruncated read. On failure it returns an empty model, so the callers' size checks fail instead
// of indexing into nothing.
TMPLS richModel() {
    FieldReader in("00001.mpls", fx::file(fx::richFile()));
    auto r = readPlayList(in);
    EXPECT_TRUE(r.ok() && !r->truncated);
    return r.ok() ? r->model : TMPLS{};
}

TEST(PlayListRows, GridsShowEveryRecord) {
    const TMPLS m = richModel();
    const auto& items = m.PlayList.PlayItems;
    // The cases below index items 0 to 2, so the test stops here if the count differs.
    ASSERT_EQ(items.size(), 3u);
    const TSTN& stn = items[0].STN_table;
    struct Case {
        GridText grid;
        std::string name;
        Header header;
        Rows rows;
    };
    // Headers shared by several grids of the same layout.
    const Header clipHeader{"", "file", "type", "STC"};
    const Header entryHeader{"", "type", "mPID", "SPid", "sCid", "sPID", "attrib"};
    // In the PlayItem grid, times show as h:m:s.ms and length is OUT minus IN (e.g. 40 s minus 20
    // s gives 00:00:20.000); the UO words show as eight hex digits. Record numbers are zero-based
    // in most grids but one-based in stream-entry grids.
    const std::vector<Case> cases{
        {playItemGrid(m), "sgPLitem", {"", "file", "type", "IN time", "OUT time", "length", "UO1", "UO2", "An"},
         {{"000", "00001", "M2TS", "00:00:00.000", "00:00:01.000", "00:00:01.000", "00000000", "00000000", "3"},
          {"001", "00002", "M2TS", "00:00:20.000", "00:00:40.000", "00:00:20.000", "3CB805FF", "40000000", "0"},
          {"002", "00003", "M2TS", "00:00:00.000", "00:00:01.000", "00:00:01.000", "00000000", "00000000", "1"}}},
        {angleGrid(items[0]), "sgPIangles", clipHeader,
         {{"1", "00001", "M2TS", "0"}, {"2", "00011", "M2TS", "1"}, {"3", "00012", "M2TS", "2"}}},
        {angleGrid(items[2]), "sgPIangles", clipHeader, {{"1", "00003", "M2TS", "0"}}},
        // Column order Vi Au PG IG sV sA PIP, against the file order of the counts.
        {stnGrid(stn), "sgSTN", {"Vi", "Au", "PG", "IG", "sV", "sA", "PIP"}, {{"1", "2", "2", "1", "1", "2", "1"}}},
        {streamEntryGrid(stn, StreamKind::PrimaryVideo), "sgStreamEntry", entryHeader,
         {{"001", "PlayItem", "1011", "", "", "", "AVC, 1080p, 23.976"}}},
        {streamEntryGrid(stn, StreamKind::PrimaryAudio), "sgStreamEntry", entryHeader,
         {{"001", "PlayItem", "1100", "", "", "", "DD, Multi-ch., 48 kHz, eng"},
          {"002", "SubPath", "", "01", "02", "1101", "Dolby Lossless, St.+M-ch., c:48, e:192 kHz, jpn"}}},
        {streamEntryGrid(stn, StreamKind::PG_textST), "sgStreamEntry", entryHeader,
         {{"001", "PlayItem", "1200", "", "", "", "eng"}, {"002", "SubPath", "", "0A", "0B", "1201", "fra"}}},
        {streamEntryGrid(stn, StreamKind::PiP_PG_textST), "sgStreamEntry", entryHeader,
         {{"001", "IM PIP", "1202", "000A", "", "", "deu"}}},
        {streamEntryGrid(stn, StreamKind::IG), "sgStreamEntry", entryHeader,
         {{"001", "SubPath", "", "00", "00", "1400", "eng"}}},
        {streamEntryGrid(stn, StreamKind::SecondaryAudio), "sgStreamEntry", entryHeader,
         {{"001", "IM PIP", "1A00", "01", "", "", "DD+, Stereo, 48 kHz, eng"},
          {"002", "SubPath", "", "12", "03", "1A01", "DTS-HD, Stereo, 48 kHz, spa"}}},
        {streamEntryGrid(stn, StreamKind::SecondaryVideo), "sgStreamEntry", entryHeader,
         {{"001", "IM PIP", "1B00", "01", "", "", "VC1, 480p, 23.976"}}},
        {streamEntryGrid(items[1].STN_table, StreamKind::IG), "sgStreamEntry", entryHeader, {}},
        {subPathGrid(m), "sgSubPath", {"", "type", "repeat", "item"},
         {{"000", "IG menu", "Yes", "1"}, {"001", "IM Sync", "No", "2"}}},
        {subPlayItemGrid(m.PlayList.SubPaths[0]), "sgSubPlayItem",
         {"", "file", "type", "conn", "multi", "STC", "IN time", "OUT time", "sync PI", "sync PTS", "An"},
         {{"000", "00002", "M2TS", "5", "Yes", "0", "00:00:00.000", "00:00:01.000", "0", "00:00:00.000", "3"}}},
        {subPlayItemGrid(m.PlayList.SubPaths[1]), "sgSubPlayItem",
         {"", "file", "type", "conn", "multi", "STC", "IN time", "OUT time", "sync PI", "sync PTS", "An"},
         {{"000", "00002", "M2TS", "1", "No", "0", "00:00:00.000", "00:00:01.000", "0", "00:00:00.000", "0"},
          {"001", "00004", "M2TS", "1", "No", "0", "00:00:00.000", "00:00:01.000", "1", "00:00:20.000", "0"}}},
        {clipEntryGrid(m.PlayList.SubPaths[0].SubPlayItems[0]), "sgAngles", clipHeader,
         {{"1", "00002", "M2TS", "0"}, {"2", "00021", "M2TS", "1"}, {"3", "00022", "M2TS", "2"}}},
        {playListMarkGrid(m), "sgPlayListMark", {"", "type", "PI", "mark time", "entry PID", "duration"},
         {{"000", "entry-mark", "000", "00:00:00.000", "FFFF", "0"},
          {"001", "link point", "001", "00:00:20.000", "1011", "45000"},
          {"002", "entry-mark", "001", "00:00:30.000", "FFFF", "0"},
          {"003", "entry-mark", "002", "00:00:00.000", "FFFF", "0"},
          {"004", "link point", "002", "00:00:00.001", "FFFF", "0"}}},
    };
    // The grid name is checked along with the header and rows, and the trace names the failing
    // case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.grid.name, c.name);
        EXPECT_EQ(c.grid.header, c.header);
        EXPECT_EQ(c.grid.rows, c.rows);
    }
    // PlayItem 0 carries three angles, while PlayItem 1 shows 0 in its An column.
    EXPECT_TRUE(showsAngleGrid(items[0]));
    EXPECT_FALSE(showsAngleGrid(items[1]));
    // SubPlayItem 0 of SubPath 0 is multi-angle with three angles; SubPlayItem 0 of SubPath 1 is
    // not.
    EXPECT_TRUE(showsClipEntryGrid(m.PlayList.SubPaths[0].SubPlayItems[0]));
    EXPECT_FALSE(showsClipEntryGrid(m.PlayList.SubPaths[1].SubPlayItems[0]));
}

// Values outside the name tables become empty cells instead of failing.
TEST(PlayListRows, CellsForCodesBeyondTheTables) {
    TStreamItem item;
    item.entry.stream_type = 7;
    item.entry.ref_to_stream_PID_of_mainClip = 0x1011;
    item.attributes.stream_coding_type = 0x20;  // no name, no class
    // Index 9 prints as "010", and stream type 7 leaves the type and every PID column empty. The
    // attribute text keeps its separators: an empty coding name is followed by "-" for each
    // remaining part.
    EXPECT_EQ(streamEntryRow(9, StreamKind::PrimaryVideo, item), (std::vector<std::string>{"010", "", "", "", "", "", ", -, -"}));
    TSubPath sp;
    sp.SubPath_type = 9;
    sp.repeat = 2;
    // Type 9 gives an empty type cell; a repeat value of 2 still reads "Yes"; with no
    // SubPlayItems, the item count is 0.
    EXPECT_EQ(subPathRow(0, sp), (std::vector<std::string>{"000", "", "Yes", "0"}));
    TMark mark;
    mark.mark_type = 3;
    mark.ref_to_PlayItem_id = 1234;
    // The index is padded to three digits but never cut, so 1000 prints in full.
    EXPECT_EQ(playListMarkRow(1000, mark)[0], "1000");
    EXPECT_EQ(playListMarkRow(1000, mark)[1], "");
    // An unknown mark type gives an empty cell, and the PlayItem reference is printed as stored,
    // even past any real item.
    EXPECT_EQ(playListMarkRow(1000, mark)[2], "1234");
    // OUT before IN wraps in 32 bits, as the length cell always has.
    TPlayItem p;
    p.IN_time = 45;
    // With OUT 0 and IN 45, the length is 4294967251 ticks of 45 kHz, about 95443.7167 s, which is
    // 26 h 30 min 43 s with the milliseconds truncated to 716.
    EXPECT_EQ(playItemRow(0, p)[5], "26:30:43.716");
}

// Ultra HD PlayLists: the HEVC attribute bytes, kept as read, are named.
TEST(PlayListRows, HevcAttributesOfUltraHdStreams) {
    struct Case {
        std::array<std::uint8_t, 4> bytes;  // after the coding type
        StreamKind kind;
        std::string text;
    };
    // Values without a name in the tables are shown as numbers, as in the last case's "dynamic
    // range 9, colour space 3".
    const std::vector<Case> cases{
        {{0x81, 0x01, 0x00, 0x00}, StreamKind::PrimaryVideo, "HEVC, 2160p, 23.976, SDR, BT.709"},
        {{0x81, 0x12, 0x00, 0x00}, StreamKind::PrimaryVideo, "HEVC, 2160p, 23.976, HDR10, BT.2020"},
        {{0x87, 0x12, 0x40, 0x00}, StreamKind::SecondaryVideo, "HEVC, 2160p, 59.94, HDR10, BT.2020, HDR10+"},
        {{0x81, 0x22, 0x80, 0x00}, StreamKind::PrimaryVideo, "HEVC, 2160p, 23.976, Dolby Vision, BT.2020, CR"},
        {{0x61, 0x93, 0x00, 0x00}, StreamKind::PrimaryVideo, "HEVC, 1080p, 23.976, dynamic range 9, colour space 3"},
    };
    for (const auto& c : cases) {
        TStreamItem item;
        item.entry.stream_type = 1;
        item.entry.ref_to_stream_PID_of_mainClip = 0x1011;
        // The coding type is the same for every case, so only the four bytes and the kind change
        // the text.
        item.attributes.stream_coding_type = 0x24;
        item.attributes.unknown = c.bytes;
        // The attribute text is the last cell of the row.
        EXPECT_EQ(streamEntryRow(0, c.kind, item).back(), c.text);
    }
}

TEST(PlayListRows, AppInfoFields) {
    struct Case {
        std::uint8_t type;
        int current;
        std::string text;
    };
    // current is the present selection, 0 Sequential, 1 Random, 2 Shuffle. Types 2 and 3 always
    // select Random or Shuffle, and unknown types 4 and 255 give an empty text whatever current
    // is.
    const std::vector<Case> cases{
        {0, 0, "Sequential"}, {1, 0, "Sequential"}, {2, 0, "Random"}, {3, 0, "Shuffle"},
        {1, 2, "Shuffle"},  // types 0 and 1 leave the list as it was
        {0, 1, "Random"},   {4, 0, ""}, {255, 2, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(playbackTypeItemText(playbackTypeSelection(c.type, c.current)), c.text) << int(c.type) << " " << c.current;
    }
    const TMPLS m = richModel();
    // These expected values come from the rich fixture's AppInfo and ExtensionData.
    EXPECT_EQ(playbackCountText(m), "7");
    EXPECT_EQ(uoMaskText(m.AppInfoPlayList.UO_mask_table.word1), "80000200");
    EXPECT_EQ(uoMaskText(m.AppInfoPlayList.UO_mask_table.word2), "40000001");
    EXPECT_EQ(extensionDataCaption(m), "1 entry, 28 bytes");
    // A default model has no ExtensionData and gets its own caption instead of a zero count.
    EXPECT_EQ(extensionDataCaption(TMPLS{}), "no ExtensionData()");

    // Before any read: empty grids, zero counts.
    const TMPLS empty;
    EXPECT_TRUE(playItemGrid(empty).rows.empty());
    // The STN grid always has one row, which shows zeros when the table is empty.
    EXPECT_EQ(stnGrid(TSTN{}).rows, (Rows{{"0", "0", "0", "0", "0", "0", "0"}}));
}

TEST(PlayListRows, ReadProgressNamesWhereEachRecordStarts) {
    const fx::File f = fx::richFile();
    const auto bytes = fx::file(f);
    // The places counted from the fixture's own bytes: PlayItems, then SubPaths, then marks.
    std::vector<std::string> expected;
    // Offsets start at the fixture's first PlayItem and grow by each record's encoded size, in the
    // order the file stores them.
    std::size_t at = fx::kFirstPlayItemAt;
    for (const auto& p : f.items) {
        expected.push_back(std::to_string(at) + "/" + std::to_string(bytes.size()));
        at += fx::playItem(p).size();
    }
    for (const auto& sp : f.subPaths) {
        expected.push_back(std::to_string(at) + "/" + std::to_string(bytes.size()));
        at += fx::subPath(sp).size();
    }
    for (std::size_t i = 0; i < f.marks.size(); ++i) {
        // Each mark is expected 14 bytes after the previous one, the first 6 bytes past the end of
        // the last SubPath; e.g. with at 500, mark 2 is expected at 534.
        expected.push_back(std::to_string(at + 6 + 14 * i) + "/" + std::to_string(bytes.size()));
    }
    // Each entry reads "offset/total file size", one per record, in record order.
    EXPECT_EQ(playListReadProgress(richModel(), bytes.size()), expected);
    // The hint adds the .mpls extension to the given stem.
    EXPECT_EQ(savePlayListHint("00001"), "Save 00001.mpls");
}

}  // namespace
}  // namespace navelo
