#pragma once
// Field access on one 192-byte source packet of a BDAV transport stream: a
// 4-byte arrival time header, then a 188-byte MPEG-2 transport packet. Every
// access stays inside the packet, whatever its bytes say.
#include <cstddef>
#include <cstdint>

namespace navelo::ts {

inline constexpr std::size_t kSourcePacketSize = 192;
inline constexpr std::uint8_t kSyncByte = 0x47;
inline constexpr std::uint16_t kNullPid = 0x1FFF;
// Payload sizes of 192 and more mark a damaged packet that is passed over.
inline constexpr unsigned kNoPayload = 192;

inline bool hasSync(const std::uint8_t* p) { return p[4] == kSyncByte; }
inline std::uint16_t pid(const std::uint8_t* p) { return static_cast<std::uint16_t>(((p[5] & 0x1F) << 8) | p[6]); }
inline bool payloadPresent(const std::uint8_t* p) { return (p[7] & 0x10) != 0; }

// The payload occupies the last P bytes of the packet: 184 without an
// adaptation field, else 183 minus its length, taken modulo 256 so that
// lengths 184..247 give 192 or more (damaged) and 248..255 give 191..184.
inline unsigned payloadSize(const std::uint8_t* p) {
    if ((p[7] & 0x20) == 0) return 184;
    return static_cast<std::uint8_t>(183u - p[8]);
}

// A 33-bit PES timestamp taken as its low 32 bits.
inline std::uint32_t timestamp(const std::uint8_t* t) {
    return ((static_cast<std::uint32_t>(t[0]) & 0x0E) << 29) + (static_cast<std::uint32_t>(t[1]) << 22) +
           ((static_cast<std::uint32_t>(t[2]) & 0xFE) << 14) + (static_cast<std::uint32_t>(t[3]) << 7) +
           (static_cast<std::uint32_t>(t[4]) >> 1);
}

// Stream ids whose PES packets have no optional header.
inline bool withoutOptionalHeader(std::uint8_t streamId) {
    switch (streamId) {
    case 0xBC: case 0xBE: case 0xBF: case 0xF0: case 0xF1: case 0xF2: case 0xF8: case 0xFF: return true;
    default: return false;
    }
}

// A payload that opens a PES packet: the start code and a stream id above 0xB0.
inline bool opensPes(const std::uint8_t* payload, unsigned size) {
    return size >= 6 && payload[0] == 0 && payload[1] == 0 && payload[2] == 1 && payload[3] > 0xB0;
}

}  // namespace navelo::ts
