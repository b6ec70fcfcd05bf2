/*
 * Pins the built-in menu, dialog templates and icons to literal tables. The tests look a resource
 * up by name, reduce it to small row structs or single pixels, and compare these with the expected
 * values. Lookups come first and stop the test on null, as the checks after them dereference the
 * result. Other code addresses these resources by id, name and position, so a change to one has to
 * be made here too.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "resources/resource_types.h"

namespace zo::res {
namespace {

using Kind = MenuItem::Kind;

// The part of a menu item that the tables compare. Children and the help flag are left out and
// checked on their own.
struct ItemRow {
    Kind kind;
    std::string caption;
    int id;
};

// Flattens one level only; the popups' children need calls of their own.
std::vector<ItemRow> Rows(const std::vector<MenuItem>& items) {
    std::vector<ItemRow> rows;
    for (const MenuItem& item : items) rows.push_back({item.kind, item.caption, item.id});
    return rows;
}

// Vector comparison inside ASSERT_EQ needs this, and finds it because it stands in the same
// namespace as ItemRow.
bool operator==(const ItemRow& a, const ItemRow& b) {
    return a.kind == b.kind && a.caption == b.caption && a.id == b.id;
}

// GoogleTest calls this for failure messages. The kind is not printed, so rows that differ only in
// kind look alike there.
void PrintTo(const ItemRow& row, std::ostream* os) {
    *os << "{" << row.caption << ", " << row.id << "}";
}

TEST(MainMenu, HasItsPopupsCommandsAndHelpItemInOrder) {
    const MenuTemplate* menu = FindMenu("MENU_1");
    ASSERT_NE(menu, nullptr);
    // Popups and separators carry id 0; only commands have a number of their own.
    const std::vector<ItemRow> bar{{Kind::Popup, "&ZO", 0},
                                   {Kind::Popup, "&Macro", 0},
                                   {Kind::Command, "&Keys", 999},
                                   {Kind::Command, "&Help", 998}};
    // Stops on a mismatch, because the children of bar[0] and bar[1] are read next.
    ASSERT_EQ(Rows(menu->bar), bar);
    // Ids do not follow the order on screen: 111 stands between 105 and 106. Scenario scripts send
    // 111 for Sleep, and the tray script triggers 199 for Close and takes Sleep by its position,
    // so neither ids nor order can change alone.
    const std::vector<ItemRow> zo{{Kind::Command, "DEF File &1", 101},
                                  {Kind::Command, "DEF File &2", 102},
                                  {Kind::Command, "DEF File &3", 103},
                                  {Kind::Command, "DEF File &4", 104},
                                  {Kind::Command, "DEF File &5", 105},
                                  {Kind::Separator, "", 0},
                                  {Kind::Command, "Sleep => Replace + Macros", 111},
                                  {Kind::Separator, "", 0},
                                  {Kind::Command, "&Edit DEF File", 106},
                                  {Kind::Command, "Open DEF F&older", 107},
                                  {Kind::Separator, "", 0},
                                  {Kind::Command, "&Preferences", 197},
                                  {Kind::Command, "&Status", 198},
                                  {Kind::Command, "&Close", 199}};
    EXPECT_EQ(Rows(menu->bar[0].children), zo);
    const std::vector<ItemRow> macro{
        {Kind::Command, "&Recording", 201}, {Kind::Command, "&Load", 202}, {Kind::Command, "&Save", 203}};
    EXPECT_EQ(Rows(menu->bar[1].children), macro);
    // Only "&Keys" is flagged: it carries "&Help" with it to the right end of the bar.
    std::vector<bool> help;
    for (const MenuItem& item : menu->bar) help.push_back(item.helpItem);
    EXPECT_EQ(help, (std::vector<bool>{false, false, true, false}));
}

// Names must match exactly. "pref" and "zo" fail by case alone, and "ST002" because state names
// use only the digits 0 and 1.
TEST(Resources, UnknownNamesFindNothing) {
    EXPECT_EQ(FindMenu("MENU_2"), nullptr);
    EXPECT_EQ(FindDialogTemplate("pref"), nullptr);
    EXPECT_EQ(FindIcon("ST002"), nullptr);
    EXPECT_EQ(FindIcon("zo"), nullptr);
}

// Kind, id, text and top left corner identify a control. Sizes and styles are tested separately
// below.
struct ControlRow {
    ControlKind kind;
    int id;
    std::string text;
    int x, y;
};

// A width of 0 means that the dialog's size is not compared. controlCount is held against the
// template's full list, so controls missing from expected show up as well.
struct TemplateCase {
    std::string name, caption;
    int width, height;
    std::vector<ControlRow> expected;  // controls the template must hold (any order)
    std::size_t controlCount;
};

using CK = ControlKind;

// PREF is built by loops because its rows are regular; the other two are written out.
std::vector<TemplateCase> TemplateCases() {
    TemplateCase pref{"PREF", "Preferences", 261, 219, {}, 0};
    // Each pass adds a row to the upper block and a field to the lower one, 16 units apart. The
    // last pass, row 4, gives "5." at y 28 + 64 = 92, edit 3205 and combo box 3105 at y 89, and
    // edit 3305 at y 177.
    for (int row = 0; row < 5; ++row) {
        // The fifth number stands one unit further right than the other four, at x 8.
        pref.expected.push_back(
            {CK::Static, -1, std::to_string(row + 1) + ".", row == 4 ? 8 : 7, 28 + 16 * row});
        pref.expected.push_back({CK::Edit, 3201 + row, "", 28, 25 + 16 * row});
        pref.expected.push_back({CK::ComboBox, 3101 + row, "", 144, 25 + 16 * row});
        pref.expected.push_back({CK::Edit, 3301 + row, "", 88, 113 + 16 * row});
    }
    const char* labels[] = {"Play Macro", "Record Macro", "Load Macro", "Save Macro", "Replace ON / OFF"};
    // These name the lower block's fields 3301 to 3305, in the same order, each 3 units below the
    // top of its field.
    for (int row = 0; row < 5; ++row)
        pref.expected.push_back({CK::Static, -1, labels[row], 16, 116 + 16 * row});
    pref.expected.insert(pref.expected.end(), {{CK::Icon, -1, "ZO", 4, 4},
                                               {CK::Static, -1, "Menu definition", 36, 13},
                                               {CK::Static, -1, "DEF File", 148, 13},
                                               {CK::Frame, -1, "", 8, 109},
                                               {CK::DefaultPushButton, 10991, "OK", 12, 200},
                                               {CK::CheckBox, 3106, "Fast mode (restore cursor)", 80, 201},
                                               {CK::PushButton, 10999, "Cancel", 196, 200}});
    // Five rows of 4, 5 labels and 7 single controls make 32. Taken last, once the list is
    // complete.
    pref.controlCount = pref.expected.size();

    TemplateCase view{"VIEW",
                      "View",
                      375,
                      280,
                      {{CK::ListBox, 1001, "", 4, 4},
                       {CK::MultiLineEdit, 1005, "", 96, 4},
                       {CK::Icon, -1, "ZO", 349, 4},
                       {CK::DefaultPushButton, 1, "Ok", 350, 43},
                       {CK::Icon, -1, "ST111", 349, 191},
                       {CK::GroupBox, -1, "Last Replace", 4, 216},
                       {CK::Static, 1002, "No Replace", 8, 230},
                       {CK::GroupBox, -1, "Last Macro", 188, 216},
                       {CK::Static, 1003, "No Macro", 193, 230},
                       {CK::GroupBox, -1, "Last Error", 4, 248},
                       {CK::Static, 1004, "No Error", 9, 262}},
                      11};

    // The size is left at 0 and so not compared. The captions at x 8 are unevenly spaced (135,
    // 149, 164, 177, 191), while the key fields go in even steps of 14, so one formula would not
    // fit both.
    TemplateCase keys{"SIGNATURE",
                      "ZO Keys",
                      0,
                      0,
                      {{CK::Icon, -1, "ZO", 4, 4},
                       {CK::Icon, -1, "ZO", 184, 4},
                       {CK::DefaultPushButton, 1, "OK", 27, 113},
                       {CK::Icon, -1, "ST111", 4, 109},
                       {CK::Icon, -1, "ST000", 184, 109},
                       {CK::Static, -1, "Replace ON/OFF", 8, 135},
                       {CK::Static, -1, "Play MACRO", 8, 149},
                       {CK::Static, -1, "Record MACRO", 8, 164},
                       {CK::Static, -1, "Load MACRO", 8, 177},
                       {CK::Static, -1, "Save MACRO", 8, 191},
                       {CK::Static, 2101, "F12", 68, 133},
                       {CK::Static, 2102, "F12", 68, 147},
                       {CK::Static, 2103, "F12", 68, 161},
                       {CK::Static, 2104, "F12", 68, 175},
                       {CK::Static, 2105, "F12", 68, 189}},
                      15};
    return {pref, view, keys};
}

// Asks for each expected control exactly once and for the right total. Together these also rule
// out extra controls, as the expected rows all differ.
TEST(DialogTemplates, HoldEveryControlWithItsIdTextAndPlace) {
    for (const TemplateCase& c : TemplateCases()) {
        // Adds the template's name to failures inside the loop, which would otherwise not tell
        // which dialog is meant.
        SCOPED_TRACE(c.name);
        const DialogTemplate* t = FindDialogTemplate(c.name);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->caption, c.caption);
        EXPECT_EQ(t->font, "MS Sans Serif");
        EXPECT_EQ(t->fontPoints, 8);
        if (c.width != 0) {
            EXPECT_EQ(std::pair(t->width, t->height), std::pair(c.width, c.height));
        }
        EXPECT_EQ(t->controls.size(), c.controlCount);
        for (const ControlRow& want : c.expected) {
            // Counts rather than stops at the first hit, so that a control entered twice fails
            // too. Each comparison adds 0 or 1.
            int found = 0;
            for (const ControlTemplate& have : t->controls) {
                found += have.kind == want.kind && have.id == want.id && have.text == want.text &&
                         have.x == want.x && have.y == want.y;
            }
            EXPECT_EQ(found, 1) << "control " << want.id << " \"" << want.text << "\" at " << want.x << ","
                                << want.y;
        }
    }
}

// Checks the geometry that the tables leave out, for all controls of the three dialogs.
TEST(DialogTemplates, IdsAreUniqueAndControlsLieInsideTheDialog) {
    for (const char* name : {"PREF", "VIEW", "SIGNATURE"}) {
        SCOPED_TRACE(name);
        const DialogTemplate* t = FindDialogTemplate(name);
        ASSERT_NE(t, nullptr);
        std::set<int> ids;
        for (const ControlTemplate& c : t->controls) {
            // -1 marks controls that nobody addresses, such as labels and frames, and may repeat.
            // For other ids insert() reports false in second when the id is already there.
            if (c.id != -1) {
                EXPECT_TRUE(ids.insert(c.id).second) << "duplicate id " << c.id;
            }
            EXPECT_GT(c.width, 0);
            EXPECT_GT(c.height, 0);
            // Touching the right edge is allowed, going past it is not.
            EXPECT_LE(c.x + c.width, t->width) << c.text << " " << c.id;
            // A combo box's height is that of its open list, which may reach past the dialog.
            if (c.kind != CK::ComboBox) {
                EXPECT_LE(c.y + c.height, t->height) << c.text << " " << c.id;
            }
            // An icon control's text is the name of an icon resource, so it has to lead to one.
            if (c.kind == CK::Icon) {
                EXPECT_NE(FindIcon(c.text), nullptr) << c.text;
            }
        }
    }
}

// Styles are bit sets. Each check masks the bits it cares about, so a control may carry others
// without failing.
TEST(DialogTemplates, StylesMatchWhatTheDialogsNeed) {
    using namespace style;
    // The name must be that of an existing template, since the result is dereferenced at once. An
    // id that is not found is reported as a failure.
    const auto styleOf = [](const char* name, int id) {
        for (const ControlTemplate& c : FindDialogTemplate(name)->controls) {
            if (c.id == id) return c.style;
        }
        ADD_FAILURE() << name << " has no control " << id;
        // Unsigned like the style, because both returns of the lambda must have the same type.
        return 0u;
    };
    // Comparing with the whole mask demands all three bits; a plain truth test would pass with
    // one. The single-bit checks below can do without.
    EXPECT_EQ(styleOf("PREF", 3201) & (kBorder | kTabStop | kNoAutoHScroll),
              kBorder | kTabStop | kNoAutoHScroll);
    EXPECT_EQ(styleOf("PREF", 3305) & (kBorder | kTabStop | kNoAutoHScroll),
              kBorder | kTabStop | kNoAutoHScroll);
    EXPECT_TRUE(styleOf("VIEW", 1001) & kNotify);
    const unsigned box = kBorder | kVScroll | kHScroll | kReadOnly;
    EXPECT_EQ(styleOf("VIEW", 1005) & box, box);
    EXPECT_TRUE(styleOf("VIEW", 1004) & kCentred);
    EXPECT_EQ(styleOf("SIGNATURE", 2103) & (kCentred | kBorder), kCentred | kBorder);
}

// Colours are 0xRRGGBB, so entry 9 is red and 10 green. Light gray comes before dark gray, at 7
// and 8.
TEST(Icons, UseTheClassicSixteenColours) {
    const auto& palette = IconPalette();
    EXPECT_EQ(palette[0], 0x000000u);
    EXPECT_EQ(palette[7], 0xC0C0C0u);
    EXPECT_EQ(palette[8], 0x808080u);
    EXPECT_EQ(palette[9], 0xFF0000u);
    EXPECT_EQ(palette[10], 0x00FF00u);
    EXPECT_EQ(palette[15], 0xFFFFFFu);
    for (const char* name : {"ZO", "ST000", "ST001", "ST010", "ST011", "ST100", "ST101", "ST110", "ST111"}) {
        const IconImage* icon = FindIcon(name);
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->name, name);
        // Pixels are palette indices. The limit of 16 matters to Colour() below, which looks them
        // up without a check.
        for (std::uint8_t p : icon->pixels) ASSERT_LT(p, 16) << name;
    }
}

// Lamp centres, top to bottom: Repl., Macro, Status.
constexpr int kLampX = 10;
// In the order of the digits in a state icon's name, so that entry n belongs to digit n.
constexpr int kLampY[] = {6, 16, 26};

// Pixels are stored row by row from the top: (10, 6) is at 6 * kIconSize + 10. Both coordinates
// must be below kIconSize.
std::uint32_t Colour(const IconImage& icon, int x, int y) {
    return IconPalette()[icon.pixels[static_cast<std::size_t>(y * kIconSize + x)]];
}

TEST(Icons, StateLampsAreGreenForOneAndRedForZeroOnAGrayFace) {
    // Runs through all eight states by their bits, highest first. Code 5 is binary 101 and gives
    // "ST101": top and bottom lamps green, the middle one red.
    for (int code = 0; code < 8; ++code) {
        const std::string digits{char('0' + ((code >> 2) & 1)), char('0' + ((code >> 1) & 1)),
                                 char('0' + (code & 1))};
        const IconImage* icon = FindIcon("ST" + digits);
        ASSERT_NE(icon, nullptr) << digits;
        for (int lamp = 0; lamp < 3; ++lamp) {
            const std::uint32_t want = digits[static_cast<std::size_t>(lamp)] == '1' ? 0x00FF00u : 0xFF0000u;
            EXPECT_EQ(Colour(*icon, kLampX, kLampY[lamp]), want) << digits << " lamp " << lamp;
            // A second point, diagonally next to the centre, shows that the lamp is more than one
            // coloured pixel.
            EXPECT_EQ(Colour(*icon, kLampX + 1, kLampY[lamp] + 1), want) << digits << " lamp " << lamp;
        }
        // Two points away from the lamps, which must stay light gray whatever the state.
        EXPECT_EQ(Colour(*icon, 16, 11), 0xC0C0C0u) << "face of " << digits;
        EXPECT_EQ(Colour(*icon, 28, 4), 0xC0C0C0u) << "face of " << digits;
    }
}

TEST(Icons, ProgramIconDiffersFromEveryStateIcon) {
    const IconImage* zo = FindIcon("ZO");
    ASSERT_NE(zo, nullptr);
    std::set<std::uint8_t> colours(zo->pixels.begin(), zo->pixels.end());
    // At least two colours, so an icon filled evenly does not pass.
    EXPECT_GE(colours.size(), 2u);
    // Compared whole with the two extremes, all lamps red and all lamps green.
    for (const char* name : {"ST000", "ST111"}) EXPECT_NE(zo->pixels, FindIcon(name)->pixels) << name;
}

}  // namespace
}  // namespace zo::res
