// The terminal front end's views without a terminal: what a click at a cell hits (found where the view
// drew it), the transitions a key becomes on each layout, and how dialog units become cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "keys/virtual_keys.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/sim/sim_desktop.h"
#include "platform/terminal/cell_grid.h"
#include "platform/terminal/curses_screen.h"
#include "platform/terminal/dialog_view.h"
#include "platform/terminal/file_dialog_view.h"
#include "platform/terminal/help_view.h"
#include "platform/terminal/main_screen.h"
#include "platform/terminal/menu_view.h"
#include "platform/terminal/message_box_view.h"
#include "platform/terminal/terminal_keys.h"
#include "resources/resource_types.h"
#include "services/services.h"
#include "services/types.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/menu.h"

namespace zo::term {
namespace {

namespace fs = std::filesystem;
using K = res::ControlKind;

struct At {
    int x = -1, y = -1;
};

// The cell where text first shows in the grid, searching from row fromRow down; x -1 when it shows nowhere.
At Find(const CellGrid& grid, std::u32string_view text, int fromRow = 0) {
    for (int y = fromRow; y < grid.Height(); ++y) {
        for (int x = 0; x + static_cast<int>(text.size()) <= grid.Width(); ++x) {
            bool same = true;
            for (std::size_t i = 0; i < text.size() && same; ++i)
                same = grid.At(x + static_cast<int>(i), y).ch == text[i];
            if (same) return {x, y};
        }
    }
    return {};
}

// --- The menu -------------------------------------------------------------------------------------------

class TerminalMenuClick : public ::testing::Test {
  protected:
    static constexpr int kWidth = 80;

    // Draws the bar and the pop-up as the main screen does, then clicks where text shows (from fromRow).
    MenuView::Outcome ClickOn(std::u32string_view text, int fromRow = 0) {
        const At at = Find(Drawn(), text, fromRow);
        EXPECT_GE(at.x, 0) << "not on the screen: " << ToUtf8(text);
        return view_.Click(menu_, at.x, at.y, kMenuBarRow, kWidth);
    }
    MenuView::Outcome ClickAt(int x, int y) {
        Drawn();
        return view_.Click(menu_, x, y, kMenuBarRow, kWidth);
    }
    CellGrid Drawn() const {
        CellGrid grid(kWidth, 24);
        view_.DrawBar(grid, menu_, kMenuBarRow, kWidth);
        view_.DrawPopup(grid, menu_, kMenuBarRow, kWidth);
        return grid;
    }

