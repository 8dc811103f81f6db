// PlayList: read, write, read again; the second read must give the same model.
#include "fuzz_check.h"
#include "playlist/playlist_file.h"
#include "playlist/playlist_rows.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz::readerOf("00000.mpls", data, size);
    auto first = readPlayList(in);
    if (!first) return 0;
    (void)playListFoundMessage(first->model);
    // A PlayList cut short is neither shown nor saved.
    if (first->truncated) return 0;
    auto bytes = writePlayList(first->model);
    if (!bytes) return 0;  // a model the writer refuses is reported, not saved
    FieldReader again("00000.mpls", *bytes);
    auto second = readPlayList(again);
    fuzz::require(second.ok(), "the written PlayList does not read");
    // Blocks are written back to back at the addresses written; what they hold must survive.
    fuzz::require(second->model.PlayListMark == first->model.PlayListMark, "PlayListMark block changed");
    fuzz::require(second->model.ExtensionData == first->model.ExtensionData, "PlayList ExtensionData changed");
    // The writer zeroes reserved fields it does not hold, so the PlayList block
    // is compared from the first written file on: written again, nothing moves.
    auto third = writePlayList(second->model);
    fuzz::require(third.ok() && *third == *bytes, "PlayList bytes changed on the second write");
    FieldReader last("00000.mpls", *third);
    auto fourth = readPlayList(last);
    fuzz::require(fourth.ok() && fourth->model == second->model, "PlayList model changed on the second read");
    return 0;
}
