// The user's keys waiting in the helper for the program's answer to a space, or for its playback to end.
#include "platform/evdev/key_wait.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string>

namespace {

using zo::evdev::KeyWait;

// The watch's part: each key of a taken keyboard either waits or goes on (to the compositor, and to the
// program, marked "!" when it is a release to answer). What went on is written as "q+ q- sp+ sp-!".
class Keyboards {
  public:
    Keyboards() { wait.SetAnswered(KEY_SPACE); }
    void Type(const std::string& keys, int device = 1) {
        for (char c : keys) {
            const std::uint16_t code = c == ' ' ? KEY_SPACE : c == 'S' ? KEY_LEFTSHIFT : Code(c);
            Key(device, code, 1);
            Key(device, code, 0);
        }
    }
    void Key(int device, std::uint16_t code, int value) {
        if (!wait.Waits({device, code, value})) GoOn({device, code, value});
    }
    void Click(int device = 2) {
        if (!wait.ButtonWaits(device)) GoOn({device, KeyWait::kButton, 1});
    }
    void Answer(std::uint32_t count) {
        wait.Answer(count);
        Drain();
    }
    void Drain() {
        while (const auto key = wait.Next()) GoOn(*key);
    }
    std::string Went() { return std::exchange(went_, ""); }

    KeyWait wait;
    std::int64_t now = 0;

