#include "sample_menu.h"

#include <algorithm>
#include <array>
#include <functional>

namespace navelo::sample {
namespace {

void put8(std::vector<std::uint8_t>& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put8(b, v >> 8);
    put8(b, v);
}
void put24(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put8(b, v >> 16);
    put16(b, v & 0xFFFF);
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

MenuSegment segment(std::uint8_t type, const std::vector<std::uint8_t>& body, bool withDts) {
    MenuSegment s;
    s.bytes = {type};
    put16(s.bytes, static_cast<std::uint32_t>(body.size()));
    s.bytes.insert(s.bytes.end(), body.begin(), body.end());
    s.withDts = withDts;
    return s;
}

// Palette indexes.
enum : std::uint8_t { kClear = 0, kWhite = 1, kGrey = 2, kYellow = 3, kRed = 4, kGlassBlue = 5, kGreen = 6, kBlack = 7, kShadow = 8 };

// id, Y, Cr, Cb, T; index 0 and the shadow are (partly) transparent.
std::vector<std::uint8_t> palette(std::uint8_t id, bool tinted) {
    std::vector<std::uint8_t> b = {id, 0};
    const std::array<std::array<std::uint8_t, 5>, 9> entries = {{
        {kClear, 16, 128, 128, 0},
        {kWhite, 235, 128, 128, 255},
        {kGrey, 80, 128, 128, 255},
        {kYellow, 210, 146, 16, 255},
        {kRed, 81, 240, 90, 255},
        {kGlassBlue, 41, 110, 240, 160},
        {kGreen, 145, 34, 54, 255},
        {kBlack, 16, 128, 128, 255},
        {kShadow, 16, 128, 128, 64},
    }};
    for (auto e : entries) {
        if (tinted && e[0] != kClear) {
            e[2] = static_cast<std::uint8_t>(std::min(240, e[2] + 40));  // warmer
        }
        b.insert(b.end(), e.begin(), e.end());
    }
    return b;
}

// Run-length codes of one line of palette indexes, every form used where it fits.
void encodeLine(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& line) {
    std::size_t x = 0;
    while (x < line.size()) {
        const std::uint8_t c = line[x];
        std::size_t n = 1;
        while (x + n < line.size() && line[x + n] == c && n < 16383) ++n;
        if (c != 0 && n <= 2) {
            for (std::size_t i = 0; i < n; ++i) out.push_back(c);
        } else if (c == 0 && n < 64) {
            out.insert(out.end(), {0x00, static_cast<std::uint8_t>(n)});
        } else if (c == 0) {
            out.insert(out.end(), {0x00, static_cast<std::uint8_t>(0x40 | (n >> 8)), static_cast<std::uint8_t>(n)});
        } else if (n < 64) {
            out.insert(out.end(), {0x00, static_cast<std::uint8_t>(0x80 | n), c});
        } else {
            out.insert(out.end(), {0x00, static_cast<std::uint8_t>(0xC0 | (n >> 8)), static_cast<std::uint8_t>(n), c});
        }
        x += n;
    }
    out.insert(out.end(), {0x00, 0x00});
}

using Painter = std::function<std::uint8_t(int x, int y)>;

// An object as one or more segments; the data is cut into fragments of at most
// 60000 bytes, so that every segment fits one PES packet.
void object(std::vector<MenuSegment>& out, std::uint16_t id, int w, int h, const Painter& paint) {
    std::vector<std::uint8_t> rle;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) line[static_cast<std::size_t>(x)] = paint(x, y);
        encodeLine(rle, line);
    }
    constexpr std::size_t kFragment = 60000;
    for (std::size_t at = 0; at < rle.size(); at += kFragment) {
        const bool first = at == 0;
        const bool last = at + kFragment >= rle.size();
        std::vector<std::uint8_t> b;
        put16(b, id);
        put8(b, 0);  // version
        put8(b, (first ? 0x80 : 0) | (last ? 0x40 : 0));
        if (first) {
            put24(b, static_cast<std::uint32_t>(rle.size() + 4));
            put16(b, static_cast<std::uint32_t>(w));
            put16(b, static_cast<std::uint32_t>(h));
        }
        b.insert(b.end(), rle.begin() + static_cast<std::ptrdiff_t>(at),
                 rle.begin() + static_cast<std::ptrdiff_t>(std::min(rle.size(), at + kFragment)));
        out.push_back(segment(0x15, b, true));
    }
}

// A button picture: clear corners, a black border, a fill, a white label bar
// of the given width and a soft shadow along the bottom.
Painter button(int w, int h, std::uint8_t fill, int labelWidth) {
    return [=](int x, int y) -> std::uint8_t {
        const bool corner = (x < 4 || x >= w - 4) && (y < 4 || y >= h - 4);
        if (corner) return kClear;
        if (y >= h - 4) return kShadow;
        if (x < 3 || x >= w - 3 || y < 3 || y >= h - 7) return kBlack;
        const int left = (w - labelWidth) / 2;
        if (y >= h / 2 - 6 && y < h / 2 + 2 && x >= left && x < left + labelWidth) return kWhite;
        return fill;
    };
}

// The banner the in-effect shows: a chequer of small dots that no run shortens,
// so that its data needs two segments.
std::uint8_t banner(int x, int y) {
    if ((x / 40 + y / 30) % 2 == 0) return (x + y) % 2 ? kWhite : kGreen;
    return (x + y) % 2 ? kGrey : kGlassBlue;
}

struct ButtonLayout {
    std::uint16_t id;
    std::uint16_t x, y;
    std::uint16_t up, down, left, right;
    std::uint16_t normal, selected, activated;
    bool animated = false;
    std::vector<std::array<std::uint32_t, 3>> commands;
};

void putButton(std::vector<std::uint8_t>& b, const ButtonLayout& s) {
    put16(b, s.id);
    put16(b, s.id + 1);  // numeric select value
    put8(b, 0);          // no auto action
    put16(b, s.x);
    put16(b, s.y);
    put16(b, s.up);
    put16(b, s.down);
    put16(b, s.left);
    put16(b, s.right);
    put16(b, s.normal);
    put16(b, s.normal);
    put8(b, 0);
    put8(b, 0xFF);  // no selected sound
    put16(b, s.selected);
    put16(b, s.animated ? s.selected + 1 : s.selected);
    put8(b, s.animated ? 0x80 : 0);
    put8(b, 0xFF);  // no activated sound
    put16(b, s.activated);
    put16(b, s.activated);
    put16(b, static_cast<std::uint32_t>(s.commands.size()));
    for (const auto& c : s.commands) {
        for (auto w : c) put32(b, w);
    }
}

void putNoEffects(std::vector<std::uint8_t>& b) {
    put8(b, 0);  // windows
    put8(b, 0);  // effects
}

// Commands of the buttons.
constexpr std::uint32_t kJumpTitle = 0x21810000;            // Jump Title, immediate
constexpr std::uint32_t kSetButtonPage = 0x51C00003;       // SetButtonPage, both immediate
constexpr std::uint32_t kMoveImmediate = 0x50400001;       // Move GPR, immediate
constexpr std::uint32_t kSelectFlag = 0x80000000;          // the page or button is meant
// Commands only a button may hold: they act on the PlayList playing beneath the menu.
constexpr std::uint32_t kLinkPI = 0x22840000;              // Link PI, immediate
constexpr std::uint32_t kLinkMK = 0x22850000;              // Link MK, immediate
constexpr std::uint32_t kTerminatePL = 0x02030000;
constexpr std::uint32_t kEnableButton = 0x31800004;        // immediate button id
constexpr std::uint32_t kDisableButton = 0x31800005;
constexpr std::uint32_t kPopUpMenuOff = 0x11000007;
constexpr std::uint32_t kStillOn = 0x11000008;
constexpr std::uint32_t kStillOff = 0x11000009;

std::vector<std::uint8_t> composition() {
    std::vector<std::uint8_t> b;
    put16(b, 1920);
    put16(b, 1080);
    put8(b, 0x10);  // 23.976
    put16(b, 0);    // composition number
    put8(b, 0x80);  // epoch start
    put8(b, 0xC0);  // first and last in sequence
    const std::size_t lengthAt = b.size();
    put24(b, 0);
    put8(b, 0xC0);  // stream model 1 (no time-outs), user interface model 1
    put24(b, 90000 * 65);  // user time-out: 1:05
    put8(b, 2);            // pages

    // Page 0: "Play" and "Chapters", with the banner coming in.
    put8(b, 0);
    put8(b, 0);
    put32(b, 0);
    put32(b, 0);
    put8(b, 1);  // in-effect: one window
    put8(b, 0);
    put16(b, 660);
    put16(b, 120);
    put16(b, 600);
    put16(b, 150);
    put8(b, 1);  // one effect
    put24(b, 45000);
    put8(b, 1);  // palette 1
    put8(b, 1);
    put16(b, 6);
    put8(b, 0);
    put8(b, 0);
    put16(b, 660);
    put16(b, 120);
    putNoEffects(b);  // out-effects
    put8(b, 0);       // animation frame rate code
    put16(b, 0);      // default selected
    put16(b, 0xFFFF); // default activated
    put8(b, 0);       // palette
    put8(b, 2);       // BOGs
    put16(b, 0);
    put8(b, 1);
    putButton(b, {0, 840, 500, 0, 1, 0, 0, 0, 1, 2, false,
                  {{kMoveImmediate, 0, 1}, {kJumpTitle, 1, 0}}});
    put16(b, 1);
    put8(b, 1);
    putButton(b, {1, 840, 620, 0, 1, 1, 1, 3, 4, 5, false,
                  {{kSetButtonPage, kSelectFlag | 0, kSelectFlag | 1}}});

    // Page 1: "Back", a blinking "Chapter 2" and an info box without commands.
    put8(b, 1);
    put8(b, 0);
    put32(b, 0);
    put32(b, 0);
    putNoEffects(b);
    putNoEffects(b);
    put8(b, 12);  // animate every twelfth frame
    put16(b, 1);
    put16(b, 0xFFFF);
    put8(b, 0);
    put8(b, 3);
    put16(b, 0);
    put8(b, 1);
    putButton(b, {0, 840, 800, 1, 0, 0, 0, 7, 8, 9, false,
                  {{kSetButtonPage, kSelectFlag | 1, kSelectFlag | 0}}});
    put16(b, 1);
    put8(b, 1);
    putButton(b, {1, 840, 500, 1, 0, 1, 1, 3, 4, 5, true, {{kJumpTitle, 2, 0}}});
    put16(b, 2);
    put8(b, 1);
    putButton(b, {2, 200, 200, 2, 2, 2, 2, 10, 10, 10, false, {}});

    const auto length = static_cast<std::uint32_t>(b.size() - lengthAt - 3);
    b[lengthAt] = static_cast<std::uint8_t>(length >> 16);
    b[lengthAt + 1] = static_cast<std::uint8_t>(length >> 8);
    b[lengthAt + 2] = static_cast<std::uint8_t>(length);
    return b;
}

// The feature's pop-up menu: one page of three buttons one above the other.
std::vector<std::uint8_t> popUpComposition() {
    std::vector<std::uint8_t> b;
    put16(b, 1920);
    put16(b, 1080);
    put8(b, 0x10);  // 23.976
    put16(b, 0);    // composition number
    put8(b, 0x80);  // epoch start
    put8(b, 0xC0);  // first and last in sequence
    const std::size_t lengthAt = b.size();
    put24(b, 0);
    put8(b, 0xC0);  // out of the main clip (no time-outs), pop-up
    put24(b, 0);    // no user time-out
    put8(b, 1);     // one page
    put8(b, 0);
    put8(b, 0);
    put32(b, 0);
    put32(b, 0);
    putNoEffects(b);
    putNoEffects(b);
    put8(b, 0);
    put16(b, 0);       // default selected
    put16(b, 0xFFFF);  // default activated
    put8(b, 0);
    put8(b, 3);
    // "Chapter 4": to mark 3 of the feature, and the menu goes.
    put16(b, 0);
    put8(b, 1);
    putButton(b, {0, 1600, 700, 2, 1, 0, 0, 0, 1, 2, false, {{kLinkMK, 3, 0}, {kPopUpMenuOff, 0, 0}}});
    // "Part 2": to PlayItem 1.
    put16(b, 1);
    put8(b, 1);
    putButton(b, {1, 1600, 780, 0, 2, 1, 1, 0, 1, 2, false, {{kLinkPI, 1, 0}, {kPopUpMenuOff, 0, 0}}});
    // "Stop": holds the picture, swaps which button may be chosen, and ends the PlayList.
    put16(b, 2);
    put8(b, 1);
    putButton(b, {2, 1600, 860, 1, 0, 2, 2, 0, 1, 2, false,
                  {{kStillOn, 0, 0}, {kEnableButton, 1, 0}, {kDisableButton, 2, 0}, {kStillOff, 0, 0}, {kTerminatePL, 0, 0}}});
    const auto length = static_cast<std::uint32_t>(b.size() - lengthAt - 3);
    b[lengthAt] = static_cast<std::uint8_t>(length >> 16);
    b[lengthAt + 1] = static_cast<std::uint8_t>(length >> 8);
    b[lengthAt + 2] = static_cast<std::uint8_t>(length);
    return b;
}

}  // namespace

