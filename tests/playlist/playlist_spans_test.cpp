// The spans of a PlayList: each part's bytes exactly, consistent over real
// files, none for damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "core/field_reader.h"
#include "mpls_fixture.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_spans.h"
#include "support/span_checks.h"
#include "support/test_paths.h"

using namespace navelo;
namespace mpls = navelo::test::mpls;

namespace {

// Three PlayItems of different sizes, a SubPath with two SubPlayItems, two
// marks and an ExtensionData block: every kind of part, none at a round offset.
mpls::File threeItems() {
    // Builds the shared fixture. items[0], both SubPlayItems and marks[0] keep their default
    // values, so only the second and third PlayItems, the second mark and the extension payload
    // are filled in here.
    mpls::File f;
    mpls::PlayItem second;
    second.clip = "00002";
    // The leading list counts the entries that follow it by kind, here one video and two audio.
    // The third PlayItem adds a graphics entry instead, so the three PlayItems all differ in size.
    second.table = {{1, 2, 0, 0, 0, 0, 0},
                    mpls::cat({mpls::entryPlayItem(0x1011), mpls::videoAttr(0x1B, 6, 1), mpls::entryPlayItem(0x1100),
                               mpls::audioAttr(0x81, 3, 1, "eng"), mpls::entryPlayItem(0x1101),
                               mpls::audioAttr(0x81, 3, 1, "fra")})};
    mpls::PlayItem third;
    third.clip = "00003";
    third.table = {{1, 1, 1, 0, 0, 0, 0},
                   mpls::cat({mpls::entryPlayItem(0x1011), mpls::videoAttr(0x1B, 6, 1), mpls::entryPlayItem(0x1100),
                              mpls::audioAttr(0x81, 3, 1, "deu"), mpls::entryPlayItem(0x1200),
                              mpls::graphicsAttr(0x90, "deu")})};
    f.items = {mpls::PlayItem{}, second, third};
    f.subPaths = {mpls::SubPath{3, 0, {mpls::SubPlayItem{}, mpls::SubPlayItem{}}}};
    f.marks = {mpls::Mark{}, mpls::Mark{1, 2, 900, 0xFFFF, 0}};
    // These five payload bytes are checked again as ExtensionData/entry[0] in the first test.
    f.extension = mpls::extensionBlock({1, 2, 3, 4, 5});
    return f;
}

// Copies the half-open byte range from offset to end() that a span names. The span must lie inside
// the file, or the iterators run past its end.
std::vector<std::uint8_t> bytesOf(const std::vector<std::uint8_t>& file, const FieldSpan& s) {
    return {file.begin() + static_cast<std::ptrdiff_t>(s.offset), file.begin() + static_cast<std::ptrdiff_t>(s.end())};
}

}  // namespace

