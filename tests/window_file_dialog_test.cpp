/*
 * Checks how a file dialog turns the name a user types into a path, a change of folder or a
 * refusal. The rules are tested in two ways: directly, by handing an answer to a
 * FileDialogRequest, and through AskOpenFileName and AskSaveFileName, where queued steps answer
 * the dialog and the message boxes it raises. Such a box waits inside the answer that raised it,
 * so the step that closes the box runs before that answer returns. The fixture gives each of its
 * tests a fresh temporary folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/sim_desktop.h"
#include "services/services.h"
#include "ui/file_dialog.h"
#include "ui/headless_front_end.h"

namespace zo {
namespace {

namespace fs = std::filesystem;
using ui::FileAnswer;
using ui::FileDialogKind;

// Pairs of description and pattern, each part closed by a bar. Filter index 0 is *.KMA and 1 is
// *.*, which the tests count on when they pass an index.
constexpr const char* kFilter = "MACRO|*.KMA|ALL|*.*|";

// A macro folder with A.KMA, a read-only R.KMA, NOTES.TXT and a sub-folder SUB holding B.KMA.
class WindowFileDialog : public ::testing::Test {
  protected:
    // The process id and the test's name keep the folders of parallel runs apart. SUB is made
    // before B.KMA is written into it, and R.KMA loses its write permission only after it has been
    // written.
    WindowFileDialog() {
        SetServices(&services_);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("zo_window_files_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "SUB");
        for (const char* name : {"A.KMA", "R.KMA", "NOTES.TXT", "SUB/B.KMA"})
            std::ofstream(dir_ / name) << "x";
        fs::permissions(dir_ / "R.KMA",
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    ~WindowFileDialog() override {
        // Windows removes no read-only file.
        std::error_code ec;
        // The overloads with an error_code keep a failed clean-up from throwing out of the
        // destructor, which would end the whole test program.
        fs::permissions(dir_ / "R.KMA", fs::perms::owner_write, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
        SetServices(nullptr);
    }

    // Runs the modal dialogs with the user's steps, one per idle wait.
    void Steps(std::vector<std::function<void()>> steps) {
        // Replaces whatever an earlier call left, so one test can run several dialogs in turn,
        // each with its own steps.
        steps_.assign(steps.begin(), steps.end());
        desk_.SetIdleHandler([this] {
            if (steps_.empty()) {
                // A box open or nothing open: the desktop answers the box with OK, or nothing waits.
                if (desk_.MessageBoxOpen() || !frontEnd_.AnythingOpen()) return false;
                ADD_FAILURE() << "steps ran out with a file dialog open";
                return frontEnd_.Escape();
            }
            // Taken off the queue before it runs: a step whose answer raises a box is still
            // running when the box's loop comes back here for the step that closes it.
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
            return true;
        });
    }

    std::vector<sim::DesktopEvent> Boxes() const {
        std::vector<sim::DesktopEvent> boxes;
        for (const auto& e : desk_.events()) {
            if (e.kind == sim::DesktopEvent::Kind::MessageBox) boxes.push_back(e);
        }
        return boxes;
    }

    std::string In(const std::string& name) const { return (dir_ / name).string(); }

    sim::SimDesktop desk_;
    // Built from desk_, which therefore has to be declared first; the one desktop fills all six
    // roles.
    Services services_{desk_, desk_, desk_, desk_, desk_, desk_};
    ui::HeadlessFrontEnd frontEnd_;
    fs::path dir_;
    std::deque<std::function<void()>> steps_;
};

TEST(WindowFileFilter, PairsDescriptionsWithPatterns) {
    const auto filters = ui::ParseFileFilter(kFilter);
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].description, "MACRO");
    EXPECT_EQ(filters[0].pattern, "*.KMA");
    EXPECT_EQ(filters[1].description, "ALL");
    EXPECT_EQ(filters[1].pattern, "*.*");
    EXPECT_EQ(ui::ParseFileFilter("A|*.A|B").size(), 1u);  // a description without pattern is dropped
    EXPECT_TRUE(ui::ParseFileFilter("").empty());
}

// Each answer with the flags the macro commands pass; a box is answered OK (so an overwrite is not
// confirmed).
TEST_F(WindowFileDialog, ChecksTheFlagsAskFor) {
    // The table shows what the added bits do: NONE.KMA is refused with 0x1000 and accepted without
    // it, and R.KMA is refused as read-only with 0x8000 but leads to the overwrite question
    // without it.
    constexpr unsigned kLoad = 0x1000 | ui::ofn::kOpenFixed, kSave = 0x8000 | ui::ofn::kSaveFixed;
    const struct {
        FileDialogKind kind;
        unsigned flags;
        const char* answer;
        FileAnswer outcome;
        const char* box;  // the box's text after the name, "" for no box
    } cases[] = {
        {FileDialogKind::Open, kLoad, "A.KMA", FileAnswer::Accepted, ""},
        {FileDialogKind::Open, kLoad, "a.kma", FileAnswer::Accepted, ""},  // names are case-blind
        {FileDialogKind::Open, kLoad, "  A.KMA ", FileAnswer::Accepted, ""},
        {FileDialogKind::Open, kLoad, "NONE.KMA", FileAnswer::Refused,
         "File not found.\nPlease verify the correct file name was given."},
        {FileDialogKind::Open, ui::ofn::kOpenFixed, "NONE.KMA", FileAnswer::Accepted, ""},
        {FileDialogKind::Open, kLoad, "NODIR/A.KMA", FileAnswer::Refused,
         "Path not found.\nPlease verify the correct path was given."},
        {FileDialogKind::Open, kLoad, "R.KMA", FileAnswer::Accepted, ""},  // opening a read-only file is fine
        {FileDialogKind::Save, kSave, "NODIR/A.KMA", FileAnswer::Refused,
         "Path not found.\nPlease verify the correct path was given."},
        {FileDialogKind::Save, kSave, "R.KMA", FileAnswer::Refused,
         "This file is read-only.\nPlease use a different file name."},
        {FileDialogKind::Save, ui::ofn::kSaveFixed, "R.KMA", FileAnswer::Refused,
         "This file already exists.\nReplace existing file?"},
        {FileDialogKind::Save, kSave, "A.KMA", FileAnswer::Refused,
         "This file already exists.\nReplace existing file?"},
        {FileDialogKind::Save, kSave, "NEW.KMA", FileAnswer::Accepted, ""},
        {FileDialogKind::Save, kSave, "*.KMA", FileAnswer::Refused,
         "The file name is not valid.\nPlease use a different file name."},
        {FileDialogKind::Open, kLoad, "", FileAnswer::Refused, ""},
        {FileDialogKind::Open, kLoad, "SUB", FileAnswer::FolderChanged, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each row gets a new request, so an accepted answer or a change of folder cannot affect
        // the next row.
        ui::FileDialogRequest request(c.kind, 0x42, dir_.string(), kFilter, c.flags);
        const std::size_t boxesBefore = Boxes().size();
        EXPECT_EQ(request.Answer(c.answer), c.outcome);
        // Done is true after an accepted answer alone; a refusal or a change of folder leaves the
        // dialog open for another try.
        EXPECT_EQ(request.Done(), c.outcome == FileAnswer::Accepted);
        const auto boxes = Boxes();
        if (*c.box == '\0') {
            EXPECT_EQ(boxes.size(), boxesBefore);
            continue;
        }
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        // An empty answer must not get this far: find_first_not_of would give npos and substr
        // would throw. Its row expects no box and was left by the continue above.
        const std::string name = std::string(c.answer).substr(std::string(c.answer).find_first_not_of(' '));
        EXPECT_EQ(boxes.back().text, name + "\n" + c.box);
        EXPECT_EQ(boxes.back().caption, c.kind == FileDialogKind::Open ? "Open" : "Save As");
        // In a Win32 message box the low four bits choose the buttons: 0x04 is Yes and No, 0 is OK
        // alone.
        EXPECT_EQ(boxes.back().number & 0x0F,
                  std::string(c.box).find("Replace") != std::string::npos ? 0x04u : 0x00u);
    }
}

TEST_F(WindowFileDialog, OpenTakesRelativeNamesInItsFolderAndRetriesAfterARefusal) {
    std::string path = "unchanged";
    Steps({[&] {
               ASSERT_NE(frontEnd_.CurrentFileDialog(), nullptr);
               EXPECT_EQ(frontEnd_.CurrentFileDialog()->ListFiles(),
                         (std::vector<std::string>{"A.KMA", "R.KMA"}));
               EXPECT_EQ(frontEnd_.AnswerFile("MISSING.KMA"), FileAnswer::Refused);
               EXPECT_EQ(path, "unchanged");
           },
           [&] { desk_.AnswerMessageBox(1); },
           [&] { EXPECT_EQ(frontEnd_.AnswerFile("SUB"), FileAnswer::FolderChanged); },
           [&] {
               EXPECT_EQ(frontEnd_.CurrentFileDialog()->Folder(), In("SUB"));
               EXPECT_EQ(frontEnd_.AnswerFile("b.kma"), FileAnswer::Accepted);
           }});
    EXPECT_TRUE(ui::AskOpenFileName(nullptr, kFilter, path, dir_.string(), 0x1000));
    EXPECT_EQ(path, In("SUB/b.kma"));  // full, in the folder the dialog showed, as typed
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "MISSING.KMA\nFile not found.\nPlease verify the correct file name was given.");
    EXPECT_EQ(Boxes()[0].number, 0x30u);
    const auto events = frontEnd_.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ui::HeadlessEvent::Kind::FileDialogOpened);
    EXPECT_EQ(events[0].fileKind, FileDialogKind::Open);
    // This is the folder the dialog opened in, not SUB, where the user went afterwards.
    EXPECT_EQ(events[0].folder, dir_.string());
    EXPECT_EQ(events[0].filter, kFilter);
    // AskOpenFileName adds 0x0E to the 0x1000 passed in; in the same way a save turns 0x8000 into
    // 0x880E in the next test.
    EXPECT_EQ(events[0].flags, 0x100Eu);
    EXPECT_EQ(events[1].kind, ui::HeadlessEvent::Kind::FileDialogClosed);
    EXPECT_EQ(events[1].result, 1);
    EXPECT_EQ(events[1].path, path);
}

TEST_F(WindowFileDialog, SaveOverAnExistingFileOnlyWhenTheUserSaysYes) {
    std::string path;
    // Refused comes from the No in the next step, which runs inside this call. The second try
    // gives the full path, and its box quotes that text as typed.
    Steps({[&] { EXPECT_EQ(frontEnd_.AnswerFile("A.KMA"), FileAnswer::Refused); },
           [&] {
               ASSERT_TRUE(desk_.MessageBoxOpen());
               desk_.AnswerMessageBox(7);  // No: back to the dialog
           },
           [&] { EXPECT_EQ(frontEnd_.AnswerFile(In("A.KMA")), FileAnswer::Accepted); },
           [&] { desk_.AnswerMessageBox(6); }});
    EXPECT_TRUE(ui::AskSaveFileName(nullptr, kFilter, path, dir_.string(), 0x8000));
    EXPECT_EQ(path, In("A.KMA"));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].text, "A.KMA\nThis file already exists.\nReplace existing file?");
    EXPECT_EQ(Boxes()[1].text, In("A.KMA") + "\nThis file already exists.\nReplace existing file?");
    EXPECT_EQ(Boxes()[1].caption, "Save As");
    EXPECT_EQ(frontEnd_.Events()[0].flags, 0x880Eu);
}

TEST_F(WindowFileDialog, OpenNeverAsksAboutOverwriting) {
    std::string path;
    // A.KMA exists, so a save would have asked here. An unexpected box would find no step left, be
    // answered by the desktop and still show up in Boxes.
    Steps({[&] { EXPECT_EQ(frontEnd_.AnswerFile("A.KMA"), FileAnswer::Accepted); }});
    EXPECT_TRUE(ui::AskOpenFileName(nullptr, kFilter, path, dir_.string(), 0x1000));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(WindowFileDialog, CancelLeavesThePathAlone) {
    std::string path = "before";
    Steps({[&] { EXPECT_TRUE(frontEnd_.CancelFile()); }});
    EXPECT_FALSE(ui::AskSaveFileName(nullptr, kFilter, path, dir_.string(), 0x8000));
    Steps({[&] { EXPECT_TRUE(frontEnd_.Escape()); }});
    EXPECT_FALSE(ui::AskOpenFileName(nullptr, kFilter, path, dir_.string(), 0x1000));
    EXPECT_EQ(path, "before");
    EXPECT_EQ(frontEnd_.Events().back().result, 0);
    EXPECT_FALSE(frontEnd_.CancelFile());
}

TEST_F(WindowFileDialog, ListsTheChosenFilter) {
    ui::FileDialogRequest request(FileDialogKind::Open, 0, dir_.string(),
                                  "MACRO|*.KMA|ALL|*.*|TEXT|*.TXT;*.KMA|", 0);
    request.SetFilterIndex(1);
    EXPECT_EQ(request.ListFiles(), (std::vector<std::string>{"A.KMA", "NOTES.TXT", "R.KMA"}));
    // Index 2 has two patterns parted by a semicolon. Their matches form one sorted list, so
    // NOTES.TXT stands between the two .KMA files; SUB is missing because it is a folder.
    request.SetFilterIndex(2);
    EXPECT_EQ(request.ListFiles(), (std::vector<std::string>{"A.KMA", "NOTES.TXT", "R.KMA"}));
    request.SetFilterIndex(7);  // out of range: unchanged
    EXPECT_EQ(request.FilterIndex(), 2);
}

// A save adds the filter's extension to a bare name, so that the file is found by what looks for *.KMA;
// and since the name then names an existing file, the overwrite question is asked about that file.
TEST_F(WindowFileDialog, SaveAddsTheFiltersExtensionToANameWithoutOne) {
    struct Case {
        std::string answer, filter;
        int filterIndex;
        std::string saved;
    };
    // An extension is added only if the name has no dot, not even a final one as in "greet.". It
    // comes from the chosen filter's first pattern, so *.TXT;*.KMA gives .TXT; if that names none,
    // the first filter that does supplies it, and with *.* alone the name stays bare.
    const Case cases[] = {
        {"greet", kFilter, 0, "greet.KMA"},
        {"greet", kFilter, 1, "greet.KMA"},  // ALL (*.*) names none: the first that does
        {"greet.txt", kFilter, 0, "greet.txt"},
        {"greet.", kFilter, 0, "greet."},
        {"SUB/greet", kFilter, 0, "SUB/greet.KMA"},
        {"greet", "ALL|*.*|", 0, "greet"},
        {"greet", "TEXT|*.TXT;*.KMA|", 0, "greet.TXT"},
    };
    for (const Case& c : cases) {
        ui::FileDialogRequest request(FileDialogKind::Save, 0, dir_.string(), c.filter, ui::ofn::kSaveFixed);
        request.SetFilterIndex(c.filterIndex);
        // Answer settles the path but writes no file, so "greet" can be accepted in several rows
        // without an overwrite question.
        EXPECT_EQ(request.Answer(c.answer), FileAnswer::Accepted) << c.answer;
        EXPECT_EQ(request.Path(), In(c.saved)) << c.answer << " with " << c.filter;
    }
    // An open finds "A.KMA" for "A" (as Load with the must-exist flag needs), takes a bare name that
    // exists itself as it stands, and one that names nothing as typed.
    std::ofstream(dir_ / "B") << "x";
    // With B and B.KMA both present, the answer "B" shows that the exact name is tried before the
    // extension is added.
    std::ofstream(dir_ / "B.KMA") << "y";
    // The first entry spells out std::pair because it fixes the element type, which the bare
    // braces after it cannot. "A." already has its dot, so no extension is tried and it does not
    // become A.KMA.
    for (const auto& [typed, opened] : {std::pair{"A", "A.KMA"}, {"B", "B"}, {"NEW", "NEW"}, {"A.", "A."}}) {
        ui::FileDialogRequest open(FileDialogKind::Open, 0, dir_.string(), kFilter, ui::ofn::kOpenFixed);
        EXPECT_EQ(open.Answer(typed), FileAnswer::Accepted) << typed;
        EXPECT_EQ(open.Path(), In(opened)) << typed;
    }
    // With the must-exist flag, "A" passes only if the extension is added before the check, for
    // there is no file of that bare name.
    ui::FileDialogRequest mustExist(FileDialogKind::Open, 0, dir_.string(), kFilter,
                                    ui::ofn::kOpenFixed | ui::ofn::kFileMustExist);
    EXPECT_EQ(mustExist.Answer("A"), FileAnswer::Accepted);
    EXPECT_EQ(mustExist.Path(), In("A.KMA"));

    std::string path;
    // The overwrite check uses the completed name: no file A exists, so without the extension
    // there would be no box and the next step would fail.
    Steps({[&] { EXPECT_EQ(frontEnd_.AnswerFile("A"), FileAnswer::Accepted); },
           [&] {
               ASSERT_TRUE(desk_.MessageBoxOpen());  // A.KMA exists: Replace?
               desk_.AnswerMessageBox(6);
           }});
    EXPECT_TRUE(ui::AskSaveFileName(nullptr, kFilter, path, dir_.string(), ui::ofn::kOverwritePrompt));
    EXPECT_EQ(path, In("A.KMA"));
    EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace
}  // namespace zo
