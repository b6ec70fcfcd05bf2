// The keyboard layout below the compositor: from the program's setting, GNOME's and KDE's settings, the
// XKB_DEFAULT_* variables and the system's X11 layout, variants included; and the text of missing access.
#include <gtest/gtest.h>

#include "platform/evdev/input_access.h"
#include "platform/evdev/layout_choice.h"

namespace {

using zo::evdev::LayoutNames;

// One row of the table below. The name becomes part of the generated test's name, so it has to be
// unique and made of letters, digits and underscores. An accepted row needs a non-null variant, ""
// when there is none, because the test compares it as a string; a refused row returns before that.
struct TextCase {
    const char* name;
    const char* text;
    const char* layout;  // nullptr: refused
    const char* variant;
};

class LayoutText : public ::testing::TestWithParam<TextCase> {};

TEST_P(LayoutText, GivesTheLayoutsAndVariants) {
    const TextCase& c = GetParam();
    const std::optional<LayoutNames> names = zo::evdev::ParseLayoutText(c.text);
    if (c.layout == nullptr) {
        // The streamed text is evaluated only when the expectation fails, that is when names holds
        // a value, so an empty optional is not dereferenced here.
        EXPECT_FALSE(names) << names->layout;
        return;
    }
    ASSERT_TRUE(names);
    EXPECT_EQ(names->layout, c.layout);
    EXPECT_EQ(names->variant, c.variant);
}

// Variants pair with layouts by position. "fr,de(neo)" gives ",neo", the empty first slot keeping
// neo on de, while "us,de" with no variant at all gives "" and not ",". Blanks around a layout are
// dropped, and a blank, a plus or brackets may set off its variant. The refused rows yield nothing
// at all, not the part that could be read: "de(nodeadkeys" does not become de. Five layouts are
// one more than the four groups an XKB keymap can hold.
INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutText,
    ::testing::Values(TextCase{"plain", "us", "us", ""},
                      TextCase{"gnome_plus", "us+altgr-intl", "us", "altgr-intl"},
                      TextCase{"blank", " de nodeadkeys ", "de", "nodeadkeys"},
                      TextCase{"brackets", "de(nodeadkeys)", "de", "nodeadkeys"},
                      TextCase{"two", "us,de", "us,de", ""},
                      TextCase{"two_with_variants", "us+intl, de nodeadkeys", "us,de", "intl,nodeadkeys"},
                      TextCase{"second_variant_only", "fr,de(neo)", "fr,de", ",neo"},
                      TextCase{"empty", "  ", nullptr, nullptr}, TextCase{"quote", "us\"", nullptr, nullptr},
                      TextCase{"open_bracket", "de(nodeadkeys", nullptr, nullptr},
                      TextCase{"three_words", "de no dead", nullptr, nullptr},
                      TextCase{"five_layouts", "us,de,fr,it,es", nullptr, nullptr},
                      TextCase{"path", "../../etc", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST(DesktopLayouts, GnomeSourcesKeepTheXkbOnesInOrder) {
    // The ibus entry is dropped without leaving a slot, so de moves up to second place and its
    // missing variant shows as the trailing comma in "altgr-intl,".
    const auto names =
        zo::evdev::ParseGnomeSources("[('xkb', 'us+altgr-intl'), ('ibus', 'anthy'), ('xkb', 'de')]\n");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->layout, "us,de");
    EXPECT_EQ(names->variant, "altgr-intl,");
    // GVariant prints an empty array with its type in front, so this is how an unset list reads,
    // and it has to count as no layout.
    EXPECT_FALSE(zo::evdev::ParseGnomeSources("@a(ss) []\n"));
    EXPECT_FALSE(zo::evdev::ParseGnomeSources("[('ibus', 'mozc-jp')]"));
}

// GNOME switches by moving the source chosen to the front of mru-sources.
TEST(DesktopLayouts, GnomesSourceInForceIsTheFirstRecentlyUsedOneStillListed) {
    struct Case {
        const char *sources, *mru, *layout, *variant;
    };
    const char* both = "[('xkb', 'us'), ('ibus', 'anthy'), ('xkb', 'de+nodeadkeys')]";
    // With no recent sources the first xkb entry of the list decides. An ibus source at the front
    // is passed over although it is listed, which leaves us, and fr is passed over because the
    // list no longer has it, which leaves de. The last row has no xkb source in the list, so a
    // recent fr cannot bring one in.
    for (const Case& c : {Case{both, "@a(ss) []", "us", ""},
                          Case{both, "[('xkb', 'de+nodeadkeys'), ('xkb', 'us')]", "de", "nodeadkeys"},
                          Case{both, "[('ibus', 'anthy'), ('xkb', 'us')]", "us", ""},
                          Case{both, "[('xkb', 'fr'), ('xkb', 'de+nodeadkeys')]", "de", "nodeadkeys"},
                          Case{"[('ibus', 'anthy')]", "[('xkb', 'fr')]", nullptr, nullptr}}) {
        const auto names = zo::evdev::ParseGnomeCurrentSource(c.sources, c.mru);
        if (c.layout == nullptr) {
            EXPECT_FALSE(names) << c.mru;
            continue;
        }
        ASSERT_TRUE(names) << c.mru;
        EXPECT_EQ(names->layout, c.layout) << c.mru;
        EXPECT_EQ(names->variant, c.variant) << c.mru;
    }
}

TEST(DesktopLayouts, KdeKxkbrcListsWithItsOptionsWhenItResetsThem) {
    // The keys count only inside [Layout], so the section before it must be skipped. The leading
    // comma of VariantList leaves us plain and gives nodeadkeys to de.
    const auto names = zo::evdev::ParseKdeKxkbrc(
        "[$Version]\nupdate_info=kxkb_variants.upd:split-variants\n\n[Layout]\nDisplayNames=,\n"
        "LayoutList=us,de\nOptions=grp:alt_shift_toggle\nResetOldOptions=true\nUse=true\nVariantList=,"
        "nodeadkeys\n");
    ASSERT_TRUE(names);
    EXPECT_EQ(names->layout, "us,de");
    EXPECT_EQ(names->variant, ",nodeadkeys");
    EXPECT_EQ(names->options, "grp:alt_shift_toggle");
    EXPECT_FALSE(zo::evdev::ParseKdeKxkbrc("[Layout]\nLayoutList=de\nUse=false\n"))
        << "the system's layout rules";
    EXPECT_FALSE(zo::evdev::ParseKdeKxkbrc("[Other]\nLayoutList=de\n"));
}

TEST(SystemLayouts, LocalectlsFilesNameLayoutVariantAndModel) {
    const auto xorg = zo::evdev::ParseXorgKeyboardConf(
        "# Written by systemd-localed(8)\nSection \"InputClass\"\n        Identifier \"system-keyboard\"\n"
        "        MatchIsKeyboard \"on\"\n        Option \"XkbLayout\" \"fr\"\n        Option \"XkbModel\" "
        "\"pc105\"\n"
        "        Option \"XkbVariant\" \"oss\"\nEndSection\n");
    ASSERT_TRUE(xorg);
    // The initializer goes by position: model, layout, variant, options.
    EXPECT_EQ(*xorg, (LayoutNames{"pc105", "fr", "oss", ""}));
    const auto debian = zo::evdev::ParseDefaultKeyboard(
        "XKBMODEL=\"pc105\"\nXKBLAYOUT=\"de\"\nXKBVARIANT=\"nodeadkeys\"\nXKBOPTIONS=\"\"\nBACKSPACE="
        "\"guess\"\n");
    ASSERT_TRUE(debian);
    EXPECT_EQ(*debian, (LayoutNames{"pc105", "de", "nodeadkeys", ""}));
    // A layout key that is present but empty counts as no layout, so that the choice can go on to
    // its fallback.
    EXPECT_FALSE(zo::evdev::ParseDefaultKeyboard("XKBLAYOUT=\"\"\n"));
}

// Every source is filled at the start, and each step then takes away the one in force, so the
// order of the steps matters. Neighbouring sources name different layouts or variants, which shows
// which one won.
TEST(LayoutChoice, TheSettingFirstThenTheDesktopThenTheEnvironmentThenTheSystem) {
    zo::evdev::LayoutFacts facts;
    facts.desktop = "ubuntu:GNOME";
    facts.gnomeSources = "[('xkb', 'us'), ('xkb', 'de+nodeadkeys')]";
    facts.gnomeMruSources = "[('xkb', 'de+nodeadkeys'), ('xkb', 'us')]";
    facts.kdeKxkbrc = "[Layout]\nLayoutList=fr\n";
    facts.xkbDefaultLayout = "it";
    facts.defaultKeyboard = "XKBLAYOUT=es\n";
    facts.setting = "us+altgr-intl";
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).names, (LayoutNames{"", "us", "altgr-intl", ""}));
    EXPECT_FALSE(zo::evdev::FollowsGnome(facts)) << "the setting overrides GNOME's switch too";
    facts.setting.clear();
    // GNOME's list starts with us, but de leads the recently used sources, so the choice takes the
    // source in force and not the first one listed.
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).names, (LayoutNames{"", "de", "nodeadkeys", ""}));
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).source, "GNOME's input sources");
    EXPECT_TRUE(zo::evdev::FollowsGnome(facts));
    facts.desktop = "KDE";
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).names.layout, "fr") << "GNOME's settings count only under GNOME";
    // Both desktops' settings are still filled in here; neither counts under another desktop, so
    // the environment's it wins.
    facts.desktop = "sway";
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).names.layout, "it");
    facts.xkbDefaultLayout.clear();
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).names.layout, "es");
    facts.defaultKeyboard.clear();
    // With no source left the choice still names a layout, us, and does not come back empty.
    EXPECT_EQ(zo::evdev::ChooseLayout(facts).names.layout, "us");
}

