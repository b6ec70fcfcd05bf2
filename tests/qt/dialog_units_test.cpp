/*
 * Checks the way from dialog units to pixels, step by step. A font's measurements give the base
 * units, these scale single coordinates with rounding, and control rectangles and client areas are
 * built from the scaled coordinates. The last test runs the whole chain on the program's own
 * dialogs with the font Qt finds.
 */
#include "platform/qt/dialog_units.h"

#include <gtest/gtest.h>

#include "platform/qt/dialog_font.h"
#include "resources/resource_types.h"

namespace zo::qt {
namespace {

TEST(QtDialogUnits, BaseUnitsAverageTheAlphabetAsTheDesktopDoes) {
    struct Case {
        int alphabet, height;
        DialogBaseUnits expected;
    };
    // The alphabet is the width of 52 letters. 286 / 26 = 11, and (11 + 1) / 2 = 6; 285 / 26
    // truncates to 10, and (10 + 1) / 2 truncates to 5. Results below 1 are held at 1, since a
    // base of 0 would put every control at pixel 0.
    const Case cases[] = {
        {312, 13, {6, 13}},  // the old 8-point font: 6 by 13
        {286, 13, {6, 13}},  // 11 per pair of letters rounds up to 6
        {260, 16, {5, 16}},  // exactly 5
        {285, 13, {5, 13}},  // 10.96 per pair: the desktop truncates before it halves
        {0, 0, {1, 1}},      // a font that measures nothing still maps
        {-52, -3, {1, 1}},
    };
    for (const Case& c : cases) {
        const DialogBaseUnits got = BaseUnitsFromMetrics(c.alphabet, c.height);
        EXPECT_EQ(got.x, c.expected.x) << c.alphabet;
        EXPECT_EQ(got.y, c.expected.y) << c.height;
    }
}

TEST(QtDialogUnits, UnitsRoundToTheNearestPixelHalvesAwayFromZero) {
    // A horizontal unit is a quarter of base.x and a vertical one an eighth of base.y: 261 * 6 / 4
    // = 391.5 and 219 * 13 / 8 = 355.875.
    const DialogBaseUnits base{6, 13};
    EXPECT_EQ(UnitsToPixelsX(4, base), 6);
    EXPECT_EQ(UnitsToPixelsX(1, base), 2);      // 1.5
    EXPECT_EQ(UnitsToPixelsX(-1, base), -2);    // -1.5
    EXPECT_EQ(UnitsToPixelsX(261, base), 392);  // 391.5: the Preferences dialog's width
    EXPECT_EQ(UnitsToPixelsY(8, base), 13);
    EXPECT_EQ(UnitsToPixelsY(4, base), 7);      // 6.5
    EXPECT_EQ(UnitsToPixelsY(219, base), 356);  // 355.875
    EXPECT_EQ(ScaleUnits(3, 5, 0), 0);
}

TEST(QtDialogUnits, ControlsThatTouchInUnitsTouchInPixels) {
    // This base shows why edges are scaled, not widths. The left control covers units 3 to 10: its
    // edge is 10 * 7 / 4 = 17.5, so 18, where the right one starts. Its x of 5 plus a separately
    // rounded width of 12 would end at 17 and leave a gap.
    const DialogBaseUnits base{7, 15};
    const res::ControlTemplate left{res::ControlKind::Static, -1, "", 3, 5, 7, 9, 0};
    const res::ControlTemplate right{res::ControlKind::Static, -1, "", 10, 14, 5, 3, 0};
    const PixelRect a = ControlPixels(left, base), b = ControlPixels(right, base);
    EXPECT_EQ(a.Right(), b.x);
    EXPECT_EQ(a.Bottom(), b.y);
    EXPECT_EQ(a.x, UnitsToPixelsX(3, base));
    EXPECT_EQ(b.Right(), UnitsToPixelsX(15, base));
}

TEST(QtDialogUnits, ATemplateWithoutSizeIsSizedToItsControls) {
    res::DialogTemplate d{"T", "T", "MS Sans Serif", 8, 0, 0, {}};
    d.controls.push_back({res::ControlKind::Static, -1, "", 10, 20, 30, 40, 0});
    // With a base of 4 by 8 one unit is one pixel, so the sums can be read directly.
    const PixelRect client = ClientPixels(d, {4, 8});
    EXPECT_EQ(client.width, 44);   // 10 + 30 + 4 units
    EXPECT_EQ(client.height, 64);  // 20 + 40 + 4 units
}

// With the font Qt really finds here, every control of the program's dialogs lies inside its dialog.
TEST(QtDialogUnits, EveryControlOfTheProgramsDialogsFitsItsDialog) {
    for (const char* name : {"PREF", "VIEW", "SIGNATURE"}) {
        const res::DialogTemplate* tmpl = res::FindDialogTemplate(name);
        ASSERT_NE(tmpl, nullptr);
        const DialogBaseUnits base = BaseUnitsOf(DialogFont(*tmpl));
        // The font differs from one machine to another, so the base is held to a range and not to
        // exact values.
        EXPECT_GE(base.x, 4) << name;
        EXPECT_LE(base.x, 10) << name;
        EXPECT_GE(base.y, 10) << name;
        EXPECT_LE(base.y, 20) << name;
        const PixelRect client = ClientPixels(*tmpl, base);
        for (const res::ControlTemplate& c : tmpl->controls) {
            if (c.kind == res::ControlKind::ComboBox) continue;  // its height is that of the open list
            const PixelRect r = ControlPixels(c, base);
            EXPECT_GE(r.x, 0) << name << " " << c.text;
            EXPECT_LE(r.Right(), client.width) << name << " " << c.id << " " << c.text;
            EXPECT_LE(r.Bottom(), client.height) << name << " " << c.id << " " << c.text;
        }
    }
}

}  // namespace
}  // namespace zo::qt
