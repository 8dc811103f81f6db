// Clip information: the reader and the row texts of what it read.
#include "clip/clip_file.h"
#include "clip/clip_rows.h"
#include "fuzz_check.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz::readerOf("00000.clpi", data, size);
    auto read = readClip(in);
    if (!read) return 0;
    const TCLPI& clip = read->model;
    (void)atcDeltaGrid(clip);
    (void)fontFileGrid(clip);
    (void)sequenceGrid(clip);
    (void)stcGrid(clip);
    (void)programGrid(clip);
    (void)epMapGrid(clip);
    (void)programStreamsFoundLine(clip);
    return 0;
}
