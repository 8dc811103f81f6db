/*
 * Checks, through a table of navigation commands, what commandTarget decodes as a command's target
 * kind and its first and second operands, and what compactCommandName calls the command. Each
 * operand is expected either as an immediate value or as a register named through registerName,
 * and an empty string stands for no register. A second test checks that immediateRegisterWrite
 * reports a register and a value only for a Move of an immediate.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "navigation/command_targets.h"

using namespace navelo;

namespace {

// One table row: the command words, then the kind and both operands expected from commandTarget,
// with std::nullopt or an empty string for an absent operand, and the name the test instance gets.
struct TargetCase {
    const char* name;
    NavigationCommand command;
    TargetKind kind;
    std::optional<std::uint32_t> value;
    std::string reg;  // "GPR5", "PSR10" or empty
    std::optional<std::uint32_t> secondValue;
    std::string secondReg;
    std::string compactName;
};

class CommandTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(CommandTargets, Decoded) {
    const TargetCase& c = GetParam();
    // A single decode gives both operands, so each row checks the kind, both values and both
    // registers together.
    const CommandTarget t = commandTarget(c.command);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.target.value, c.value);
    // A register is compared through its printed name, so an absent register matches an empty
    // expected string.
    EXPECT_EQ(t.target.reg ? registerName(*t.target.reg) : std::string(), c.reg);
    EXPECT_EQ(t.second.value, c.secondValue);
    EXPECT_EQ(t.second.reg ? registerName(*t.second.reg) : std::string(), c.secondReg);
    EXPECT_EQ(compactCommandName(c.command), c.compactName);
}

// JumpObjectImmediate and JumpObjectGpr differ only in their first word, and the operand 0x47 then
// comes back as GPR71 instead of a value. The last row keeps its compact name while commandTarget
// reports None, as the Move row does. The lambda names each instance after the row's name field,
// so those names must be unique and valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandTargets,
    ::testing::Values(
        TargetCase{"JumpObjectImmediate", {0x21800000, 7, 0}, TargetKind::JumpObject, 7, "", {}, "", "JumpObject"},
        TargetCase{"JumpObjectGpr", {0x21000000, 0x47, 0}, TargetKind::JumpObject, {}, "GPR71", {}, "", "JumpObject"},
        TargetCase{"JumpTitle", {0x21810000, 3, 0}, TargetKind::JumpTitle, 3, "", {}, "", "JumpTitle"},
        TargetCase{"CallObject", {0x21820000, 4, 0}, TargetKind::CallObject, 4, "", {}, "", "CallObject"},
        TargetCase{"CallTitlePsr", {0x21030000, 0x80000004, 0}, TargetKind::CallTitle, {}, "PSR4", {}, "", "CallTitle"},
        TargetCase{"PlayPL", {0x22800000, 10, 0}, TargetKind::PlayPL, 10, "", {}, "", "PlayPL"},
        TargetCase{"PlayPLPIBothImmediate", {0x42C10000, 1, 2}, TargetKind::PlayPL, 1, "", 2, "", "PlayPL_PI"},
        TargetCase{"PlayPLMKSecondInRegister", {0x42820000, 1, 30}, TargetKind::PlayPL, 1, "", {}, "GPR30", "PlayPL_MK"},
        TargetCase{"PlayPLPIBothRegisters", {0x42010000, 75, 76}, TargetKind::PlayPL, {}, "GPR75", {}, "GPR76", "PlayPL_PI"},
        TargetCase{"GoTo", {0x20810000, 5, 0}, TargetKind::GoTo, 5, "", {}, "", "GoTo"},
        TargetCase{"LinkPI", {0x22840000, 2, 0}, TargetKind::LinkPI, 2, "", {}, "", "LinkPI"},
        TargetCase{"SetButtonPageBoth", {0x51C00003, 0x80000005, 0x80000002}, TargetKind::SetButtonPage, 5, "", 2, "",
                   "SetButtonPage"},
        TargetCase{"SetButtonPagePageOnly", {0x51C00003, 5, 0x80000002}, TargetKind::SetButtonPage, {}, "", 2, "",
                   "SetButtonPage"},
        TargetCase{"SetButtonPageRegisters", {0x51000003, 0x80000009, 0x800A0000}, TargetKind::SetButtonPage, {}, "GPR9", {},
                   "GPR10", "SetButtonPage"},
        TargetCase{"EnableButton", {0x31800004, 3, 0}, TargetKind::EnableButton, 3, "", {}, "", "EnableButton"},
        TargetCase{"DisableButtonGpr", {0x31000005, 8, 0}, TargetKind::DisableButton, {}, "GPR8", {}, "", "DisableButton"},
        TargetCase{"MoveNamesNothing", {0x50400001, 5, 3}, TargetKind::None, {}, "", {}, "", "Move"},
        TargetCase{"InvalidOpwordNamesNothing", {0x21800001, 7, 0}, TargetKind::None, {}, "", {}, "", "JumpObject"}),
    [](const ::testing::TestParamInfo<TargetCase>& param) { return std::string(param.param.name); });

// Only the first call describes a register write; each rejected call differs from it in the first
// command word alone.
TEST(ImmediateRegisterWrite, OnlyMoveOfAnImmediate) {
    const auto w = immediateRegisterWrite({0x50400001, 20, 3});
    ASSERT_TRUE(w);
    EXPECT_EQ(registerName(w->reg), "GPR20");
    EXPECT_EQ(w->value, 3u);
    // A destination operand of 0x80000010 names PSR16, where 20 named GPR20.
    EXPECT_EQ(registerName(immediateRegisterWrite({0x50400001, 0x80000010, 1})->reg), "PSR16");
    EXPECT_FALSE(immediateRegisterWrite({0x50000001, 20, 3}));  // Move GPR20, GPR3
    EXPECT_FALSE(immediateRegisterWrite({0x50400003, 20, 3}));  // Add
    EXPECT_FALSE(immediateRegisterWrite({0x50800001, 1, 2}));   // not a valid opword
}

}  // namespace