TEST(LayoutChoice, ASettingThatNamesNoLayoutIsPassedOverWithAWarning) {
    zo::evdev::LayoutFacts facts;
    facts.setting = "de(nodeadkeys";
    facts.xkbDefaultLayout = "fr";
    std::string warning;
    // No desktop is set, so the next source with a layout is the environment's fr. The warning has
    // to quote the rejected text so that the user can find it in the setting.
    EXPECT_EQ(zo::evdev::ChooseLayout(facts, &warning).names.layout, "fr");
    EXPECT_NE(warning.find("de(nodeadkeys"), std::string::npos) << warning;
}

TEST(MissingAccess, SaysWhatIsMissingAndHowToGrantIt) {
    zo::evdev::InputAccessFacts facts;
    facts.eventDevices = 4;
    facts.uinputExists = true;
    facts.user = "ann";
    const std::string text = zo::evdev::MissingAccessText(facts, true);
    EXPECT_NE(text.find("the input devices under /dev/input (4) may not be read by the user ann"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("/dev/uinput, which ZO Keys types through, may not be opened for writing"),
              std::string::npos);
    EXPECT_NE(text.find("sudo usermod -aG input ann"), std::string::npos);
    EXPECT_NE(text.find(zo::evdev::kUdevRule), std::string::npos);
    EXPECT_NE(text.find("Xwayland"), std::string::npos);
    // The same facts are turned round: all 4 devices are readable now, and the uinput device is
    // absent where it was closed before. The advice must change with them, to loading the module,
    // and drop the lines on reading devices and joining the group.
    facts.readable = 4;
    facts.uinputExists = false;
    facts.inInputGroup = true;
    const std::string noModule = zo::evdev::MissingAccessText(facts, false);
    EXPECT_EQ(noModule.find("may not be read"), std::string::npos) << noModule;
    EXPECT_NE(noModule.find("modprobe uinput"), std::string::npos) << noModule;
    EXPECT_EQ(noModule.find("usermod"), std::string::npos) << "already in the group";
    EXPECT_EQ(noModule.find("Xwayland"), std::string::npos) << "no X display to offer";
}

}  // namespace
