#pragma once
// Reading a clip information file into TCLPI.
#include <optional>
#include <string>

#include "clip/clip_model.h"
#include "core/error.h"

namespace navelo {

class FieldReader;

struct ClipRead {
    TCLPI model;
    // Set when the file ends before the structures it announces; the model
    // then holds what was there, and no item beyond the end.
    std::optional<Error> truncated;
};

// A type indicator other than "HDMV" or an unknown version is the Error
// "Invalid format: NAME.clpi"; nothing else is read then.
Expected<ClipRead> readClip(FieldReader& in);

// Takes a new ExtensionData() block into the held clip (clip information is
// never written): it follows ClipMark(), or is gone when empty.
void replaceExtensionData(TCLPI& model, const TExtensionData& block);

// The "Details" cell of a stream, from the coding attributes that follow its
// type byte; nullopt for a coding type without a known layout.
std::optional<std::string> streamDetails(std::uint8_t codingType, FieldReader& in);

}  // namespace navelo
