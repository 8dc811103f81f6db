// Long random sequences of every PlayList edit (AppInfoPlayList, PlayItem and
// SubPlayItem cells, SubPaths, STN items and fields, marks, chapter imports)
// must leave the PlayList writable after every single step: the bytes written
// read back into the same model, and every length and start address matches
// the bytes. Run on the fixtures and on every real PlayList of the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/field_reader.h"
#include "playlist/appinfo_editing.h"
#include "playlist/chapter_files.h"
#include "core/code_tables.h"
#include "playlist/mark_editing.h"
#include "playlist/playitem_editing.h"
#include "playlist/playlist_consistency.h"
#include "playlist/playlist_fixtures.h"
#include "playlist/stn_editing.h"
#include "support/test_paths.h"

namespace navelo {
namespace {

namespace fs = std::filesystem;
namespace fx = test::mpls;

// Applies one random edit per step to a model it does not own, through the editing calls under
// test. Arguments are mostly valid but often out of range or one past the end, so both paths are
// exercised: refused edits must leave the model alone, and accepted ones must keep it consistent.
class Editor {
public:
    Editor(TMPLS& model, std::uint32_t seed) : m_(model), rng_(seed) {}

    void step() {
        // pick is inclusive, so there are 20 outcomes. Labels that share a body give that edit
        // double or triple weight, and only 19 reaches the export check.
        switch (pick(0, 19)) {
            case 0: appInfo(); break;
            case 1:
            case 2: playItemCell(); break;
            case 3:
            case 4: subPlayItemCell(); break;
            case 5: insertSubPath(m_, maybeRow(m_.PlayList.SubPaths.size())); break;
            // The index may equal the count, one past the last SubPath.
            case 6: deleteSubPath(m_, pick(0, static_cast<unsigned>(m_.PlayList.SubPaths.size()))); break;
            case 7: subPathList(); break;
            case 8:
            case 9: {
                const auto p = playItem();
                const StreamKind k = kind();
                if (p) insertStream(m_, *p, k, maybeRow(streamKindItems(m_.PlayList.PlayItems[*p].STN_table, k).size()));
                break;
            }
            case 10: {
                const auto ref = stream();
                if (ref) deleteStream(m_, *ref);
                break;
            }
            case 11:
            case 12:
            case 13: streamField(); break;
            case 14: insertMark(m_, maybeRow(m_.PlayListMark.marks.size())); break;
            case 15: {
                const auto n = m_.PlayListMark.marks.size();
                const std::size_t first = pick(0, static_cast<unsigned>(n));
                const std::size_t last = first + pick(0, 3);
                // first can equal the count, and last runs up to three past first. Each end is
                // swapped in with a one-in-four chance, so reversed, single and out-of-range
                // ranges all occur.
                deleteMarks(m_, pick(0, 3) == 0 ? last : first, pick(0, 3) == 0 ? first : last);
                break;
            }
            case 16: markField(); break;
            case 17:
            case 18: chapters(); break;
            default: {
                // Export must never fail but for its two reasons.
                const auto format = static_cast<ChapterFormat>(pick(0, 2));
                auto bytes = chapterFileBytes(m_, format);
                if (!bytes.ok()) {
                    // The only accepted failures are the frame format without a PlayList frame
                    // rate, or marks whose positions cannot be computed.
                    const bool noRate = format == ChapterFormat::Frame && !playListFrameRate(m_).hasRate();
                    EXPECT_TRUE(noRate || !markPositions(m_).ok()) << bytes.error().message;
                }
                break;
            }
        }
    }

private:
    // Both bounds are inclusive. Every draw comes from the one seeded engine, so a seed fixes the
    // whole edit sequence.
    unsigned pick(unsigned low, unsigned high) { return std::uniform_int_distribution<unsigned>(low, high)(rng_); }
    bool coin() { return pick(0, 1) == 1; }
    // One draw in ten gives nullopt. Otherwise the row is 0 to n inclusive, where n is the
    // position after the last row.
    std::optional<std::size_t> maybeRow(std::size_t n) {
        if (pick(0, 9) == 0) return std::nullopt;
        return pick(0, static_cast<unsigned>(n));
    }
    // Gives a valid PlayItem index, or nullopt when there are none, so callers skip the edit.
    std::optional<std::size_t> playItem() {
        const auto n = m_.PlayList.PlayItems.size();
        if (n == 0) return std::nullopt;
        return pick(0, static_cast<unsigned>(n - 1));
    }
    // Indexes 0 to 6, so kStreamKinds must hold at least seven kinds.
    StreamKind kind() { return kStreamKinds[pick(0, 6)]; }
    std::optional<StreamRef> stream() {
        const auto p = playItem();
        if (!p) return std::nullopt;
        // Mostly a kind with items, sometimes any kind and a row past its items.
        const TSTN& stn = m_.PlayList.PlayItems[*p].STN_table;
        std::vector<StreamKind> held;
        for (StreamKind k : kStreamKinds) {
            if (!streamKindItems(stn, k).empty()) held.push_back(k);
        }
        // When no kind has items, or one time in five, any kind is taken, even an empty one, and
        // the row can equal its size, past its last item.
        if (held.empty() || pick(0, 4) == 0) {
            const StreamKind k = kind();
            return StreamRef{*p, k, pick(0, static_cast<unsigned>(streamKindItems(stn, k).size()))};
        }
        const StreamKind k = held[pick(0, static_cast<unsigned>(held.size() - 1))];
        // Every held kind has items, so size() - 1 cannot wrap.
        return StreamRef{*p, k, pick(0, static_cast<unsigned>(streamKindItems(stn, k).size() - 1))};
    }

