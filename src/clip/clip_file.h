#pragma once
// Reading a clip information file into TCLPI, and writing it back.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clip/clip_model.h"
#include "core/error.h"
#include "core/field_span.h"

namespace navelo {

class FieldReader;

struct ClipRead {
    TCLPI model;
    // Set when the file ends before the structures it announces; the model
    // then holds what was there, and no item beyond the end.
    std::optional<Error> truncated;
    // Set when the blocks overlap or stand out of their file order (or a
    // stream's coding_info_length is 0): the clip is shown, but its bytes
    // could not be written back in place, so it is not written.
    std::optional<Error> unwritable;
    // Where ClipInfo, SequenceInfo, ProgramInfo with each stream, CPI, ClipMark
    // and ExtensionData lie, with the entries of each.
    FieldSpans spans;
    // Read in full and laid out as the writer lays it out: a clip to save.
    bool whole() const { return !truncated && !unwritable; }
};

// A type indicator other than "HDMV" or an unknown version is the Error
// "Invalid format: NAME.clpi"; nothing else is read then.
Expected<ClipRead> readClip(FieldReader& in);

// The file's bytes: the blocks in file order, each followed by the bytes the
// model keeps after its fields, the start addresses written where the blocks
// go. An unchanged clip read whole comes back byte for byte. A model whose
// counts disagree with its lists (or with the bytes kept) is refused: nothing
// is written.
Expected<std::vector<std::uint8_t>> writeClip(const TCLPI& model);

// Where the writer places ExtensionData(): after ClipMark() and the padding kept after it.
std::uint64_t extensionDataOffset(const TCLPI& model);

// Takes a new ExtensionData() block into the clip: it follows ClipMark() (and
// its padding), or is gone when empty; bytes that followed the old block stay
// after the new one. Returns whether the model changed.
bool replaceExtensionData(TCLPI& model, const TExtensionData& block);

// The "Details" cell of a stream, from the coding attributes that follow its
// type byte; nullopt for a coding type without a known layout.
std::optional<std::string> streamDetails(std::uint8_t codingType, FieldReader& in);

}  // namespace navelo
