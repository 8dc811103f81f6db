/*
 * Serialises a test BD-J object from a File description, which the tests alter field by field: a
 * fixed header, TerminalInfo, AppCacheInfo, the accessible PlayLists, the application table, the
 * key word and the directory, written in that order. Each section's start offset is patched into
 * the header once the section begins, and the length fields of the table and of each descriptor
 * are patched after their contents are written. Fields set to -1 mean "computed"; any other value
 * goes into the file unchanged.
 */
#pragma once
// BD-J object files for tests, laid out byte by byte (sections in the usual
// order, each start address patched where the section begins).
#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_builder.h"

namespace navelo::test::bdjo {

struct Name {
    std::string language = "eng";
    std::string text;
};

struct Application {
    std::uint8_t control = 1, type = 1;
    std::uint32_t organization = 0x00004E56;
    std::uint16_t id = 0x4001;
    std::uint8_t tag = 0x00;
    std::uint8_t priority = 3;
    std::uint8_t binding = 1, visibility = 3;
    // Each profile must hold at least five bytes; bytes() reads p[0]..p[4] without a check.
    std::vector<std::vector<std::uint8_t>> profiles{{0x00, 0x01, 1, 0, 2}};  // profile (2), major, minor, micro
    std::vector<Name> names{{"eng", "Demo"}};
    // -1 writes the computed length; any value 0 or above goes into the file unchanged, so tests
    // can make it too small.
    int namesLengthField = -1;  // overrides the computed application_names_length
    std::string icon, baseDirectory = "00000", classpath, initialClass = "demo.Main";
    std::vector<std::string> parameters;
    int parametersLengthField = -1;
};

struct File {
    std::string type = "BDJO", version = "0200";
    std::string font = "00000";
    std::uint8_t terminalFlags = 0x1C;  // HAVi 1, both masks
    std::vector<std::string> cacheNames{"00000", "00001"};
    std::uint16_t playListWord = 0x0038;  // one PlayList, access to all, autostart
    std::vector<std::string> playLists{"00005"};
    std::vector<Application> applications{Application{}};
    // -1 writes the real number of applications.
    int applicationCountField = -1;
    std::uint32_t keys = 0x80000000;
    std::string directory = "/dir";
};

// Brings the size up to an even number with one zero byte.
inline void pad(ByteBuilder& b) {
    if (b.size() % 2) b.u8(0);
}

inline std::vector<std::uint8_t> bytes(const File& f) {
    ByteBuilder b;
    // type 4 + version 4 + the TerminalInfo start 48 (4) + 20 zero bytes for the five start
    // addresses at 12..28 + 16 reserved = 48, so TerminalInfo begins where its start field says.
    b.text(f.type).text(f.version).u32(48).zeros(20).zeros(16);
    // TerminalInfo length 10 = font 5 + flags 1 + 4 zero bytes.
    b.u32(10).fixed(f.font, 5).u8(f.terminalFlags).zeros(4);

    b.patch32(12, static_cast<std::uint32_t>(b.size()));
    // Each cache entry takes 1 + 5 + 3 + 3 = 12 bytes, and the length also counts the count byte
    // and a zero byte.
    b.u32(2 + 12 * static_cast<std::uint32_t>(f.cacheNames.size())).u8(static_cast<std::uint32_t>(f.cacheNames.size())).u8(0);
    for (std::size_t i = 0; i < f.cacheNames.size(); ++i) b.u8(static_cast<std::uint32_t>(i + 1)).fixed(f.cacheNames[i], 5).text("*.*").zeros(3);

    b.patch32(16, static_cast<std::uint32_t>(b.size()));
    // The length counts the word and 2 zero bytes (4), plus 6 bytes for each PlayList: a
    // 5-character name and a zero.
    b.u32(4 + 6 * static_cast<std::uint32_t>(f.playLists.size())).u16(f.playListWord).zeros(2);
    for (const auto& p : f.playLists) b.fixed(p, 5).u8(0);

    b.patch32(20, static_cast<std::uint32_t>(b.size()));
    const std::size_t tableAt = b.size();
    // The table length starts at 0 and is patched after all applications.
    b.u32(0).u8(f.applicationCountField >= 0 ? static_cast<std::uint32_t>(f.applicationCountField)
                                              : static_cast<std::uint32_t>(f.applications.size())).u8(0);
    for (const auto& a : f.applications) {
        b.u8(a.control).u8(a.type).u32(a.organization).u16(a.id).u8(a.tag).u8(0);
        const std::size_t descriptorAt = b.size();
        b.u32(0).zeros(4);
        // The profile count sits in the top 4 bits of the 16-bit word.
        b.u16(static_cast<std::uint32_t>(a.profiles.size()) << 12);
        for (const auto& p : a.profiles) b.u8(p[0]).u8(p[1]).u8(p[2]).u8(p[3]).u8(p[4]).u8(0);
        // Binding goes in bits 6–7 and visibility in bits 4–5; both are expected to fit in two
        // bits.
        b.u8(a.priority).u8((a.binding << 6) | (a.visibility << 4));
        std::uint32_t namesLength = 0;
        // Each name takes 3 language bytes, 1 length byte and its text: "Demo" needs 8.
        for (const auto& n : a.names) namesLength += 4 + static_cast<std::uint32_t>(n.text.size());
        b.u16(a.namesLengthField >= 0 ? static_cast<std::uint32_t>(a.namesLengthField) : namesLength);
        for (const auto& n : a.names) b.fixed(n.language, 3).u8(static_cast<std::uint32_t>(n.text.size())).text(n.text);
        pad(b);
        b.u8(static_cast<std::uint32_t>(a.icon.size())).text(a.icon);
        pad(b);
        b.u16(0);
        for (const std::string* s : {&a.baseDirectory, &a.classpath, &a.initialClass}) {
            b.u8(static_cast<std::uint32_t>(s->size())).text(*s);
            pad(b);
        }
        std::uint32_t parametersLength = 0;
        for (const auto& p : a.parameters) parametersLength += 1 + static_cast<std::uint32_t>(p.size());
        b.u8(a.parametersLengthField >= 0 ? static_cast<std::uint32_t>(a.parametersLengthField) : parametersLength);
        for (const auto& p : a.parameters) b.u8(static_cast<std::uint32_t>(p.size())).text(p);
        pad(b);
        // The descriptor length excludes its own 4-byte field.
        b.patch32(descriptorAt, static_cast<std::uint32_t>(b.size() - descriptorAt - 4));
    }
    b.patch32(tableAt, static_cast<std::uint32_t>(b.size() - tableAt - 4));

    b.patch32(24, static_cast<std::uint32_t>(b.size()));
    b.u32(f.keys);
    b.patch32(28, static_cast<std::uint32_t>(b.size()));
    // The directory takes a 16-bit length and its text, with no padding after it; the damage test
    // overwrites the length's high byte at size - 4.
    b.u16(static_cast<std::uint32_t>(f.directory.size())).text(f.directory);
    return b;
}

}  // namespace navelo::test::bdjo