TEST(PlayListSpans, EachPartCoversExactlyItsBytes) {
    const mpls::File f = threeItems();
    const auto file = mpls::file(f);
    const FieldSpans spans = playListSpans(file);
    ASSERT_FALSE(spans.empty());

    // Where the fixture puts each part, counted from its own pieces.
    const std::uint64_t playListAt = 58;
    // The PlayList starts at 58, right after the 40-byte header and the 18-byte AppInfoPlayList
    // listed below.
    const auto item0 = mpls::playItem(f.items[0]), item1 = mpls::playItem(f.items[1]), item2 = mpls::playItem(f.items[2]);
    // PlayItems begin 10 bytes into the PlayList, so the third one follows that prefix and the
    // first two items. For example, items of 80 and 120 bytes would put it at 58 + 10 + 200 = 268.
    const std::uint64_t item2At = playListAt + 10 + item0.size() + item1.size();
    const auto list = mpls::playList(f);
    // PlayListMark follows the whole PlayList, while the SubPath below follows the last PlayItem
    // inside the PlayList.
    const std::uint64_t marksAt = playListAt + list.size();
    const auto sub = mpls::subPath(f.subPaths[0]);
    const std::uint64_t subAt = item2At + item2.size();
    struct Case {
        const char* path;
        std::uint64_t offset;
        std::uint64_t length;
    };
    // Inside each STN_table, 16 bytes come before the first entry and each entry here takes 16. So
    // PlayItem[2]'s PG entry comes after its video and audio entries (34 + 16 + 32), and
    // PlayItem[1]'s primary_audio[1] comes after its video entry and first audio entry.
    // PlayListMark is 6 bytes plus two 14-byte marks, ExtensionData starts right after it at
    // marksAt + 34, and its entry data begins 24 bytes in.
    const Case cases[] = {
        {"header", 0, 40},
        {"AppInfoPlayList", 40, 18},
        {"PlayList", playListAt, list.size()},
        {"PlayList/PlayItem[2]", item2At, item2.size()},
        // STN_table starts after the PlayItem's 34 fixed bytes.
        {"PlayList/PlayItem[2]/STN_table", item2At + 34, item2.size() - 34},
        {"PlayList/PlayItem[2]/STN_table/primary_video[0]", item2At + 34 + 16, 16},
        {"PlayList/PlayItem[2]/STN_table/PG_textST[0]", item2At + 34 + 16 + 32, 16},
        {"PlayList/PlayItem[1]/STN_table/primary_audio[1]", playListAt + 10 + item0.size() + 34 + 16 + 32, 16},
        {"PlayList/SubPath[0]", subAt, sub.size()},
        {"PlayList/SubPath[0]/SubPlayItem[1]", subAt + 10 + mpls::subPlayItem({}).size(), mpls::subPlayItem({}).size()},
        {"PlayListMark", marksAt, 6 + 28},
        {"PlayListMark/mark[1]", marksAt + 6 + 14, 14},
        {"ExtensionData", marksAt + 34, f.extension.size()},
        {"ExtensionData/entry[0]", marksAt + 34 + 24, 5},
    };
    // Every listed path must be present. The ASSERT stops at the first missing one, so the
    // dereferences below are reached only when all were found.
    for (const Case& c : cases) {
        const FieldSpan* s = spans.find(c.path);
        ASSERT_NE(s, nullptr) << c.path;
        EXPECT_EQ(s->offset, c.offset) << c.path;
        EXPECT_EQ(s->length, c.length) << c.path;
    }
    // Beyond the offsets, the bytes themselves must equal the fixture's own serialisation of that
    // PlayItem and the raw extension payload.
    EXPECT_EQ(bytesOf(file, *spans.find("PlayList/PlayItem[2]")), item2);
    EXPECT_EQ(bytesOf(file, *spans.find("ExtensionData/entry[0]")), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    // Checks the whole set of spans against the file length, naming the fixture in any message.
    test::expectConsistentSpans(spans, file.size(), "fixture");
}

TEST(PlayListSpans, NearestPlaceAndDisplayPath) {
    const FieldSpans spans = playListSpans(mpls::file(threeItems()));
    // The fixture has no span for angles, so nearest falls back to the closest enclosing path that
    // exists. A path with no known prefix gives null.
    const FieldSpan* s = spans.nearest("PlayList/PlayItem[1]/angles[0]");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->path, "PlayList/PlayItem[1]");
    EXPECT_EQ(spans.nearest("Nowhere/at[1]"), nullptr);
    // Each separator widens to " / " and each bracketed index becomes a space followed by the
    // number.
    EXPECT_EQ(displayPath("PlayList/PlayItem[2]/STN_table/primary_video[0]"),
              "PlayList / PlayItem 2 / STN_table / primary_video 0");
}

TEST(PlayListSpans, WrittenModelLinesUpWithItsSpans) {
    const auto file = mpls::file(threeItems());
    FieldReader in("00001.mpls", file);
    auto read = readPlayList(in);
    ASSERT_TRUE(read.ok());
    // A place built from the model read back from this file must report itself as saved, carry
    // bytes equal to the input, and have the same spans that a direct parse gives.
    const SelectedPlace place = playListPlace(read->model, "PLAYLIST/00001.mpls", "PlayList/PlayItem[2]");
    EXPECT_TRUE(place.asSaved);
    EXPECT_EQ(place.bytes, file);
    EXPECT_EQ(place.spans.all(), playListSpans(file).all());
}

TEST(PlayListSpans, DamagedInputHasNoSpans) {
    const auto file = mpls::file(threeItems());
    // Every cut of the file, and a wrong magic: no spans, no crash.
    for (std::size_t n = 0; n < file.size(); n += 7) {
        // Prefix lengths step by 7 from 0, so the empty input is included and the full length is
        // not. Each prefix must give an empty span set.
        const std::vector<std::uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_TRUE(playListSpans(cut).empty()) << n;
    }
    mpls::File bad = threeItems();
    // Only the magic differs from an otherwise valid file.
    bad.magic = "XPLS";
    EXPECT_TRUE(playListSpans(mpls::file(bad)).empty());
}

TEST(PlayListSpans, CorpusFilesAreTiledConsistently) {
    NAVELO_REQUIRE_CORPUS();
    int seen = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(test::corpusDir())) {
        // The cap of 150 only skips further files; the walk still visits the whole tree.
        if (!e.is_regular_file() || e.path().extension() != ".mpls" || seen >= 150) continue;
        const auto file = test::readFile(e.path());
        const FieldSpans spans = playListSpans(file);
        // Files that do not parse yield no spans and are not counted.
        if (spans.empty()) continue;  // a damaged file of the corpus
        ++seen;
        test::expectConsistentSpans(spans, file.size(), e.path().string());
        ASSERT_NE(spans.find("PlayList"), nullptr);
    }
    // At least one corpus file must parse, or the loop checked nothing.
    EXPECT_GT(seen, 0);
}
