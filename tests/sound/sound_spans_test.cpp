// The spans of sound.bdmv: each entry's ten bytes of attributes and its
// sample data, none for damaged input.
#include <gtest/gtest.h>

#include "core/field_reader.h"
#include "sound/sound_spans.h"
#include "support/disc_builder.h"
#include "support/span_checks.h"

using namespace navelo;
using namespace navelo::test;

TEST(SoundSpans, AttributesAndSampleDataOfEachEntry) {
    const auto bytes = soundFile({8, 6, 12});
    const FieldSpans spans = soundSpans(bytes);
    // The entries from 46, ten bytes each; the data from 76, entry 1 padded to four bytes.
    struct Case {
        const char* path;
        std::uint64_t offset, length;
    };
    // Traced: the index covers 40 to 76, so its three ten-byte entries at 46, 56 and 66 fill its
    // last 30 bytes. The data of 8, 6 and 12 bytes starts at 76: entry 1 ends at 90 and is padded
    // to 92, so entry 2 runs from 92 to 104.
    const Case cases[] = {{"SoundIndex", 40, 36},
                          {"SoundIndex/entry[0]", 46, 10},
                          {"SoundIndex/entry[2]", 66, 10},
                          {"SoundData/entry[0]", 76, 8},
                          {"SoundData/entry[1]", 84, 6},
                          {"SoundData/entry[2]", 92, 12}};
    for (const Case& c : cases) {
        const FieldSpan* s = spans.find(c.path);
        ASSERT_NE(s, nullptr) << c.path;
        EXPECT_EQ(s->offset, c.offset) << c.path;
        EXPECT_EQ(s->length, c.length) << c.path;
    }
    expectConsistentSpans(spans, bytes.size(), "sound");
}

TEST(SoundSpans, DamagedInputHasNoSpans) {
    const auto bytes = soundFile({8, 6});
    // The condition n + 2 < size keeps every prefix at least three bytes short of the whole file.
    // Each of these cuts, taken at every third length from 0, must give no spans at all rather
    // than a partial set.
    for (std::size_t n = 0; n + 2 < bytes.size(); n += 3) {
        EXPECT_TRUE(soundSpans(std::span(bytes).first(n)).empty()) << n;
    }
}

TEST(SoundSpans, AnEntryIsNamedWithItsSampleData) {
    FieldReader in(kSoundFileName, soundFile({8, 6}));
    auto read = readSound(in);
    ASSERT_TRUE(read.ok());
    // Index entry 1 lies at 46 + 10 = 56, and its related data span has the six bytes given to
    // soundFile for that entry.
    const SelectedPlace place = soundPlace(read->model, "SoundIndex/entry[1]");
    EXPECT_EQ(place.file, "AUXDATA/sound.bdmv");
    EXPECT_EQ(place.related, "SoundData/entry[1]");
    ASSERT_NE(place.span(), nullptr);
    EXPECT_EQ(place.span()->offset, 56u);
    ASSERT_NE(place.spans.find(place.related), nullptr);
    EXPECT_EQ(place.spans.find(place.related)->length, 6u);
}