  private:
    static std::uint16_t Code(char c) {
        static const std::string row = "qwertyuiop";
        static const std::string home = "asdfghjkl";
        static const std::string low = "zxcvbnm";
        if (const auto i = row.find(c); i != std::string::npos) return static_cast<std::uint16_t>(KEY_Q + i);
        if (const auto i = home.find(c); i != std::string::npos) return static_cast<std::uint16_t>(KEY_A + i);
        return static_cast<std::uint16_t>(KEY_Z + low.find(c));
    }
    static std::string Name(std::uint16_t code) {
        if (code == KEY_SPACE) return "sp";
        if (code == KEY_LEFTSHIFT) return "sh";
        if (code == KeyWait::kButton) return "click";
        for (char c : std::string("qwertyuiopasdfghjklzxcvbnm")) {
            if (Code(c) == code) return std::string(1, c);
        }
        return "?";
    }
    void GoOn(const KeyWait::Key& key) {
        const bool answer = wait.GoesOn(key, now);
        if (key.value == 2) return;
        went_ +=
            (went_.empty() ? "" : " ") + Name(key.code) + (key.value != 0 ? "+" : "-") + (answer ? "!" : "");
    }
    std::string went_;
};

TEST(KeyWait, KeysAfterTheSpaceWaitForTheAnswerAndASpaceAmongThemWaitsAgain) {
    Keyboards k;
    k.Type("qw ");
    EXPECT_EQ(k.Went(), "q+ q- w+ w- sp+ sp-!");
    k.Type("qw mo");
    EXPECT_EQ(k.Went(), "");
    EXPECT_TRUE(k.wait.Closed());
    // The first answer lets them go up to the next space's release, which waits for its own answer.
    k.Answer(1);
    EXPECT_EQ(k.Went(), "q+ q- w+ w- sp+ sp-!");
    k.Type("x");
    EXPECT_EQ(k.Went(), "");
    k.Answer(2);
    EXPECT_EQ(k.Went(), "m+ m- o+ o- x+ x-");
    EXPECT_FALSE(k.wait.Closed());
    k.Type("y");
    EXPECT_EQ(k.Went(), "y+ y-");
}

// A click ends the word: it reaches the program behind the keys typed before it, not ahead of them.
TEST(KeyWait, AClickWaitsBehindTheKeysTypedBeforeIt) {
    Keyboards k;
    k.Click();
    EXPECT_EQ(k.Went(), "click+");
    k.Type("a qwa");
    EXPECT_EQ(k.Went(), "a+ a- sp+ sp-!");
    k.Click();
    k.Type("zy");
    EXPECT_EQ(k.Went(), "");
    k.Answer(1);
    EXPECT_EQ(k.Went(), "q+ q- w+ w- a+ a- click+ z+ z- y+ y-");
}

TEST(KeyWait, ReleasesOfKeysGivenOnGoAtOnceRolloverIncluded) {
    Keyboards k;
    // Shift and a key held across the space; a key pressed before the space's release waits, its release too.
    k.Key(1, KEY_LEFTSHIFT, 1);
    k.Key(1, KEY_Q, 1);
    k.Key(1, KEY_SPACE, 1);
    k.Key(1, KEY_M, 1);
    // The compositor repeats what it holds down; a key it has not seen go down has nothing to repeat.
    EXPECT_TRUE(k.wait.Waits({1, KEY_M, 2}));
    EXPECT_FALSE(k.wait.Waits({1, KEY_Q, 2}));
    k.Key(1, KEY_Q, 0);
    k.Key(1, KEY_LEFTSHIFT, 0);
    k.Key(1, KEY_SPACE, 0);
    k.Key(1, KEY_M, 0);
    EXPECT_EQ(k.Went(), "sh+ q+ sp+ q- sh- sp-!");
    k.Answer(1);
    EXPECT_EQ(k.Went(), "m+ m-");
    // While the next wait lasts, a waiting release of a key that went on before it goes at once.
    k.Key(1, KEY_SPACE, 1);
    k.Key(1, KEY_A, 1);
    k.Key(1, KEY_SPACE, 0);
    k.Key(1, KEY_A, 0);
    k.Key(1, KEY_SPACE, 1);
    EXPECT_EQ(k.Went(), "sp+ sp-!");
    k.Key(1, KEY_SPACE, 0);
    k.Answer(2);
    // a goes on, then the second space, whose release goes although the answer to it is still to come.
    EXPECT_EQ(k.Went(), "a+ a- sp+ sp-!");
    EXPECT_TRUE(k.wait.Closed());
}

TEST(KeyWait, APlaybackHoldsKeysUntilItEndsAndTheAnswerCame) {
    Keyboards k;
    k.wait.Hold(true, 0);
    k.Type("ab");
    EXPECT_EQ(k.Went(), "");
    k.wait.Hold(false, 0);
    k.Drain();
    EXPECT_EQ(k.Went(), "a+ a- b+ b-");
    // Both: the answer alone does not end a playback's hold, nor its end an unanswered space.
    k.Type(" ");
    k.wait.Hold(true, 0);
    k.Type("c");
    k.Answer(1);
    EXPECT_EQ(k.Went(), "sp+ sp-!");
    k.wait.Hold(false, 0);
    k.Type(" d");
    k.Drain();
    EXPECT_EQ(k.Went(), "c+ c- sp+ sp-!");
    // An answer older than the last changes nothing.
    k.Answer(1);
    EXPECT_EQ(k.Went(), "");
    k.Answer(2);
    EXPECT_EQ(k.Went(), "d+ d-");
}

TEST(KeyWait, AWaitNoAnswerEndsGivesUpOnlyOnceTheProgramHasTypedNothingForAWhile) {
    Keyboards k;
    EXPECT_EQ(k.wait.MsUntilGiveUp(0, 0), -1);
    k.now = 100;
    k.Type(" a");
    EXPECT_EQ(k.Went(), "sp+ sp-!");
    EXPECT_EQ(k.wait.MsUntilGiveUp(600, 0), KeyWait::kGiveUpMs - 500);
    // The program typed at 1500: the wait goes on.
    EXPECT_FALSE(k.wait.GiveUpIfDue(KeyWait::kGiveUpMs + 100, 1500));
    EXPECT_EQ(k.wait.MsUntilGiveUp(KeyWait::kGiveUpMs + 100, 1500), 1500 - 100);
    EXPECT_TRUE(k.wait.GiveUpIfDue(KeyWait::kGiveUpMs + 1500, 1500));
    k.Drain();
    EXPECT_EQ(k.Went(), "a+ a-");
    // Given up, the late answer changes nothing; the next space waits again.
    k.Answer(1);
    k.Type(" b");
    EXPECT_EQ(k.Went(), "sp+ sp-!");
    k.Answer(2);
    EXPECT_EQ(k.Went(), "b+ b-");
}

TEST(KeyWait, AnUnpluggedKeyboardsKeysAreForgottenAndLettingGoLetsAllGo) {
    Keyboards k;
    k.Type(" ");
    k.Type("a", 1);
    k.Type("b", 2);
    k.wait.Forget(1);
    k.Answer(1);
    EXPECT_EQ(k.Went(), "sp+ sp-! b+ b-");
    k.Type(" c");
    k.wait.Open();
    k.Drain();
    EXPECT_EQ(k.Went(), "sp+ sp-! c+ c-");
    // Without a key to answer only a playback makes keys wait.
    k.wait.SetAnswered(0);
    k.Type(" d");
    EXPECT_EQ(k.Went(), "sp+ sp- d+ d-");
}

}  // namespace
