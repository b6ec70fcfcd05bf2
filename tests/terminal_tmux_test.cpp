// The terminal front end end to end: zo_keys runs in a real terminal (a detached tmux session) from a
// program folder of its own, keys go in with send-keys and the screen comes back with capture-pane. Every
// check polls the screen (or the folder) until what it expects appears, within a bounded time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/shell_command.h"
#include "tests/support/test_files.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr auto kPatience = std::chrono::seconds(20);
constexpr auto kPollEvery = std::chrono::milliseconds(40);

std::string BinDir() {
    if (const char* dir = std::getenv("ZO_BIN_DIR"); dir != nullptr && *dir != '\0') return dir;
    return ZO_BIN_DIR;
}

using test::ReadBytes;
using test::RunShell;
using test::ShellQuoted;

bool TmuxAvailable() {
    return std::system("tmux -V > /dev/null 2>&1") == 0;
}

// A program folder with zo_keys, its filter library and a copy of the sample data, and a terminal
// running the program in it.
class TerminalSession {
  public:
    // arguments for zo_keys; environment: extra NAME=value words for its environment; prepare changes the
    // program folder before the start.
    explicit TerminalSession(const std::string& arguments = "", const std::string& environment = "",
                             const std::function<void(const fs::path&)>& prepare = {}) {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = "zo_term_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        folder_ = fs::temp_directory_path() / (name + "_" + info->name());
        socket_ = name;
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The shipped zo_keys has no way to fail an allocation on purpose: a test build of it does.
        const bool failing = environment.find("ZO_FAIL_ALLOC=") != std::string::npos;
        const std::pair<const char*, const char*> files[] = {
            {failing ? "zo_keys_fail_alloc" : "zo_keys", "zo_keys"}, {"libzo_hook.so", "libzo_hook.so"}};
        for (const auto& [from, to] : files) {
            std::error_code ec;
            fs::create_hard_link(fs::path(BinDir()) / from, folder_ / to, ec);
            if (ec)
                fs::copy_file(fs::path(BinDir()) / from, folder_ / to, fs::copy_options::overwrite_existing);
        }
        for (const char* data : {"DEF", "MACRO"}) {
            fs::copy(fs::path(ZO_SOURCE_DIR) / "data" / data, folder_ / data, fs::copy_options::recursive);
        }
        if (prepare) prepare(folder_);

        // Sanitizer reports go to files in the folder, where the test looks for them.
        std::string asan = std::getenv("ASAN_OPTIONS") != nullptr ? std::getenv("ASAN_OPTIONS") : "";
        std::string ubsan = std::getenv("UBSAN_OPTIONS") != nullptr ? std::getenv("UBSAN_OPTIONS") : "";
        asan += (asan.empty() ? "" : ":") + std::string("log_path=") + (folder_ / "asan").string();
        ubsan += (ubsan.empty() ? "" : ":") + std::string("log_path=") + (folder_ / "ubsan").string();
        // The pane outlives the program, so that the terminal it left behind can be looked at.
        const std::string program = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 ASAN_OPTIONS=" + ShellQuoted(asan) +
                                    " UBSAN_OPTIONS=" + ShellQuoted(ubsan) + " " + environment + " " +
                                    ShellQuoted((folder_ / "zo_keys").string()) + " " + arguments +
                                    "; echo $? > " + ShellQuoted((folder_ / "exit_status").string()) +
                                    "; exec sleep 60";
        // A working folder elsewhere: the program must find its files beside itself.
        const std::string start =
            "cd / && " + Tmux() + " -f /dev/null new-session -d -s zo -x 120 -y 40 " + ShellQuoted(program);
        started_ = std::system(start.c_str()) == 0;
    }

    ~TerminalSession() {
        std::system((Tmux() + " kill-server > /dev/null 2>&1").c_str());
        if (!::testing::Test::HasFailure()) fs::remove_all(folder_);
    }
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    bool Started() const { return started_; }
    const fs::path& Folder() const { return folder_; }