    ui::Menu menu_{*res::FindMenu("MENU_1")};
    MenuView view_;
};

TEST_F(TerminalMenuClick, BarTitlesDropTheirPopupsOrChooseTheirCommands) {
    const struct {
        const char32_t* title;
        int openBarItem, command;
    } cases[] = {{U"ZO", 0, 0}, {U"Macro", 1, 0}, {U"Keys", -1, 999}, {U"Help", -1, 998}};
    for (const auto& c : cases) {
        view_.Deactivate();
        const MenuView::Outcome outcome = ClickOn(c.title);
        EXPECT_TRUE(outcome.used) << ToUtf8(c.title);
        EXPECT_EQ(outcome.command, c.command) << ToUtf8(c.title);
        EXPECT_EQ(view_.OpenBarItem(), c.openBarItem) << ToUtf8(c.title);
    }
    // The blank before a title belongs to it; the bar between the two groups and the rest of the screen
    // are nothing while the menu is closed.
    view_.Deactivate();
    const At zo = Find(Drawn(), U"ZO");
    EXPECT_EQ(ClickAt(zo.x - 1, kMenuBarRow).used, true);
    view_.Deactivate();
    for (const At miss : {At{40, kMenuBarRow}, At{0, kMenuBarRow}, At{3, 0}, At{3, 10}}) {
        const MenuView::Outcome outcome = ClickAt(miss.x, miss.y);
        EXPECT_FALSE(outcome.used) << miss.x << "," << miss.y;
        EXPECT_EQ(view_.OpenBarItem(), -1);
    }
}

TEST_F(TerminalMenuClick, PopupItemsAreChosenAndClicksOutsideClose) {
    ClickOn(U"ZO");
    const MenuView::Outcome status = ClickOn(U"Status", kMenuBarRow + 1);
    EXPECT_EQ(status.command, 198);
    EXPECT_EQ(view_.OpenBarItem(), -1);

    ClickOn(U"Macro");
    EXPECT_EQ(ClickOn(U"Load", kMenuBarRow + 1).command, 202);

    // Neither a separator nor the pop-up's frame does anything; the pop-up stays down.
    ClickOn(U"ZO");
    const At sleep = Find(Drawn(), U"Sleep", kMenuBarRow + 1);
    for (const At still :
         {At{sleep.x, sleep.y - 1}, At{sleep.x - 4, sleep.y}, At{sleep.x, kMenuBarRow + 1}}) {
        const MenuView::Outcome outcome = ClickAt(still.x, still.y);
        EXPECT_TRUE(outcome.used);
        EXPECT_EQ(outcome.command, 0);
        EXPECT_EQ(view_.OpenBarItem(), 0) << still.x << "," << still.y;
    }
    // Another title moves to its pop-up; the open one's title takes it back up.
    ClickOn(U"Macro");
    EXPECT_EQ(view_.OpenBarItem(), 1);
    ClickOn(U"Macro");
    EXPECT_EQ(view_.OpenBarItem(), -1);
    // Anywhere else closes the menu and chooses nothing, even over what lies under the pop-up's place.
    for (const At outside : {At{60, 20}, At{3, 0}, At{40, kMenuBarRow}}) {
        ClickOn(U"ZO");
        const MenuView::Outcome outcome = ClickAt(outside.x, outside.y);
        EXPECT_TRUE(outcome.used);
        EXPECT_EQ(outcome.command, 0);
        EXPECT_EQ(view_.OpenBarItem(), -1) << outside.x << "," << outside.y;
    }
    // A command of the bar is chosen with a pop-up down.
    ClickOn(U"ZO");
    EXPECT_EQ(ClickOn(U"Help").command, 998);
    EXPECT_EQ(view_.OpenBarItem(), -1);
}

// --- Dialogs ----------------------------------------------------------------------------------------------

const res::DialogTemplate& ClickTemplate() {
    static const res::DialogTemplate t{
        "CLICK",
        "Click",
        "MS Sans Serif",
        8,
        200,
        100,
        {{K::Edit, 10, "", 8, 8, 80, 12, res::style::kBorder | res::style::kTabStop},
         {K::ComboBox, 13, "", 100, 8, 60, 60, res::style::kTabStop},
         {K::CheckBox, 14, "Fast", 8, 24, 60, 12, res::style::kTabStop},
         {K::ListBox, 12, "", 8, 40, 60, 40, res::style::kBorder},
         {K::Static, -1, "Label", 100, 40, 40, 8, 0},
         {K::DefaultPushButton, 1, "OK", 100, 64, 40, 14, res::style::kTabStop},
         {K::PushButton, 2, "Cancel", 150, 64, 40, 14, res::style::kTabStop}}};
    return t;
}

class ClickDialog : public ui::Dialog {
  public:
    ClickDialog() : ui::Dialog(nullptr, ClickTemplate()) {
        ControlById(10)->SetText("abc");
        for (const char* item : {"alpha", "beta", "gamma"}) ControlById(13)->AddItem(item);
        ControlById(13)->SetSelected(0);
        for (const char* item : {"one", "two", "three", "four"}) ControlById(12)->AddItem(item);
    }
    void OnCommand(int id) override { commands.push_back(id); }
    void OnNotify(int id, int code) override { notices.emplace_back(id, code); }

    std::vector<int> commands;
    std::vector<std::pair<int, int>> notices;
};

class TerminalDialogClick : public ::testing::Test {
  protected:
    CellGrid Drawn(int width = 80, int height = 30) {
        CellGrid grid(width, height);
        int cursorX = -1, cursorY = -1;
        view_.Draw(grid, cursorX, cursorY);
        return grid;
    }
    // Clicks where text shows, offset cells to its right.
    bool ClickOn(std::u32string_view text, int offset = 0) {
        const At at = Find(Drawn(), text);
        EXPECT_GE(at.x, 0) << "not on the screen: " << ToUtf8(text);
        return view_.Click(at.x + offset, at.y);
    }
    void Type(char32_t ch) {
        TermKey key;
        key.ch = ch;
        bool rejected = false;
        view_.HandleKey(key, rejected);
    }
    ui::Control& Control(int id) { return *dialog_.ControlById(id); }

