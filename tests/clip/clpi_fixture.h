/*
 * Writes a clip information file into a byte vector from plain fields, so that tests can vary any
 * part of the format. ClpiFixture holds the values, and build() writes the header, ClipInfo,
 * SequenceInfo, ProgramInfo, CPI, ClipMark and an optional ExtensionData block in that order. Once
 * each block's size is known, build() patches its length field and its start address in the
 * header. The attribute helpers make the 20-byte coding-info bodies that FixtureStream carries,
 * and sampleStreams() bundles four of them into one program.
 */
#pragma once
// Builds small clip information files byte by byte, the layout written out
// field by field so that the reader is checked against the format itself.
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_builder.h"

namespace navelo::test {

struct FixtureStream {
    std::uint16_t pid = 0x1011;
    std::uint8_t codingType = 0x1B;
    std::vector<std::uint8_t> attributes;  // the 20 bytes after the type byte (or fewer for odd types)
    int codingInfoLength = -1;            // -1: 1 + attributes.size()
};

struct FixtureSTC {
    std::uint16_t pcrPid = 0x1001;
    std::uint32_t spnStart = 0, start = 0, end = 0;
};

struct FixtureATC {
    std::uint32_t spnStart = 0;
    std::uint8_t offsetSTC = 0;
    std::vector<FixtureSTC> stcs;
};

// After the PID, w2, w3 and w4 are written in order as 16-bit words, then start as 32 bits: 12
// bytes per entry.
struct FixtureEP {
    std::uint16_t pid = 0x1011;
    std::uint16_t w2 = 0, w3 = 0, w4 = 0;
    std::uint32_t start = 0;
};

struct ClpiFixture {
    std::string version = "0200";
    std::uint8_t applicationType = 1;
    std::uint32_t recordingRate = 6000000;
    std::uint32_t packets = 1000;
    std::vector<std::uint32_t> atcDeltas;  // written when not empty (is_ATC_delta = 1)
    std::vector<std::string> fonts;        // written for application type 6
    std::vector<FixtureATC> atcs = {FixtureATC{0, 0, {FixtureSTC{0x1001, 0, 0x100, 0x200}}}};
    std::vector<std::vector<FixtureStream>> programs;
    bool emptyCPI = false;
    std::vector<FixtureEP> eps = {FixtureEP{0x1011, 0x0004, 0x0123, 0x4567, 0x0E}};
    std::vector<std::uint8_t> extension;  // a whole ExtensionData() block; empty: none