    // Keys by tmux's names ("F12", "S-F11", "BTab", "Enter", "C-q", "M-k").
    void Keys(std::initializer_list<std::string> keys) {
        std::string command = Tmux() + " send-keys -t zo";
        for (const std::string& key : keys) command += " " + key;
        std::system(command.c_str());
    }
    // Text typed as it stands.
    void Type(const std::string& text) {
        std::system((Tmux() + " send-keys -t zo -l " + ShellQuoted(text)).c_str());
    }
    // A click of the left button at the cell (x, y), from the top left corner: the press and the release
    // as a terminal reports them to a program that asked for the mouse (the X10 encoding).
    void Click(int x, int y) {
        const auto report = [x, y](int button) {
            char bytes[64];
            std::snprintf(bytes, sizeof bytes, " 1b 5b 4d %x %x %x", 32 + button, 33 + x, 33 + y);
            return std::string(bytes);
        };
        std::system((Tmux() + " send-keys -t zo -H" + report(0) + report(3)).c_str());
    }
    // Clicks offset cells right of where text first shows on the screen at or below row fromRow; false
    // (and the screen in the failure) when it shows nowhere.
    bool ClickOn(const std::string& text, int fromRow, int offset = 0) {
        const std::string screen = Screen();
        std::istringstream lines(screen);
        int row = 0;
        for (std::string line; std::getline(lines, line); ++row) {
            const std::size_t at = line.find(text);
            if (row < fromRow || at == std::string::npos) continue;
            int column = 0;  // cells are characters: UTF-8 continuation bytes take none
            for (std::size_t i = 0; i < at; ++i)
                column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
            Click(column + offset, row);
            return true;
        }
        ADD_FAILURE() << "nowhere to click: \"" << text << "\" is not on the screen:\n" << screen;
        return false;
    }
    void Resize(int width, int height) {
        std::system(
            (Tmux() + " resize-window -t zo -x " + std::to_string(width) + " -y " + std::to_string(height))
                .c_str());
    }
    // Whether the program has the terminal's alternate screen (a curses program that has not let go).
    bool AlternateScreen() const {
        return RunShell(Tmux() + " display-message -p -t zo '#{alternate_on}' 2>/dev/null")
            .output.starts_with("1");
    }
    // The terminal's hang-up: the server goes, and with it the terminal the program runs in.
    void HangUp() { std::system((Tmux() + " kill-server > /dev/null 2>&1").c_str()); }

    // The screen as text; with escapes, its colours and attributes as escape sequences too.
    std::string Screen(bool escapes = false) const {
        return RunShell(Tmux() + " capture-pane -p " + (escapes ? "-e " : "") + "-t zo 2>/dev/null").output;
    }

    // Polls the screen until check holds; false (and the last screen in the failure) when time runs out.
    bool WaitUntil(const std::function<bool(const std::string&)>& check, const std::string& what,
                   bool escapes = false, std::chrono::seconds patience = kPatience) const {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        std::string screen;
        while (std::chrono::steady_clock::now() < deadline) {
            screen = Screen(escapes);
            if (check(screen)) return true;
            std::this_thread::sleep_for(kPollEvery);
        }
        ADD_FAILURE() << "waited in vain for " << what << "; the screen shows:\n" << Screen();
        return false;
    }
    bool WaitFor(const std::string& text) const {
        return WaitUntil([&text](const std::string& s) { return s.find(text) != std::string::npos; },
                         "\"" + text + "\"");
    }
    bool WaitForNo(const std::string& text) const {
        return WaitUntil([&text](const std::string& s) { return s.find(text) == std::string::npos; },
                         "\"" + text + "\" to go");
    }

    // Polls until the file exists with content; its text, or empty when time runs out.
    std::string WaitForFile(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            std::error_code ec;
            if (fs::exists(folder_ / name, ec) && fs::file_size(folder_ / name, ec) > 0) {
                // The file is written whole (renamed into place), or is a one-line status.
                return ReadBytes(folder_ / name);
            }
            std::this_thread::sleep_for(kPollEvery);
        }
        ADD_FAILURE() << "waited in vain for " << (folder_ / name) << "; the screen shows:\n" << Screen();
        return {};
    }

    // The exit status the program ended with, once it has ended.
    int ExitStatus() const {
        const std::string text = WaitForFile("exit_status");
        return text.empty() ? -1 : std::atoi(text.c_str());
    }

    // The process id of zo_keys: the one child of the pane's shell; 0 when there is none.
    int ProgramPid() const {
        const std::string shell =
            RunShell(Tmux() + " display-message -p -t zo '#{pane_pid}' 2>/dev/null").output;
        const int pid = std::atoi(shell.c_str());
        if (pid <= 0) return 0;
        const std::string children =
            ReadBytes("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
        return std::atoi(children.c_str());
    }

    // Reports the sanitizers wrote, if any.
    std::string SanitizerReports() const {
        std::string reports;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with("asan") || name.starts_with("ubsan")) reports += ReadBytes(entry.path());
        }
        return reports;
    }

  private:
    std::string Tmux() const { return "tmux -u -L " + socket_; }

    fs::path folder_;
    std::string socket_;
    bool started_ = false;
};

// The colour of the lamp in front of label: 'R' red, 'G' green, '?' when the screen shows neither.
char LampColour(const std::string& screenWithEscapes, const std::string& label) {
    std::istringstream lines(screenWithEscapes);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(" " + label);
        if (at == std::string::npos) continue;
        const std::size_t lamp = line.rfind("\xE2\x97\x8F", at);  // the lamp's character
        if (lamp == std::string::npos) continue;
        // The colour in force at the lamp: the last colour of the escape sequences before it.
        char colour = '?';
        for (std::size_t esc = line.find("\x1b[", 0); esc != std::string::npos && esc < lamp;
             esc = line.find("\x1b[", esc + 2)) {
            const std::size_t end = line.find('m', esc);
            if (end == std::string::npos || end > lamp) break;
            std::istringstream parameters(line.substr(esc + 2, end - esc - 2));
            for (std::string p; std::getline(parameters, p, ';');) {
                if (p == "31") colour = 'R';
                if (p == "32") colour = 'G';
                if (p == "0" || p == "39") colour = '?';
            }
        }
        return colour;
    }
    return '?';
}

class TerminalFrontEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxAvailable()) {
            FAIL() << "tmux is missing: the terminal front end's tests run zo_keys in tmux "
                      "(scripts/setup.sh installs it)";
        }
    }

    // The program has shown its main screen and takes keys.
    static bool Ready(TerminalSession& session) {
        if (!session.Started()) {
            ADD_FAILURE() << "tmux could not start a session";
            return false;
        }
        return session.WaitFor("[ 000 ]");
    }

    // Opens Preferences from the menu; true once the dialog shows.
    static bool OpenPreferences(TerminalSession& session) {
        session.Keys({"F10", "p"});
        return session.WaitFor("Fast mode (restore cursor)");
    }

    // Types [F9] into the Replace hotkey's field, which has the focus, confirms Preferences and presses
    // the new hotkey: replacing goes off.
    static void ConfirmF9AsTheReplaceKeyAndPressIt(TerminalSession& session) {
        session.Type("[F9]");
        EXPECT_TRUE(session.WaitFor("Replace ON / OFF  [F9]"));
        session.Keys({"Enter"});
        EXPECT_TRUE(session.WaitForNo("Fast mode"));
        session.Keys({"F9"});
        EXPECT_TRUE(session.WaitFor("[ST001] ZO Keys"));
    }

    // Ends the program with Ctrl+Q and checks that it ended well.
    static void CloseCleanly(TerminalSession& session) {
        session.Keys({"C-q"});
        EXPECT_EQ(session.ExitStatus(), 0);
        EXPECT_FALSE(session.AlternateScreen()) << "the terminal was not given back";
        EXPECT_EQ(session.SanitizerReports(), "");
    }
};

TEST_F(TerminalFrontEndTest, AbbreviationAndSpaceExpandInTheEditor) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(session.WaitFor("Keyboard: US"));
    // The terminal says that what it shows is a simulated desktop, not the user's own.
    EXPECT_TRUE(session.WaitFor("Simulated desktop: this editor stands for the focused application (US)"));
    session.Type("inc");
    // The strip's second line follows the word being typed.
    EXPECT_TRUE(session.WaitUntil(
        [](const std::string& s) { return s.find("Macro  \xE2\x94\x82 inc") != std::string::npos; },
        "the typed word in the strip"));
    session.Type(" ");
    EXPECT_TRUE(session.WaitFor("#include <>"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, ReplaceHotkeyTurnsTheFirstLampRedAndBack) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    const auto lamp = [&session](char wanted) {
        return session.WaitUntil([wanted](const std::string& s) { return LampColour(s, "Repl.") == wanted; },
                                 std::string("the Repl. lamp ") + (wanted == 'R' ? "red" : "green"), true);
    };
    EXPECT_TRUE(lamp('G'));
    session.Keys({"F12"});
    EXPECT_TRUE(session.WaitFor("[ST001] ZO Keys"));
    EXPECT_TRUE(lamp('R'));
    session.Keys({"F12"});
    EXPECT_TRUE(session.WaitFor("[ST101] ZO Keys"));
    EXPECT_TRUE(lamp('G'));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, RecordedKeysReplayWithThePlayHotkey) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    session.Keys({"S-F11"});
    EXPECT_TRUE(session.WaitFor("[ST111] ZO Keys"));
    session.Type("hello");
    EXPECT_TRUE(session.WaitFor("\xE2\x94\x82hello "));
    session.Keys({"S-F11"});
    EXPECT_TRUE(session.WaitFor("[ST101] ZO Keys"));
    session.Keys({"F11"});
    EXPECT_TRUE(session.WaitFor("hellohello"));
    session.Keys({"C-F11"});  // the save hotkey asks where to keep the recording
    EXPECT_TRUE(session.WaitFor("Save As"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("Save As"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, HotkeyChangedInPreferencesActsAtOnceAndIsSaved) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("Preferences"));
    session.Keys({"p"});
    EXPECT_TRUE(session.WaitFor("Fast mode (restore cursor)"));
    EXPECT_TRUE(session.WaitFor("Replace ON / OFF  [F12]"));
    // Back from the first field to the last hotkey: Cancel, the check box, OK, then "Replace ON / OFF".
    session.Keys({"BTab", "BTab", "BTab", "BTab"});
    ConfirmF9AsTheReplaceKeyAndPressIt(session);
    CloseCleanly(session);
    EXPECT_NE(ReadBytes(session.Folder() / "_zo_keys.ini").find("REPLACE_KEY=[F9]"), std::string::npos);
}

