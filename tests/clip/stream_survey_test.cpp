/*
 * Tests how the stream survey counts continuity counters per PID and how it records damage. Each
 * test writes 192-byte packets built by append to a temporary .m2ts file, calls surveyStream on
 * that file and inspects the result. The table test reads back the PidSurvey for PID 0x1011 and
 * compares its break count and first break offset. The other tests cover a spoilt sync byte, a
 * trailing short packet, the null PID, a missing file and cancellation.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "clip/stream_survey.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One 192-byte packet with the continuity fields under test.
struct Packet {
    std::uint16_t pid;
    int cc;
    // When payload is false, append clears the payload flag and fills all 184 bytes with the
    // adaptation field. When discontinuity is true, append sets the indicator bit in that field's
    // flags byte.
    bool payload = true;
    bool discontinuity = false;
};

// Builds a packet from a zero 4-byte arrival header, the sync byte 0x47, a 13-bit PID and a flags
// byte. That byte always marks an adaptation field and holds the counter in its low four bits.
// Every byte not set here stays 0xFF.
void append(Bytes& out, const Packet& k) {
    Bytes p(192, 0xFF);
    p[0] = p[1] = p[2] = p[3] = 0;
    p[4] = 0x47;
    p[5] = static_cast<std::uint8_t>((k.pid >> 8) & 0x1F);
    p[6] = static_cast<std::uint8_t>(k.pid);
    p[7] = static_cast<std::uint8_t>(0x20 | (k.payload ? 0x10 : 0) | (k.cc & 0x0F));
    // 7 leaves 184 - 1 - 7 = 176 payload bytes, while 183 fills everything after the 4-byte
    // header, so no payload remains.
    p[8] = k.payload ? 7 : 183;  // adaptation field length
    p[9] = k.discontinuity ? 0x80 : 0x00;
    out.insert(out.end(), p.begin(), p.end());
}

struct SurveyCase {
    const char* name;
    std::vector<Packet> packets;
    std::uint64_t breaks;
    // The index within packets of the packet that breaks the count. The test multiplies it by 192
    // to get a byte offset, so index 2 becomes 384.
    std::uint64_t firstBreakPacket;
};

// The counter of one PID: what a player takes as lost data and what it does not.
TEST(StreamSurvey, ContinuityBreaksPerPid) {
    const SurveyCase cases[] = {
        {"counting up and wrapping", {{0x1011, 14}, {0x1011, 15}, {0x1011, 0}, {0x1011, 1}}, 0, 0},
        {"a packet skipped", {{0x1011, 0}, {0x1011, 1}, {0x1011, 3}}, 1, 2},
        {"one repeat is allowed", {{0x1011, 0}, {0x1011, 1}, {0x1011, 1}, {0x1011, 2}}, 0, 0},
        {"a second repeat is not", {{0x1011, 0}, {0x1011, 1}, {0x1011, 1}, {0x1011, 1}}, 1, 3},
        {"no payload keeps the counter", {{0x1011, 5}, {0x1011, 5, false}, {0x1011, 6}}, 0, 0},
        {"no payload that moves it", {{0x1011, 5}, {0x1011, 6, false}}, 1, 1},
        {"discontinuity indicator starts afresh", {{0x1011, 5}, {0x1011, 9, true, true}, {0x1011, 10}}, 0, 0},
        {"other PIDs in between count apart", {{0x1011, 0}, {0x1100, 7}, {0x1011, 1}, {0x1100, 8}}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes;
        for (const auto& k : c.packets) append(bytes, k);
        // Each case gets its own directory and file, so no state carries over from one case to the
        // next.
        test::TempDir dir;
        test::writeFile(dir / "00001.m2ts", bytes);
        const auto survey = surveyStream(dir / "00001.m2ts", {});
        ASSERT_TRUE(survey.ok()) << survey.error().message;
        const PidSurvey* video = survey->find(0x1011);
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->continuityBreaks, c.breaks);
        // When a case has no break, its offset is left unchecked.
        if (c.breaks > 0) {
            EXPECT_EQ(video->firstBreakOffset, c.firstBreakPacket * 192);
        }
    }
}

TEST(StreamSurvey, DamagedPacketsCutEndAndCounts) {
    Bytes bytes;
    append(bytes, {0x1011, 0});
    append(bytes, {0x1011, 1});
    // Overwriting byte 196 spoils the sync of the packet at offset 192, which is the offset
    // firstDamageOffset must report. That packet drops out of the packet counts, so PID 0x1011
    // sees the counters 0, 2, 3, 4, 5.
    bytes[192 + 4] = 0x00;  // the second packet's sync byte
    for (int i = 2; i < 6; ++i) append(bytes, {0x1011, i});
    append(bytes, {0x1FFF, 0});  // null packets are not counted per PID
    // These 100 bytes are fewer than one 192-byte packet, so they count as partialBytes and not as
    // a damaged packet.
    bytes.insert(bytes.end(), 100, 0x47);  // a packet cut short
    test::TempDir dir;
    test::writeFile(dir / "00001.m2ts", bytes);
    const auto survey = surveyStream(dir / "00001.m2ts", {});
    ASSERT_TRUE(survey.ok());
    EXPECT_EQ(survey->damagedPackets, 1u);
    EXPECT_EQ(survey->firstDamageOffset, 192u);
    EXPECT_EQ(survey->partialBytes, 100u);
    ASSERT_EQ(survey->pids.size(), 1u);
    EXPECT_EQ(survey->pids[0].packets, 5u);
    // The lost packet breaks the count once.
    EXPECT_EQ(survey->pids[0].continuityBreaks, 1u);
    // Six intact packets: five on 0x1011 plus the null packet, which counts here even though pids
    // leaves it out.
    EXPECT_EQ(survey->packets, 6u);
}

TEST(StreamSurvey, MissingFileAndCancel) {
    EXPECT_FALSE(surveyStream("/nonexistent/00001.m2ts", {}).ok());
    Bytes bytes;
    for (int i = 0; i < 20; ++i) append(bytes, {0x1011, i});
    test::TempDir dir;
    test::writeFile(dir / "00001.m2ts", bytes);
    TsPassCallbacks callbacks;
    // A cancel that is always requested still gives a successful survey, flagged as cancelled
    // rather than returned as an error.
    callbacks.cancelRequested = [] { return true; };
    const auto survey = surveyStream(dir / "00001.m2ts", callbacks);
    ASSERT_TRUE(survey.ok());
    EXPECT_TRUE(survey->cancelled);
}

}  // namespace
}  // namespace navelo
