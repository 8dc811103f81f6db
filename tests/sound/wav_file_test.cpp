// WAV images of sound entries, the files accepted for insertion, and the
// sample feed of the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/pcm_feed.h"
#include "sound/wav_file.h"

using namespace navelo;

namespace {

// RIFF fields are little-endian; the project's byte builder writes big-endian ones.
class Riff {
public:
    // Exactly four characters are appended and no terminator, so s must point to at least four
    // bytes.
    Riff& id(const char* s) {
        b_.insert(b_.end(), s, s + 4);
        return *this;
    }
    // The argument is 32 bits wide, but only its low 16 bits are written, low byte first.
    Riff& u16(std::uint32_t v) {
        b_.push_back(static_cast<std::uint8_t>(v));
        b_.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    // Writing the low half first gives little-endian order: 48000 (0x0000BB80) becomes 80 BB 00
    // 00.
    Riff& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Riff& bytes(const std::vector<std::uint8_t>& v) {
        b_.insert(b_.end(), v.begin(), v.end());
        return *this;
    }
    // The size field holds the unpadded body size. An odd-sized body gets one zero byte after it
    // unless pad is false, which lets a test build a file that lacks the RIFF alignment byte.
    Riff& chunk(const char* name, const std::vector<std::uint8_t>& body, bool pad = true) {
        id(name).u32(static_cast<std::uint32_t>(body.size())).bytes(body);
        if (pad && body.size() % 2) b_.push_back(0);
        return *this;
    }
    std::vector<std::uint8_t> done() const { return b_; }

private:
    std::vector<std::uint8_t> b_;
};

// The defaults are the only format readWav accepts: format 1, two channels, 48000 Hz, 16 bits and
// a 16-byte fmt body. Brace initialisers fill the fields in this order, so {1, 2, 44100, 16}
// changes only the rate.
struct Fmt {
    std::uint16_t format = 1, channels = 2;
    std::uint32_t rate = 48000;
    std::uint16_t bits = 16;
    std::uint32_t size = 16;
};

// The RIFF size is left 0. Byte rate and block align are derived from the fields: with the
// defaults, 48000 * 2 * 16 / 8 = 192000 and 2 * 16 / 8 = 4. A size above 16 adds zero bytes. A
// size below 16 still writes all 16 bytes of fields, so the declared length then disagrees with
// the content.
Riff header(const Fmt& f = {}) {
    Riff r;
    r.id("RIFF").u32(0).id("WAVE").id("fmt ").u32(f.size).u16(f.format).u16(f.channels).u32(f.rate);
    r.u32(f.rate * f.channels * f.bits / 8).u16(f.channels * f.bits / 8).u16(f.bits);
    // With the default size of 16 this loop adds nothing, and the header is 36 bytes: 12 for
    // RIFF/WAVE plus 8 for the fmt chunk head plus 16 of fields.
    for (std::uint32_t i = 16; i < f.size; ++i) r.bytes({0});
    return r;
}

const std::vector<std::uint8_t> kSamples = {1, 2, 3, 4, 5, 6, 7, 8};

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is cast before the shift by 24 so the shift happens in unsigned arithmetic. The
    // other bytes are promoted to int, where shifts of 8 and 16 cannot overflow.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST(WavFile, ExportedMonoEntryAndItsImport) {
    TSoundEntries e;
    e.channel_configuration = 1;
    e.sampling_frequency = 7;  // not consulted: always 48 kHz, 16 bits
    // Each of the 48000 samples holds its own index, high byte first, giving 96000 bytes of data.
    // The WAV image stores samples little-endian, so sample 1 (00 01) must appear as 01 00 at
    // offset 46.
    for (int i = 0; i < 48000; ++i) {
        e.data.push_back(static_cast<std::uint8_t>(i >> 8));
        e.data.push_back(static_cast<std::uint8_t>(i));
    }
    e.sound_data_length = 96000;
    const auto image = mkWav(e);
    // The image is a 44-byte header plus 96000 data bytes. The RIFF size of 96036 is the file size
    // minus the 8 bytes of the RIFF id and size field.
    ASSERT_EQ(image.size(), 96044u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(le32(image, 4), 96036u);
    EXPECT_EQ(std::string(image.begin() + 8, image.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(image, 16), 16u);
    EXPECT_EQ(image[20] | image[21] << 8, 1);      // PCM
    EXPECT_EQ(image[22] | image[23] << 8, 1);      // channels
    EXPECT_EQ(le32(image, 24), 48000u);
    // For mono, 48000 * 1 * 2 = 96000 bytes per second, with a 2-byte frame.
    EXPECT_EQ(le32(image, 28), 96000u);            // byte rate
    EXPECT_EQ(image[32] | image[33] << 8, 2);      // block align
    EXPECT_EQ(image[34] | image[35] << 8, 16);
    EXPECT_EQ(std::string(image.begin() + 36, image.begin() + 40), "data");
    EXPECT_EQ(le32(image, 40), 96000u);
    EXPECT_EQ(image[44 + 2], 1);  // sample 1, little-endian
    EXPECT_EQ(image[44 + 3], 0);

    // Reading the image back must undo the byte swap, so the entry's data comes back in its
    // original high-byte-first order.
    auto back = readWav(image, "sound_000.wav");
    ASSERT_TRUE(back.ok()) << back.error().message;
    const TSoundEntries again = soundEntryFromWav(*back);
    EXPECT_EQ(again.channel_configuration, 1);
    EXPECT_EQ(again.data, e.data);

    // Channel configuration 3 exports as two channels, doubling the byte rate to 192000, and
    // import maps two channels back to 3. Mono round-trips as configuration 1.
    e.channel_configuration = 3;
    const auto stereo = mkWav(e);
    EXPECT_EQ(stereo[22], 2);
    EXPECT_EQ(le32(stereo, 28), 192000u);
    EXPECT_EQ(soundEntryFromWav(*readWav(stereo, "s.wav")).channel_configuration, 3);
    // The export name pads the entry number to three digits.
    EXPECT_EQ(soundExportFileName(7), "sound_007.wav");
}

TEST(WavFile, OnlyUncompressed48kHz16BitIsAccepted) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    const std::string text = "this is a chapter list, not a sound";
    // Wrong rate, bit depth or format code, text that is no RIFF file, empty input, a cut header,
    // a LIST chunk where fmt should be and an fmt declared as 14 bytes all fail with one and the
    // same message.
    const std::vector<Case> refused = {
        {"44.1 kHz", header({1, 2, 44100, 16}).chunk("data", kSamples).done()},
        {"8 bits", header({1, 2, 48000, 8}).chunk("data", kSamples).done()},
        {"compressed", header({2, 2, 48000, 16}).chunk("data", kSamples).done()},
        {"float", header({3, 2, 48000, 32}).chunk("data", kSamples).done()},
        {"not RIFF", std::vector<std::uint8_t>(text.begin(), text.end())},
        {"empty", {}},
        {"cut header", [] {
             auto b = header().done();
             // Cutting the 36-byte header to 30 bytes ends it inside the byte-rate field, which
             // occupies bytes 28 to 31.
             b.resize(30);
             return b;
         }()},
        {"LIST before fmt", Riff().id("RIFF").u32(0).id("WAVE").chunk("LIST", {1, 2}).done()},
        {"short fmt", header({1, 2, 48000, 16, 14}).chunk("data", kSamples).done()},
    };
    for (const auto& c : refused) {
        auto r = readWav(c.bytes, "x.wav");
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().message, "Wave format error! (Mandatory 48 kHz, 16 bit, PCM)") << c.name;
    }
    // Six channels pass the format check but fail a separate channel check, whose message names
    // the file and the count. The 24 data bytes are two whole six-channel frames of 12 bytes.
    auto six = readWav(header({1, 6, 48000, 16}).chunk("data", std::vector<std::uint8_t>(24, 0)).done(), "x.wav");
    ASSERT_FALSE(six.ok());
    EXPECT_EQ(six.error().message, "Wave format error! (Mandatory mono or stereo: x.wav has 6 channels)");
}

TEST(WavFile, ChunksAreWalkedSafely) {
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> samples;
        bool cut = false;
    };
    // Chunks before data are skipped whether or not an odd-sized chunk has its pad byte, and a
    // longer fmt body is accepted. A data size far beyond the file keeps the 8 bytes that are
    // present and sets cut. Six bytes of stereo 16-bit data keep only the one whole 4-byte frame.
    const std::vector<Case> accepted = {
        {"LIST and fact", header().chunk("LIST", {'I', 'N', 'F', 'O'}).chunk("fact", {0, 0, 0, 0}).chunk("data", kSamples).done(), kSamples},
        {"odd chunk, padded", header().chunk("LIST", {1, 2, 3}).chunk("data", kSamples).done(), kSamples},
        {"odd chunk, no pad byte", header().chunk("LIST", {1, 2, 3}, false).chunk("data", kSamples).done(), kSamples},
        {"fmt of 18 bytes", header({1, 2, 48000, 16, 18}).chunk("data", kSamples).done(), kSamples},
        {"data beyond the file", header().id("data").u32(0x7FFFFFF0).bytes(kSamples).done(), kSamples, true},
        {"half a frame at the end", header().chunk("data", {1, 2, 3, 4, 5, 6}).done(), {1, 2, 3, 4}},
    };
    for (const auto& c : accepted) {
        auto r = readWav(c.bytes, "x.wav");
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error().message;
        EXPECT_EQ(r->samples, c.samples) << c.name;
        EXPECT_EQ(r->cut, c.cut) << c.name;
    }
    struct Refusal {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    // A LIST size of 0xFFFFFFF0 must not wrap the walk back into the file: the data chunk right
    // after it is not found. Empty data and 2 bytes, less than one 4-byte frame, both count as no
    // sound.
    const std::vector<Refusal> refused = {
        {"no data chunk", header().chunk("LIST", {1, 2}).done(), "x.wav holds no \"data\" chunk: it is not a complete WAV file"},
        {"absurd chunk size", header().id("LIST").u32(0xFFFFFFF0).chunk("data", kSamples).done(),
         "x.wav holds no \"data\" chunk: it is not a complete WAV file"},
        {"empty data", header().chunk("data", {}).done(), "x.wav holds no sound data"},
        {"less than a frame", header().chunk("data", {1, 2}).done(), "x.wav holds no sound data"},
    };
    for (const auto& c : refused) {
        auto r = readWav(c.bytes, "x.wav");
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().message, c.message) << c.name;
    }
}

