/*
 * Keeps FieldSpans as a flat list in the order added; lookups scan it linearly, and find returns
 * the first span when a path is recorded twice.
 */
#include "core/field_span.h"

#include <algorithm>

namespace navelo {

void FieldSpans::add(std::string path, std::uint64_t begin, std::uint64_t end) {
    if (end < begin) return;
    // Stored as offset and length: add("x", 10, 14) records offset 10 and length 4.
    spans_.push_back({std::move(path), begin, end - begin});
}

void FieldSpans::append(const FieldSpans& more) {
    spans_.insert(spans_.end(), more.spans_.begin(), more.spans_.end());
}

const FieldSpan* FieldSpans::find(std::string_view path) const {
    const auto it = std::find_if(spans_.begin(), spans_.end(), [&](const FieldSpan& s) { return s.path == path; });
    return it == spans_.end() ? nullptr : &*it;
}

const FieldSpan* FieldSpans::nearest(std::string_view path) const {
    while (!path.empty()) {
        // Trims the last "/..." part each round: "A/B[2]/C", then "A/B[2]", then "A", then
        // nullptr.
        if (const FieldSpan* s = find(path)) return s;
        const auto slash = path.rfind('/');
        if (slash == std::string_view::npos) break;
        path = path.substr(0, slash);
    }
    return nullptr;
}

bool FieldSpans::within(std::uint64_t size) const {
    return std::all_of(spans_.begin(), spans_.end(), [size](const FieldSpan& s) { return s.end() <= size; });
}

std::string displayPath(std::string_view path) {
    std::string out;
    // Drops ']' and turns '[' into a space, so "PlayItem[2]" reads "PlayItem 2".
    for (const char c : path) {
        if (c == '/') out += " / ";
        else if (c == '[') out += ' ';
        else if (c != ']') out += c;
    }
    return out;
}

}  // namespace navelo
