#pragma once
// A BD-J object file for the sample disc: one application, its JAR folders
// in the application cache, the accessible PlayLists (or all of them), the
// keys the title wants and its file access paths. The project has no .bdjo
// writer (the files are only ever read), so the bytes are laid out here field
// by field.
#include <cstdint>
#include <string>
#include <vector>

namespace navelo::sample {

struct BdjoApplication {
    std::uint32_t organization_id = 0;
    std::uint16_t application_id = 0;
    std::string name;                     // one name, language "eng"
    std::string base_directory;           // the JAR folder entry, five digits
    std::string initial_class_name;
    std::vector<std::string> parameters;  // each up to 255 characters
};

struct BdjoObject {
    BdjoApplication application;
    std::vector<std::string> cachedJars;  // AppCacheInfo: JAR folders (entry type 1, language "*.*")
    std::vector<std::string> playLists;   // accessible PlayLists; none: access to all
    bool autostartFirstPlayList = false;
    std::uint32_t keyInterest = 0;        // KeyInterestTable: bit 31 Play, 30 Stop, ...
    std::string directoryPaths;           // FileAccessInfo
};

std::vector<std::uint8_t> bdjoBytes(const BdjoObject& object);

}  // namespace navelo::sample
