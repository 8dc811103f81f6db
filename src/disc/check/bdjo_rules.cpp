// BD-J object rules: the PlayLists a Java title may play and the JAR files it loads.
#include <algorithm>

#include <fmt/format.h>

#include "core/file_io.h"
#include "disc/check/rules.h"

namespace navelo {

namespace {

// entry_type values of an AppCacheInfo entry: a JAR file is looked for as JAR/<name>.jar, a
// directory as the folder JAR/<name>.
constexpr std::uint8_t kCacheJarFile = 1;
constexpr std::uint8_t kCacheDirectory = 2;

}  // namespace

// Every listed BD-J object that was read whole is checked, and each finding is an Error on its
// BDJO file. The checks cover accessible PlayLists that have no PLAYLIST file, cache entries whose
// JAR file or folder is absent, and application base directories with neither. A BD-J object that
// failed to read is skipped, since its failure is already a finding.
void checkBdjos(const CheckedDisc& d, Findings& out) {
    for (const auto& [name, entry] : d.bdjos) {
        if (!entry.model) continue;
        const TBDJO& b = *entry.model;
        const std::string file = "BDJO/" + entry.fileName;
        auto add = [&](const char* rule, std::string where, std::string message) {
            out.push_back({Severity::Error, rule, file, std::move(where), std::nullopt, std::move(message)});
        };
        const auto& names = b.TableOfAccessiblePlayLists.PlayList_file_names;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Names are looked up as PlayList keys, without extension, so "00001" matches
            // PLAYLIST/00001.mpls.
            if (!d.playlists.count(names[i])) {
                add("bdjo-playlist-missing", fmt::format("accessible PlayList {}", i),
                    "PlayList " + names[i] + " has no PLAYLIST/" + names[i] + ".mpls");
            }
        }
        const auto& cache = b.AppCacheInfo.entries;
        for (std::size_t i = 0; i < cache.size(); ++i) {
            const auto& c = cache[i];
            if (c.entry_type == kCacheJarFile && !isFile(d.root / "JAR" / (c.ref_to_name + ".jar"))) {
                add("bdjo-jar-missing", fmt::format("cache entry {}", i), "JAR/" + c.ref_to_name + ".jar is missing");
            } else if (c.entry_type == kCacheDirectory && !isFolder(d.root / "JAR" / c.ref_to_name)) {
                add("bdjo-jar-missing", fmt::format("cache entry {}", i), "folder JAR/" + c.ref_to_name + " is missing");
            }
        }
        const auto& apps = b.ApplicationManagementTable.applications;
        for (std::size_t i = 0; i < apps.size(); ++i) {
            const std::string& base = apps[i].base_directory;
            if (base.empty()) continue;
            // A cache entry of the same name already said whether it is there.
            const bool cached = std::any_of(cache.begin(), cache.end(), [&](const TAppCacheEntry& c) { return c.ref_to_name == base; });
            if (cached) continue;
            // A base directory passes when either JAR/<base>.jar or the folder JAR/<base> exists.
            if (!isFile(d.root / "JAR" / (base + ".jar")) && !isFolder(d.root / "JAR" / base)) {
                add("bdjo-jar-missing", fmt::format("application {}", i),
                    "base directory " + base + " has no JAR/" + base + ".jar");
            }
        }
    }
}

}  // namespace navelo