    std::vector<std::uint8_t> build() const {
        ByteBuilder b;
        b.text("HDMV").text(version);
        // These five zero words at offsets 8, 12, 16, 20 and 24 receive the block start addresses
        // later; the one at 24 stays zero when there is no extension.
        for (int i = 0; i < 5; ++i) b.u32(0);  // start addresses, patched below
        // These zeros pad the header so that ClipInfo begins at byte 40: 4 + 4 + 20 + 12.
        b.zeros(12);
        // ClipInfo
        const std::size_t clipInfo = b.size();
        // The first word is a placeholder for ClipInfo's length; the third field is 1 only when
        // ATC deltas follow.
        b.u32(0).u16(0).u8(1).u8(applicationType).u32(atcDeltas.empty() ? 0 : 1).u32(recordingRate).u32(packets);
        b.zeros(128).u16(0).u8(0).text("HDMV").zeros(9).zeros(16);
        if (!atcDeltas.empty()) {
            b.u8(0).u8(static_cast<std::uint32_t>(atcDeltas.size()));
            for (std::size_t i = 0; i < atcDeltas.size(); ++i) {
                // Each delta entry is 4 + 5 + 4 + 1 = 14 bytes, its name built from the 1-based
                // index, so entry 0 is named "00001".
                b.u32(atcDeltas[i]).fixed("0000" + std::to_string(i + 1), 5).text("M2TS").u8(0);
            }
        }
        if (applicationType == 6) {
            b.u8(0).u8(static_cast<std::uint32_t>(fonts.size()));
            for (const auto& f : fonts) b.fixed(f, 5).u8(0);
        }
        // A block's length counts the bytes after its own 4-byte length field, hence the minus 4;
        // every block below follows the same rule.
        b.patch32(clipInfo, static_cast<std::uint32_t>(b.size() - clipInfo - 4));
        // SequenceInfo
        b.patch32(8, static_cast<std::uint32_t>(b.size()));
        const std::size_t seq = b.size();
        // Here 4 + 1 + 1 bytes of block header precede the ATC entries; the ATC count is a single
        // byte.
        b.u32(0).u8(0).u8(static_cast<std::uint32_t>(atcs.size()));
        for (const auto& a : atcs) {
            b.u32(a.spnStart).u8(static_cast<std::uint32_t>(a.stcs.size())).u8(a.offsetSTC);
            for (const auto& s : a.stcs) b.u16(s.pcrPid).u32(s.spnStart).u32(s.start).u32(s.end);
        }
        b.patch32(seq, static_cast<std::uint32_t>(b.size() - seq - 4));
        // ProgramInfo
        b.patch32(12, static_cast<std::uint32_t>(b.size()));
        const std::size_t prog = b.size();
        b.u32(0).u16(static_cast<std::uint32_t>(programs.size()));
        for (const auto& streams : programs) {
            b.u32(0).u16(0x0100).u8(static_cast<std::uint32_t>(streams.size())).u8(0);
            for (const auto& s : streams) {
                // A test can set codingInfoLength to write a length byte that disagrees with the
                // attribute bytes; by default it is 1 + attributes.size(), so 20 attribute bytes
                // give 21.
                const int length = s.codingInfoLength >= 0 ? s.codingInfoLength : static_cast<int>(1 + s.attributes.size());
                b.u16(s.pid).u8(static_cast<std::uint32_t>(length)).u8(s.codingType).raw(s.attributes);
            }
        }
        b.patch32(prog, static_cast<std::uint32_t>(b.size() - prog - 4));
        // CPI
        b.patch32(16, static_cast<std::uint32_t>(b.size()));
        if (emptyCPI) {
            // An empty CPI is only its zero length field, with no EP_map header or entries.
            b.u32(0);
        } else {
            const std::size_t cpi = b.size();
            // The CPI header is 8 bytes, length included, and the last of them is the EP entry
            // count.
            b.u32(0).u16(1).u8(0).u8(static_cast<std::uint32_t>(eps.size()));
            for (const auto& e : eps) b.u16(e.pid).u16(e.w2).u16(e.w3).u16(e.w4).u32(e.start);
            b.patch32(cpi, static_cast<std::uint32_t>(b.size() - cpi - 4));
        }
        // ClipMark
        b.patch32(20, static_cast<std::uint32_t>(b.size()));
        // ClipMark is only a zero length field, 4 bytes in all.
        b.u32(0);
        if (!extension.empty()) {
            // The ExtensionData address is set only when a block is appended; otherwise the file
            // ends after ClipMark.
            b.patch32(24, static_cast<std::uint32_t>(b.size()));
            b.raw(extension);
        }
        return b;
    }
};

// Coding attributes as a clip stores them.
inline std::vector<std::uint8_t> videoAttributes(std::uint8_t format, std::uint8_t rate, std::uint8_t aspect) {
    ByteBuilder b;
    // The format goes in the high nibble and the rate in the low nibble; the aspect goes in the
    // high nibble of the second byte, then zeros follow for 2 + 2 + 12 + 4 = 20 bytes.
    b.u8((format << 4) | rate).u8(aspect << 4).zeros(2).zeros(12).zeros(4);
    return b;
}
inline std::vector<std::uint8_t> audioAttributes(std::uint8_t presentation, std::uint8_t frequency, const std::string& lang) {
    ByteBuilder b;
    // The language fills three bytes after the packed byte, giving 1 + 3 + 12 + 4 = 20 bytes.
    b.u8((presentation << 4) | frequency).fixed(lang, 3).zeros(12).zeros(4);
    return b;
}
inline std::vector<std::uint8_t> graphicsAttributes(const std::string& lang) {
    ByteBuilder b;
    // This makes 3 + 1 + 12 + 4 = 20 bytes, so each sample stream entry is 2 + 1 + 1 + 20 = 24
    // bytes.
    b.fixed(lang, 3).u8(0).zeros(12).zeros(4);
    return b;
}

// Video, LPCM, PG and IG, as a typical movie clip lists them.
inline std::vector<FixtureStream> sampleStreams() {
    return {FixtureStream{0x1011, 0x1B, videoAttributes(6, 1, 3)},
            FixtureStream{0x1100, 0x80, audioAttributes(6, 1, "eng")},
            FixtureStream{0x1200, 0x90, graphicsAttributes("eng")},
            FixtureStream{0x1400, 0x91, graphicsAttributes("jpn")}};
}

}  // namespace navelo::test
