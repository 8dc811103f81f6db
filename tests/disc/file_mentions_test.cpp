/*
 * Checks that fileMentions finds the names of disc files inside a line of text, that the offset
 * and length of each match cut exactly that name out of the line, and that each match carries the
 * kind of file it names.
 */
#include "disc/file_mentions.h"

#include <gtest/gtest.h>

using namespace navelo;

TEST(FileMentions, NamesOfDiscFilesInALine) {
    struct Case {
        const char* line;
        std::vector<std::string> names;
    };
    // A folder before the name, such as PLAYLIST/ or BACKUP/, is not part of the match. Numbers of
    // four or six digits, letters joined to either end, and a shortened extension are not matches.
    // An empty line gives none.
    const Case cases[] = {
        {"Saving index.bdmv", {"index.bdmv"}},
        {"MovieObject.bdmv saved.", {"MovieObject.bdmv"}},
        {"PLAYLIST/00001.mpls and CLIPINF/00002.clpi", {"00001.mpls", "00002.clpi"}},
        {"Stream 00003.m2ts missing; 00000.bdjo read", {"00003.m2ts", "00000.bdjo"}},
        {"BACKUP/sound.bdmv was not saved", {"sound.bdmv"}},
        {"x00001.mpls 00001.mplsx 0001.mpls 000001.mpls 00001.mpl", {}},
        {"myindex.bdmv index.bdmvs", {}},
        {"", {}},
        {"00001.mpls", {"00001.mpls"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const FileMention& m : fileMentions(c.line)) {
            // Offset and length must point back at the reported name, so a caller can mark the
            // name in place.
            EXPECT_EQ(std::string(c.line).substr(m.offset, m.length), m.name) << c.line;
            names.push_back(m.name);
        }
        EXPECT_EQ(names, c.names) << c.line;
    }
    // One name of each kind in a single line; the matches come back in the order they appear.
    const auto kinds = fileMentions("index.bdmv 00001.mpls 00001.clpi 00001.m2ts 00001.bdjo sound.bdmv MovieObject.bdmv");
    ASSERT_EQ(kinds.size(), 7u);
    EXPECT_EQ(kinds[0].kind, MentionedFile::Index);
    EXPECT_EQ(kinds[1].kind, MentionedFile::PlayList);
    EXPECT_EQ(kinds[2].kind, MentionedFile::Clip);
    EXPECT_EQ(kinds[3].kind, MentionedFile::Stream);
    EXPECT_EQ(kinds[4].kind, MentionedFile::Bdjo);
    EXPECT_EQ(kinds[5].kind, MentionedFile::Sound);
    EXPECT_EQ(kinds[6].kind, MentionedFile::MovieObject);
}