std::vector<MenuSegment> samplePopUpMenuSegments() {
    std::vector<MenuSegment> out;
    out.push_back(segment(0x18, popUpComposition(), true));
    out.push_back(segment(0x14, palette(0, false), false));
    object(out, 0, 200, 60, button(200, 60, kGlassBlue, 100));
    object(out, 1, 200, 60, button(200, 60, kYellow, 100));
    object(out, 2, 200, 60, button(200, 60, kRed, 100));
    out.push_back(segment(0x80, {}, false));
    return out;
}

std::vector<MenuSegment> sampleMenuSegments() {
    std::vector<MenuSegment> out;
    out.push_back(segment(0x18, composition(), true));
    out.push_back(segment(0x14, palette(0, false), false));
    out.push_back(segment(0x14, palette(1, true), false));
    object(out, 0, 240, 80, button(240, 80, kGlassBlue, 120));
    object(out, 1, 240, 80, button(240, 80, kYellow, 120));
    object(out, 2, 240, 80, button(240, 80, kRed, 120));
    object(out, 3, 240, 80, button(240, 80, kGlassBlue, 180));
    object(out, 4, 240, 80, button(240, 80, kYellow, 180));
    object(out, 5, 240, 80, button(240, 80, kRed, 180));
    object(out, 6, 600, 150, banner);
    object(out, 7, 240, 80, button(240, 80, kGlassBlue, 60));
    object(out, 8, 240, 80, button(240, 80, kYellow, 60));
    object(out, 9, 240, 80, button(240, 80, kRed, 60));
    object(out, 10, 160, 60, [](int x, int y) -> std::uint8_t { return (x < 2 || y < 2 || x >= 158 || y >= 58) ? kBlack : kShadow; });
    out.push_back(segment(0x80, {}, false));
    return out;
}

}  // namespace navelo::sample
