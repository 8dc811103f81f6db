/*
 * Assembles BDAV transport streams in memory for the stream tests. Each call appends whole
 * 192-byte packets, or arbitrary bytes, to the public bytes vector and returns the builder so that
 * calls can chain. packet lays one payload into a packet with stuffing, and raw sets the header
 * fields directly. pes wraps data in a PES header with an optional PTS and DTS and splits it over
 * calls to packet, marking only the first as a unit start. Every packet has a zero arrival header
 * and a zero continuity counter.
 */
#pragma once
// Builds BDAV transport streams packet by packet for the stream tests.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace navelo::test {

class TsBuilder {
public:
    // One 192-byte packet: arrival header, sync, PID, flags, then an
    // adaptation field stuffing the payload out to 184 bytes.
    TsBuilder& packet(std::uint16_t pid, const std::vector<std::uint8_t>& payload, bool start = false) {
        const std::size_t n = std::min<std::size_t>(payload.size(), 184);
        std::vector<std::uint8_t> p(192, 0xFF);
        p[0] = p[1] = p[2] = p[3] = 0;
        p[4] = 0x47;
        // 0x40 is the unit start bit. Bits 8 to 12 of pid go into the low five bits here, so only
        // the low 13 bits of the PID reach the packet.
        p[5] = static_cast<std::uint8_t>((start ? 0x40 : 0) | ((pid >> 8) & 0x1F));
        p[6] = static_cast<std::uint8_t>(pid);
        // A full 184-byte payload leaves no room for an adaptation field, so only the payload flag
        // is set.
        if (n == 184) {
            p[7] = 0x10;
            std::copy(payload.begin(), payload.end(), p.begin() + 8);
        } else {
            p[7] = 0x30;
            // The adaptation field length counts the bytes after itself, so 183 - n leaves exactly
            // n bytes at the end of the packet. For example, n = 170 gives 13: a zero flags byte
            // and twelve 0xFF bytes, with the payload starting at byte 22.
            p[8] = static_cast<std::uint8_t>(183 - n);
            // At n = 183 the field is empty and has no flags byte.
            if (183 - n > 0) p[9] = 0;
            std::copy(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(n), p.end() - static_cast<std::ptrdiff_t>(n));
        }
        bytes.insert(bytes.end(), p.begin(), p.end());
        return *this;
    }

    // A packet with an explicit adaptation field length and a payload-present flag.
    TsBuilder& raw(std::uint16_t pid, int adaptationLength, bool payloadPresent, std::uint8_t fill) {
        std::vector<std::uint8_t> p(192, fill);
        p[0] = p[1] = p[2] = p[3] = 0;
        p[4] = 0x47;
        p[5] = static_cast<std::uint8_t>((pid >> 8) & 0x1F);
        p[6] = static_cast<std::uint8_t>(pid);
        // A negative adaptationLength leaves the field out. The payload flag is set independently,
        // so a packet can claim a field, a payload, both or neither.
        p[7] = static_cast<std::uint8_t>((adaptationLength >= 0 ? 0x20 : 0) | (payloadPresent ? 0x10 : 0));
        if (adaptationLength >= 0) p[8] = static_cast<std::uint8_t>(adaptationLength);
        bytes.insert(bytes.end(), p.begin(), p.end());
        return *this;
    }

    // A whole PES packet split over as many TS packets as it needs.
    TsBuilder& pes(std::uint16_t pid, std::uint8_t streamId, const std::vector<std::uint8_t>& data,
                   std::int64_t pts = -1, std::int64_t dts = -1, int extraHeader = 0) {
        // Start code, stream id, two length bytes patched below, the 0x80 marker byte, the PTS/DTS
        // flags and the header data length.
        std::vector<std::uint8_t> h = {0, 0, 1, streamId, 0, 0, 0x80, 0, 0};
        if (pts >= 0) {
            // A DTS without a PTS is ignored.
            h[7] = dts >= 0 ? 0xC0 : 0x80;
            appendTimestamp(h, dts >= 0 ? 3 : 2, static_cast<std::uint64_t>(pts));
            if (dts >= 0) appendTimestamp(h, 1, static_cast<std::uint64_t>(dts));
        }
        h.insert(h.end(), static_cast<std::size_t>(extraHeader), 0xFF);
        // The header data length counts timestamps and stuffing: 5 for a lone PTS, 10 with a DTS,
        // plus extraHeader.
        h[8] = static_cast<std::uint8_t>(h.size() - 9);
        h.insert(h.end(), data.begin(), data.end());
        // PES_packet_length counts everything after its own two bytes. For 392 data bytes and a
        // PTS, that is 9 + 5 + 392 - 6 = 400.
        const std::size_t length = h.size() - 6;
        h[4] = static_cast<std::uint8_t>(length >> 8);
        h[5] = static_cast<std::uint8_t>(length);
        // Slices of up to 184 bytes go to packet in order, and only the slice at 0 is a unit
        // start. The 406-byte example above gives slices of 184, 184 and 38.
        for (std::size_t at = 0; at < h.size(); at += 184) {
            const auto end = h.begin() + static_cast<std::ptrdiff_t>(std::min(h.size(), at + 184));
            packet(pid, std::vector<std::uint8_t>(h.begin() + static_cast<std::ptrdiff_t>(at), end), at == 0);
        }
        return *this;
    }

    // Appends bytes with no packet structure, which pushes every later packet off the 192-byte
    // grid.
    TsBuilder& garbage(std::size_t n, std::uint8_t value = 0x00) {
        bytes.insert(bytes.end(), n, value);
        return *this;
    }

    // Packs a 33-bit timestamp into five bytes. The first holds the 4-bit prefix (2 for a lone
    // PTS, 3 for a PTS with a DTS, 1 for the DTS) and bits 32 to 30. Bits 29 to 15 and bits 14 to
    // 0 follow as two 15-bit groups, and each group ends with a marker bit of 1.
    static void appendTimestamp(std::vector<std::uint8_t>& h, int prefix, std::uint64_t t) {
        h.push_back(static_cast<std::uint8_t>((prefix << 4) | (((t >> 30) & 7) << 1) | 1));
        h.push_back(static_cast<std::uint8_t>(t >> 22));
        h.push_back(static_cast<std::uint8_t>(((t >> 15) & 0x7F) << 1 | 1));
        h.push_back(static_cast<std::uint8_t>(t >> 7));
        h.push_back(static_cast<std::uint8_t>((t & 0x7F) << 1 | 1));
    }

    std::vector<std::uint8_t> bytes;
};

// Returns n bytes counting up from from and wrapping past 255, so bytes that are misplaced or lost
// show up in comparisons.
inline std::vector<std::uint8_t> counting(std::size_t n, std::uint8_t from = 0) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(from + i);
    return v;
}

}  // namespace navelo::test
