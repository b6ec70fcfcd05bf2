/*
 * Checks the simulated US, German and French keyboard layouts as lookups in both directions:
 * KeyScan goes from a character code to a virtual key with modifiers, CharacterOf goes back, and
 * ScanCodeOf gives a key's place on the board. Tables of fixed cases pin single answers, and a
 * sweep over all 256 codes checks that the two directions agree.
 */
#include <gtest/gtest.h>

#include "platform/sim/keyboard_layouts.h"

namespace zo::sim {
namespace {

// Read by the round-trip test alone; a layout added to LayoutId is not covered there until it is
// listed here.
constexpr LayoutId kAllLayouts[] = {LayoutId::Us, LayoutId::German, LayoutId::French};

// Names are two-letter codes, and "FR" shows that capitals are accepted; a text of another length
// or an unknown code gives an empty result rather than a default layout.
TEST(SimLayouts, ParseAndNames) {
    EXPECT_EQ(ParseLayoutName("us"), LayoutId::Us);
    EXPECT_EQ(ParseLayoutName("de"), LayoutId::German);
    EXPECT_EQ(ParseLayoutName("FR"), LayoutId::French);
    for (std::string_view bad : {"", "u", "usa", "gb", "d e"}) EXPECT_FALSE(ParseLayoutName(bad)) << bad;
    EXPECT_EQ(KeyboardLayoutTable::Get(LayoutId::Us).Name(), "US");
    EXPECT_EQ(KeyboardLayoutTable::Get(LayoutId::German).Name(), "German (QWERTZ)");
    EXPECT_EQ(KeyboardLayoutTable::Get(LayoutId::French).Name(), "French (AZERTY)");
}

TEST(SimLayouts, VkKeyScanAnswersAsTheSystemDoes) {
    const struct {
        LayoutId layout;
        std::uint8_t ch;
        // Virtual key in the low byte, modifiers in the high byte: 1 Shift, 2 Ctrl, 4 Alt, so
        // AltGr, which is Ctrl with Alt, shows as 6. German '@' is 0x0651: AltGr and Q, 0x51.
        // 0xFFFF means no key gives the character.
        std::uint16_t scan;
    } cases[] = {
        // Control characters, the same on every layout.
        {LayoutId::Us, 0x08, 0x0008},
        {LayoutId::Us, 0x09, 0x0009},
        {LayoutId::Us, 0x0D, 0x000D},
        {LayoutId::Us, 0x1B, 0x001B},
        {LayoutId::Us, 0x20, 0x0020},
        {LayoutId::Us, 0x0A, 0x020D},
        {LayoutId::Us, 0x01, 0x0241},
        {LayoutId::Us, 0x1A, 0x025A},
        {LayoutId::French, 0x01, 0x0241},
        {LayoutId::Us, 0x00, 0xFFFF},
        {LayoutId::Us, 0x1C, 0xFFFF},
        {LayoutId::Us, 0x7F, 0xFFFF},
        // US; the backslash is on two keys, the lower virtual key wins.
        {LayoutId::Us, 'a', 0x0041},
        {LayoutId::Us, 'A', 0x0141},
        {LayoutId::Us, '$', 0x0134},
        {LayoutId::Us, '@', 0x0132},
        {LayoutId::Us, '~', 0x01C0},
        {LayoutId::Us, '\\', 0x00DC},
        {LayoutId::Us, '|', 0x01DC},
        {LayoutId::Us, '5', 0x0035},
        {LayoutId::Us, 0x80, 0xFFFF},
        {LayoutId::Us, 0xE9, 0xFFFF},
        // German.
        {LayoutId::German, 'z', 0x005A},
        {LayoutId::German, 'Y', 0x0159},
        {LayoutId::German, 0xDF, 0x00DB},
        {LayoutId::German, 0xB4, 0x00DD},
        {LayoutId::German, '^', 0x00DC},
        {LayoutId::German, 0xFC, 0x00BA},
        {LayoutId::German, 0xDC, 0x01BA},
        {LayoutId::German, '+', 0x00BB},
        {LayoutId::German, 0xF6, 0x00C0},
        {LayoutId::German, 0xE4, 0x00DE},
        {LayoutId::German, '#', 0x00BF},
        {LayoutId::German, '-', 0x00BD},
        {LayoutId::German, '<', 0x00E2},
        {LayoutId::German, '$', 0x0134},
        {LayoutId::German, '@', 0x0651},
        {LayoutId::German, 0x80, 0x0645},
        {LayoutId::German, '{', 0x0637},
        {LayoutId::German, '[', 0x0638},
        {LayoutId::German, ']', 0x0639},
        {LayoutId::German, '}', 0x0630},
        {LayoutId::German, '\\', 0x06DB},
        {LayoutId::German, '~', 0x06BB},
        {LayoutId::German, '|', 0x06E2},
        {LayoutId::German, ',', 0x00BC},
        {LayoutId::German, 0xE9, 0xFFFF},
        // French; '^' is both a plain key and AltGr+9, the plain key wins.
        {LayoutId::French, '0', 0x0130},
        {LayoutId::French, '5', 0x0135},
        {LayoutId::French, 0xE9, 0x0032},
        {LayoutId::French, '&', 0x0031},
        {LayoutId::French, '$', 0x00BA},
        {LayoutId::French, 0xA3, 0x01BA},
        {LayoutId::French, '[', 0x0635},
        {LayoutId::French, ']', 0x06DB},
        {LayoutId::French, '@', 0x0630},
        {LayoutId::French, 0xF9, 0x00C0},
        {LayoutId::French, 0xB2, 0x00DE},
        {LayoutId::French, '*', 0x00DC},
        {LayoutId::French, '!', 0x00DF},
        {LayoutId::French, '<', 0x00E2},
        {LayoutId::French, 'a', 0x0041},
        {LayoutId::French, 'Q', 0x0151},
        {LayoutId::French, 'w', 0x0057},
        {LayoutId::French, '^', 0x00DD},
        {LayoutId::French, '.', 0x01BE},
        {LayoutId::French, 0x80, 0x0645},
        {LayoutId::French, 0xFC, 0xFFFF},
    };
    for (const auto& c : cases) {
        // int{} makes the failure message show the code as a number; a std::uint8_t would be
        // streamed as a character.
        EXPECT_EQ(KeyboardLayoutTable::Get(c.layout).KeyScan(c.ch), c.scan)
            << KeyboardLayoutTable::Get(c.layout).Name() << " char 0x" << std::hex << int{c.ch};
    }
}

// The round trip starts from characters because keys do not map back one to one: on US two keys
// give the backslash and KeyScan names one of them. German '@' goes to 0x0651, splits into key
// 0x51 and modifiers 6, and comes back as '@'.
TEST(SimLayouts, CharacterOfInvertsVkKeyScanForEveryCode) {
    for (LayoutId id : kAllLayouts) {
        const KeyboardLayoutTable& t = KeyboardLayoutTable::Get(id);
        for (int ch = 0; ch < 256; ++ch) {
            const std::uint16_t scan = t.KeyScan(static_cast<std::uint8_t>(ch));
            if (scan == 0xFFFF) continue;
            const auto vk = static_cast<std::uint8_t>(scan & 0xFF);
            const unsigned mods = scan >> 8;
            // Lists the modifier sets a layout may answer with: none, Shift, Ctrl, AltGr, and
            // AltGr with Shift. Alt without Ctrl is absent, as CharacterOf gives no character for
            // it.
            ASSERT_TRUE(mods == 0 || mods == 1 || mods == 2 || mods == 6 || mods == 7) << t.Name() << ch;
            EXPECT_EQ(t.CharacterOf(vk, mods & 1, mods & 2, mods & 4), ch) << t.Name() << " char " << ch;
        }
        // Printable ASCII is typeable on all three layouts.
        for (int ch = 0x20; ch < 0x7F; ++ch) {
            EXPECT_NE(t.KeyScan(static_cast<std::uint8_t>(ch)), 0xFFFF) << t.Name() << " char " << ch;
        }
    }
}

// The flags are Shift, Ctrl and Alt in that order. The result is wider than a byte, so -1 for no
// character stays apart from all codes 0 to 255.
TEST(SimLayouts, CharacterOfByModifierState) {
    const auto& us = KeyboardLayoutTable::Get(LayoutId::Us);
    const auto& de = KeyboardLayoutTable::Get(LayoutId::German);
    const auto& fr = KeyboardLayoutTable::Get(LayoutId::French);
    for (const KeyboardLayoutTable* t : {&us, &de, &fr}) {
        for (int vk = 0; vk < 256; ++vk) {
            EXPECT_EQ(t->CharacterOf(static_cast<std::uint8_t>(vk), false, false, true), -1)
                << t->Name() << vk;
            EXPECT_EQ(t->CharacterOf(static_cast<std::uint8_t>(vk), true, false, true), -1)
                << t->Name() << vk;
        }
        // Ctrl with a letter gives its code less 0x40: 'C' is 0x43, so 0x03. With Shift added
        // nothing comes.
        EXPECT_EQ(t->CharacterOf('C', false, true, false), 0x03);
        EXPECT_EQ(t->CharacterOf('C', true, true, false), -1);
        EXPECT_EQ(t->CharacterOf(0x11, false, true, false), -1);    // Control itself
        EXPECT_EQ(t->CharacterOf(0x70, false, false, false), -1);   // F1
        EXPECT_EQ(t->CharacterOf(0x65, false, false, false), '5');  // keypad 5
        EXPECT_EQ(t->CharacterOf(0x20, true, false, false), ' ');
    }
    EXPECT_EQ(us.CharacterOf('Q', false, true, true), -1);  // no AltGr on US
    EXPECT_EQ(de.CharacterOf('Q', false, true, true), '@');
    EXPECT_EQ(de.CharacterOf('W', false, true, true), -1);
    EXPECT_EQ(de.CharacterOf(0x6E, false, false, false), ',');  // keypad decimal
    EXPECT_EQ(fr.CharacterOf('1', false, false, false), '&');
    EXPECT_EQ(fr.CharacterOf('1', true, false, false), '1');
}

// A scan code follows the place on the board, a virtual key follows the letter. German swaps Y and
// Z, so Y is 0x2C and Z is 0x15, the place of Y on US; French has Q at 0x1E, where US has A. A key
// without a scan code, 0x5B here, gives 0.
TEST(SimLayouts, ScanCodesFollowPhysicalPosition) {
    const struct {
        LayoutId layout;
        std::uint8_t vk, scan;
    } cases[] = {
        {LayoutId::Us, 'A', 0x1E},     {LayoutId::Us, 0x20, 0x39},     {LayoutId::Us, 0x08, 0x0E},
        {LayoutId::Us, 0x0D, 0x1C},    {LayoutId::Us, 'Y', 0x15},      {LayoutId::Us, 0x7B, 0x58},
        {LayoutId::Us, 0x25, 0x4B},    {LayoutId::Us, 0x5B, 0x00},     {LayoutId::German, 'Y', 0x2C},
        {LayoutId::German, 'Z', 0x15}, {LayoutId::German, 0xDB, 0x0C}, {LayoutId::German, 0xBD, 0x35},
        {LayoutId::French, 'A', 0x10}, {LayoutId::French, 'Q', 0x1E},  {LayoutId::French, 'M', 0x27},
        {LayoutId::French, 'W', 0x2C}, {LayoutId::French, 0xDF, 0x35}, {LayoutId::French, 0x08, 0x0E},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KeyboardLayoutTable::Get(c.layout).ScanCodeOf(c.vk), c.scan)
            << KeyboardLayoutTable::Get(c.layout).Name() << " vk 0x" << std::hex << int{c.vk};
    }
}

}  // namespace
}  // namespace zo::sim
