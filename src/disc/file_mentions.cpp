/*
 * Scans a line once, left to right, for disc file names: the three fixed navigation names and
 * five-digit names with a PlayList, clip, stream or BDJO extension. Each hit is recorded with its
 * byte offset, length, kind and text, and the scan resumes after it, so mentions never overlap.
 */
#include "disc/file_mentions.h"

#include <array>
#include <cctype>
#include <utility>

namespace navelo {

namespace {

bool wordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

constexpr std::array<std::pair<std::string_view, MentionedFile>, 3> kFixedNames{{
    {"index.bdmv", MentionedFile::Index},
    {"MovieObject.bdmv", MentionedFile::MovieObject},
    {"sound.bdmv", MentionedFile::Sound},
}};

constexpr std::array<std::pair<std::string_view, MentionedFile>, 4> kNumberedExtensions{{
    {".mpls", MentionedFile::PlayList},
    {".clpi", MentionedFile::Clip},
    {".m2ts", MentionedFile::Stream},
    {".bdjo", MentionedFile::Bdjo},
}};

}  // namespace

std::vector<FileMention> fileMentions(std::string_view line) {
    std::vector<FileMention> found;
    std::size_t i = 0;
    while (i < line.size()) {
        // A name can only start where the previous byte is not a letter, digit or underscore, so
        // in "x00001.mpls" the scan passes over the digits.
        if (i > 0 && wordCharacter(line[i - 1])) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        MentionedFile kind = MentionedFile::Index;
        for (const auto& [name, k] : kFixedNames) {
            if (line.substr(i, name.size()) == name) {
                length = name.size();
                kind = k;
            }
        }
        // Five digits and a known extension: "00001.mpls".
        if (length == 0 && i + 5 <= line.size()) {
            bool digits = true;
            for (std::size_t d = i; d < i + 5; ++d) digits = digits && std::isdigit(static_cast<unsigned char>(line[d])) != 0;
            for (const auto& [extension, k] : kNumberedExtensions) {
                if (digits && line.substr(i + 5, extension.size()) == extension) {
                    length = 5 + extension.size();
                    kind = k;
                }
            }
        }
        // The byte after the name must end the word too, so "00001.mplsx" is skipped while
        // "00001.mpls." counts; "Saving index.bdmv" gives offset 7, length 10.
        if (length > 0 && (i + length == line.size() || !wordCharacter(line[i + length]))) {
            found.push_back({i, length, kind, std::string(line.substr(i, length))});
            i += length;
            continue;
        }
        ++i;
    }
    return found;
}

}  // namespace navelo
