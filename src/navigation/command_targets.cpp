/*
 * Decodes the reference a valid navigation command makes into a CommandTarget, and builds register
 * and command names for labels. commandTarget dispatches on group and sub-group. Branch and button
 * commands go through operand, which reads a word as an immediate value or, via registerOf, as a
 * register. SetButtonPage goes through buttonPage, which reads only the fields whose flags are
 * set. immediateRegisterWrite picks out Set/Move commands that put an immediate value into a
 * register.
 */
#include "navigation/command_targets.h"

#include "navigation/command_codec.h"

namespace navelo {

namespace {

// Example: 0x80000004 gives PSR4, and 0x00000104 gives GPR260.
RegisterRef registerOf(std::uint32_t word) {
    if (word & 0x80000000u) return {true, word & 0x7Fu};
    return {false, word & 0xFFFu};
}

TargetOperand operand(bool immediate, std::uint32_t word) {
    TargetOperand o;
    if (immediate) {
        o.value = word;
    } else {
        o.reg = registerOf(word);
    }
    return o;
}

// Indexed by the Jump sub-group's option, in the order of the option names. Option 4 has no entry
// and is turned away before indexing.
constexpr TargetKind kBranchJump[] = {TargetKind::JumpObject, TargetKind::JumpTitle, TargetKind::CallObject,
                                      TargetKind::CallTitle};

// SetButtonPage: the button in the destination and the page in the source,
// each only when its flag (bit 31) is set; register forms name a GPR.
CommandTarget buttonPage(const NavigationCommand& c) {
    // A clear flag leaves its operand absent, so present() tells whether that field was given.
    CommandTarget t{TargetKind::SetButtonPage, {}, {}};
    if (c.destination & 0x80000000u) {
        if (c.immediate1()) {
            t.target.value = c.destination & 0xFFFFu;
        } else {
            t.target.reg = RegisterRef{false, c.destination & 0xFFFu};
        }
    }
    if (c.source & 0x80000000u) {
        if (c.immediate2()) {
            t.second.value = c.source & 0xFFu;
        } else {
            t.second.reg = RegisterRef{false, (c.source >> 16) & 0xFFFu};
        }
    }
    return t;
}

}  // namespace

std::string registerName(const RegisterRef& r) { return (r.psr ? "PSR" : "GPR") + std::to_string(r.number); }

CommandTarget commandTarget(const NavigationCommand& c) {
    if (!isValidOpword(c.opword)) return {};
    const unsigned option = c.option();
    // Group 0 is Branch. GoTo counts only for option 1, Jump for options 0-3, and Play for every
    // option except 3.
    if (c.group() == 0) {
        switch (c.subGroup()) {
            case 0:
                if (option == 1) return {TargetKind::GoTo, operand(c.immediate1(), c.destination), {}};
                return {};
            case 1:
                if (option <= 3) return {kBranchJump[option], operand(c.immediate1(), c.destination), {}};
                return {};
            case 2:
                switch (option) {
                    case 0: return {TargetKind::PlayPL, operand(c.immediate1(), c.destination), {}};
                    case 1:
                    case 2:
                        return {TargetKind::PlayPL, operand(c.immediate1(), c.destination),
                                operand(c.immediate2(), c.source)};
                    case 4: return {TargetKind::LinkPI, operand(c.immediate1(), c.destination), {}};
                    case 5: return {TargetKind::LinkMK, operand(c.immediate1(), c.destination), {}};
                    default: return {};
                }
            default: return {};
        }
    }
    // Only SetSystem commands with operands can reach a page or button, through options 3, 4 and
    // 5.
    if (c.group() == 2 && c.subGroup() == 1 && c.operandCount() != 0) {
        switch (option) {
            case 3: return buttonPage(c);
            case 4: return {TargetKind::EnableButton, operand(c.immediate1(), c.destination), {}};
            case 5: return {TargetKind::DisableButton, operand(c.immediate1(), c.destination), {}};
            default: return {};
        }
    }
    return {};
}

std::string compactCommandName(const NavigationCommand& c) {
    std::string name(commandOptionName(c.group(), c.subGroup(), c.option()));
    std::erase(name, ' ');
    return name;
}

std::optional<RegisterWrite> immediateRegisterWrite(const NavigationCommand& c) {
    // Accepts only a valid Set-group Move (sub-group 0, Set option 1) with two operands, an
    // immediate source and a register destination; anything else gives nullopt.
    if (!isValidOpword(c.opword) || c.group() != 2 || c.subGroup() != 0 || c.setOption() != 1) return std::nullopt;
    if (c.operandCount() < 2 || !c.immediate2() || c.immediate1()) return std::nullopt;
    return RegisterWrite{registerOf(c.destination), c.source};
}

}  // namespace navelo
