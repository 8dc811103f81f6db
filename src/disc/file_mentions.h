#pragma once
// Where a line of text names a file of a disc ("PlayList 00001.mpls read",
// "Saving index.bdmv"): the log turns each into a link to the file's tab.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace navelo {

enum class MentionedFile { Index, MovieObject, Sound, PlayList, Clip, Stream, Bdjo };

struct FileMention {
    std::size_t offset = 0;  // in the line, bytes
    std::size_t length = 0;
    MentionedFile kind = MentionedFile::Index;
    std::string name;  // as written: "00001.mpls"
};

// Every mention in the line, in order. A name inside a longer word
// ("x00001.mpls", "00001.mplsx") is not one.
std::vector<FileMention> fileMentions(std::string_view line);

}  // namespace navelo
