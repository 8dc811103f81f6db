#pragma once
// What a navigation command points at: the object, title, PlayList, command
// line or menu page it branches to, and whether that target is written in
// the command or read from a register. The disc check and the disc map both
// follow these references; they decode them here, once.
#include <cstdint>
#include <optional>
#include <string>

#include "navigation/command.h"

namespace navelo {

enum class TargetKind {
    None,           // the command names nothing outside itself
    GoTo,           // a command line of the same program
    JumpObject,
    CallObject,
    JumpTitle,
    CallTitle,
    PlayPL,         // Play PL, Play PL_PI, Play PL_MK
    LinkPI,         // a PlayItem of the PlayList playing
    LinkMK,         // a mark of the PlayList playing
    SetButtonPage,  // a page of the menu shown, or a button of it
    EnableButton,
    DisableButton,
};

// A register operand: a GPR (0..4095) or a PSR (0..127).
struct RegisterRef {
    bool psr = false;
    std::uint32_t number = 0;
    bool operator==(const RegisterRef&) const = default;
};

std::string registerName(const RegisterRef& r);  // "GPR5", "PSR10"

// One operand: an immediate value or a register.
struct TargetOperand {
    std::optional<std::uint32_t> value;
    std::optional<RegisterRef> reg;

    bool present() const { return value || reg; }
};

struct CommandTarget {
    TargetKind kind = TargetKind::None;
    // The main target: object, title, PlayList, command line, button (for
    // SetButtonPage, Enable/DisableButton).
    TargetOperand target;
    // The second operand where it names something: the PlayItem or mark of
    // Play PL_PI / Play PL_MK, the page of SetButtonPage.
    TargetOperand second;
};

// The reference a valid command makes; kind None for every other command
// (invalid opwords included).
CommandTarget commandTarget(const NavigationCommand& command);

// The command's name without blanks, as a reference label: "JumpTitle", "PlayPL_PI".
std::string compactCommandName(const NavigationCommand& command);

// A Move of an immediate value into a register (Set/Move with an immediate source).
struct RegisterWrite {
    RegisterRef reg;
    std::uint32_t value = 0;
};
std::optional<RegisterWrite> immediateRegisterWrite(const NavigationCommand& command);

}  // namespace navelo
