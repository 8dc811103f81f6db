#pragma once
// What every harness shares: the bytes as a reader sees them, and a failed
// round trip made loud enough for the fuzzer to keep the input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/field_reader.h"

namespace navelo::fuzz {

inline FieldReader readerOf(const char* name, const std::uint8_t* data, std::size_t size) {
    return FieldReader(name, std::vector<std::uint8_t>(data, data + size));
}

// A mismatch is a finding like a crash: abort so that the input is saved.
inline void require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "round trip failed: %s\n", what);
    std::abort();
}

}  // namespace navelo::fuzz
