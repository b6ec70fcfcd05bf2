#include <gtest/gtest.h>

#include <string>

#include "settings/hotkey.h"

namespace zo {
namespace {

TEST(ParseHotkey, GivesTheWordOfEachText) {
    const struct {
        std::string_view text;
        Hotkey word;
    } cases[] = {
        // the default texts
        {"[F12]", 0x007B},
        {"[SHIFT][F11]", 0x017A},
        {"[F11]", 0x007A},
        {"[CTRL][F11]", 0x027A},
        {"[ALT][F11]", 0x047A},
        // modifiers in any order, both names of control, all three at once
        {"[F11][SHIFT]", 0x017A},
        {"[CONTROL][F5]", 0x0274},
        {"[CTRL][F5]", 0x0274},
        {"[SHIFT][CTRL][ALT][F1]", 0x0770},
        {"[SHIFT]", 0x0100},
        // names are case-sensitive and bracketed
        {"[shift][F11]", 0x007A},
        {"F11", 0},
        {"", 0},
        {"[F11", 0},
        // a text names one key; two are or-ed together
        {"[F11][F12]", 0x007B},
        // text outside brackets contributes nothing
        {"ab[F11]cd", 0x007A},
        {"x]", 0},
        // a second opening bracket starts the name again
        {"[[F11]", 0x007A},
        // a doubled closing bracket belongs to the name
        {"[F11]]", 0},
        {"[]]", 0xFFF2},
        // commands have a high byte of 0xFF, matching no key event
        {"[CRSR]", 0xFFF0},
        {"[ENTER]", 0x000D},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseHotkey(c.text), c.word) << c.text;
}

TEST(ParseHotkey, LongNamesMatchNothingAndDoNotOverrun) {
    const std::string longName = "[" + std::string(1000, 'F') + "]";
    EXPECT_EQ(ParseHotkey(longName), 0);
    EXPECT_EQ(ParseHotkey(longName + "[F3]"), 0x0072);
    EXPECT_EQ(ParseHotkey(std::string(600, 'x') + "[ALT][F3]"), 0x0472);
}

}  // namespace
}  // namespace zo
