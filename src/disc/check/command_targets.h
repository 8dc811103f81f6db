#pragma once
// What a command's immediate operands name, looked up on the disc: titles,
// movie objects, PlayLists with their PlayItems and marks. Movie objects and
// button commands are checked alike.
#include <functional>
#include <string>

#include "disc/check/checked_disc.h"
#include "navigation/command.h"

namespace navelo {

// Opwords whose immediate operands the rules follow.
inline constexpr std::uint32_t kGoToImmediate = 0x20810000;
inline constexpr std::uint32_t kJumpObjectImmediate = 0x21800000, kJumpObjectRegister = 0x21000000;
inline constexpr std::uint32_t kCallObjectImmediate = 0x21820000, kCallObjectRegister = 0x21020000;
inline constexpr std::uint32_t kJumpTitleImmediate = 0x21810000, kCallTitleImmediate = 0x21830000;

// Called with the rule id and the message of each broken reference.
using TargetReport = std::function<void(const char* rule, std::string message)>;

// Jump Title / Call Title with an immediate title.
void checkTitleTarget(const CheckedDisc& d, const NavigationCommand& cmd, const TargetReport& report);
// Jump Object / Call Object with an immediate object; true when the object exists.
bool checkObjectTarget(const CheckedDisc& d, const NavigationCommand& cmd, const TargetReport& report);
// Play PL, Play PL_PI, Play PL_MK and Link PI / Link MK: an immediate PlayList, then a PlayItem or mark.
void checkPlayTarget(const CheckedDisc& d, const NavigationCommand& cmd, const TargetReport& report);

}  // namespace navelo
