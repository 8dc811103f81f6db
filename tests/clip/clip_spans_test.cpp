// The spans of a clip information file: each block and stream entry exactly,
// consistent over real files, none for damaged input.
#include <gtest/gtest.h>

#include <filesystem>

#include "clip/clip_spans.h"
#include "clpi_fixture.h"
#include "support/disc_builder.h"
#include "support/span_checks.h"
#include "support/test_paths.h"

using namespace navelo;
using namespace navelo::test;

namespace {

// Reads a big-endian 32-bit value starting at `at`; there is no bounds check, so `at + 3` must lie
// inside `b`.
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

// One program of the four sample streams, two EP_map entries with different PIDs, and a three-byte
// extension block, so every block and at least one repeated entry has a span to check.
ClpiFixture fixture() {
    ClpiFixture f;
    f.programs = {sampleStreams()};
    f.eps = {FixtureEP{0x1011, 0x0004, 0x0123, 0x4567, 0x0E}, FixtureEP{0x1100, 0x0004, 0x0001, 0x0002, 0x40}};
    f.extension = extensionBlock({1, 2, 3});
    return f;
}

}  // namespace

TEST(ClipSpans, BlocksAndEntriesCoverExactlyTheirBytes) {
    const auto bytes = fixture().build();
    const FieldSpans spans = clipSpans(bytes);
    ASSERT_FALSE(spans.empty());
    // The five header words at offsets 8 to 24 hold the start addresses of SequenceInfo,
    // ProgramInfo, CPI, ClipMark and ExtensionData, as build() patches them.
    const std::uint64_t seq = u32At(bytes, 8), prog = u32At(bytes, 12), cpi = u32At(bytes, 16), mark = u32At(bytes, 20),
                        ext = u32At(bytes, 24);
    struct Case {
        const char* path;
        std::uint64_t offset, length;
    };
    // ClipInfo starts at 40 because the header is 4 + 4 + 5 * 4 + 12 bytes. The STC entry sits 12
    // bytes in: a 4-byte length, two 1-byte fields, then the ATC's 4 + 1 + 1. The program header
    // sits 6 bytes in. The EP_map entries follow an 8-byte CPI header at 12 bytes each, so entry 1
    // is at cpi + 8 + 12.
    const Case cases[] = {
        {"ClipInfo", 40, seq - 40},
        {"SequenceInfo", seq, prog - seq},
        {"SequenceInfo/ATC_sequence[0]/STC_sequence[0]", seq + 12, 14},
        {"ProgramInfo", prog, cpi - prog},
        // Program sequence header of 8 bytes, then streams of 2 + 1 + 21 bytes.
        {"ProgramInfo/program_sequence[0]", prog + 6, 8 + 4 * 24},
        {"ProgramInfo/program_sequence[0]/stream[2]", prog + 6 + 8 + 2 * 24, 24},
        {"CPI", cpi, mark - cpi},
        {"CPI/EP_map[1]", cpi + 8 + 12, 12},
        {"ClipMark", mark, 4},
        {"ExtensionData", ext, bytes.size() - ext},
    };
    for (const Case& c : cases) {
        const FieldSpan* s = spans.find(c.path);
        ASSERT_NE(s, nullptr) << c.path;
        EXPECT_EQ(s->offset, c.offset) << c.path;
        EXPECT_EQ(s->length, c.length) << c.path;
    }
    // The stream entry starts with its PID.
    const FieldSpan* pg = spans.find("ProgramInfo/program_sequence[0]/stream[2]");
    // Stream 2 is the PG stream with PID 0x1200, written big-endian, so these two bytes show the
    // span starts on the PID.
    EXPECT_EQ(bytes[pg->offset], 0x12);
    EXPECT_EQ(bytes[pg->offset + 1], 0x00);
    expectConsistentSpans(spans, bytes.size(), "clip");
}

TEST(ClipSpans, DamagedInputHasNoSpans) {
    const auto bytes = fixture().build();
    // Truncates the file at 0, 9, 18 and so on, always short of its full length; every cut must
    // give an empty span set.
    for (std::size_t n = 0; n + 1 < bytes.size(); n += 9) {
        EXPECT_TRUE(clipSpans(std::span(bytes).first(n)).empty()) << n;
    }
}

TEST(ClipSpans, CorpusFilesAreTiledConsistently) {
    NAVELO_REQUIRE_CORPUS();
    int seen = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(corpusDir())) {
        // Stops taking new files after 80 that gave spans. Files whose spans are empty are passed
        // over and not counted, but at least one file must count.
        if (!e.is_regular_file() || e.path().extension() != ".clpi" || seen >= 80) continue;
        const auto bytes = readFile(e.path());
        const FieldSpans spans = clipSpans(bytes);
        if (spans.empty()) continue;
        ++seen;
        expectConsistentSpans(spans, bytes.size(), e.path().string());
    }
    EXPECT_GT(seen, 0);
}