    ClickDialog dialog_;
    DialogView view_{dialog_};
};

TEST_F(TerminalDialogClick, CheckBoxTogglesOnItsBoxAndItsLabel) {
    EXPECT_TRUE(ClickOn(U"Fast"));
    EXPECT_TRUE(Control(14).Checked());
    EXPECT_EQ(view_.Focused(), &Control(14));
    EXPECT_TRUE(ClickOn(U"[x]", 1));
    EXPECT_FALSE(Control(14).Checked());
    EXPECT_TRUE(dialog_.commands.empty());
}

TEST_F(TerminalDialogClick, EditTakesTheFocusAndTheCaretWhereClicked) {
    ClickOn(U"Fast");  // the focus elsewhere first
    EXPECT_TRUE(ClickOn(U"abc", 1));
    EXPECT_EQ(view_.Focused(), &Control(10));
    // The caret stands before "b" and nothing is selected: typing inserts there.
    Type(U'X');
    EXPECT_EQ(Control(10).Text(), "aXbc");
    // Past the end of the text the caret goes to its end.
    const At at = Find(Drawn(), U"aXbc");
    view_.Click(at.x + 10, at.y);
    Type(U'!');
    EXPECT_EQ(Control(10).Text(), "aXbc!");
}

TEST_F(TerminalDialogClick, ListItemIsSelectedAndTheDialogTold) {
    EXPECT_TRUE(ClickOn(U"three"));
    EXPECT_EQ(Control(12).Selected(), 2);
    EXPECT_EQ(view_.Focused(), &Control(12));
    EXPECT_EQ(dialog_.notices, (std::vector<std::pair<int, int>>{{12, ui::kNotifySelectionChange}}));
    // The list shows three rows of four items: the row under the last shown item is its frame.
    const At three = Find(Drawn(), U"three");
    EXPECT_TRUE(view_.Click(three.x, three.y + 1));
    EXPECT_EQ(Control(12).Selected(), 2);
    EXPECT_EQ(dialog_.notices.size(), 1u);
}

TEST_F(TerminalDialogClick, ComboOpensItsListWhereAClickChoosesOrCloses) {
    EXPECT_FALSE(Find(Drawn(), U"gamma").x >= 0);
    EXPECT_TRUE(ClickOn(U"alpha"));
    EXPECT_EQ(view_.Focused(), &Control(13));
    EXPECT_TRUE(ClickOn(U"gamma"));
    EXPECT_EQ(Control(13).Selected(), 2);
    EXPECT_EQ(dialog_.notices, (std::vector<std::pair<int, int>>{{13, ui::kNotifySelectionChange}}));
    EXPECT_LT(Find(Drawn(), U"beta").x, 0) << "the list stayed open";
    // With the list open a click elsewhere only closes it: the button under the click is not pressed.
    ClickOn(U"gamma");
    EXPECT_GE(Find(Drawn(), U"beta").x, 0);
    EXPECT_TRUE(ClickOn(U"[ OK ]"));
    EXPECT_LT(Find(Drawn(), U"beta").x, 0);
    EXPECT_TRUE(dialog_.commands.empty());
    EXPECT_EQ(Control(13).Selected(), 2);
}

// An open combo list's cursor walks with the arrows, Home and End, and stops at the list's ends; Enter
// takes the item under it, Escape closes the list and keeps the choice.
TEST_F(TerminalDialogClick, AnOpenComboListIsWalkedWithTheCursorKeys) {
    const auto press = [this](KeyCode code) {
        TermKey key;
        key.code = code;
        bool rejected = false;
        view_.HandleKey(key, rejected);
    };
    ASSERT_TRUE(ClickOn(U"alpha"));
    for (KeyCode code : {KeyCode::Up, KeyCode::End, KeyCode::Down, KeyCode::Up}) press(code);
    press(KeyCode::Enter);
    EXPECT_EQ(Control(13).Selected(), 1) << "beta: one up from the last";
    EXPECT_LT(Find(Drawn(), U"gamma").x, 0) << "Enter closes the list";
    ASSERT_TRUE(ClickOn(U"beta"));
    press(KeyCode::Home);
    press(KeyCode::Escape);
    EXPECT_EQ(Control(13).Selected(), 1);
    EXPECT_LT(Find(Drawn(), U"gamma").x, 0);
}

TEST_F(TerminalDialogClick, ButtonsArePressedAndOtherCellsDoNothing) {
    EXPECT_TRUE(ClickOn(U"[ Cancel ]", 3));
    EXPECT_TRUE(ClickOn(U"[ OK ]"));
    EXPECT_EQ(dialog_.commands, (std::vector<int>{2, 1}));
    EXPECT_EQ(view_.Focused(), &Control(1));
    EXPECT_FALSE(ClickOn(U"Label"));
    EXPECT_FALSE(ClickOn(U"Click"));  // the caption in the frame
    EXPECT_FALSE(view_.Click(0, 0));  // outside the dialog
    EXPECT_EQ(dialog_.commands.size(), 2u);
}

TEST_F(TerminalDialogClick, ClicksFollowADialogMovedToKeepTheFocusInSight) {
    // Narrower and lower than the dialog: it is folded and moved so that the focused Cancel shows.
    bool rejected = false;
    TermKey backTab;
    backTab.code = KeyCode::Tab;
    backTab.shift = true;
    view_.HandleKey(backTab, rejected);
    const CellGrid grid = Drawn(40, 10);
    const At cancel = Find(grid, U"[ Cancel ]");
    ASSERT_GE(cancel.x, 0);
    EXPECT_TRUE(view_.Click(cancel.x, cancel.y));
    EXPECT_EQ(dialog_.commands, std::vector<int>{2});
}

// --- Message boxes and file dialogs -----------------------------------------------------------------------

TEST(TerminalMessageBoxClick, TakesTheButtonClickedOnly) {
    MessageBoxView box("Replace it?", "Question", 0x03);  // Yes, No, Cancel
    CellGrid grid(80, 24);
    box.Draw(grid);
    const struct {
        const char32_t* text;
        int offset, answer;
    } cases[] = {{U"[ Yes ]", 0, 6},
                 {U"[ No ]", 5, 7},
                 {U"[ Cancel ]", 4, 2},
                 {U"Replace it?", 0, 0},
                 {U"Question", 0, 0}};
    for (const auto& c : cases) {
        const At at = Find(grid, c.text);
        ASSERT_GE(at.x, 0) << ToUtf8(c.text);
        EXPECT_EQ(box.Click(at.x + c.offset, at.y), c.answer) << ToUtf8(c.text);
    }
    const At no = Find(grid, U"[ No ]");
    EXPECT_EQ(box.Click(no.x - 1, no.y), 0);  // the gap between two buttons
}

// A macro folder with A.KMA, B.KMA, NOTES.TXT and the sub-folder SUB.
class TerminalFileDialogClick : public ::testing::Test {
  protected:
    TerminalFileDialogClick() {
        SetServices(&services_);
        dir_ = fs::temp_directory_path() / ("zo_term_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "SUB");
        for (const char* name : {"A.KMA", "B.KMA", "NOTES.TXT", "SUB/C.KMA"})
            std::ofstream(dir_ / name) << "x";
        request_ = std::make_unique<ui::FileDialogRequest>(ui::FileDialogKind::Open, 0, dir_.string() + "/",
                                                           "MACRO|*.KMA|ALL|*.*|", 0);
        view_ = std::make_unique<FileDialogView>(*request_);
    }
    ~TerminalFileDialogClick() override {
        fs::remove_all(dir_);
        SetServices(nullptr);
    }

    CellGrid Drawn() {
        CellGrid grid(80, 30);
        int cursorX = -1, cursorY = -1;
        view_->Draw(grid, cursorX, cursorY);
        return grid;
    }
    // Clicks where text shows; in the list of files only, when inList.
    bool ClickOn(std::u32string_view text, bool inList = false) {
        const CellGrid grid = Drawn();
        const At at = Find(grid, text, inList ? Find(grid, U"Files").y : 0);
        EXPECT_GE(at.x, 0) << "not on the screen: " << ToUtf8(text);
        return view_->Click(at.x, at.y);
    }
    // The text of the name field's row.
    std::string NameRow() {
        const CellGrid grid = Drawn();
        return grid.RowText(Find(grid, U"File name:").y);
    }

    sim::SimDesktop desk_;
    Services services_{desk_, desk_, desk_, desk_, desk_, desk_};
    fs::path dir_;
    std::unique_ptr<ui::FileDialogRequest> request_;
    std::unique_ptr<FileDialogView> view_;
};

TEST_F(TerminalFileDialogClick, AFileClickedNamesItAndOkTakesIt) {
    EXPECT_TRUE(ClickOn(U"B.KMA"));
    EXPECT_NE(NameRow().find("B.KMA"), std::string::npos) << NameRow();
    EXPECT_FALSE(request_->Done());
    EXPECT_TRUE(ClickOn(U"[   OK   ]"));
    EXPECT_TRUE(request_->Confirmed());
    EXPECT_EQ(fs::path(request_->Path()).filename(), "B.KMA");
}

TEST_F(TerminalFileDialogClick, TheChosenEntryClickedAgainIsTaken) {
    ClickOn(U"[SUB]");
    EXPECT_FALSE(request_->Done());
    ClickOn(U"[SUB]");  // walks into the folder
    EXPECT_TRUE(request_->Folder().ends_with("SUB") || request_->Folder().ends_with("SUB/"))
        << request_->Folder();
    ClickOn(U"C.KMA", true);
    EXPECT_FALSE(request_->Done());
    ClickOn(U"C.KMA", true);
    EXPECT_TRUE(request_->Confirmed());
    EXPECT_EQ(fs::path(request_->Path()).filename(), "C.KMA");
}

TEST_F(TerminalFileDialogClick, TypeListOpensAndChoosesAndCancelCancels) {
    EXPECT_LT(Find(Drawn(), U"NOTES.TXT").x, 0);
    EXPECT_TRUE(ClickOn(U"MACRO (*.KMA)"));
    EXPECT_TRUE(ClickOn(U"ALL (*.*)"));
    EXPECT_EQ(request_->FilterIndex(), 1);
    EXPECT_GE(Find(Drawn(), U"NOTES.TXT").x, 0);
    EXPECT_LT(Find(Drawn(), U"MACRO (*.KMA)").x, 0) << "the list stayed open";
    // Open, a click off the list only closes it.
    ClickOn(U"ALL (*.*)");
    EXPECT_TRUE(ClickOn(U"[ Cancel ]"));
    EXPECT_FALSE(request_->Done());
    EXPECT_FALSE(view_->Click(0, 0));
    EXPECT_TRUE(ClickOn(U"[ Cancel ]"));
    EXPECT_TRUE(request_->Done());
    EXPECT_FALSE(request_->Confirmed());
}

// --- Keys on the simulated keyboard -----------------------------------------------------------------------

TermKey Char(char32_t ch, bool ctrl = false, bool alt = false) {
    TermKey key;
    key.ch = ch;
    key.ctrl = ctrl;
    key.alt = alt;
    return key;
}
TermKey F(int n, bool shift = false, bool ctrl = false, bool alt = false) {
    TermKey key;
    key.code = KeyCode::Function;
    key.fn = n;
    key.shift = shift;
    key.ctrl = ctrl;
    key.alt = alt;
    return key;
}

// Transitions as text: "v" for a press of key v, "^v" for its release, in order; "none" for nullopt.
std::string Spelled(const std::optional<Transitions>& transitions) {
    if (!transitions) return "none";
    std::string out;
    for (const auto& [key, up] : *transitions) {
        if (!out.empty()) out += ' ';
        if (up) out += '^';
        switch (key) {
            case vk::kShift:
                out += "Shift";
                break;
            case vk::kControl:
                out += "Ctrl";
                break;
            case vk::kMenu:
                out += "Alt";
                break;
            case vk::kSpace:
                out += "Space";
                break;
            case vk::kReturn:
                out += "Enter";
                break;
            default:
                if (key >= 0x70 && key <= 0x7B) {
                    out += "F" + std::to_string(key - 0x6F);
                } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) {
                    out += static_cast<char>(key);
                } else {
                    out += "0x" + std::to_string(key);
                }
        }
    }
    return out;
}

TEST(TerminalKeys, KeysBecomeTheTransitionsOfTheLayoutsKeys) {
    using sim::LayoutId;
    const struct {
        LayoutId layout;
        TermKey key;
        const char* transitions;
    } cases[] = {
        {LayoutId::Us, Char(U'a'), "A ^A"},
        {LayoutId::Us, Char(U'A'), "Shift A ^A ^Shift"},
        {LayoutId::Us, Char(U'!'), "Shift 1 ^1 ^Shift"},
        {LayoutId::Us, Char(U'a', true), "Ctrl A ^A ^Ctrl"},  // Control with the letter itself
        {LayoutId::Us, Char(U'x', false, true), "Alt X ^X ^Alt"},
        {LayoutId::Us, Char(U' ', true), "Ctrl Space ^Space ^Ctrl"},
        {LayoutId::Us, Char(U'\u00E9'), "none"},  // é has no key on the US layout
        // German: Y and Z change places, AltGr (Control with Alt) types @ and the euro sign.
        {LayoutId::German, Char(U'z'), "Z ^Z"},
        {LayoutId::German, Char(U'y'), "Y ^Y"},
        {LayoutId::German, Char(U'@'), "Ctrl Alt Q ^Q ^Alt ^Ctrl"},
        {LayoutId::German, Char(U'\u20AC'), "Ctrl Alt E ^E ^Alt ^Ctrl"},
        {LayoutId::German, Char(U'\u00BD'), "none"},
        // French: the digits are shifted, @ is AltGr with 0.
        {LayoutId::French, Char(U'1'), "Shift 1 ^1 ^Shift"},
        {LayoutId::French, Char(U'a'), "A ^A"},
        {LayoutId::French, Char(U'@'), "Ctrl Alt 0 ^0 ^Alt ^Ctrl"},
        // The hotkeys: modifiers go down in the order Shift, Control, Alt and come up in reverse.
        {LayoutId::Us, F(11), "F11 ^F11"},
        {LayoutId::Us, F(11, true), "Shift F11 ^F11 ^Shift"},
        {LayoutId::Us, F(11, false, true), "Ctrl F11 ^F11 ^Ctrl"},
        {LayoutId::Us, F(11, false, false, true), "Alt F11 ^F11 ^Alt"},
        {LayoutId::French, F(11, true, true, true), "Shift Ctrl Alt F11 ^F11 ^Alt ^Ctrl ^Shift"},
        {LayoutId::German, F(12), "F12 ^F12"},
    };
    for (const auto& c : cases) {
        const auto& layout = sim::KeyboardLayoutTable::Get(c.layout);
        EXPECT_EQ(Spelled(TransitionsOf(c.key, layout)), c.transitions)
            << layout.Name() << " " << KeyLabel(c.key);
    }
    TermKey enter;
    enter.code = KeyCode::Enter;
    EXPECT_EQ(Spelled(TransitionsOf(enter, sim::KeyboardLayoutTable::Get(LayoutId::French))), "Enter ^Enter");
    TermKey resize;
    resize.code = KeyCode::Resize;
    EXPECT_EQ(Spelled(TransitionsOf(resize, sim::KeyboardLayoutTable::Get(LayoutId::Us))), "none");
}

// --- Dialog units and cells -------------------------------------------------------------------------------

TEST(TerminalGeometry, DialogUnitsBecomeCells) {
    const struct {
        res::ControlTemplate control;
        Rect cells;
    } cases[] = {
        // One-line controls stand in the row of their middle: a label and its field share a row.
        {{K::Edit, 1, "", 28, 25, 101, 13, 0}, {7, 4, 26, 1}},
        {{K::Static, 1, "1.", 7, 28, 13, 8, 0}, {1, 4, 4, 1}},
        {{K::DefaultPushButton, 1, "OK", 12, 200, 50, 14, 0}, {3, 26, 13, 1}},
        // A combo box is one line closed, whatever the height of its open list.
        {{K::ComboBox, 1, "", 144, 25, 108, 100, 0}, {36, 4, 27, 1}},
        // Lists, texts, frames, icons and tall buttons keep every row they touch.
        {{K::ListBox, 1, "", 4, 4, 84, 208, 0}, {1, 0, 21, 27}},
        {{K::DefaultPushButton, 1, "Ok", 350, 43, 20, 132, 0}, {87, 5, 6, 17}},
        {{K::GroupBox, 1, "", 4, 216, 176, 28, 0}, {1, 27, 44, 4}},
        {{K::Icon, 1, "ZO", 4, 4, 21, 20, 0}, {1, 0, 6, 3}},
        // No width is still one cell.
        {{K::Static, 1, "", 9, 8, 0, 8, 0}, {2, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        const Rect r = CellsOf(c.control);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.width, r.height}),
                  (std::vector<int>{c.cells.x, c.cells.y, c.cells.width, c.cells.height}))
            << c.control.x << "," << c.control.y << " " << c.control.width << "x" << c.control.height;
    }
    const auto client = [](const res::DialogTemplate& t) {
        const Rect r = ClientCellsOf(t);
        return std::vector<int>{r.x, r.y, r.width, r.height};
    };
    // Sizes round up to whole cells; a template without a size takes its controls' and a cell of margin.
    EXPECT_EQ(client(*res::FindDialogTemplate("VIEW")), (std::vector<int>{0, 0, 94, 35}));
    EXPECT_EQ(client(*res::FindDialogTemplate("PREF")), (std::vector<int>{0, 0, 66, 28}));
    const res::DialogTemplate sized{"S", "S", "", 8, 0, 0, {{K::Edit, 1, "", 8, 8, 40, 12, 0}}};
    EXPECT_EQ(client(sized), (std::vector<int>{0, 0, 13, 3}));
}

// --- The help viewer and what the screen keeps in sight --------------------------------------------------

TEST(TerminalHelpView, ShowsHeadingsWrapsLongLinesAndScrolls) {
    const fs::path manual = fs::temp_directory_path() / ("zo_help_" + std::to_string(::getpid()) + ".md");
    {
        std::ofstream out(manual);
        out << "# The manual\n\n## First steps\n";
        out << "A line long enough to be wrapped at the width of the viewer, which is narrow here.\n";
        for (int i = 0; i < 40; ++i) out << "line " << i << "\n";
        out << "## Last heading\n";
    }
    HelpView view(manual.string());
    CellGrid grid(40, 12);
    view.Draw(grid);
    const At heading = Find(grid, U"First steps");
    ASSERT_GE(heading.x, 0);
    EXPECT_NE(grid.At(heading.x, heading.y).attrs & attr::kBold, 0);
    EXPECT_EQ(Find(grid, U"## ").x, -1) << "the marks of a heading are not shown";
    EXPECT_GE(Find(grid, U"narrow here.").x, 0) << "the wrapped rest stands on a row of its own";
    TermKey end;
    end.code = KeyCode::End;
    EXPECT_EQ(view.HandleKey(end), HelpView::Outcome::Used);
    CellGrid bottom(40, 12);
    view.Draw(bottom);
    EXPECT_GE(Find(bottom, U"Last heading").x, 0);
    EXPECT_EQ(Find(bottom, U"First steps").x, -1);
    TermKey f11;
    f11.code = KeyCode::Function;
    f11.fn = 11;
    EXPECT_EQ(view.HandleKey(f11), HelpView::Outcome::NotMine);
    TermKey q;
    q.ch = U'q';
    EXPECT_EQ(view.HandleKey(q), HelpView::Outcome::Close);
    fs::remove(manual);

    HelpView missing("/no/such/zo_keys.md");
    CellGrid grid2(60, 12);
    missing.Draw(grid2);
    EXPECT_GE(Find(grid2, U"The manual cannot be read").x, 0);
}

// The manual's line ends inside a paragraph are soft: the viewer fills the paragraph to its width. List
// items, code lines, table rows and headings keep lines of their own.
TEST(TerminalHelpView, FillsParagraphsAndKeepsListsCodeAndTablesApart) {
    const fs::path manual =
        fs::temp_directory_path() / ("zo_help_fill_" + std::to_string(::getpid()) + ".md");
    std::ofstream(manual, std::ios::binary) << "## Title\r\n"
                                               "one two\r\nthree four\r\n"
                                               "\n"
                                               "- item one\n  goes on\n- item two\n"
                                               "12. numbered\n"
                                               "\n"
                                               "    code a\n    code b\n"
                                               "```\nfenced x\n\nfenced y\n```\n"
                                               "| a | b |\n| c | d |\n"
                                               "para\n    lazy\n";
    HelpView view(manual.string());
    fs::remove(manual);
    CellGrid grid(40, 30);
    view.Draw(grid);
    const auto row = [&grid](int y) {
        std::u32string text;
        for (int x = 2; x < grid.Width() - 2; ++x) text += grid.At(x, y).ch;
        return text.substr(0, text.find_last_not_of(U' ') + 1);
    };
    const std::vector<std::u32string> expected = {U"Title",      U"one two three four",
                                                  U"",           U"- item one goes on",
                                                  U"- item two", U"12. numbered",
                                                  U"",           U"    code a",
                                                  U"    code b", U"",
                                                  U"fenced x",   U"",
                                                  U"fenced y",   U"",
                                                  U"| a | b |",  U"| c | d |",
                                                  U"para lazy"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ToUtf8(row(1 + static_cast<int>(i))), ToUtf8(expected[i])) << "row " << i;
    }

