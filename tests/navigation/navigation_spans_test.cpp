// The spans of index.bdmv and MovieObject.bdmv: each entry, object and
// command exactly, consistent over real files, none for damaged input.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/field_reader.h"
#include "navigation/navigation_spans.h"
#include "support/disc_builder.h"
#include "support/span_checks.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// Builds three titles, the second carrying the name "00001", and one ExtensionData entry of 4 data
// bytes.
IndexLayout threeTitles() {
    IndexLayout s;
    s.titles = {{1, 1, 0, 3, {}}, {2, 2, 2, 0, "00001"}, {1, 3, 1, 0, {}}};
    s.extension = extensionBlock({9, 8, 7, 6});
    return s;
}

// Each command is three 32-bit words, 12 bytes, and the second word counts up from first. For
// values below 256, the last byte of that word equals the count.
std::vector<CommandWords> commands(std::uint32_t first, std::size_t n) {
    std::vector<CommandWords> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back({0x50000001, static_cast<std::uint32_t>(first + i), 0xAB});
    return out;
}

}  // namespace

// Titles are numbered from 1: Title[1] starts at 108, right after the 2-byte title count at 106.
// Each title takes 12 bytes, so Title[3] is at 108 + 24 = 132, and Indexes ends at 78 + 66 = 144,
// where ExtensionData begins.
TEST(NavigationSpans, IndexEntriesAreTwelveBytesEach) {
    const auto bytes = indexFile(threeTitles());
    const FieldSpans spans = indexSpans(bytes);
    struct Case {
        const char* path;
        std::uint64_t offset, length;
    };
    // Indexes() at 78: its length, first playback, top menu, the title count, the titles.
    const Case cases[] = {{"header", 0, 40},
                          {"AppInfoBDMV", 40, 38},
                          {"Indexes", 78, 30 + 36},
                          {"Indexes/FirstPlayback", 82, 12},
                          {"Indexes/TopMenu", 94, 12},
                          {"Indexes/Title[1]", 108, 12},
                          {"Indexes/Title[3]", 132, 12},
                          {"ExtensionData", 144, 28},
                          {"ExtensionData/entry[0]", 144 + 24, 4}};
    for (const Case& c : cases) {
        const FieldSpan* s = spans.find(c.path);
        // ASSERT stops the test before a missing span is dereferenced.
        ASSERT_NE(s, nullptr) << c.path;
        EXPECT_EQ(s->offset, c.offset) << c.path;
        EXPECT_EQ(s->length, c.length) << c.path;
    }
    // Only three titles exist, so there is no span past Title[3].
    EXPECT_EQ(spans.find("Indexes/Title[4]"), nullptr);
    expectConsistentSpans(spans, bytes.size(), "index");

    // Selecting a title in the read model must give a place that carries the whole file's bytes
    // and the same spans that indexSpans gives.
    FieldReader in(kIndexFileName, bytes);
    auto read = readIndex(in, std::nullopt);
    ASSERT_TRUE(read.ok());
    const SelectedPlace place = indexPlace(read->model, "Indexes/Title[2]");
    EXPECT_EQ(place.file, "index.bdmv");
    EXPECT_EQ(place.bytes, bytes);
    EXPECT_EQ(place.spans.all(), spans.all());
}

TEST(NavigationSpans, EachCommandIsItsTwelveBytes) {
    const auto bytes = movieObjectFile({{0x8000, commands(0, 2)}, {0, {}}, {0, commands(100, 3)}});
    const FieldSpans spans = movieObjectSpans(bytes);
    // A non-empty result shows that the builder's file parsed.
    ASSERT_FALSE(spans.empty());
    // Objects from 50: 4 bytes of flags and count, then 12 bytes a command.
    const FieldSpan* o2 = spans.find("MovieObjects/mobj[2]");
    ASSERT_NE(o2, nullptr);
    // mobj[0] takes 4 + 2 × 12 = 28 bytes from 50 and mobj[1] takes 4 bytes, so mobj[2] begins at
    // 82 and spans 4 + 3 × 12 = 40 bytes.
    EXPECT_EQ(o2->offset, 50u + 28 + 4);
    EXPECT_EQ(o2->length, 4u + 36);
    for (std::size_t c = 0; c < 3; ++c) {
        const FieldSpan* s = spans.find("MovieObjects/mobj[2]/command[" + std::to_string(c) + "]");
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->length, 12u);
        EXPECT_EQ(s->offset, o2->offset + 4 + 12 * c);
        // The destination word holds 100 + c.
        EXPECT_EQ(bytes[s->offset + 7], 100 + c);
    }
    // An object without commands is only its 4 bytes of flags and count.
    const FieldSpan* empty = spans.find("MovieObjects/mobj[1]");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length, 4u);
    expectConsistentSpans(spans, bytes.size(), "MovieObject");
}

TEST(NavigationSpans, DamagedInputHasNoSpans) {
    const auto index = indexFile(threeTitles());
    const auto objects = movieObjectFile({{0, commands(0, 4)}});
    // Checks every fifth prefix length. The condition n + 1 < size keeps at least two bytes cut
    // off each prefix, and every such prefix must give no spans at all.
    for (std::size_t n = 0; n + 1 < index.size(); n += 5) {
        EXPECT_TRUE(indexSpans(std::span(index).first(n)).empty()) << n << " of " << index.size();
    }
    for (std::size_t n = 0; n + 1 < objects.size(); n += 5) {
        EXPECT_TRUE(movieObjectSpans(std::span(objects).first(n)).empty()) << n << " of " << objects.size();
    }
}

TEST(NavigationSpans, CorpusFilesAreTiledConsistently) {
    NAVELO_REQUIRE_CORPUS();
    int seen = 0;
    for (const auto& folder : corpusBdmvFolders()) {
        for (const char* name : {"index.bdmv", "MovieObject.bdmv"}) {
            const auto path = folder / name;
            if (!std::filesystem::exists(path)) continue;
            const auto bytes = readFile(path);
            const FieldSpans spans = std::string(name) == "index.bdmv" ? indexSpans(bytes) : movieObjectSpans(bytes);
            // Files the span builder rejects give no spans. They are passed over and not counted.
            if (spans.empty()) continue;
            ++seen;
            expectConsistentSpans(spans, bytes.size(), path.string());
        }
    }
    // At least one corpus file must have been tiled, so the test cannot pass having checked
    // nothing.
    EXPECT_GT(seen, 0);
}
