// Clip information: the reader, the row texts of what it read, and the
// writer: a clip read whole is written, reads back as the same model, and
// writes the same bytes again. (Texts cut at a zero byte come back
// zero-padded, so the first write need not equal arbitrary input.)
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
    if (!read->whole()) return 0;
    auto bytes = writeClip(clip);
    fuzz::require(bytes.ok(), "a clip read whole is written");
    auto again = fuzz::readerOf("00000.clpi", bytes->data(), bytes->size());
    auto back = readClip(again);
    fuzz::require(back.ok() && back->whole() && back->model == clip, "the written clip reads as the same model");
    auto second = writeClip(back->model);
    fuzz::require(second.ok() && *second == *bytes, "the clip bytes changed on the second write");
    return 0;
}