    // Gives n random decimal digits; n = 0 gives the empty string.
    std::string digits(unsigned n) {
        std::string s;
        for (unsigned i = 0; i < n; ++i) s += static_cast<char>('0' + pick(0, 9));
        return s;
    }
    // Time texts as the masks let users type them, and some they do not.
    std::string timeText() {
        // Outcome 0 allows out-of-range fields up to 99:99:99.999, and 6 and 7 give well-formed
        // times up to 02:59:59.999. Outcome 1 stays below ten hours with seconds 00 to 09, and 2
        // puts a space where a digit belongs. Outcome 3 is bare digits of length 0 to 12, and 4
        // and 5 give seconds 10 to 59.
        switch (pick(0, 7)) {
            case 0: return digits(2) + ":" + digits(2) + ":" + digits(2) + "." + digits(3);
            case 6:
            case 7: return "0" + std::to_string(pick(0, 2)) + ":" + std::to_string(pick(0, 5)) + digits(1) + ":" +
                           std::to_string(pick(0, 5)) + digits(1) + "." + digits(3);
            case 1: return "0" + digits(1) + ":" + std::to_string(pick(0, 5)) + digits(1) + ":0" + digits(1) + "." + digits(3);
            case 2: return "00:0" + digits(1) + ": " + digits(1) + "." + digits(3);
            case 3: return digits(pick(0, 12));
            default: return "00:00:" + std::to_string(pick(10, 59)) + "." + digits(3);
        }
    }
    std::string anyText() {
        // Bytes are drawn one at a time, so the multi-byte escape at the end can appear split.
        static const std::string chars = "0123456789ABCDEFYNy :.-\xC3\xA9";
        std::string s;
        // The length is 0 to 9, so an empty text is possible.
        for (unsigned i = pick(0, 9); i > 0; --i) s += chars[pick(0, static_cast<unsigned>(chars.size() - 1))];
        return s;
    }

