// Every PlayList of the disc corpus, as an independent reader (libbluray)
// sees it, against the model: clip names, IN/OUT times, angles, marks and
// the streams of each PlayItem's STN table. A difference is a fault on one
// side and is looked into, not copied.
#include <gtest/gtest.h>
#include <libbluray/bluray.h>
#include <libbluray/log_control.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "core/field_reader.h"
#include "playlist/playlist_file.h"
#include "support/test_paths.h"

using namespace navelo;
namespace fs = std::filesystem;

namespace {

// Deleter that lets a unique_ptr call bd_close on the disc handle when it leaves scope, also on a
// continue or a failed ASSERT.
struct CloseDisc {
    void operator()(BLURAY* bd) const { bd_close(bd); }
};
// Deleter for the title info from bd_get_playlist_info, so each PlayList's info is released at the
// end of its loop pass, also when an ASSERT returns early.
struct FreeTitle {
    void operator()(BLURAY_TITLE_INFO* info) const { bd_free_title_info(info); }
};

// Builds the string from exactly three bytes of lang, so no terminator is needed or read.
std::string languageOf(const BLURAY_STREAM_INFO& s) { return std::string(reinterpret_cast<const char*>(s.lang), 3); }

// The streams of one kind: libbluray's list against the model's STN items.
void expectStreams(const char* kind, const BLURAY_STREAM_INFO* theirs, unsigned count,
                   const std::vector<TStreamItem>& ours) {
    SCOPED_TRACE(kind);
    // An ASSERT in a void helper returns from the helper only, so a count mismatch skips the
    // per-stream checks for this kind while the caller goes on to the other kinds.
    ASSERT_EQ(count, ours.size());
    for (unsigned i = 0; i < count; ++i) {
        SCOPED_TRACE("stream " + std::to_string(i));
        const TStreamItem& item = ours[i];
        // Stream type 1 takes the PID from the main-clip field; every other type is compared
        // against the sub-clip PID field.
        const bool mainClip = item.entry.stream_type == 1;
        EXPECT_EQ(theirs[i].pid, mainClip ? item.entry.ref_to_stream_PID_of_mainClip
                                          : item.entry.ref_to_stream_PID_of_subClip);
        EXPECT_EQ(theirs[i].coding_type, item.attributes.stream_coding_type);
        const bool hasLanguage = item.attributes.stream_coding_type >= 0x80;  // audio and graphics
        // The language is compared only when the model holds exactly three characters; codes of
        // any other length are skipped.
        if (hasLanguage && item.attributes.language_code.size() == 3) {
            EXPECT_EQ(languageOf(theirs[i]), item.attributes.language_code);
        }
    }
}

// Secondary audio entries wrap a TStreamItem, so the items are copied out and expectStreams can
// take a single list type.
std::vector<TStreamItem> itemsOf(const std::vector<TSecAudio>& list) {
    std::vector<TStreamItem> out;
    for (const auto& a : list) out.push_back(a.item);
    return out;
}

// Same unwrapping for secondary video entries.
std::vector<TStreamItem> itemsOf(const std::vector<TSecVideo>& list) {
    std::vector<TStreamItem> out;
    for (const auto& v : list) out.push_back(v.item);
    return out;
}

}  // namespace