TEST_F(TerminalFrontEndTest, MenuShowsChecksAndOpensTheDialogs) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("\xE2\x9C\x93 CPP"));  // the current definition file carries the check
    // CPP, BASIC, DOC, TXT, DB, then (past the separator) Sleep.
    session.Keys({"Down", "Down", "Down", "Down", "Down", "Enter"});
    EXPECT_TRUE(session.WaitForNo("Sleep =>"));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("\xE2\x9C\x93 Sleep => Replace + Macros"));
    session.Keys({"s"});  // Status: the View dialog
    EXPECT_TRUE(session.WaitFor("No Replace done yet"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("No Replace done yet"));
    session.Keys({"M-m"});  // a pop-up by its underlined letter
    EXPECT_TRUE(session.WaitFor("Recording"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("Recording"));
    session.Keys({"M-k"});  // Keys, a command on the bar, by its underlined letter
    EXPECT_TRUE(session.WaitFor("[SHIFT][F11]"));
    EXPECT_TRUE(session.WaitFor("Replace ON/OFF"));
    session.Keys({"Enter"});
    EXPECT_TRUE(session.WaitForNo("Replace ON/OFF"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, MouseOpensTheMenuChoosesAnItemAndPressesAButton) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    ASSERT_TRUE(session.ClickOn("ZO", 1));  // the title on the menu bar, under the caption
    EXPECT_TRUE(session.WaitFor("Preferences"));
    ASSERT_TRUE(session.ClickOn("Status   ", 2));  // the pop-up item (it lies over the lamp of that name)
    EXPECT_TRUE(session.WaitFor("No Replace done yet"));
    ASSERT_TRUE(session.ClickOn("\xE2\x94\x82 Ok \xE2\x94\x82", 2, 2));  // the View dialog's tall button
    EXPECT_TRUE(session.WaitForNo("No Replace done yet"));
    // The keyboard goes on as before.
    session.Type("inc ");
    EXPECT_TRUE(session.WaitFor("#include <>"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, CloseFromTheMenuWritesTheSettings) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    EXPECT_FALSE(fs::exists(session.Folder() / "_zo_keys.ini"));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("Close"));
    session.Keys({"c"});
    EXPECT_EQ(session.ExitStatus(), 0);
    const std::string ini = ReadBytes(session.Folder() / "_zo_keys.ini");
    EXPECT_NE(ini.find("[ZO_KEYS]"), std::string::npos) << ini;
    EXPECT_NE(ini.find("REPLACE_KEY=[F12]"), std::string::npos) << ini;
    EXPECT_EQ(session.SanitizerReports(), "");
}

// An expansion that names itself eight times would play for ever; the playback goes on until a signal
// or Ctrl+Q ends it, at its next key, and the program ends as Close ends it, with the settings saved.
void PrepareRunaway(const fs::path& folder) {
    std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::binary) << "f=[$f][$f][$f][$f][$f][$f][$f][$f]x\r\n";
}

TEST_F(TerminalFrontEndTest, RunawayExpansionEndsOnSigtermWithinASecondAndTheSettingsAreSaved) {
    TerminalSession session("", "", PrepareRunaway);
    ASSERT_TRUE(Ready(session));
    session.Type("f ");
    ASSERT_TRUE(session.WaitFor("xxxxxxxxxxxxxxxxxxxx"));
    EXPECT_FALSE(fs::exists(session.Folder() / "_zo_keys.ini"));
    const int pid = session.ProgramPid();
    ASSERT_GT(pid, 0);
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    while (::kill(pid, 0) == 0 && std::chrono::steady_clock::now() - sent < std::chrono::seconds(1)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(::kill(pid, 0), 0) << "zo_keys still runs a second after SIGTERM";
    EXPECT_EQ(session.ExitStatus(), 0);
    const std::string ini = ReadBytes(session.Folder() / "_zo_keys.ini");
    EXPECT_NE(ini.find("[DEFINITION]"), std::string::npos) << ini;
    EXPECT_FALSE(session.AlternateScreen()) << "the terminal was not given back";
    EXPECT_EQ(session.SanitizerReports(), "");
}

TEST_F(TerminalFrontEndTest, RunawayExpansionEndsOnCtrlQ) {
    TerminalSession session("", "", PrepareRunaway);
    ASSERT_TRUE(Ready(session));
    session.Type("f ");
    ASSERT_TRUE(session.WaitFor("xxxxxxxxxxxxxxxxxxxx"));
    CloseCleanly(session);
    EXPECT_NE(ReadBytes(session.Folder() / "_zo_keys.ini").find("[ZO_KEYS]"), std::string::npos);
}

// An expansion that names another one forty times, which names itself forty times: the playback meets the
// key limit and ends by itself in seconds, the editor's line a million characters long by then.
void PrepareFanOut(const fs::path& folder) {
    std::string f;
    for (int i = 0; i < 40; ++i) f += "[$f]";
    std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::binary) << "fan=[$f]\r\nf=" << f << "x\r\n";
}

TEST_F(TerminalFrontEndTest, FanOutRunawayEndsByItselfAtTheKeyLimit) {
    TerminalSession session("", "", PrepareFanOut);
    ASSERT_TRUE(Ready(session));
    session.Type("fan ");
    EXPECT_TRUE(session.WaitUntil(
        [](const std::string& s) {
            return s.find("playback stopped after 1000000 keys") != std::string::npos;
        },
        "the key limit's stop", false, std::chrono::seconds(30)));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, EscapeStopsAPlayback) {
    TerminalSession session("", "", PrepareFanOut);
    ASSERT_TRUE(Ready(session));
    session.Type("fan ");
    // Once it plays: an Escape during the erase before it would be dropped with the playback's start.
    ASSERT_TRUE(session.WaitFor("xxxxxxxxxxxxxxxxxxxx"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitFor("Error: playback stopped"));
    EXPECT_EQ(session.Screen().find("after 1000000 keys"), std::string::npos) << session.Screen();
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, SettingsThatCannotBeSavedAreShownThenWrittenToTheTerminal) {
    // A FIFO as the INI file: read as a missing one at the start (no wait for a writer), refused at the end.
    TerminalSession session("", "", [](const fs::path& folder) {
        ASSERT_EQ(::mkfifo((folder / "_zo_keys.ini").c_str(), 0600), 0);
    });
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("Close"));
    session.Keys({"c"});
    EXPECT_TRUE(session.WaitFor("The settings could not be saved to"));
    EXPECT_TRUE(session.WaitFor("it is not a regular file"));
    session.Keys({"Enter"});
    EXPECT_EQ(session.ExitStatus(), 3);
    const std::string message = "zo_keys: the settings could not be saved to " +
                                (session.Folder() / "_zo_keys.ini").string() + ": it is not a regular file";
    // Written once the terminal is given back, it stays on the screen the shell shows.
    EXPECT_TRUE(session.WaitUntil(
        [&message](const std::string& screen) {
            std::string joined;  // a long line wraps at the pane's width
            for (const char c : screen) {
                if (c != '\n') joined += c;
            }
            return joined.find(message) != std::string::npos;
        },
        "the message on standard error"));
    EXPECT_FALSE(session.AlternateScreen());
    EXPECT_EQ(session.SanitizerReports(), "");
}

TEST_F(TerminalFrontEndTest, HangUpWithADialogOpenStillSavesTheSettings) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(OpenPreferences(session));
    session.HangUp();
    const std::string ini = session.WaitForFile("_zo_keys.ini");
    // The open dialog was cancelled, not confirmed.
    EXPECT_NE(ini.find("REPLACE_KEY=[F12]"), std::string::npos) << ini;
    EXPECT_EQ(session.SanitizerReports(), "");
}

