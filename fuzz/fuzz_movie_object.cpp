// MovieObject.bdmv: read, write, read again; the second read must give the same model.
#include "fuzz_check.h"
#include "navigation/command_codec.h"
#include "navigation/movie_object.h"
#include "navigation/program_list.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto in = fuzz::readerOf(kMovieObjectFileName, data, size);
    auto first = readMovieObject(in);
    if (!first) return 0;
    const auto bytes = writeMovieObject(first->model);
    FieldReader again(kMovieObjectFileName, bytes);
    auto second = readMovieObject(again);
    fuzz::require(second.ok(), "the written MovieObject.bdmv does not read");
    // Addresses are rewritten where the file held others; the objects and the block must survive.
    if (!first->truncated) {
        fuzz::require(second->model.objects == first->model.objects, "MovieObject.bdmv objects changed");
        fuzz::require(second->model.extension == first->model.extension, "MovieObject.bdmv ExtensionData changed");
    }
    fuzz::require(writeMovieObject(second->model) == bytes, "MovieObject.bdmv bytes changed on the second write");
    // The program list of the first object exercises the renderer on real command sequences.
    if (!first->model.objects.mobjs.empty()) {
        (void)programListText(first->model.objects.mobjs.front());
        (void)programListBinary(first->model.objects.mobjs.front());
    }
    return 0;
}