    void appInfo() {
        switch (pick(0, 7)) {
            // Both words are full random 32-bit values.
            case 0: setPlayListUOMask(m_, static_cast<std::uint32_t>(rng_()), static_cast<std::uint32_t>(rng_())); break;
            case 1: leavePlayListUOWord2(m_); break;
            // The bit index runs from -1 to 32, so negative indexes are tried too.
            case 2: setPlayListUOBit(m_, static_cast<int>(pick(0, 33)) - 1, coin()); break;
            case 3: setPlayListUOWord2Bit30(m_, coin()); break;
            // The type runs from -1 to 3, including a negative value.
            case 4: setPlaybackType(m_, static_cast<int>(pick(0, 4)) - 1); break;
            case 5: setPlaybackCount(m_, static_cast<std::uint16_t>(rng_())); break;
            default: setAppInfoFlag(m_, static_cast<AppInfoFlag>(pick(0, 2)), coin()); break;
        }
    }

    void playItemCell() {
        const auto n = m_.PlayList.PlayItems.size();
        // When there are no PlayItems, or one time in five, the row may be n, one past the last. n
        // - 1 is taken only when n > 0, so it cannot wrap.
        const std::size_t row = n == 0 || pick(0, 4) == 0 ? pick(0, static_cast<unsigned>(n)) : pick(0, static_cast<unsigned>(n - 1));
        // Mostly the editable columns.
        static constexpr int kEditable[] = {1, 3, 4, 6, 7};
        // One time in five, any column from 0 to 9 is used, including columns not in kEditable.
        const int column = pick(0, 4) == 0 ? static_cast<int>(pick(0, 9)) : kEditable[pick(0, 4)];
        std::string text;
        switch (column) {
            case 1: text = coin() ? digits(5) : anyText(); break;
            case 3:
            case 4: text = timeText(); break;
            case 6:
            // Either an eight-digit hex word from fmt or arbitrary text.
            case 7: text = coin() ? fmt(static_cast<std::uint32_t>(rng_())) : anyText(); break;
            default: text = anyText(); break;
        }
        // The snapshot lets a refused edit be checked to change nothing. The InTimeQuestion
        // callback answers at random, so both answers are exercised.
        const TMPLS before = m_;
        auto r = editPlayItemCell(m_, row, column, text, [this](InTimeQuestion) { return coin(); });
        if (!r.ok()) {
            EXPECT_EQ(m_, before) << "a refused cell changes nothing";
        }
    }

    // Writes eight lowercase hex digits, most significant first: 0x1B00 gives 00001b00.
    static std::string fmt(std::uint32_t word) {
        static const char* hex = "0123456789abcdef";
        std::string s;
        for (int shift = 28; shift >= 0; shift -= 4) s += hex[(word >> shift) & 15];
        return s;
    }

    void subPlayItemCell() {
        const auto paths = m_.PlayList.SubPaths.size();
        // sp may equal the count. Then items is 0, and only row 0 can be passed.
        const std::size_t sp = pick(0, static_cast<unsigned>(paths));
        const std::size_t items = sp < paths ? m_.PlayList.SubPaths[sp].SubPlayItems.size() : 0;
        const int column = static_cast<int>(pick(0, 10));
        std::string text;
        switch (column) {
            case 4: text = pick(0, 2) == 0 ? anyText() : (coin() ? "Y" : "N"); break;
            case 6:
            case 7:
            case 9: text = timeText(); break;
            default: text = coin() ? digits(pick(1, 5)) : anyText(); break;
        }
        // The result is not checked here; only the consistency check after the step applies.
        editSubPlayItemCell(m_, sp, pick(0, static_cast<unsigned>(items)), column, text);
    }

    void subPathList() {
        const std::size_t sp = pick(0, static_cast<unsigned>(m_.PlayList.SubPaths.size()));
        // Sets a type of -1 to 8 or a repeat value of -1 to 2, on an sp that may be past the end.
        if (coin()) setSubPathType(m_, sp, static_cast<int>(pick(0, 9)) - 1);
        else setSubPathRepeat(m_, sp, static_cast<int>(pick(0, 3)) - 1);
    }

