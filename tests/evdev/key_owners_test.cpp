// The program's keys and the user's on the one uinput keyboard: what is written for each, and the program's
// echoes told apart from the user's keys when they are read back.
#include "platform/evdev/key_owners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zo::evdev::KeyOwners;

// "a+" the user's a goes down on the device, "A-" the program's a goes up; Shift is "s"/"S".
std::string Shown(const std::vector<KeyOwners::Write>& writes) {
    std::string out;
    for (const KeyOwners::Write& w : writes) {
        if (!out.empty()) out += ' ';
        const char name = w.code == KEY_LEFTSHIFT ? 's' : 'a';
        out += w.program ? static_cast<char>(name - 'a' + 'A') : name;
        out += w.press ? '+' : '-';
    }
    return out;
}

struct Step {
    bool program;
    std::uint16_t code;
    bool press;
    const char* written;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

// Each side sees its keys as on a keyboard of its own: the program's key types even when the user holds it,
// a modifier one side holds stays down when the other lets it go, and nothing is left down at the end.
TEST(KeyOwners, EachSideTypesAndNothingStaysDown) {
    const std::vector<Case> cases = {
        {"the program types a key the user holds",
         {{false, KEY_A, true, "a+"},
          {true, KEY_A, true, "a- A+"},
          {true, KEY_A, false, "A-"},
          {false, KEY_A, false, ""}}},
        {"the user types a key the program holds",
         {{true, KEY_A, true, "A+"},
          {false, KEY_A, true, "a- a+"},
          {true, KEY_A, false, "A-"},
          {false, KEY_A, false, ""}}},
        {"the user lets go first of a key the program typed again",
         {{false, KEY_A, true, "a+"},
          {true, KEY_A, true, "a- A+"},
          {false, KEY_A, false, ""},
          {true, KEY_A, false, "A-"}}},
        {"the user's Shift outlasts the program's",
         {{false, KEY_LEFTSHIFT, true, "s+"},
          {true, KEY_LEFTSHIFT, true, "s- S+"},
          {true, KEY_LEFTSHIFT, false, "S- s+"},
          {false, KEY_LEFTSHIFT, false, "s-"}}},
        {"the program's Shift outlasts the user's",
         {{true, KEY_LEFTSHIFT, true, "S+"},
          {false, KEY_LEFTSHIFT, true, ""},
          {false, KEY_LEFTSHIFT, false, ""},
          {true, KEY_LEFTSHIFT, false, "S-"}}},
        {"the user's Shift pressed over the program's and held after it",
         {{true, KEY_LEFTSHIFT, true, "S+"},
          {false, KEY_LEFTSHIFT, true, ""},
          {true, KEY_LEFTSHIFT, false, "S- s+"},
          {false, KEY_LEFTSHIFT, false, "s-"}}},
        {"a press or release that changes nothing writes nothing",
         {{true, KEY_A, true, "A+"},
          {true, KEY_A, true, ""},
          {false, KEY_A, false, ""},
          {true, KEY_A, false, "A-"},
          {true, KEY_A, false, ""}}},
    };
    for (const Case& c : cases) {
        KeyOwners owners;
        for (const Step& s : c.steps) {
            const auto writes = s.program ? owners.Program(s.code, s.press) : owners.User(s.code, s.press);
            EXPECT_EQ(Shown(writes), s.written) << c.name;
        }
        EXPECT_FALSE(owners.Down(KEY_A) || owners.Down(KEY_LEFTSHIFT)) << c.name << ": left down";
    }
}

// Every order of the two sides' press and release of one key: each program transition is written once as
// its own, the device never gets a report that changes nothing (the kernel would drop it), and the key ends
// up.
TEST(KeyOwners, EveryOrderOfTheTwoSidesKeepsTheDeviceConsistent) {
    for (const std::uint16_t code : {std::uint16_t{KEY_A}, std::uint16_t{KEY_LEFTSHIFT}}) {
        // p: the program's transitions, u: the user's; each side presses before it lets go.
        std::string order = "ppuu";
        do {
            KeyOwners owners;
            bool down = false, programDown = false, userDown = false;
            for (const char side : order) {
                bool& held = side == 'p' ? programDown : userDown;
                held = !held;
                const auto writes = side == 'p' ? owners.Program(code, held) : owners.User(code, held);
                const auto own = std::count_if(writes.begin(), writes.end(),
                                               [](const KeyOwners::Write& w) { return w.program; });
                EXPECT_EQ(own, side == 'p' ? 1 : 0) << order;
                for (const KeyOwners::Write& w : writes) {
                    EXPECT_NE(w.press, down) << order << ": a report that changes nothing";
                    down = w.press;
                    if (w.program) {
                        EXPECT_EQ(w.press, held) << order;
                    }
                }
                EXPECT_EQ(owners.Down(code), down) << order;
            }
            EXPECT_FALSE(down) << order << ": left down";
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// Read back in the order written, only the program's keys are echoes; the program's keys a reader fell
// behind on are told before the next one read; a key nobody wrote here is nobody's echo.
TEST(KeyOwners, ReadBackTellsTheProgramsKeysFromTheUsers) {
    KeyOwners owners;
    owners.User(KEY_A, true);
    owners.Program(KEY_LEFTSHIFT, true);
    owners.User(KEY_A, false);
    owners.Program(KEY_LEFTSHIFT, false);
    EXPECT_EQ(Shown(owners.ReadBack(KEY_A, true)), "");
    EXPECT_EQ(Shown(owners.ReadBack(KEY_LEFTSHIFT, true)), "S+");
    EXPECT_EQ(Shown(owners.ReadBack(KEY_Q, true)), "");
    EXPECT_EQ(Shown(owners.ReadBack(KEY_A, false)), "");
    EXPECT_EQ(Shown(owners.ReadBack(KEY_LEFTSHIFT, false)), "S-");

    owners.Program(KEY_A, true);
    owners.Program(KEY_A, false);
    owners.User(KEY_LEFTSHIFT, true);
    owners.User(KEY_LEFTSHIFT, false);
    EXPECT_EQ(Shown(owners.ReadBack(KEY_LEFTSHIFT, true)), "A+ A-") << "the first two were never read";
    EXPECT_EQ(Shown(owners.ReadBack(KEY_A, false)), "") << "told already";
    EXPECT_EQ(Shown(owners.ReadBack(KEY_LEFTSHIFT, false)), "");
}

}  // namespace
