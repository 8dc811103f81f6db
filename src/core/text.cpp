/*
 * Formats numbers with fmt, reads hex and decimal text leniently, makes a name usable as a file
 * name, and converts between 8-bit Latin-1 text and UTF-8; each function stands alone with no
 * shared state.
 */
#include "core/text.h"

#include <fmt/format.h>

namespace navelo {

// The width is a nested argument: zeroPad(7, 3) gives "007", and a value wider than width is
// printed whole.
std::string zeroPad(std::uint64_t value, int width) { return fmt::format("{:0{}}", value, width); }

std::string hexUpper(std::uint64_t value, int digits) { return fmt::format("{:0{}X}", value, digits); }

std::uint32_t readHexLenient(std::string_view text) {
    std::uint32_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else continue;
        // Non-hex characters are skipped rather than ending the read: "0x1F" gives 0x1F = 31. Past
        // eight digits the shift drops the high ones.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    return v;
}

std::int64_t readDecimalLenient(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t v = 0;
    // Digits beyond 18 would overflow; such numbers saturate.
    for (int n = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++n) {
        if (n < 18) v = v * 10 + (text[i] - '0');
    }
    // Only leading spaces and tabs are skipped, and parsing stops at the first non-digit: " -42x"
    // gives -42, and text with no digits gives 0.
    return negative ? -v : v;
}

std::string withoutExtension(std::string_view name) {
    // rfind drops only the last extension: "a.b.mpls" gives "a.b", and a name without a dot comes
    // back whole.
    const auto dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string safeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return "_";
    std::string out(name);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|': c = '_'; break;
        default:
            if (u < 0x20 || u == 0x7F) c = '_';
            break;
        }
    }
    return out;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // A Latin-1 byte is the code point of the same value: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9. Two-byte code points from 0x100 up have no
            // Latin-1 byte and become '?'.
            const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            out += cp < 0x100 ? static_cast<char>(cp) : '?';
            i += 2;
        } else {
            // Longer sequences and stray bytes become one '?', and their continuation bytes are
            // skipped.
            out += '?';
            ++i;
            while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

}  // namespace navelo

namespace navelo {

bool isKnownVersion(std::string_view version) { return version == "0100" || version == "0200" || version == "0300"; }

}  // namespace navelo
