#pragma once
// IG segments for the menu tests, built byte by byte.
#include <cstdint>
#include <vector>

#include "support/byte_builder.h"

namespace navelo::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes segmentBytes(std::uint8_t type, const Bytes& body) {
    ByteBuilder b;
    b.u8(type).u16(static_cast<std::uint32_t>(body.size())).raw(body);
    return b;
}

struct PaletteEntry {
    std::uint8_t id, y, cr, cb, t;
};

inline Bytes paletteSegment(std::uint8_t id, const std::vector<PaletteEntry>& entries, std::uint8_t version = 0) {
    ByteBuilder b;
    b.u8(id).u8(version);
    for (const auto& e : entries) b.u8(e.id).u8(e.y).u8(e.cr).u8(e.cb).u8(e.t);
    return segmentBytes(0x14, b);
}

// One object as segments; `cuts` splits the run-length data into fragments of those sizes (the rest last).
inline std::vector<Bytes> objectSegments(std::uint16_t id, std::uint16_t w, std::uint16_t h, const Bytes& rle,
                                         const std::vector<std::size_t>& cuts = {}) {
    std::vector<Bytes> out;
    std::size_t at = 0;
    for (std::size_t i = 0; i <= cuts.size(); ++i) {
        const std::size_t n = i < cuts.size() ? cuts[i] : rle.size() - at;
        const bool first = i == 0, last = i == cuts.size();
        ByteBuilder b;
        b.u16(id).u8(0).u8((first ? 0x80 : 0) | (last ? 0x40 : 0));
        if (first) b.u24(static_cast<std::uint32_t>(rle.size() + 4)).u16(w).u16(h);
        b.raw(Bytes(rle.begin() + static_cast<std::ptrdiff_t>(at), rle.begin() + static_cast<std::ptrdiff_t>(at + n)));
        out.push_back(segmentBytes(0x15, b));
        at += n;
    }
    return out;
}

struct ButtonLayout {
    std::uint16_t id = 0;
    std::uint16_t x = 0, y = 0;
    std::uint16_t normal = 0, selected = 0, activated = 0;
    std::vector<std::uint32_t> commandWords;  // three words per command
    std::uint8_t normalFlags = 0;
};

inline void putButton(ByteBuilder& b, const ButtonLayout& s) {
    b.u16(s.id).u16(0).u8(0).u16(s.x).u16(s.y).u16(s.id).u16(s.id).u16(s.id).u16(s.id);
    b.u16(s.normal).u16(s.normal).u8(s.normalFlags).u8(0xFF).u16(s.selected).u16(s.selected).u8(0).u8(0xFF);
    b.u16(s.activated).u16(s.activated).u16(static_cast<std::uint32_t>(s.commandWords.size() / 3));
    for (auto w : s.commandWords) b.u32(w);
}

struct PageLayout {
    std::uint8_t id = 0;
    std::uint16_t defaultSelected = 0xFFFF;
    std::uint8_t palette = 0;
    // Each BOG: its default valid button and its buttons.
    std::vector<std::pair<std::uint16_t, std::vector<ButtonLayout>>> bogs;
    bool withInEffect = false;
};

inline void putPage(ByteBuilder& b, const PageLayout& p) {
    b.u8(p.id).u8(0).u32(0x00000001).u32(0);
    if (p.withInEffect) {
        // Three windows (the model keeps two), one effect with a cropped object.
        b.u8(3);
        for (int w = 0; w < 3; ++w) b.u8(w).u16(10 * w).u16(20).u16(100).u16(50);
        b.u8(1).u24(90000).u8(p.palette).u8(1);
        b.u16(0).u8(1).u8(0x80).u16(5).u16(6).u16(1).u16(2).u16(3).u16(4);
    } else {
        b.u8(0).u8(0);
    }
    b.u8(0).u8(0);  // out-effects
    b.u8(0).u16(p.defaultSelected).u16(0xFFFF).u8(p.palette).u8(static_cast<std::uint32_t>(p.bogs.size()));
    for (const auto& [valid, buttons] : p.bogs) {
        b.u16(valid).u8(static_cast<std::uint32_t>(buttons.size()));
        for (const auto& s : buttons) putButton(b, s);
    }
}

// The composition's payload after its 3-byte header, as one complete fragment;
// `state` 2 is an epoch start, 1 an acquisition point, 0 a normal case.
inline Bytes compositionPayload(const std::vector<PageLayout>& pages, bool timeOuts = false, std::uint16_t number = 0,
                                std::uint8_t state = 2) {
    ByteBuilder b;
    b.u16(1920).u16(1080).u8(0x10).u16(number).u8(static_cast<std::uint32_t>(state << 6)).u8(0xC0);
    const std::size_t lengthAt = b.size();
    b.u24(0).u8(timeOuts ? 0x40 : 0xC0);
    if (timeOuts) b.u8(0).u32(1).u8(0).u32(2);
    b.u24(900000).u8(static_cast<std::uint32_t>(pages.size()));
    for (const auto& p : pages) putPage(b, p);
    Bytes out = b;
    const auto length = static_cast<std::uint32_t>(out.size() - lengthAt - 3);
    out[lengthAt] = static_cast<std::uint8_t>(length >> 16);
    out[lengthAt + 1] = static_cast<std::uint8_t>(length >> 8);
    out[lengthAt + 2] = static_cast<std::uint8_t>(length);
    return out;
}

inline Bytes join(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

inline Bytes endSegment() { return segmentBytes(0x80, {}); }

// A segment and the PTS of the PES packet that carries it.
struct TimedSegment {
    Bytes bytes;
    std::int64_t pts;
};

// Two display sets whose compositions differ. The first (number 5, an epoch
// start, PTS 1 s): page 0 with button 1 at (10, 20) showing object 0, 4 × 2.
// The second (number 6, a normal case, PTS 20 s): pages 7 and 8 with the same
// button showing object 1, 8 × 2. Every pixel of both objects is index 1,
// opaque white in palette 0.
inline std::vector<TimedSegment> twoCompositionSegments() {
    std::vector<TimedSegment> out;
    const std::int64_t pts[] = {90000, 20 * 90000};
    const std::vector<std::vector<std::uint8_t>> pageIds = {{0}, {7, 8}};
    for (std::size_t i = 0; i < 2; ++i) {
        const auto object = static_cast<std::uint16_t>(i);
        std::vector<PageLayout> pages;
        for (std::uint8_t id : pageIds[i]) {
            PageLayout p;
            p.id = id;
            p.defaultSelected = 1;
            p.bogs = {{1, {{1, 10, 20, object, object, object, {0x21810000, 1, 0}}}}};
            pages.push_back(p);
        }
        const auto width = static_cast<std::uint16_t>(4 + 4 * i);
        out.push_back({segmentBytes(0x18, compositionPayload(pages, false, static_cast<std::uint16_t>(5 + i), i == 0 ? 2 : 0)), pts[i]});
        out.push_back({paletteSegment(0, {{1, 235, 128, 128, 255}}), pts[i]});
        out.push_back({join(objectSegments(object, width, 2, Bytes(2u * width, 1))), pts[i]});
        out.push_back({endSegment(), pts[i]});
    }
    return out;
}

}  // namespace navelo::test
