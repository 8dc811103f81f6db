#pragma once
// The JAR files the sample's BD-J objects load: a zip archive holding only
// META-INF/MANIFEST.MF, stored without compression.
#include <cstdint>
#include <string>
#include <vector>

namespace navelo::sample {

// A JAR whose manifest names mainClass; the same bytes on every run.
std::vector<std::uint8_t> jarBytes(const std::string& mainClass);

}  // namespace navelo::sample