TEST_F(TerminalFrontEndTest, OutOfMemoryReportEndsTheProgramAndGivesTheTerminalBack) {
    TerminalSession session("", "ZO_FAIL_ALLOC=Preferences");
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10", "p"});
    EXPECT_TRUE(session.WaitFor("Erreur fatale"));
    EXPECT_TRUE(session.WaitFor("(X)"));  // the stop icon
    session.Keys({"Enter"});
    EXPECT_EQ(session.ExitStatus(), 1);
    EXPECT_FALSE(session.AlternateScreen()) << "the terminal was not given back";
}

TEST_F(TerminalFrontEndTest, FileErrorBoxIsShownAndAnswered) {
    TerminalSession session("", "", [](const fs::path& folder) { fs::remove(folder / "DEF" / "db.kdf"); });
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10", "Down", "Down", "Down", "Down", "Enter"});  // DEF File 5: DB
    EXPECT_TRUE(session.WaitFor("FILE ERROR"));
    EXPECT_TRUE(session.WaitFor("db.kdf"));
    session.Keys({"Enter"});
    EXPECT_TRUE(session.WaitForNo("FILE ERROR"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, LoadMacroDialogChoosesTheMacroThePlayHotkeyPlays) {
    TerminalSession session("", "", [](const fs::path& folder) {
        // Macro files keep the old line ends: a line is played at its carriage return.
        std::ofstream(folder / "MACRO" / "greet.kma", std::ios::binary) << "Hello from a macro\r\n";
    });
    ASSERT_TRUE(Ready(session));
    session.Keys({"M-F11"});  // the load hotkey
    EXPECT_TRUE(session.WaitFor("greet.kma"));
    EXPECT_TRUE(session.WaitFor("MACRO (*.KMA)"));
    session.Type("greet.kma");
    session.Keys({"Enter"});
    EXPECT_TRUE(session.WaitForNo("MACRO (*.KMA)"));
    session.Keys({"F11"});
    EXPECT_TRUE(session.WaitFor("Hello from a macro"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, TooSmallTerminalSaysSoAndResizingRedraws) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    session.Resize(40, 8);
    EXPECT_TRUE(session.WaitFor("too small"));
    session.Resize(80, 24);
    EXPECT_TRUE(session.WaitFor("[ 000 ]"));
    // A dialog taller than the terminal folds its empty rows away and still shows its foot.
    session.Keys({"F10", "s"});
    EXPECT_TRUE(session.WaitFor("No Replace done yet"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("No Replace done yet"));
    CloseCleanly(session);
}

TEST_F(TerminalFrontEndTest, ChosenLayoutIsShownAndTypesItsOwnCharacters) {
    TerminalSession session("--layout de");
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(session.WaitFor("Keyboard: German (QWERTZ)"));
    session.Type(
        "\xC3\xBC\xC3\x9F"
        "yz");  // ü ß y z
    EXPECT_TRUE(
        session.WaitFor("\xE2\x94\x82\xC3\xBC\xC3\x9F"
                        "yz"));
    // A character no key of the layout types is refused with a word, not dropped silently.
    session.Type("\xC2\xBD");  // ½
    EXPECT_TRUE(session.WaitFor("No key of the German (QWERTZ) keyboard types"));
    CloseCleanly(session);
}

TEST(TerminalMain, WithoutATerminalItExplainsAndExitsWithStatus2) {
    const auto [status, output] = RunShell(ShellQuoted(BinDir() + "/zo_keys") + " < /dev/null 2>&1");
    EXPECT_EQ(status, 2);
    EXPECT_NE(output.find("not a terminal"), std::string::npos) << output;
}

// What a new user meets. A rebuild (the sample lay-down the build runs over the program folder) keeps
// what the user changed and lays down only what is missing.
TEST_F(TerminalFrontEndTest, RebuildKeepsTheUsersFilesAndLaysDownOnlyMissingSamples) {
    const std::string mine = "Kind regards from me\r\n";
    TerminalSession session("", "", [&mine](const fs::path& folder) {
        std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::binary | std::ios::app) << "mine=Mine![CR]\r\n";
        std::ofstream(folder / "MACRO" / "sample.KMA", std::ios::binary) << mine;
        fs::remove(folder / "DEF" / "db.kdf");
        const std::string layDown =
            "cmake -DSOURCE=" + ShellQuoted(std::string(ZO_SOURCE_DIR) + "/data") +
            " -DDEST=" + ShellQuoted(folder.string()) + " -P " +
            ShellQuoted(std::string(ZO_SOURCE_DIR) + "/scripts/lay_down_samples.cmake");
        ASSERT_EQ(std::system(layDown.c_str()), 0);
    });
    ASSERT_TRUE(Ready(session));
    session.Type("mine ");
    EXPECT_TRUE(session.WaitFor("\xE2\x94\x82Mine!"));
    EXPECT_EQ(ReadBytes(session.Folder() / "MACRO" / "sample.KMA"), mine);
    EXPECT_EQ(ReadBytes(session.Folder() / "DEF" / "db.kdf"),
              ReadBytes(fs::path(ZO_SOURCE_DIR) / "data/DEF/db.kdf"));
    EXPECT_FALSE(ReadBytes(session.Folder() / "zo_keys.md").empty());
    CloseCleanly(session);
}

// A definition file as an editor on Linux writes it: line feeds only, no final line end, UTF-8.
TEST_F(TerminalFrontEndTest, DefinitionFileWithLineFeedsAndUtf8Expands) {
    TerminalSession session("--layout de", "", [](const fs::path& folder) {
        std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::binary)
            << "; mine\ninc=#include <[CRSR]>\ngr=Gr\xC3\xBC\xC3\x9F"
               "e aus K\xC3\xB6ln";
    });
    ASSERT_TRUE(Ready(session));
    session.Type("gr ");
    EXPECT_TRUE(
        session.WaitFor("\xE2\x94\x82Gr\xC3\xBC\xC3\x9F"
                        "e aus K\xC3\xB6ln"));
    CloseCleanly(session);
}

// A definition appended to the current file while the program runs (with LF, to a CR LF sample) expands
// at once, and a fault saved later is reported as when the file is chosen.
TEST_F(TerminalFrontEndTest, DefinitionAppendedWhileRunningExpandsAtOnce) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    std::ofstream(session.Folder() / "DEF" / "cpp.kdf", std::ios::binary | std::ios::app) << "zq=appended\n";
    const auto typed = std::chrono::steady_clock::now();
    session.Type("zq ");
    EXPECT_TRUE(
        session.WaitFor("\xE2\x94\x82"
                        "appended"));
    EXPECT_LT(std::chrono::steady_clock::now() - typed, std::chrono::seconds(1));
    // An editor's save by rename, of a file that lacks nothing: the new table is in force.
    std::ofstream(session.Folder() / "DEF" / "cpp.new", std::ios::binary) << "zr=renamed\r\n";
    fs::rename(session.Folder() / "DEF" / "cpp.new", session.Folder() / "DEF" / "cpp.kdf");
    session.Type(" zq zr ");
    EXPECT_TRUE(session.WaitFor("appended zq renamed"));
    CloseCleanly(session);
}

// ZO > Edit DEF File runs the user's $EDITOR (its words as arguments, no shell) on the current file in this
// terminal; what it saved expands when the program is back.
TEST_F(TerminalFrontEndTest, EditDefFileRunsTheUsersEditorOnTheCurrentFile) {
    const fs::path editor = fs::temp_directory_path() / ("zo_editor_" + std::to_string(getpid()) + ".sh");
    std::ofstream(editor) << "#!/bin/sh\n[ \"$1\" = --flag ] || exit 1\nprintf 'ze=edited\\n' >> \"$2\"\n";
    fs::permissions(editor, fs::perms::owner_all);
    TerminalSession session("", "VISUAL= EDITOR=" + ShellQuoted(editor.string() + " --flag"));
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10", "e"});
    EXPECT_TRUE(session.WaitFor("DEF CPP (cpp.kdf)"));
    session.Type("ze ");
    EXPECT_TRUE(
        session.WaitFor("\xE2\x94\x82"
                        "edited"));
    EXPECT_NE(ReadBytes(session.Folder() / "DEF" / "cpp.kdf").find("ze=edited\n"), std::string::npos);
    CloseCleanly(session);
    fs::remove(editor);
}

// Save as "greet" keeps MACRO/greet.KMA, which "$$greet" then plays.
TEST_F(TerminalFrontEndTest, SaveAddsTheMacroExtensionSoThatDollarNamePlaysIt) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    session.Keys({"S-F11"});
    EXPECT_TRUE(session.WaitFor("[ST111] ZO Keys"));
    session.Type("hi");
    session.Keys({"S-F11"});
    EXPECT_TRUE(session.WaitFor("[ST101] ZO Keys"));
    session.Keys({"C-F11"});
    EXPECT_TRUE(session.WaitFor("Save As"));
    session.Type("greet");
    session.Keys({"Enter"});
    EXPECT_TRUE(session.WaitForNo("Save As"));
    EXPECT_TRUE(fs::exists(session.Folder() / "MACRO" / "greet.KMA"));
    EXPECT_FALSE(fs::exists(session.Folder() / "MACRO" / "greet"));
    EXPECT_TRUE(session.WaitFor("F11 plays greet.KMA"));
    session.Type(" $$greet ");
    EXPECT_TRUE(session.WaitFor("\xE2\x94\x82hi hi"));
    CloseCleanly(session);
}

