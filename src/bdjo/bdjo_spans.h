#pragma once
// Where the blocks of a BD-J object lie: TerminalInfo, AppCacheInfo and its
// entries, the accessible PlayLists, each application, KeyInterestTable and
// FileAccessInfo. BD-J objects are never written: the bytes are those read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/field_span.h"

namespace navelo {

// The spans the reader records; none for bytes it refuses.
FieldSpans bdjoSpans(std::span<const std::uint8_t> bytes);

// The file's bytes as read (file: "BDJO/00000.bdjo"), its spans and the place selected.
SelectedPlace bdjoPlace(std::vector<std::uint8_t> bytes, std::string file, std::string path);

}  // namespace navelo