TEST(PcmFeed, PlaysOnceRepeatsAndLoops) {
    const auto image = header().chunk("data", kSamples).done();
    const auto layout = findWavData(image);
    ASSERT_TRUE(layout);
    // The lambda reads pieces of a fixed size until read returns 0 or the output reaches limit.
    // Whole pieces are appended, so the output can pass limit by up to piece - 1 bytes.
    auto drain = [](PcmFeed& feed, std::size_t piece, std::size_t limit) {
        std::vector<std::uint8_t> out, buf(piece);
        while (out.size() < limit) {
            const std::size_t n = feed.read(buf.data(), buf.size());
            if (n == 0) break;
            out.insert(out.end(), buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(n));
        }
        return out;
    };
    PcmFeed once(image, *layout);
    // With start(0) the eight bytes come out once, while start(3) gives 24 bytes, three copies.
    // The 3- and 5-byte pieces do not divide 8, so reads cross the repeat boundary.
    once.start(0);
    EXPECT_EQ(drain(once, 3, 100), kSamples);
    EXPECT_TRUE(once.finished());

    PcmFeed thrice(image, *layout);
    thrice.start(3);
    const auto three = drain(thrice, 5, 100);
    ASSERT_EQ(three.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(three.begin() + 16, three.end()), kSamples);

    PcmFeed loop(image, *layout);
    loop.setLooping(true);
    loop.start(0);
    // 142 pieces of 7 give 994 bytes, below the limit, and 143 give 1001. That exact total holds
    // only if every looping read fills its whole buffer across the wrap from byte 8 back to byte
    // 0.
    EXPECT_EQ(drain(loop, 7, 1000).size(), 1001u);  // without end: stopped by the limit
    EXPECT_FALSE(loop.finished());
    // Turning looping off while playing lets the feed run to the end of the data, after which
    // finished reports true.
    loop.setLooping(false);
    drain(loop, 7, 100);
    EXPECT_TRUE(loop.finished());

    // No data: nothing to hand out, even when looping.
    const auto silent = header().chunk("data", {}).done();
    // findWavData still finds an empty data chunk. Reading it returns 0 even while looping with
    // repeats requested, so a caller waiting for bytes cannot spin on an empty loop.
    PcmFeed none(silent, *findWavData(silent));
    none.setLooping(true);
    none.start(5);
    std::uint8_t buf[4];
    EXPECT_EQ(none.read(buf, 4), 0u);
}