// An error is shown where the user looks, with what the program knows besides the stored text.
TEST_F(TerminalFrontEndTest, ErrorOfAnExpansionShowsOnTheScreen) {
    TerminalSession session("", "", [](const fs::path& folder) {
        std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::binary) << "bad=x[NOPE]y\r\n";
    });
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(session.WaitFor("Status: Everything OK"));
    session.Type("bad ");
    EXPECT_TRUE(session.WaitFor("Error: [] command unknown ([NOPE] in the expansion of bad)"));
    // The foot line says it too, in red.
    EXPECT_TRUE(session.WaitUntil(
        [](const std::string& s) {
            const std::size_t foot = s.rfind("[] command unknown");
            return foot != std::string::npos && s.rfind("\x1b[", foot) != std::string::npos &&
                   s.find("31", s.rfind("\x1b[", foot)) < foot;
        },
        "the error in red on the foot line", true));
    CloseCleanly(session);
}

// Sleep shows in the caption; the foot line names the keys of what is open.
TEST_F(TerminalFrontEndTest, SleepShowsInTheCaptionAndTheFootLineFollowsWhatIsOpen) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(session.WaitFor("F10 menu"));
    EXPECT_TRUE(session.WaitFor("DEF CPP (cpp.kdf)"));
    EXPECT_TRUE(session.WaitFor("Try it in any application: choose ZO > TXT, type brb and a space"));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("Esc leaves the menu"));
    session.Keys({"Down", "Down", "Down", "Down", "Down", "Enter"});  // Sleep
    EXPECT_TRUE(session.WaitFor("ZO Keys (asleep)"));
    EXPECT_TRUE(OpenPreferences(session));
    EXPECT_TRUE(session.WaitFor("Tab next field"));
    EXPECT_EQ(session.Screen().find("F10 menu"), std::string::npos) << session.Screen();
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitFor("F10 menu"));
    session.Keys({"F10", "Down", "Down", "Down", "Down", "Down", "Enter"});
    EXPECT_TRUE(session.WaitForNo("(asleep)"));
    CloseCleanly(session);
}

