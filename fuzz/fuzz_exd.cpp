// .exd files: parse, write, parse again; the block must come back the same.
#include "core/exd_file.h"
#include "fuzz_check.h"

using namespace navelo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto first = parseExd("block.exd", std::span<const std::uint8_t>(data, size));
    if (!first) return 0;
    (void)checkExtensionBlock("block.exd", *first);
    auto bytes = exdBytes(*first);
    if (!bytes) return 0;
    auto second = parseExd("block.exd", *bytes);
    fuzz::require(second.ok(), "the written .exd does not parse");
    fuzz::require(*second == *first, ".exd block changed");
    return 0;
}
