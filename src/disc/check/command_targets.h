#pragma once
// What a command's immediate operands name, looked up on the disc: titles,
// movie objects, PlayLists with their PlayItems and marks. Movie objects and
// button commands are checked alike; commandTarget() says what each names.
#include <functional>
#include <string>

#include "disc/check/checked_disc.h"
#include "navigation/command.h"
#include "navigation/command_targets.h"

namespace navelo {

// Called with the rule id and the message of each broken reference.
using TargetReport = std::function<void(const char* rule, std::string message)>;

// Jump Title / Call Title to an immediate title.
void checkTitleTarget(const CheckedDisc& d, TargetKind kind, std::uint32_t title, const TargetReport& report);
// Jump Object / Call Object to an immediate object; true when the object exists.
bool checkObjectTarget(const CheckedDisc& d, TargetKind kind, std::uint32_t object, const TargetReport& report);
// Play PL, Play PL_PI, Play PL_MK: an immediate PlayList, then an immediate PlayItem or mark.
void checkPlayTarget(const CheckedDisc& d, const NavigationCommand& cmd, const CommandTarget& t, const TargetReport& report);

}  // namespace navelo
