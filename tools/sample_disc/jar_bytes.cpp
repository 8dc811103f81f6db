#include "jar_bytes.h"

namespace navelo::sample {
namespace {

// Zip numbers are little-endian.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void text(std::vector<std::uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// The zip CRC-32: reflected, polynomial 0xEDB88320.
std::uint32_t crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// 1 January 2026, 00:00, in MS-DOS form: a fixed time keeps the bytes the same.
constexpr std::uint16_t kDosTime = 0;
constexpr std::uint16_t kDosDate = ((2026 - 1980) << 9) | (1 << 5) | 1;

}  // namespace

std::vector<std::uint8_t> jarBytes(const std::string& mainClass) {
    const std::string name = "META-INF/MANIFEST.MF";
    const std::string manifest = "Manifest-Version: 1.0\r\nMain-Class: " + mainClass + "\r\nCreated-By: Navelo\r\n\r\n";
    const std::uint32_t crc = crc32(manifest);
    const auto size = static_cast<std::uint32_t>(manifest.size());
    // The fields a local header and a central directory entry share.
    auto common = [&](std::vector<std::uint8_t>& b) {
        put16(b, 10);  // version needed: 1.0
        put16(b, 0);   // flags
        put16(b, 0);   // stored
        put16(b, kDosTime);
        put16(b, kDosDate);
        put32(b, crc);
        put32(b, size);
        put32(b, size);
        put16(b, static_cast<std::uint32_t>(name.size()));
        put16(b, 0);  // extra field
    };

    std::vector<std::uint8_t> b;
    put32(b, 0x04034B50);
    common(b);
    text(b, name);
    text(b, manifest);

    const auto directory = static_cast<std::uint32_t>(b.size());
    put32(b, 0x02014B50);
    put16(b, 20);  // made by: MS-DOS, 2.0
    common(b);
    put16(b, 0);  // comment
    put16(b, 0);  // disk
    put16(b, 0);  // internal attributes
    put32(b, 0);  // external attributes
    put32(b, 0);  // local header at the start
    text(b, name);
    const auto directorySize = static_cast<std::uint32_t>(b.size()) - directory;

    put32(b, 0x06054B50);
    put16(b, 0);
    put16(b, 0);
    put16(b, 1);
    put16(b, 1);
    put32(b, directorySize);
    put32(b, directory);
    put16(b, 0);
    return b;
}

}  // namespace navelo::sample