    // A wrapped list item goes on under its text, not under its mark.
    const fs::path list = fs::temp_directory_path() / ("zo_help_list_" + std::to_string(::getpid()) + ".md");
    std::ofstream(list, std::ios::binary) << "1. alpha beta gamma\n   delta epsilon\n";
    HelpView listView(list.string());
    fs::remove(list);
    CellGrid narrow(24, 8);
    listView.Draw(narrow);
    EXPECT_EQ(Find(narrow, U"1. alpha beta gamma").x, 2);
    EXPECT_EQ(Find(narrow, U"delta epsilon").x, 5);
}

TEST(TerminalKeys, EscapeGivesAltOnlyToTheKeyAUserHoldsAltWith) {
    TermKey letter;
    letter.ch = U'k';
    TermKey ctrlQ;
    ctrlQ.ch = U'q';
    ctrlQ.ctrl = true;
    TermKey escape;
    escape.code = KeyCode::Escape;
    TermKey left;
    left.code = KeyCode::Left;
    EXPECT_TRUE(TakesAltFromEscape(letter));
    EXPECT_TRUE(TakesAltFromEscape(left));
    EXPECT_FALSE(TakesAltFromEscape(ctrlQ));
    EXPECT_FALSE(TakesAltFromEscape(escape));
}

