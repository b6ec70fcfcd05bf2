/*
 * Runs modal dialogs, their controls and the headless front end against a simulated desktop. A
 * test queues steps that play the user and then calls Execute, whose loop handles posted messages
 * first and, when idle, has the fixture run the next step, until one ends the dialog and Execute
 * returns its result. A step may open a further dialog, which takes its steps from the same queue.
 * The last tests use single controls without a dialog.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "resources/resource_types.h"
#include "services/services.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/headless_front_end.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using res::ControlKind;
namespace style = res::style;

// The braces fill the template's fields in their declared order, so a change to that order must be
// followed here. No test depends on the four fixed numbers.
res::ControlTemplate ControlOf(ControlKind kind, int id, const char* text = "", unsigned bits = 0) {
    return {kind, id, text, 0, 0, 40, 12, bits};
}

// Being static, it outlives the dialogs built from it. The tests rely on its ids: 10 is an edit,
// 11 is read-only, 12 notifies, 14 is a check box, 20 is the default button. The icon and the
// first label share -1, which the lookup by id does not find.
const res::DialogTemplate& TestTemplate() {
    static const res::DialogTemplate t{
        "TEST",
        "Test",
        "MS Sans Serif",
        8,
        120,
        80,
        {ControlOf(ControlKind::Icon, -1, "ZO"), ControlOf(ControlKind::Static, -1, "Name"),
         ControlOf(ControlKind::Edit, 10, "", style::kBorder | style::kTabStop),
         ControlOf(ControlKind::MultiLineEdit, 11, "", style::kReadOnly),
         ControlOf(ControlKind::ListBox, 12, "", style::kNotify), ControlOf(ControlKind::ComboBox, 13),
         ControlOf(ControlKind::CheckBox, 14, "Fast"), ControlOf(ControlKind::Static, 15, "No Error"),
         ControlOf(ControlKind::DefaultPushButton, 20, "OK"),
         ControlOf(ControlKind::PushButton, 21, "Cancel"), ControlOf(ControlKind::PushButton, 30, "Browse")}};
    return t;
}

// Buttons 20 and 21 are the dialog's own OK and Cancel, as the Preferences dialog has them.
class TestDialog : public ui::Dialog {
  public:
    TestDialog() : ui::Dialog(nullptr, TestTemplate()) {}
    // Fills the controls when Execute starts the dialog, not in the constructor. Selecting the
    // first item here must give no notification, since a test below expects notes for the user's
    // own changes only.
    void SetupWindow() override {
        ++setups;
        ControlById(10)->SetTextLimit(5);
        for (const char* item : {"one", "two", "three"}) ControlById(12)->AddItem(item);
        ControlById(12)->SetSelected(0);
    }
    // Records the id before acting on it, so that a test can compare the exact order of commands.
    // Button 30 runs a file dialog inside this call, and ids without a branch here go to the base
    // class.
    void OnCommand(int id) override {
        commands.push_back(id);
        if (id == 20) {
            EndDialog(1);
        } else if (id == 21) {
            EndDialog(0);
        } else if (id == 30) {
            std::string path = "unchanged";
            browsed = ui::AskOpenFileName(nullptr, "ALL|*.*|", path, ".", 0);
        } else {
            ui::Dialog::OnCommand(id);
        }
    }
    void OnNotify(int id, int code) override { notes.emplace_back(id, code); }

    int setups = 0;
    std::vector<int> commands;
    std::vector<std::pair<int, int>> notes;
    std::optional<bool> browsed;
};

// A window that counts what was posted to it while a dialog runs.
class Counter : public ui::Window {
  public:
    void OnCommand(int id) override { seen.push_back(id); }
    std::vector<int> seen;
};

// Lets a queue of steps play the user: the desktop calls the idle handler when a modal loop has
// nothing left to handle, and each call runs one step. Returning true says that something was
// done.
class WindowDialog : public ::testing::Test {
  protected:
    WindowDialog() {
        SetServices(&services_);
        desk_.SetIdleHandler([this] {
            if (steps_.empty()) {
                // A box open or nothing open: the desktop answers the box with OK, or nothing waits.
                if (desk_.MessageBoxOpen() || !frontEnd_.AnythingOpen()) return false;
                // Escape closes what is on top, so the modal loop ends and the test fails instead
                // of hanging. An ASSERT could not be used in a function that returns a value.
                ADD_FAILURE() << "steps ran out with a dialog open";
                return frontEnd_.Escape();
            }
            // The step leaves the queue before it runs, because it may open another dialog whose
            // loop calls this handler again; left at the front, it would be run a second time.
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
            return true;
        });
    }
    // The body runs before the members are destroyed, so the pointer given to SetServices does not
    // outlive services_.
    ~WindowDialog() override { SetServices(nullptr); }

    sim::SimDesktop desk_;
    Services services_{desk_, desk_, desk_, desk_, desk_, desk_};
    ui::HeadlessFrontEnd frontEnd_;
    std::deque<std::function<void()>> steps_;
};

TEST_F(WindowDialog, BuildsEveryControlOfTheTemplate) {
    TestDialog dialog;
    EXPECT_EQ(dialog.TemplateName(), "TEST");
    EXPECT_EQ(dialog.Template().caption, "Test");
    ASSERT_EQ(dialog.Controls().size(), TestTemplate().controls.size());
    EXPECT_EQ(dialog.Controls()[0]->Kind(), ControlKind::Icon);
    EXPECT_EQ(dialog.Controls()[0]->tmpl.text, "ZO");
    EXPECT_EQ(dialog.Controls()[0]->Text(), "");  // an icon's name is no text
    EXPECT_EQ(dialog.ControlById(15)->Text(), "No Error");
    EXPECT_EQ(dialog.ControlById(-1), nullptr);
    EXPECT_EQ(dialog.ControlById(99), nullptr);
    EXPECT_EQ(dialog.DefaultButtonId(), 20);
    EXPECT_EQ(dialog.setups, 0);  // filling waits for Execute
}

TEST_F(WindowDialog, ProgramTemplatesAreFoundByName) {
    for (const char* name : {"PREF", "VIEW", "SIGNATURE"}) {
        ui::Dialog dialog(nullptr, name);
        EXPECT_EQ(dialog.TemplateName(), name);
        EXPECT_FALSE(dialog.Controls().empty()) << name;
    }
}

// Message 1 is posted before Execute and delivered before the first step; that step posts 2, which
// is delivered before the second step ends the dialog. Enter gives 1 like the default button 20;
// Escape gives ctl::kCancel, and button 21 gives 0.
TEST_F(WindowDialog, ModalLoopEndsOnItsButtonsWhileMessagesAreHandled) {
    struct Case {
        std::function<bool(ui::HeadlessFrontEnd&)> act;
        int result;
    } cases[] = {
        {[](ui::HeadlessFrontEnd& fe) { return fe.Click(20); }, 1},
        {[](ui::HeadlessFrontEnd& fe) { return fe.Click(21); }, 0},
        {[](ui::HeadlessFrontEnd& fe) { return fe.Enter(); }, 1},
        {[](ui::HeadlessFrontEnd& fe) { return fe.Escape(); }, ctl::kCancel},
    };
    for (const Case& c : cases) {
        Counter target;
        target.Create();
        TestDialog dialog;
        desk_.Post(target.Handle(), msg::kCommand, 1, 0);
        // The steps hold references to this round's locals, which works only as long as they all
        // run before Execute returns; hence the check for an empty queue below.
        steps_.push_back([&] {
            EXPECT_EQ(target.seen, (std::vector<int>{1}));  // handled before the user acted
            EXPECT_EQ(frontEnd_.CurrentDialog(), &dialog);
            desk_.Post(target.Handle(), msg::kCommand, 2, 0);
        });
        steps_.push_back([&] { EXPECT_TRUE(c.act(frontEnd_)); });
        EXPECT_EQ(dialog.Execute(), c.result);
        EXPECT_EQ(target.seen, (std::vector<int>{1, 2}));
        EXPECT_EQ(dialog.setups, 1);
        EXPECT_EQ(frontEnd_.CurrentDialog(), nullptr);
        EXPECT_TRUE(steps_.empty());
    }
    const auto events = frontEnd_.TakeEvents();
    ASSERT_EQ(events.size(), 8u);
    EXPECT_EQ(events[0].kind, ui::HeadlessEvent::Kind::DialogOpened);
    EXPECT_EQ(events[0].templateName, "TEST");
    EXPECT_EQ(events[7].kind, ui::HeadlessEvent::Kind::DialogClosed);
    EXPECT_EQ(events[7].result, ctl::kCancel);
}

TEST_F(WindowDialog, ListenerMayAnswerBeforeTheLoopRuns) {
    TestDialog dialog;
    // The click arrives while Execute is still announcing the dialog. No steps are queued, so if
    // the early end were lost, the loop would go idle and the fixture would record a failure.
    frontEnd_.SetEventListener([this](const ui::HeadlessEvent& e) {
        if (e.kind == ui::HeadlessEvent::Kind::DialogOpened) frontEnd_.Click(20);
    });
    EXPECT_EQ(dialog.Execute(), 1);
}

TEST_F(WindowDialog, WithoutFrontEndNothingIsShown) {
    ui::SetFrontEnd(nullptr);
    TestDialog dialog;
    EXPECT_EQ(dialog.Execute(), -1);
    EXPECT_EQ(dialog.setups, 0);
    std::string path = "kept";
    EXPECT_FALSE(ui::AskSaveFileName(nullptr, "ALL|*.*|", path, ".", 0));
    EXPECT_EQ(path, "kept");
    ui::SetFrontEnd(&frontEnd_);
}

TEST_F(WindowDialog, HeadlessActsOnlyOnWhatTheControlIs) {
    TestDialog dialog;
    steps_.push_back([&] {
        EXPECT_TRUE(frontEnd_.SetText(10, "abcdefgh"));
        EXPECT_EQ(dialog.ControlById(10)->Text(), "abcde");  // the edit's limit holds
        EXPECT_FALSE(frontEnd_.SetText(11, "x"));            // read-only
        EXPECT_FALSE(frontEnd_.SetText(15, "x"));            // a static
        EXPECT_FALSE(frontEnd_.SetText(77, "x"));

        EXPECT_TRUE(frontEnd_.Select(12, "three"));
        EXPECT_TRUE(frontEnd_.Select(12, "three"));  // no change, no notification
        EXPECT_FALSE(frontEnd_.Select(12, "four"));
        EXPECT_EQ(dialog.ControlById(12)->Selected(), 2);
        EXPECT_TRUE(frontEnd_.Select(12, std::nullopt));
        EXPECT_EQ(dialog.ControlById(12)->Selected(), -1);
        EXPECT_FALSE(frontEnd_.Select(10, "one"));
        // Setup selected item 0, so the changes are 0 to 2 and 2 to -1: two notes. Choosing
        // "three" again and asking for the unknown "four" add none.
        EXPECT_EQ(dialog.notes, (std::vector<std::pair<int, int>>{{12, ui::kNotifySelectionChange},
                                                                  {12, ui::kNotifySelectionChange}}));

        EXPECT_TRUE(frontEnd_.Check(14, true));
        EXPECT_TRUE(dialog.ControlById(14)->Checked());
        EXPECT_TRUE(frontEnd_.Click(14));  // a check box toggles
        EXPECT_FALSE(dialog.ControlById(14)->Checked());
        EXPECT_FALSE(frontEnd_.Check(10, true));
        EXPECT_FALSE(frontEnd_.Click(15));
        EXPECT_FALSE(frontEnd_.AnswerFile("x"));  // no file dialog on top
        EXPECT_TRUE(dialog.commands.empty());
        frontEnd_.Click(20);
    });
    EXPECT_EQ(dialog.Execute(), 1);
    EXPECT_FALSE(frontEnd_.Click(20));
    EXPECT_FALSE(frontEnd_.Escape());
}

TEST_F(WindowDialog, OpenThingsStackAndOnlyTheTopOneTakesInput) {
    TestDialog outer;
    TestDialog inner;
    steps_.push_back([&] { frontEnd_.Click(30); });  // outer opens a file dialog
    steps_.push_back([&] {
        EXPECT_EQ(frontEnd_.CurrentDialog(), nullptr);
        ASSERT_NE(frontEnd_.CurrentFileDialog(), nullptr);
        EXPECT_FALSE(frontEnd_.Click(21));  // outer is behind the file dialog
        EXPECT_TRUE(frontEnd_.CancelFile());
    });
    steps_.push_back([&] {
        EXPECT_EQ(frontEnd_.CurrentDialog(), &outer);
        // Put at the front so that it is the next step: inner.Execute below starts a loop inside
        // the current step, and that loop takes this one from the queue.
        steps_.push_front([&] {
            EXPECT_EQ(frontEnd_.CurrentDialog(), &inner);
            frontEnd_.Escape();
        });
        EXPECT_EQ(inner.Execute(), ctl::kCancel);
        EXPECT_EQ(frontEnd_.CurrentDialog(), &outer);
        frontEnd_.Click(21);
    });
    EXPECT_EQ(outer.Execute(), 0);
    // An empty optional is not equal to false, so this also proves that the file dialog was asked
    // for.
    EXPECT_EQ(outer.browsed, false);
    // There is a single 21: the click made while outer was behind the file dialog did not get
    // through.
    EXPECT_EQ(outer.commands, (std::vector<int>{30, 21}));
    EXPECT_FALSE(frontEnd_.AnythingOpen());
}

TEST(WindowControl, EditsKeepTheirLimitOtherControlsTheirText) {
    ui::Control edit(ControlOf(ControlKind::Edit, 1));
    edit.SetText("0123456789");
    EXPECT_EQ(edit.Text(), "0123456789");  // no limit set
    edit.SetTextLimit(4);
    edit.SetText("0123456789");
    EXPECT_EQ(edit.Text(), "0123");
    edit.SetText("01");
    EXPECT_EQ(edit.Text(), "01");
    ui::Control box(ControlOf(ControlKind::MultiLineEdit, 2));
    box.SetTextLimit(4095);
    box.SetText(std::string(5000, 'x'));
    EXPECT_EQ(box.Text().size(), 4095u);
    ui::Control label(ControlOf(ControlKind::Static, 3));
    label.SetTextLimit(4);
    label.SetText("longer than four");
    EXPECT_EQ(label.Text(), "longer than four");
}

TEST(WindowControl, PrefixSearchStartsAfterTheGivenItemAndWraps) {
    ui::Control combo(ControlOf(ControlKind::ComboBox, 1));
    EXPECT_EQ(combo.FindPrefix("a", 0), -1);  // empty list
    // An escape such as \xC9 takes in every hex digit that follows, so the next letter must not be
    // one of A to F; T ends it.
    for (const char* item : {"CPP.KDF", "CPPX.KDF", "basic.kdf", "cpp2.kdf", "\xC9T\xC9.KDF"})
        combo.AddItem(item);
    // The search begins at startAfter + 1 and tests the start item last. "cpp" after 1 passes
    // "basic.kdf" (2) and stops at "cpp2.kdf" (3); "CPP.KDF" after 0 passes 1 to 4 and comes back
    // to 0.
    const struct {
        const char* prefix;
        int startAfter, found;
    } cases[] = {
        {"CPP", 0, 1},                        // from the second item on: CPPX before CPP
        {"cpp.kdf", 0, 0},                    // only the first matches: found after wrapping
        {"cpp", 1, 3},                        // lower-case item, letter case ignored
        {"cpp", 3, 0},                        // wraps past the last item
        {"BASIC", 0, 2},     {"CPP", -1, 0},  // -1: the whole list from the first item
        {"CPP", 99, 0},                       // a start outside the list: likewise
        {"\xE9t\xE9", 0, 4},                  // accented letters fold as the system's character set does
        {"CPP.KDFX", 0, -1},                  // longer than every item
        {"x", 0, -1},        {"", 2, 3},      // an empty prefix matches the next item
    };
    for (const auto& c : cases) EXPECT_EQ(combo.FindPrefix(c.prefix, c.startAfter), c.found) << c.prefix;
    ui::Control signs(ControlOf(ControlKind::ListBox, 2));
    // 0xD7 and 0xF7 differ by 0x20, just as 0xC9 and 0xE9 do, so folding case by that bit alone
    // would make these two match.
    signs.AddItem("\xD7");  // multiplication and division signs are no letters
    EXPECT_EQ(signs.FindPrefix("\xF7", -1), -1);
}

TEST(WindowControl, FillsWithTheRegularFilesThatMatch) {
    const fs::path dir = fs::temp_directory_path() / ("zo_window_fill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "SUB.KDF");
    for (const char* name : {"B.KDF", "a.kdf", "notes.txt"}) std::ofstream(dir / name) << "x";
    ui::Control combo(ControlOf(ControlKind::ComboBox, 1));
    combo.AddItem("old");
    combo.SetSelected(0);
    combo.FillFromDirectory(dir.string(), "*.KDF");
    // The old item is gone, the folder SUB.KDF is left out, and a.kdf fits *.KDF because letter
    // case is ignored. B comes before a as in byte order, 0x42 before 0x61.
    EXPECT_EQ(combo.Items(), (std::vector<std::string>{"B.KDF", "a.kdf"}));
    EXPECT_EQ(combo.Selected(), -1);
    combo.FillFromDirectory((dir / "MISSING").string(), "*.KDF");
    EXPECT_TRUE(combo.Items().empty());
    fs::remove_all(dir);
}

}  // namespace
}  // namespace zo
