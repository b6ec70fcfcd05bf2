// The program from a cold start to Close, through the scenario runner: the first state, the road of one
// expansion, the settings file written at the end, Help, and the fatal report of a main object that could
// not be built (run as a separate zo_sim process, since it ends the process).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

const char* kKdf = "; shell scenarios\r\nab=Hi[CR]\r\n";

TEST(ScenarioShellStartup, ColdStartShowsTheFirstStateAndTheMenu) {
    const ScenarioRun run = RunScript("print\n", {.files = {{"DEF/cpp.kdf", kKdf}}});
    ASSERT_EQ(run.exitStatus, 0);
    const json state = run.State(0);
    EXPECT_EQ(state["status"], "ST101");
    EXPECT_TRUE(state["replaceOn"]);
    // The frame keeps the program icon until the engine is switched the first time.
    EXPECT_EQ(state["frameIcon"], "ZO");
    EXPECT_EQ(state["line1"], " [ 000 ] ");
    EXPECT_EQ(state["line2"], "");
    EXPECT_EQ(state["lastStatus"], "Everything OK");
    EXPECT_EQ(state["lastReplace"], "No Replace done yet");
    EXPECT_EQ(state["lastMacro"], "NO MACRO USED");
    const json& menu = state["menu"];
    const std::map<std::string, std::string> captions{
        {"101", "CPP"}, {"102", "BASIC"}, {"103", "DOC"}, {"104", "TXT"}, {"105", "DB"}};
    for (const auto& [id, caption] : captions) {
        EXPECT_EQ(menu[id]["caption"], caption) << id;
        EXPECT_EQ(menu[id]["checked"], id == "101") << id;
    }
    for (const char* id : {"111", "197", "198", "199", "201", "202", "203", "998", "999"}) {
        EXPECT_TRUE(menu.contains(id)) << id;
        EXPECT_FALSE(menu[id]["checked"]) << id;
    }
    EXPECT_TRUE(run.All("beep").empty());
    EXPECT_TRUE(run.All("messagebox").empty());
}

TEST(ScenarioShellStartup, RoadOfOneExpansionFromAColdStart) {
    const ScenarioRun run =
        RunScript("type x ab \nprint\ntype ab \nprint\n", {.files = {{"DEF/cpp.kdf", kKdf}}});
    ASSERT_EQ(run.exitStatus, 0);
    const json first = run.State(0);
    EXPECT_EQ(first["editor"], "x Hi\n");
    // The user's keys, the erase of "ab" and the space, then the expansion typed with the engine off.
    const std::vector<std::string> received{"+58", "-58", "+20", "-20", "+41", "-41", "+42", "-42",
                                            "+20", "-20", "+08", "-08", "+08", "-08", "+08", "-08",
                                            "+10", "+48", "-48", "-10", "+49", "-49", "+0D", "-0D"};
    EXPECT_EQ(first["received"], json(received));
    EXPECT_EQ(first["lastReplace"], "ab");
    EXPECT_EQ(first["lastStatus"], "Ok");
    EXPECT_EQ(first["status"], "ST101");
    EXPECT_EQ(first["frameIcon"], "ST101");
    EXPECT_TRUE(first["replaceOn"]);
    EXPECT_EQ(first["line2"], "");
    // The next word after the playback's status updates is tracked afresh and expands too.
    EXPECT_EQ(run.State(1)["editor"], "x Hi\nHi\n");
    EXPECT_TRUE(run.All("beep").empty());
}

// Key = value pairs of each section of an INI text.
std::map<std::string, std::map<std::string, std::string>> ParseIni(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::istringstream in(text);
    std::string section;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') {
            section = line.substr(1, line.size() - 2);
            sections[section];
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) sections[section][line.substr(0, eq)] = line.substr(eq + 1);
    }
    return sections;
}