// Ctrl+C is the application's (copy), in a dialog and during a recording alike; Ctrl+Q closes, and the
// recording is stopped and kept.
TEST_F(TerminalFrontEndTest, CtrlCReachesTheApplicationAndCtrlQKeepsTheRecording) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(OpenPreferences(session));
    session.Keys({"C-c"});
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("Fast mode"));
    session.Keys({"S-F11"});
    EXPECT_TRUE(session.WaitFor("[ST111] ZO Keys"));
    session.Type("ab");
    session.Keys({"C-c"});
    EXPECT_TRUE(session.WaitFor("[CTRL+]"));  // the strip shows the last recorded key
    session.Keys({"C-q"});
    EXPECT_EQ(session.ExitStatus(), 0);
    const std::string recorded = ReadBytes(session.Folder() / "MACRO" / "_ZO_KNEW.KMA");
    EXPECT_NE(recorded.find("ab"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("[CTRL+]"), std::string::npos) << recorded;
    EXPECT_NE(ReadBytes(session.Folder() / "_zo_keys.ini").find("_ZO_KNEW.KMA"), std::string::npos);
    EXPECT_EQ(session.SanitizerReports(), "");
}

// Escape and Ctrl+Q sent at once are two keys: the menu closes, then the program.
TEST_F(TerminalFrontEndTest, EscapeAndCtrlQInOneReadAreTwoKeys) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    session.Keys({"F10"});
    EXPECT_TRUE(session.WaitFor("Esc leaves the menu"));
    session.Keys({"Escape", "C-q"});
    EXPECT_EQ(session.ExitStatus(), 0);
    EXPECT_EQ(session.SanitizerReports(), "");
}

