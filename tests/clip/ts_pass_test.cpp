/*
 * Drives runTsPass over streams built with TsBuilder or edited by hand, and checks what reaches a
 * PesConsumer. Recorder stores each raw payload, each PES start and each continuation it is given.
 * Pass wraps one run: it writes the stream to a temporary 00001.m2ts and runs the pass into its
 * Recorder with its settings and callbacks. The tests cover PES reassembly and timestamps, the PID
 * and adaptation field rules, resynchronisation, cancel and progress, the two PES count modes, I/O
 * errors, and routing several PIDs to separate consumers in one pass.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "clip/ts_pass.h"
#include "support/test_paths.h"
#include "ts_builder.h"

namespace navelo {
namespace {

using test::TsBuilder;
using Bytes = std::vector<std::uint8_t>;

// Records what the pass delivers: one entry per PES packet with its data.
struct Recorder : PesConsumer {
    // One delivered PES packet: its parsed start and the data bytes received with it and after it,
    // up to the next start.
    struct Pes {
        PesStart start;
        Bytes data;
    };
    std::vector<Pes> pes;
    Bytes raw;
    Bytes orphanData;  // continuation bytes before any start
    int flushes = 0;

    // Raw mode delivers packet payloads here, and they are joined with no boundaries between them.
    bool payload(const std::uint8_t* d, std::size_t n) override {
        raw.insert(raw.end(), d, d + n);
        return true;
    }
    // The bytes passed with a start are the first data of the new PES packet, following its
    // header.
    bool pesStart(const PesStart& s, const std::uint8_t* d, std::size_t n) override {
        pes.push_back({s, Bytes(d, d + n)});
        return true;
    }
    bool pesData(const std::uint8_t* d, std::size_t n) override {
        (pes.empty() ? orphanData : pes.back().data).insert((pes.empty() ? orphanData : pes.back().data).end(), d, d + n);
        return true;
    }
    bool flush() override {
        ++flushes;
        return true;
    }
};

struct Pass {
    test::TempDir dir;
    TsPassSettings settings;
    TsPassCallbacks callbacks;
    Recorder out;

    // Rewrites the file and runs the single-consumer overload. A failed run is flagged by
    // EXPECT_TRUE and returns a default result, so the test's later checks still run.
    TsPassResult run(const Bytes& stream) {
        const auto path = dir / "00001.m2ts";
        test::writeFile(path, stream);
        auto r = runTsPass(path, settings, out, callbacks);
        EXPECT_TRUE(r.ok());
        return r.ok() ? *r : TsPassResult{};
    }
};

TEST(TsPass, PesPacketOverThreePacketsThenTheNext) {
    // PES_packet_length 400 and header data length 5: 170 data bytes in the
    // first packet, 184 in the second, the rest in the third.
    Pass p;
    p.settings.pid = 0x1100;
    // 400 - 3 - 5 is the PES_packet_length minus the three fixed bytes after it and the five PTS
    // bytes, which gives 392 data bytes.
    const Bytes first = test::counting(400 - 3 - 5);
    TsBuilder ts;
    // The second PES carries a PTS and a DTS, so its header is 19 bytes; with 50 data bytes it
    // fits one packet, which makes four packets in all.
    ts.pes(0x1100, 0xBD, first, 9000).pes(0x1100, 0xBD, test::counting(50, 7), 12000, 11000);
    ASSERT_EQ(ts.bytes.size(), 4u * 192);
    const auto r = p.run(ts.bytes);
    ASSERT_EQ(p.out.pes.size(), 2u);
    EXPECT_EQ(p.out.pes[0].data, first);
    EXPECT_TRUE(p.out.pes[0].start.hasPts);
    EXPECT_FALSE(p.out.pes[0].start.hasDts);
    EXPECT_EQ(p.out.pes[0].start.pts, 9000u);
    EXPECT_EQ(p.out.pes[1].data, test::counting(50, 7));
    EXPECT_EQ(p.out.pes[1].start.pts, 12000u);
    EXPECT_EQ(p.out.pes[1].start.dts, 11000u);
    EXPECT_EQ(r.packetsProcessed, 4u);
    EXPECT_EQ(r.packetsTaken, 4u);
}

TEST(TsPass, TimestampsKeepTheLow32Bits) {
    Pass p;
    p.settings.pid = 0x1200;
    TsBuilder ts;
    // 2^32 + 5 is encoded with bit 32 set, and the pass drops that bit.
    ts.pes(0x1200, 0xBD, {1, 2, 3}, (std::int64_t{1} << 32) + 5);
    p.run(ts.bytes);
    ASSERT_EQ(p.out.pes.size(), 1u);
    EXPECT_EQ(p.out.pes[0].start.pts, 5u);
}

TEST(TsPass, NullPacketsAreNeverDelivered) {
    Pass p;
    // Even when the null PID is asked for explicitly, and in raw mode, it yields nothing.
    p.settings.pid = 0x1FFF;
    p.settings.rawPayload = true;
    TsBuilder ts;
    ts.packet(0x1FFF, test::counting(184)).packet(0x1FFF, test::counting(184));
    const auto r = p.run(ts.bytes);
    EXPECT_TRUE(p.out.raw.empty());
    EXPECT_EQ(r.packetsTaken, 0u);
}

TEST(TsPass, AWantedPidBeyondThirteenBitsMatchesNothing) {
    // A packet carries 13 bits of PID: 0x3011 is not 0x1011.
    Pass p;
    p.settings.pid = 0x3011;
    p.settings.rawPayload = true;
    TsBuilder ts;
    ts.packet(0x1011, test::counting(184));
    const auto r = p.run(ts.bytes);
    EXPECT_TRUE(p.out.raw.empty());
    EXPECT_EQ(r.packetsTaken, 0u);
}

TEST(TsPass, AdaptationFieldLengths) {
    // 183: no payload. 184..247: damaged, skipped. 248..255: used with 191..184 bytes.
    struct Case {
        int length;
        std::size_t delivered;
    };
    // The expected counts are 183 minus the length read as a signed byte: 248 (-8) gives 191, 255
    // (-1) gives 184 and 0 gives 183.
    for (const Case c : {Case{183, 0}, Case{184, 0}, Case{247, 0}, Case{248, 191}, Case{255, 184}, Case{0, 183}}) {
        Pass p;
        p.settings.pid = 0x1011;
        p.settings.rawPayload = true;
        TsBuilder ts;
        // The fill value 0x33 covers the whole packet, and the payload flag is set whatever the
        // length says.
        ts.raw(0x1011, c.length, true, 0x33);
        p.run(ts.bytes);
        EXPECT_EQ(p.out.raw.size(), c.delivered) << c.length;
    }
}

TEST(TsPass, RawModeIgnoresThePayloadFlag) {
    Pass p;
    p.settings.pid = 0x1011;
    p.settings.rawPayload = true;
    TsBuilder ts;
    // -1 leaves out the adaptation field and false clears the payload flag. Raw mode still
    // delivers the 184 bytes that follow the header.
    ts.raw(0x1011, -1, false, 0x44);
    p.run(ts.bytes);
    EXPECT_EQ(p.out.raw, Bytes(184, 0x44));
    // Elementary mode drops a packet without payload.
    Pass e;
    e.settings.pid = 0x1011;
    e.run(ts.bytes);
    EXPECT_TRUE(e.out.pes.empty());
    EXPECT_TRUE(e.out.orphanData.empty());
}

TEST(TsPass, ResynchronisesAfterWrongSyncAndGarbage) {
    // Ten packets, the fifth with a wrong sync byte; then 77 bytes of garbage
    // between two packets. Everything intact is still delivered.
    TsBuilder ts;
    for (int i = 0; i < 10; ++i) ts.packet(0x1011, Bytes(184, static_cast<std::uint8_t>(i)));
    // Byte 4 of the fifth packet is its sync byte. Zeroing it makes the packet damaged, and its
    // payload is lost.
    ts.bytes[4 * 192 + 4] = 0x00;
    // These 77 bytes push the last packet off the 192-byte grid, so the pass must find it again by
    // its sync byte.
    ts.garbage(77, 0x00);
    ts.packet(0x1011, Bytes(184, 0xAA));
    Pass p;
    p.settings.pid = 0x1011;
    p.settings.rawPayload = true;
    const auto r = p.run(ts.bytes);
    Bytes expected;
    for (int i = 0; i < 10; ++i) {
        if (i != 4) expected.insert(expected.end(), 184, static_cast<std::uint8_t>(i));
    }
    expected.insert(expected.end(), 184, 0xAA);
    EXPECT_EQ(p.out.raw, expected);
    // Nine intact packets from the first ten, plus the one after the garbage.
    EXPECT_EQ(r.packetsTaken, 10u);
    EXPECT_GE(r.damagedPackets, 2u);
    // Garbage ahead of a complete packet is not counted as a partial packet.
    EXPECT_EQ(r.partialBytes, 0u);
}

TEST(TsPass, NoSyncAnywhereEndsWithoutDelivering) {
    Pass p;
    p.settings.pid = 0x1011;
    p.settings.rawPayload = true;
    // Fifty packets' worth of zeros plus 17 bytes, with no sync byte anywhere.
    const auto r = p.run(Bytes(192 * 50 + 17, 0x00));
    EXPECT_TRUE(p.out.raw.empty());
    EXPECT_GT(r.damagedPackets, 0u);
}

TEST(TsPass, TrailingPartialPacketIsLeftOut) {
    TsBuilder ts;
    ts.packet(0x1011, Bytes(184, 1)).packet(0x1011, Bytes(184, 2));
    ts.bytes.resize(ts.bytes.size() - 50);
    Pass p;
    p.settings.pid = 0x1011;
    p.settings.rawPayload = true;
    const auto r = p.run(ts.bytes);
    EXPECT_EQ(p.out.raw, Bytes(184, 1));
    // Cutting 50 bytes leaves 142 bytes of the second packet, which are counted but not delivered.
    // fileSize is 334, so only one whole packet fits.
    EXPECT_EQ(r.partialBytes, 142u);
    EXPECT_EQ(r.fileSize / 192, 1u);
}

TEST(TsPass, CancelIsTestedAfterEachBlockAndAtPesStarts) {
    TsBuilder ts;
    for (int i = 0; i < 1000; ++i) ts.packet(0x1011, Bytes(184, 1));
    Pass p;
    p.settings.pid = 0x1011;
    p.settings.rawPayload = true;
    p.settings.blockPackets = 341;
    int asked = 0;
    // With 341-packet blocks, the first cancel test comes after 341 packets. The second test
    // returns true after 682 packets, so exactly two full blocks are processed and delivered.
    p.callbacks.cancelRequested = [&] { return ++asked == 2; };
    const auto r = p.run(ts.bytes);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.packetsProcessed, 682u);
    EXPECT_EQ(p.out.raw.size(), 682u * 184);

    // A PES start asks too, and stops before its data.
    Pass q;
    q.settings.pid = 0x1100;
    // The single PES fits in one packet, so stopping before its start means nothing is delivered
    // at all.
    q.callbacks.cancelRequested = [] { return true; };
    TsBuilder pes;
    pes.pes(0x1100, 0xBD, {1, 2, 3}, 100);
    EXPECT_TRUE(q.run(pes.bytes).cancelled);
    EXPECT_TRUE(q.out.pes.empty());
}

TEST(TsPass, ProgressCadence) {
    TsBuilder ts;
    // The packets are on an unwanted PID, so progress counts packets processed rather than taken.
    // The total is the file's 100 packets.
    for (int i = 0; i < 100; ++i) ts.packet(0x0100, Bytes(184, 1));
    Pass p;
    p.settings.pid = 0x1011;
    p.settings.progressEvery = 32;
    std::vector<std::uint64_t> seen;
    p.callbacks.progress = [&](std::uint64_t done, std::uint64_t total) {
        seen.push_back(done);
        EXPECT_EQ(total, 100u);
    };
    p.run(ts.bytes);
    // Reports come at each multiple of 32, and none comes at the final 100.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{32, 64, 96}));

    Pass b;
    b.settings.pid = 0x1011;
    // With progressEvery at 0, a report comes after each full 40-packet block, at 40 and 80. The
    // last block of 20 packets reports nothing.
    b.settings.progressEvery = 0;
    b.settings.blockPackets = 40;
    seen.clear();
    b.callbacks.progress = [&](std::uint64_t done, std::uint64_t) { seen.push_back(done); };
    b.run(ts.bytes);
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{40, 80}));
}

TEST(TsPass, StreamIdsWithoutOptionalHeaderDeliverNoStartData) {
    Pass p;
    p.settings.pid = 0x1011;
    TsBuilder ts;
    // Start code, stream id 0xBE and PES_packet_length 10, then 0x55 filler up to 16 bytes.
    Bytes payload = {0, 0, 1, 0xBE, 0, 10};
    payload.resize(16, 0x55);
    ts.packet(0x1011, payload, true);
    p.run(ts.bytes);
    ASSERT_EQ(p.out.pes.size(), 1u);
    // For this stream id the bytes after the length are not read as an optional header, and none
    // of them arrives as data.
    EXPECT_FALSE(p.out.pes[0].start.optionalHeader);
    EXPECT_TRUE(p.out.pes[0].data.empty());
}

TEST(TsPass, ZeroLengthPesInBothCountModes) {
    // A PES packet without a length: the 16-bit count wraps and takes the
    // following packets, headers included; the signed count drops them.
    auto build = [] {
        TsBuilder ts;
        // PES_packet_length 0 and header data length 0 leave 184 - 9 = 175 data bytes in the first
        // packet.
        Bytes head = {0, 0, 1, 0xE0, 0, 0, 0x80, 0, 0};
        head.resize(184, 0x11);
        ts.packet(0x1011, head, true);
        ts.packet(0x1011, Bytes(184, 0x22));
        return ts.bytes;
    };
    Pass u;
    u.settings.pid = 0x1011;
    u.run(build());
    ASSERT_EQ(u.out.pes.size(), 1u);
    // The default count appends the next packet's 184 bytes to the same PES packet.
    EXPECT_EQ(u.out.pes[0].data.size(), 175u + 184u);

    Pass s;
    s.settings.pid = 0x1011;
    s.settings.countMode = PesCountMode::Signed32;
    s.run(build());
    ASSERT_EQ(s.out.pes.size(), 1u);
    // Only the 175 bytes of the start packet arrive.
    EXPECT_EQ(s.out.pes[0].data.size(), 175u);
}

TEST(TsPass, TheSignedCountReportsLostDataAndReAlignsAtTheNextStart) {
    // Five PES packets of three TS packets each (PES_packet_length 400): the
    // second loses its middle packet, the fourth its first.
    const Bytes data = test::counting(400 - 3 - 5);
    TsBuilder ts;
    for (int i = 0; i < 5; ++i) ts.pes(0x1400, 0xBD, data, 9000);
    ASSERT_EQ(ts.bytes.size(), 15u * 192);
    Bytes damaged = ts.bytes;
    // The later packet is removed first so that the earlier index stays valid. Packet 9 is the
    // start of the fourth PES and packet 4 is the middle of the second.
    damaged.erase(damaged.begin() + 9 * 192, damaged.begin() + 10 * 192);
    // After both cuts 13 packets remain: the fourth PES's two leftover packets sit at positions 8
    // and 9, and the fifth PES starts at 10.
    damaged.erase(damaged.begin() + 4 * 192, damaged.begin() + 5 * 192);

    Pass s;
    s.settings.pid = 0x1400;
    s.settings.countMode = PesCountMode::Signed32;
    s.run(damaged);
    ASSERT_EQ(s.out.pes.size(), 4u);
    EXPECT_EQ(s.out.pes[0].start.lostBefore, 0u);
    EXPECT_EQ(s.out.pes[0].data, data);
    EXPECT_EQ(s.out.pes[1].start.filePosition, 3u * 192);
    EXPECT_EQ(s.out.pes[1].start.lostBefore, 0u);
    // 170 bytes from its first packet plus 38 from its last; the lost middle packet held 184.
    EXPECT_EQ(s.out.pes[1].data.size(), data.size() - 184);
    // The third starts where its start packet is, although the second still owed 184 bytes.
    EXPECT_EQ(s.out.pes[2].start.filePosition, 5u * 192);
    EXPECT_EQ(s.out.pes[2].start.lostBefore, 184u);
    EXPECT_EQ(s.out.pes[2].data, data);
    // The fourth's two packets came without their start: dropped and counted.
    EXPECT_EQ(s.out.pes[3].start.filePosition, 10u * 192);
    // The two orphaned packets held 184 and 38 data bytes of the dropped PES, 222 in all.
    EXPECT_EQ(s.out.pes[3].start.lostBefore, 184u + (data.size() - 170 - 184));
    EXPECT_EQ(s.out.pes[3].data, data);

    // The extraction's 16-bit count keeps its own rules and reports nothing.
    Pass u;
    u.settings.pid = 0x1400;
    u.run(damaged);
    for (const auto& pes : u.out.pes) EXPECT_EQ(pes.start.lostBefore, 0u);
}

TEST(TsPass, VideoReferenceIsTheFirstVideoPts) {
    Pass p;
    p.settings.pid = 0x1200;
    p.settings.takeVideoReference = true;
    TsBuilder ts;
    ts.pes(0x1200, 0xBD, {1}, 500);        // before any video: reference 0
    // A video PES on PID 0x1011 with stream id 0xE0. Its PTS of 10000 becomes the reference for
    // the later PES packets on 0x1200.
    ts.pes(0x1011, 0xE0, {9, 9}, 10000);
    ts.pes(0x1012, 0xE0, {9, 9}, 20000);   // a later video PTS changes nothing
    ts.pes(0x1200, 0xBD, {2}, 90000);
    const auto r = p.run(ts.bytes);
    ASSERT_EQ(p.out.pes.size(), 2u);
    EXPECT_EQ(p.out.pes[0].start.reference, 0u);
    EXPECT_EQ(p.out.pes[1].start.reference, 10000u);
    EXPECT_EQ(r.reference, 10000u);
}

// A stream cut short or failing while it is read ends the pass with an
// Error naming the file and the byte where reading stopped; the process lives.
TEST(TsPass, FileCutShortDuringThePassIsAnErrorAtTheOffset) {
    // Several read blocks of packets, so that the cut lands ahead of the reader.
    TsBuilder ts;
    // 20000 packets make 3,840,000 bytes, which span many blocks of 341 packets.
    for (int i = 0; i < 20000; ++i) ts.packet(0x1011, Bytes(184, static_cast<std::uint8_t>(i)));
    test::TempDir dir;
    const auto path = dir / "00001.m2ts";
    test::writeFile(path, ts.bytes);
    TsPassSettings settings;
    settings.pid = 0x1011;
    settings.rawPayload = true;
    TsPassCallbacks callbacks;
    bool cut = false;
    // The first cancel test (after 341 packets) cuts the file to ten packets.
    callbacks.cancelRequested = [&] {
        // Truncating the file to ten packets, far behind the reader, makes the next read come up
        // short.
        if (!cut) std::filesystem::resize_file(path, 10 * 192);
        cut = true;
        return false;
    };
    Recorder out;
    const auto r = runTsPass(path, settings, out, callbacks);
    ASSERT_TRUE(cut);
    ASSERT_FALSE(r.ok());
    const Error& e = r.error();
    // The error names the file by its base name only, while the message holds the full path.
    EXPECT_EQ(e.file, "00001.m2ts");
    EXPECT_GE(e.offset, 341u * 192);
    EXPECT_LT(e.offset, ts.bytes.size());
    // Reading stops on a packet boundary, and every packet before that boundary was delivered
    // whole.
    EXPECT_EQ(e.offset % 192, 0u);
    EXPECT_NE(e.message.find(path.string()), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("at byte " + std::to_string(e.offset)), std::string::npos) << e.message;
    EXPECT_NE(e.message.find("became shorter"), std::string::npos) << e.message;
    // What was read before the cut was delivered whole.
    EXPECT_EQ(out.raw.size() % 184, 0u);
    EXPECT_EQ(out.raw.size() / 184, e.offset / 192);
}

TEST(TsPass, ReadErrorIsAnErrorAtTheOffset) {
    // A kernel attribute file that says it holds 4096 bytes and fails every read.
    const std::filesystem::path failing = "/sys/class/net/lo/speed";
    std::error_code ec;
    // Skips where the attribute file is missing or smaller than one packet.
    if (!std::filesystem::is_regular_file(failing, ec) || std::filesystem::file_size(failing, ec) < 192) {
        GTEST_SKIP() << "no failing attribute file here";
    }
    Recorder out;
    TsPassSettings settings;
    settings.pid = 0x1011;
    const auto r = runTsPass(failing, settings, out, {});
    // On systems where the file reads without error, the test would prove nothing, so it skips.
    if (r.ok()) GTEST_SKIP() << "the attribute file reads here";
    EXPECT_EQ(r.error().file, "speed");
    EXPECT_EQ(r.error().offset, 0u);
    EXPECT_NE(r.error().message.find("Cannot read /sys/class/net/lo/speed at byte 0: "), std::string::npos)
        << r.error().message;
}

TEST(TsPass, MissingAndSpecialFiles) {
    Recorder out;
    const auto missing = runTsPass("/nonexistent/00001.m2ts", {}, out, {});
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().message.find("/nonexistent/00001.m2ts"), std::string::npos);
    test::TempDir dir;
    // A directory is also an error.
    EXPECT_FALSE(runTsPass(dir.path(), {}, out, {}).ok());
    test::writeFile(dir / "empty.m2ts", {});
    const auto empty = runTsPass(dir / "empty.m2ts", {}, out, {});
    ASSERT_TRUE(empty.ok());
    // An empty file gives a successful pass over zero packets.
    EXPECT_EQ(empty->packetsProcessed, 0u);
}

// Fails from its n-th call on, like a file on a full disk.
struct FailingRecorder : Recorder {
    // The first two calls succeed. From the third call on every call fails, and it keeps failing
    // because the count keeps falling.
    int callsLeft = 2;
    bool pesStart(const PesStart& s, const std::uint8_t* d, std::size_t n) override {
        return --callsLeft >= 0 && Recorder::pesStart(s, d, n);
    }
    // Data calls draw on the same budget as starts.
    bool pesDataPieces(const DataPiece* pieces, std::size_t count) override {
        return --callsLeft >= 0 && Recorder::pesDataPieces(pieces, count);
    }
};

TEST(TsPass, SeveralPidsInOnePassEachToItsOwnRoute) {
    TsBuilder ts;
    for (int i = 0; i < 30; ++i) {
        // Each 400-byte video PES becomes a 414-byte PES packet spread over three TS packets. The
        // other two PES fit in one packet each, so there are 150 packets plus the null one.
        ts.pes(0x1011, 0xE0, test::counting(400, static_cast<std::uint8_t>(i)), 0x1000 + i);
        ts.pes(0x1100, 0xBD, test::counting(50, static_cast<std::uint8_t>(i)), 0x2000 + i);
        ts.pes(0x1200, 0xBD, test::counting(10, static_cast<std::uint8_t>(i)), 0x3000 + i);
    }
    ts.packet(0x1FFF, Bytes(184, 0xFF));
    test::TempDir dir;
    const auto path = dir / "00001.m2ts";
    test::writeFile(path, ts.bytes);

    // Each PID alone, then all of them (the null PID and a repeated PID among them) at once.
    const std::uint16_t pids[] = {0x1011, 0x1100, 0x1200};
    const bool raw[] = {false, true, false};
    Recorder alone[3];
    TsPassSettings settings;
    // The single-PID runs share one settings object and change only pid and rawPayload, so
    // takeVideoReference holds for every run.
    settings.takeVideoReference = true;
    for (int i = 0; i < 3; ++i) {
        settings.pid = pids[i];
        settings.rawPayload = raw[i];
        ASSERT_TRUE(runTsPass(path, settings, alone[i], {}).ok());
    }
    Recorder together[3], nulls, twice;
    // The null-PID route gets nothing. The repeated 0x1011 route stays empty while the first route
    // for that PID takes its packets.
    const TsRoute routes[] = {{0x1011, false, &together[0]}, {0x1100, true, &together[1]}, {0x1FFF, true, &nulls},
                              {0x1200, false, &together[2]}, {0x1011, true, &twice}};
    const auto r = runTsPass(path, settings, routes, {});
    ASSERT_TRUE(r.ok());
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(together[i].pes.size(), alone[i].pes.size()) << i;
        for (std::size_t k = 0; k < alone[i].pes.size(); ++k) {
            EXPECT_EQ(together[i].pes[k].data, alone[i].pes[k].data) << i << " " << k;
            EXPECT_EQ(together[i].pes[k].start.pts, alone[i].pes[k].start.pts);
            EXPECT_EQ(together[i].pes[k].start.reference, alone[i].pes[k].start.reference);
        }
        EXPECT_EQ(together[i].raw, alone[i].raw) << i;
    }
    // 0x1000 is the PTS of the first video PES, which comes before the first PES on 0x1200 in the
    // stream.
    EXPECT_EQ(together[2].pes[0].start.reference, 0x1000u);  // the first video PTS, taken once
    EXPECT_TRUE(nulls.raw.empty());
    EXPECT_TRUE(twice.raw.empty() && twice.pes.empty());
    ASSERT_EQ(r->routes.size(), 5u);
    // 90 is 30 video PES of three packets each.
    EXPECT_EQ(r->routes[0].packetsTaken, 30u * 3);
    EXPECT_EQ(r->routes[1].packetsTaken, 30u);
    EXPECT_EQ(r->routes[2].packetsTaken, 0u);
    EXPECT_EQ(r->routes[3].packetsTaken, 30u);
    EXPECT_EQ(r->routes[4].packetsTaken, 0u);
    EXPECT_EQ(r->packetsTaken, 30u * 5);
    // Every packet is processed exactly once, the null packet included: 151 in all.
    EXPECT_EQ(r->packetsProcessed, ts.bytes.size() / 192);
    EXPECT_FALSE(r->consumerFailed);
}

TEST(TsPass, AFailingRouteEndsOnlyItself) {
    TsBuilder ts;
    for (int i = 0; i < 20; ++i) {
        ts.pes(0x1100, 0xBD, test::counting(50, static_cast<std::uint8_t>(i)), 0x2000 + i);
        ts.pes(0x1200, 0xBD, test::counting(10, static_cast<std::uint8_t>(i)), 0x3000 + i);
    }
    test::TempDir dir;
    const auto path = dir / "00001.m2ts";
    test::writeFile(path, ts.bytes);
    Recorder good;
    FailingRecorder bad;
    const TsRoute routes[] = {{0x1100, false, &bad}, {0x1200, false, &good}};
    // Each PES here fits one packet, which gives 40 packets, 20 per PID.
    const auto r = runTsPass(path, TsPassSettings{}, routes, {});
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r->consumerFailed);
    EXPECT_TRUE(r->routes[0].consumerFailed);
    // The failing route stops taking packets once it fails, while the pass keeps reading for the
    // other route.
    EXPECT_LT(r->routes[0].packetsTaken, 20u);
    EXPECT_FALSE(r->routes[1].consumerFailed);
    EXPECT_EQ(r->routes[1].packetsTaken, 20u);
    EXPECT_EQ(good.pes.size(), 20u);
    // All 40 packets are still read, because the good route remains.
    EXPECT_EQ(r->packetsProcessed, 40u);
    EXPECT_EQ(r->partialBytes, 0u);

    // With no route left the pass ends.
    FailingRecorder alone;
    const TsRoute one[] = {{0x1100, false, &alone}};
    const auto ended = runTsPass(path, TsPassSettings{}, one, {});
    ASSERT_TRUE(ended.ok());
    EXPECT_TRUE(ended->consumerFailed);
    // Once its only route has failed, the pass stops reading early but still returns a result
    // rather than an error.
    EXPECT_LT(ended->packetsProcessed, 40u);
}

}  // namespace
}  // namespace navelo