TEST(ScenarioShellStartup, FirstStartInAnEmptyFolderWritesEveryKeyAtClose) {
    const ScenarioRun run = RunScript("", {.sampleData = false, .files = {}});
    ASSERT_EQ(run.exitStatus, 0);
    // No DEF folder: the current definition file cannot be opened.
    const auto boxes = run.All("messagebox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["caption"], "FILE ERROR");
    EXPECT_EQ(boxes[0]["text"], run.folder + "DEF/cpp.kdf");
    const auto ini = ParseIni(run.ReadFile("_zo_keys.ini"));
    const std::map<std::string, std::map<std::string, std::string>> expected{
        {"ZO_KEYS",
         {{"PATH", run.folder},
          {"REPLACE_KEY", "[F12]"},
          {"RECORD_MACRO_KEY", "[SHIFT][F11]"},
          {"PLAY_MACRO_KEY", "[F11]"},
          {"SAVE_MACRO_KEY", "[CTRL][F11]"},
          {"LOAD_MACRO_KEY", "[ALT][F11]"},
          {"LAST_MACRO", "NO MACRO USED"},
          {"DELAY", "50"},
          {"CRSR_MODE", "1"}}},
        {"DEFINITION",
         {{"FNAME1", "CPP,cpp.kdf"},
          {"FNAME2", "BASIC,basic.kdf"},
          {"FNAME3", "DOC,doc.kdf"},
          {"FNAME4", "TXT,txt.kdf"},
          {"FNAME5", "DB,db.kdf"},
          {"CURRENT", "1"}}}};
    EXPECT_EQ(ini, expected);
}

TEST(ScenarioShellStartup, CloseEndsTheRunWithStatusZeroAndSavesTheSettings) {
    // Nothing after Close is run: the program has ended.
    const ScenarioRun run = RunScript("menu 103\nmenu 199\ntype never\n", {.files = {{"DEF/cpp.kdf", kKdf}}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.All("error").empty());
    EXPECT_EQ(run.FinalState()["editor"], "");
    EXPECT_EQ(ParseIni(run.ReadFile("_zo_keys.ini"))["DEFINITION"]["CURRENT"], "3");
    // The help viewer is released as the window ends.
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.back(),
              json({{"event", "help"}, {"command", 2}, {"file", run.folder + "zo_keys.hlp"}}));
}

TEST(ScenarioShellStartup, HelpOpensTheHelpFileBesideTheProgramAtItsIndex) {
    const ScenarioRun run = RunScript("menu 998\nprint\n");
    ASSERT_EQ(run.exitStatus, 0);
    const auto help = run.All("help");
    ASSERT_EQ(help.size(), 2u);
    EXPECT_EQ(help[0], json({{"event", "help"}, {"command", 3}, {"file", run.folder + "zo_keys.hlp"}}));
    EXPECT_EQ(help[1]["command"], 2);
}

struct ProcessRun {
    int exitStatus = -1;
    std::vector<json> events;
};

// zo_sim as its own process, with an allocation failure injected at the named construction.
ProcessRun RunZoSimFailing(const std::string& construction, const std::string& folder,
                           const std::string& script) {
    const std::string scriptFile = FreshFolder() + "script.txt";
    WriteFile(scriptFile, script);
    const std::string command = "'" + std::string(ZO_BIN_DIR) + "/zo_sim' --fail-alloc " + construction + " '" +
                                folder + "' < '" + scriptFile + "'";
    ProcessRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int raw = ::pclose(pipe);
    run.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        run.events.push_back(json::parse(line, nullptr, false));
    return run;
}

struct OutOfMemoryCase {
    const char* construction;
    const char* script;
};

class ScenarioShellOutOfMemory : public ::testing::TestWithParam<OutOfMemoryCase> {};

TEST_P(ScenarioShellOutOfMemory, ReportsTheConstructionAndEndsWithStatusOne) {
    const OutOfMemoryCase& c = GetParam();
    const std::string folder = FreshFolder();
    WriteFile(folder + "DEF/cpp.kdf", kKdf);
    const ProcessRun run = RunZoSimFailing(c.construction, folder, c.script);
    EXPECT_EQ(run.exitStatus, 1);
    // The report is the last thing the program does: no dialog, no final state, no settings saved.
    ASSERT_FALSE(run.events.empty());
    const json expected{{"event", "messagebox"},
                        {"text", "Plus de M\u00e9moire\nErreur fatale"},
                        {"caption", c.construction},
                        {"style", 16}};
    EXPECT_EQ(run.events.back(), expected);
    for (const json& e : run.events) {
        EXPECT_NE(e.value("event", ""), "dialog");
        EXPECT_NE(e.value("event", ""), "state");
    }
    EXPECT_FALSE(std::ifstream(folder + "_zo_keys.ini").good());
}

INSTANTIATE_TEST_SUITE_P(Constructions, ScenarioShellOutOfMemory,
                         ::testing::Values(OutOfMemoryCase{"Cmdtable", ""}, OutOfMemoryCase{"TWIN1", ""},
                                           OutOfMemoryCase{"Preferences", "menu 197\n"}),
                         [](const auto& row) { return std::string(row.param.construction); });

TEST(ScenarioShellOutOfMemory, WithoutAnInjectedFailurePreferencesOpens) {
    const std::string folder = FreshFolder();
    WriteFile(folder + "DEF/cpp.kdf", kKdf);
    const ProcessRun run = RunZoSimFailing("none", folder, "menu 197\nescape\n");
    EXPECT_EQ(run.exitStatus, 0);
    ASSERT_FALSE(run.events.empty());
    EXPECT_EQ(run.events.front(), json({{"event", "dialog"}, {"name", "PREF"}}));
}

}  // namespace
}  // namespace zo::test