    void streamField() {
        const auto ref = stream();
        if (!ref) return;
        // Runs from -1 to 11. Presentation and sampling frequency get it shifted to 1 to 13.
        const int item = static_cast<int>(pick(0, 12)) - 1;
        switch (pick(0, 11)) {
            case 0: setStreamEntryType(m_, *ref, static_cast<int>(pick(0, 5)) - 1); break;
            case 1: setStreamMainPid(m_, *ref, static_cast<std::uint32_t>(rng_())); break;
            case 2: setStreamSubPid(m_, *ref, static_cast<std::uint32_t>(rng_())); break;
            // rng_() minus 1000 lies in -1000 to 2^32 - 1001, so negative and oversized ids reach
            // the setter.
            case 3: setStreamSubPathId(m_, *ref, static_cast<std::int64_t>(rng_()) - 1000); break;
            case 4: setStreamSubClipId(m_, *ref, pick(0, 300)); break;
            case 5: setVideoCoding(m_, *ref, static_cast<int>(pick(0, 4)) - 1); break;
            case 6: setVideoFormat(m_, *ref, item); break;
            case 7: setFrameRate(m_, *ref, item); break;
            case 8: setAudioCoding(m_, *ref, item); break;
            case 9: setAudioPresentation(m_, *ref, item + 2); break;
            case 10: setSamplingFrequency(m_, *ref, item + 2); break;
            // Language indexes run from -1 to 431.
            default: setStreamLanguage(m_, *ref, static_cast<int>(pick(0, 432)) - 1); break;
        }
        (void)showStream(m_, *ref);
    }

    void markField() {
        // k may equal the count, past the last mark.
        const std::size_t k = pick(0, static_cast<unsigned>(m_.PlayListMark.marks.size()));
        switch (pick(0, 2)) {
            case 0: setMarkType(m_, k, static_cast<int>(pick(0, 3)) - 1); break;
            case 1: setMarkPlayItem(m_, k, pick(0, 5)); break;
            default: {
                // v runs from -100 to 1900. Dividing by 40, 20 and 20 and scaling by 50 gives
                // parts of -2 to 47, -5 to 95, -5 to 95 and -5000 to 95000, so negative and
                // oversized parts are tried.
                const auto v = [this] { return static_cast<std::int64_t>(pick(0, 2000)) - 100; };
                setMarkTime(m_, k, {v() / 40, v() / 20, v() / 20, v() * 50});
                (void)showMark(m_, k);
                break;
            }
        }
    }

    void chapters() {
        const auto format = static_cast<ChapterFormat>(pick(0, 2));
        std::string file;
        switch (pick(0, 3)) {
            case 0: {
                // The PlayList's own marks, in any format.
                auto bytes = chapterFileBytes(m_, static_cast<ChapterFormat>(pick(0, 2)));
                if (bytes.ok()) file.assign(bytes->begin(), bytes->end());
                break;
            }
            case 1:
            case 2:
                for (unsigned i = pick(0, 30); i > 0; --i) {
                    // One tick value in four is a full 32-bit value; the rest are up to 3,000,000.
                    const std::uint32_t ticks = pick(0, 3) == 0 ? static_cast<std::uint32_t>(rng_()) : pick(0, 3000000);
                    FrameRateTiming rate = playListFrameRate(m_);
                    // Without a PlayList frame rate, lines are written with the fixed {1000,
                    // 25000} timing.
                    if (!rate.hasRate()) rate = {1000, 25000};
                    file += chapterLine(ticks, format, rate) + (coin() ? "\r\n" : "\n");
                }
                break;
            // Two random texts, which usually do not form a chapter file.
            default: file = anyText() + "\n" + anyText(); break;
        }
        const TMPLS before = m_;
        // Import messages go to a sink that drops them.
        NullLogSink quiet;
        Log log(quiet);
        auto r = importChapters(m_, std::vector<std::uint8_t>(file.begin(), file.end()), format, "c.txt", log);
        // An import that fails or brings in no chapters must leave the model as it was.
        if (!r.ok() || r->chapters == 0) {
            EXPECT_EQ(m_, before) << "a refused import changes nothing";
        }
    }

