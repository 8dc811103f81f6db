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
    auto bytes = writePlayList(first->model);
    if (!bytes) return 0;  // a model the writer refuses is reported, not saved
    FieldReader again("00000.mpls", *bytes);
    auto second = readPlayList(again);
    fuzz::require(second.ok(), "the written PlayList does not read");
    if (!first->truncated) fuzz::require(second->model == first->model, "PlayList model changed");
    auto third = writePlayList(second->model);
    fuzz::require(third.ok() && *third == *bytes, "PlayList bytes changed on the second write");
    return 0;
}
