#pragma once
// Where the things a tab selects lie in their file: the byte range and the
// structure path of each, as the readers name places in their errors
// ("PlayList/PlayItem[2]/STN_table"). A reader records them as it reads, so
// the offsets are known in one place only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace navelo {

struct FieldSpan {
    std::string path;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;

    std::uint64_t end() const { return offset + length; }
    bool operator==(const FieldSpan&) const = default;
};

class FieldSpans {
public:
    // The bytes from begin up to (not including) end; nothing when end < begin.
    void add(std::string path, std::uint64_t begin, std::uint64_t end);
    void append(const FieldSpans& more);

    // The span recorded for exactly this path, or nullptr.
    const FieldSpan* find(std::string_view path) const;
    // The span of the path or, failing that, of the nearest place that holds
    // it ("PlayList/PlayItem[2]/STN_table" -> "PlayList/PlayItem[2]").
    const FieldSpan* nearest(std::string_view path) const;

    // Whether every span lies inside a file of that size (a block whose
    // length runs past the end marks a damaged file).
    bool within(std::uint64_t size) const;

    const std::vector<FieldSpan>& all() const { return spans_; }
    bool empty() const { return spans_.empty(); }
    std::size_t size() const { return spans_.size(); }

private:
    std::vector<FieldSpan> spans_;
};

// A structure path as the user reads it: "PlayList / PlayItem 2 / STN_table".
std::string displayPath(std::string_view path);

// The place selected on a tab, with the bytes it lies in: the file as it
// would be saved now (or, where a tab holds no writable model, as read), and
// the spans of that file. Empty when nothing with bytes is selected.
struct SelectedPlace {
    std::string file;   // as the user knows it: "PLAYLIST/00001.mpls", "index.bdmv"
    std::string path;   // structure path of the selection
    bool asSaved = true;  // the writer's bytes of the model held, or false: the bytes read
    // The file's bytes from `base` on: the whole file, or for large data
    // (an IG stream's segments) only the bytes around the selection.
    std::vector<std::uint8_t> bytes;
    FieldSpans spans;
    std::uint64_t base = 0;
    std::uint64_t fileSize = 0;  // 0: bytes.size()
    // Another place that belongs to the selection (a sound entry's sample
    // data), named beside it; empty when none.
    std::string related;

    bool empty() const { return file.empty(); }
    std::uint64_t size() const { return fileSize != 0 ? fileSize : bytes.size(); }
    // The span shown for the selection: its own, or the nearest place holding it.
    const FieldSpan* span() const { return spans.nearest(path); }
};

}  // namespace navelo