    // Refers to the model owned by runEdits, which must outlive the Editor.
    TMPLS& m_;
    std::mt19937 rng_;
};

// Runs `steps` random edits, checking after each; stops at the first failure.
void runEdits(TMPLS model, std::uint32_t seed, int steps) {
    // The starting model must already be consistent. The model is taken by value, so each seed
    // starts from the same state.
    test::expectConsistent(model);
    Editor editor(model, seed);
    // HasFailure also counts failures from earlier in the same test, so no further steps run after
    // one.
    for (int i = 0; i < steps && !::testing::Test::HasFailure(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        editor.step();
        test::expectConsistent(model);
    }
}

TMPLS readModel(const std::vector<std::uint8_t>& bytes) {
    FieldReader in("00001.mpls", bytes);
    auto r = readPlayList(in);
    // Reading must succeed without truncation. On failure an empty model is returned, so the
    // caller can go on.
    EXPECT_TRUE(r.ok() && !r->truncated);
    return r.ok() ? r->model : TMPLS{};
}

TEST(RandomPlayListEditing, Fixtures) {
    fx::File padded;
    // Sixteen zero bytes after the PlayList's data.
    padded.trailing = std::vector<std::uint8_t>(16, 0);
    fx::File uhd;
    // Only the version and the first PlayItem's table differ from the default fixture.
    uhd.version = "0300";
    // This table is given partly as raw entry bytes instead of through the attribute helpers.
    uhd.items[0].table = {{1, 1, 0, 0, 0, 0, 0},
                          fx::cat({fx::entryPlayItem(0x1011), {5, 0x24, 0x81, 0x01, 0x00, 0x00}, {9, 7, 1, 2, 3, 4, 5, 6, 7, 8},
                                   {5, 0x0F, 0x31, 'u', 'n', 'd'}})};
    // These are the four starting models. TMPLS{} has no PlayItems, so playItem() gives nullopt on
    // it and the stream edits are skipped.
    const std::vector<std::pair<std::string, TMPLS>> models{
        {"every record kind", readModel(fx::file(fx::richFile()))},
        {"minimal, with padding", readModel(fx::file(padded))},
        {"codes without a layout", readModel(fx::file(uhd))},
        {"an empty model", TMPLS{}},
    };
    for (const auto& [name, model] : models) {
        for (std::uint32_t seed : {1u, 2u}) {
            SCOPED_TRACE(name + ", seed " + std::to_string(seed));
            // Each model gets two seeds of 450 steps; the first failure ends the test.
            runEdits(model, seed, 450);
            if (HasFailure()) return;
        }
    }
}

TEST(RandomPlayListEditing, CorpusPlayLists) {
    NAVELO_REQUIRE_CORPUS();
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(test::corpusDir())) {
        if (e.is_regular_file() && e.path().extension() == ".mpls") files.push_back(e.path());
    }
    // Sorting fixes each file's index, so seed 100 + i picks the same edits on every run.
    std::sort(files.begin(), files.end());
    std::size_t edited = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        auto in = FieldReader::open(files[i]);
        // Opening a listed file must succeed; a failure aborts the test.
        ASSERT_TRUE(in.ok());
        auto read = readPlayList(*in);
        // Files that do not read fully are skipped and not counted.
        if (!read.ok() || read->truncated) continue;
        SCOPED_TRACE(files[i].string());
        runEdits(read->model, static_cast<std::uint32_t>(100 + i), 10);
        if (HasFailure()) return;
        ++edited;
    }
    // More than 200 corpus PlayLists must have been edited.
    EXPECT_GT(edited, 200u);
}

}  // namespace
}  // namespace navelo