// The manual beside the program, as a build lays it down.
void PrepareManual(const fs::path& folder) {
    fs::copy_file(fs::path(ZO_SOURCE_DIR) / "data" / "zo_keys.md", folder / "zo_keys.md");
}

// Help shows the manual in a viewer that scrolls; leaving it gives the screen back.
TEST_F(TerminalFrontEndTest, HelpShowsTheManualInAScrollingViewer) {
    TerminalSession session("", "", PrepareManual);
    ASSERT_TRUE(Ready(session));
    session.Keys({"M-h"});
    EXPECT_TRUE(session.WaitFor("Help: zo_keys.md"));
    EXPECT_TRUE(session.WaitFor("First steps"));
    EXPECT_TRUE(session.WaitFor("Esc or q leaves help"));
    session.Keys({"End"});
    EXPECT_TRUE(session.WaitFor("prints the folder in use"));  // in the manual's last paragraph
    EXPECT_TRUE(session.WaitForNo("First steps"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("Help: zo_keys.md"));
    session.Type("inc ");
    EXPECT_TRUE(session.WaitFor("#include <>"));
    CloseCleanly(session);
}

// In a terminal of the common 80 by 24 cells the manual's paragraphs are filled to the width, not broken
// where the file's lines end.
TEST_F(TerminalFrontEndTest, HelpFillsTheManualsParagraphsInAnEightyColumnTerminal) {
    TerminalSession session("", "", PrepareManual);
    ASSERT_TRUE(Ready(session));
    session.Resize(80, 24);
    EXPECT_TRUE(session.WaitFor("F10 menu"));
    session.Keys({"M-h"});
    EXPECT_TRUE(session.WaitFor("Help: zo_keys.md"));
    // In the file, "When that word is" ends a line and "an abbreviation" starts the next.
    EXPECT_TRUE(session.WaitFor("typing. When that word is an abbreviation of"));
    session.Keys({"Escape"});
    EXPECT_TRUE(session.WaitForNo("Help: zo_keys.md"));
    CloseCleanly(session);
}

// A hotkey without brackets is questioned; No goes back to its field, where the corrected text is typed.
TEST_F(TerminalFrontEndTest, PreferencesAsksAboutAHotkeyThatNamesNoKey) {
    TerminalSession session;
    ASSERT_TRUE(Ready(session));
    EXPECT_TRUE(OpenPreferences(session));
    EXPECT_TRUE(session.WaitFor("Replace ON / OFF  [F12]"));
    session.Keys({"BTab", "BTab", "BTab", "BTab"});
    session.Type("F9");
    session.Keys({"Enter"});
    EXPECT_TRUE(session.WaitFor("names no key"));
    session.Keys({"n"});
    EXPECT_TRUE(session.WaitForNo("names no key"));
    EXPECT_TRUE(session.WaitFor("Fast mode (restore cursor)"));
    ConfirmF9AsTheReplaceKeyAndPressIt(session);  // the field was given the focus back, its text selected
    CloseCleanly(session);
}

// The "PAUSE" box has no owner window: the menu still works while it waits, and the expansion goes on.
TEST_F(TerminalFrontEndTest, MenuWorksWhileThePauseBoxWaits) {
    TerminalSession session("", "", [](const fs::path& folder) {
        std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::binary) << "pp=ab[PAUSE]cd\r\n";
        std::ofstream(folder / "DEF" / "basic.kdf", std::ios::binary) << "x=from basic\r\n";
    });
    ASSERT_TRUE(Ready(session));
    session.Type("pp ");
    EXPECT_TRUE(session.WaitFor("PAUSE"));
    EXPECT_TRUE(session.WaitFor("F10 menu"));
    session.Keys({"F10", "Down", "Enter"});  // DEF File 2: BASIC
    EXPECT_TRUE(session.WaitFor("DEF BASIC (basic.kdf)"));
    session.Keys({"Enter"});  // the box's OK
    EXPECT_TRUE(
        session.WaitFor("\xE2\x94\x82"
                        "abcd"));
    session.Type(" x ");
    EXPECT_TRUE(session.WaitFor("abcd from basic"));
    CloseCleanly(session);
}

TEST(TerminalMain, HelpOptionPrintsTheUsageAndExitsWithStatus0) {
    const auto run = [](const std::string& arguments, std::string& output) {
        const test::ShellResult result =
            RunShell(ShellQuoted(BinDir() + "/zo_keys") + " " + arguments + " 2>/dev/null");
        output = result.output;
        return result.status;
    };
    std::string usage, wrong;
    EXPECT_EQ(run("--help < /dev/null", usage), 0);
    EXPECT_NE(usage.find("usage: zo_keys"), std::string::npos) << usage;
    EXPECT_EQ(run("--no-such-option < /dev/null", wrong), 2);
    EXPECT_EQ(wrong, "") << "a wrong option is reported on standard error";
}
}  // namespace
}  // namespace zo
