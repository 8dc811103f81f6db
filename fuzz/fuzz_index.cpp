// index.bdmv: read, write, read again; the second read must give the same model.
#include "fuzz_check.h"
#include "navigation/index_file.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<std::size_t> objects;
    if (size > 0 && (data[0] & 1)) objects = data[0] >> 1;
    auto in = fuzz::readerOf(kIndexFileName, data, size);
    auto first = readIndex(in, objects);
    if (!first) return 0;
    const auto bytes = writeIndex(first->model);
    FieldReader again(kIndexFileName, bytes);
    auto second = readIndex(again, objects);
    fuzz::require(second.ok(), "the written index.bdmv does not read");
    // Where Indexes() starts is rewritten when the file put it elsewhere; what
    // the titles say must survive.
    if (!first->truncated && !first->titleCountError) {
        fuzz::require(second->model.indexes == first->model.indexes, "index.bdmv titles changed");
        fuzz::require(second->model.extension == first->model.extension, "index.bdmv ExtensionData changed");
    }
    fuzz::require(writeIndex(second->model) == bytes, "index.bdmv bytes changed on the second write");
    return 0;
}