TEST(PlayListLibbluray, EveryCorpusPlayListReadsTheSame) {
    NAVELO_REQUIRE_CORPUS();
    // A mask of 0 turns off libbluray's debug logging during the run.
    bd_set_debug_mask(0);
    // Counts the PlayLists libbluray read; the check at the end keeps an empty corpus from passing
    // silently.
    int compared = 0;
    for (const fs::path& bdmv : test::corpusBdmvFolders()) {
        const fs::path folder = bdmv / "PLAYLIST";
        if (!fs::is_directory(folder)) continue;
        // bd_open takes the disc root, the parent of BDMV, with no key file argument.
        std::unique_ptr<BLURAY, CloseDisc> disc(bd_open(bdmv.parent_path().c_str(), nullptr));
        // The failure is recorded and the loop moves on, so one unreadable disc does not hide the
        // others.
        if (!disc) {
            ADD_FAILURE() << "libbluray cannot open " << bdmv;
            continue;
        }
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string stem = e.path().stem().string();
            // Only five-digit stems with the .mpls extension are kept, which also means std::stoul
            // below always gets a plain number.
            if (e.path().extension() != ".mpls" || stem.size() != 5 ||
                !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                continue;
            }
            SCOPED_TRACE(e.path().string());
            auto in = FieldReader::open(e.path());
            ASSERT_TRUE(in.ok());
            auto read = readPlayList(*in);
            ASSERT_TRUE(read.ok()) << read.error().describe();
            const TMPLS& model = read->model;
            const auto& items = model.PlayList.PlayItems;

            std::unique_ptr<BLURAY_TITLE_INFO, FreeTitle> title(
                bd_get_playlist_info(disc.get(), static_cast<std::uint32_t>(std::stoul(stem)), 0));
            ASSERT_TRUE(title) << "libbluray does not read it";
            ++compared;

            // libbluray lists one clip for each PlayItem, so the two lists are compared index by
            // index.
            ASSERT_EQ(title->clip_count, items.size());
            // Starts at 1, because a PlayList with no multi-angle item still has one angle;
            // otherwise it is the largest number_of_angles.
            std::uint8_t angles = 1;
            for (std::size_t i = 0; i < items.size(); ++i) {
                SCOPED_TRACE("PlayItem " + std::to_string(i));
                const TPlayItem& item = items[i];
                const BLURAY_CLIP_INFO& clip = title->clips[i];
                EXPECT_EQ(std::string(clip.clip_id, 5), item.Clip_Information_file_name);
                // libbluray counts in 90 kHz, the file in 45 kHz.
                EXPECT_EQ(clip.in_time, 2ull * item.IN_time);
                EXPECT_EQ(clip.out_time, 2ull * item.OUT_time);
                if (item.is_multi_angle) angles = std::max(angles, item.multi_clip.number_of_angles);
                const TSTN& stn = item.STN_table;
                expectStreams("video", clip.video_streams, clip.video_stream_count, stn.primary_video);
                expectStreams("audio", clip.audio_streams, clip.audio_stream_count, stn.primary_audio);
                // Only the first number_of_PG_textST_stream_entries entries are compared, and
                // std::min keeps a count larger than the stored list from reading past its end.
                const std::vector<TStreamItem> pg(stn.PG_textST.begin(),
                                                  stn.PG_textST.begin() + std::min<std::size_t>(
                                                      stn.PG_textST.size(), stn.number_of_PG_textST_stream_entries));
                expectStreams("PG", clip.pg_streams, clip.pg_stream_count, pg);
                expectStreams("IG", clip.ig_streams, clip.ig_stream_count, stn.IG);
                expectStreams("secondary audio", clip.sec_audio_streams, clip.sec_audio_stream_count,
                              itemsOf(stn.secondary_audio));
                expectStreams("secondary video", clip.sec_video_streams, clip.sec_video_stream_count,
                              itemsOf(stn.secondary_video));
            }
            // The angle count is checked once all PlayItems have been seen.
            EXPECT_EQ(title->angle_count, angles);

            const auto& marks = model.PlayListMark.marks;
            ASSERT_EQ(title->mark_count, marks.size());
            for (std::size_t m = 0; m < marks.size(); ++m) {
                SCOPED_TRACE("mark " + std::to_string(m));
                const BLURAY_TITLE_MARK& theirs = title->marks[m];
                EXPECT_EQ(theirs.type, marks[m].mark_type);
                EXPECT_EQ(theirs.clip_ref, marks[m].ref_to_PlayItem_id);
                // A mark pointing past the last clip still gets its type and reference checked,
                // but no time is looked up for it.
                if (theirs.clip_ref < title->clip_count) {
                    // libbluray gives the time from the start of the PlayList.
                    const BLURAY_CLIP_INFO& clip = title->clips[theirs.clip_ref];
                    // Moves the PlayList time back onto the clip's own timeline. For example, with
                    // start_time 900000, in_time 180000 and start 990000, the result is 270000,
                    // which matches a stamp of 135000.
                    EXPECT_EQ(theirs.start - clip.start_time + clip.in_time, 2ull * marks[m].mark_time_stamp);
                }
            }
        }
    }
    EXPECT_GT(compared, 0);
    // Prints the count so the run shows how much of the corpus was covered.
    std::printf("%d PlayLists compared\n", compared);
}