TEST(TerminalDialogView, PathStaticKeepsTheEndOfALongPath) {
    res::DialogTemplate t{"PATHS", "Paths", "MS Sans Serif", 8, 120, 40, {}};
    t.controls.push_back({K::Static, 5, "", 4, 4, 80, 12, res::style::kCentred | res::style::kPathEllipsis});
    t.controls.push_back({K::Static, 6, "", 4, 20, 80, 12, res::style::kCentred});
    ui::Dialog dialog(nullptr, t);
    const std::string path = "/home/ann/projects/zo_keys/build/release/bin/MACRO/greet.KMA";
    dialog.ControlById(5)->SetText(path);
    dialog.ControlById(6)->SetText(path);
    DialogView view(dialog);
    CellGrid grid(80, 12);
    int x = -1, y = -1;
    view.Draw(grid, x, y);
    const At tail = Find(grid, U"/MACRO/greet.KMA");
    ASSERT_GE(tail.x, 0);
    EXPECT_GE(Find(grid, U"...").x, 0);
    EXPECT_GE(Find(grid, U"/home/ann", tail.y + 1).x, 0) << "a plain static keeps its start";
}

}  // namespace
}  // namespace zo::term

namespace zo::term {
namespace {

// The editor line as the screen showed it before: the whole line expanded, tabs to the next stop of four.
std::u32string WholeLineCells(const std::string& line, int byteColumn, int& cellOfByte) {
    std::u32string out;
    cellOfByte = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (static_cast<int>(i) == byteColumn) cellOfByte = static_cast<int>(out.size());
        if (line[i] == '\t') {
            do {
                out += U' ';
            } while (out.size() % 4 != 0);
        } else {
            out += FromCp1252(line.substr(i, 1));
        }
    }
    if (cellOfByte < 0) cellOfByte = static_cast<int>(out.size());
    return out;
}

TEST(TerminalEditorLine, OnlyTheCellsShownAreBuiltAndTheyAreThoseOfTheWholeLine) {
    for (const std::string line : {"", "abc", "\tx", "a\tb\tc", "ab\t\t\tcd", "abcd\te\xE9\x80\t", "\t\t"}) {
        SCOPED_TRACE(testing::PrintToString(line));
        for (int byte = -1; byte <= static_cast<int>(line.size()) + 1; ++byte) {
            int expected = 0;
            WholeLineCells(line, byte, expected);
            EXPECT_EQ(CellOfByte(line, byte), expected) << "byte " << byte;
        }
        int ignored = 0;
        const std::u32string whole = WholeLineCells(line, -1, ignored);
        for (int first = 0; first <= static_cast<int>(whole.size()) + 2; ++first) {
            for (int width = 1; width <= 7; ++width) {
                const std::u32string expected =
                    static_cast<std::size_t>(first) < whole.size() ? whole.substr(first, width) : U"";
                EXPECT_EQ(VisibleCells(line, first, width), expected)
                    << "first " << first << " width " << width;
            }
        }
    }
    // A runaway's line: the caret at its end, its last cells shown.
    const std::string runaway(1000000, 'x');
    EXPECT_EQ(CellOfByte(runaway, 1000000), 1000000);
    EXPECT_EQ(VisibleCells(runaway + "yz", 999998, 118), U"xxyz");
}

}  // namespace
}  // namespace zo::term
