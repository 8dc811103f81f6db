// The command text renderer on random command words, in both contexts.
#include <algorithm>

#include "fuzz_check.h"
#include "navigation/command_codec.h"
#include "navigation/program_list.h"

using namespace navelo;

// A few commands an input: longer ones only slow the search down.
constexpr std::size_t kCommandsPerInput = 16;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // At most 16 × 12 = 192 bytes are used; each 12 bytes form one command and a tail under 12
    // bytes is ignored.
    size = std::min(size, kCommandsPerInput * 12);
    for (; size >= 12; data += 12, size -= 12) {
        NavigationCommand command;
        // Three big-endian words taken from bytes 0–3, 4–7 and 8–11.
        command.opword = (std::uint32_t{data[0]} << 24) | (std::uint32_t{data[1]} << 16) | (std::uint32_t{data[2]} << 8) | data[3];
        command.destination = (std::uint32_t{data[4]} << 24) | (std::uint32_t{data[5]} << 16) | (std::uint32_t{data[6]} << 8) | data[7];
        command.source = (std::uint32_t{data[8]} << 24) | (std::uint32_t{data[9]} << 16) | (std::uint32_t{data[10]} << 8) | data[11];
        for (auto context : {CommandContext::MovieObject, CommandContext::Button}) {
            const RenderedCommand row = renderCommand(command, 0, context);
            (void)programListLine(row);
            // Aborts, keeping the input, when the row's valid flag disagrees with isValidOpword in
            // either context.
            fuzz::require(row.valid == isValidOpword(command.opword), "validity differs from the opword check");
            (void)isForbiddenOpword(command.opword, context);
        }
        (void)commandGroupName(command.group());
        (void)commandSubGroupName(command.group(), command.subGroup());
        (void)commandOptionName(command.group(), command.subGroup(), command.option());
        (void)psrDescription(command.destination & 0xFFF);
        (void)psrDescription(command.source & 0xFFF);
    }
    return 0;
}
