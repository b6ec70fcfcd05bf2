// The Preferences, View and Keys dialogs opened from the menu, filled, changed and closed as a user would,
// through the scenario runner.
#include <gtest/gtest.h>

#include "tests/support/scenario.h"

namespace zo::test {
namespace {

using nlohmann::json;

// The control with id in the n-th "print dialog" of the run; null when there is none.
json Control(const ScenarioRun& run, std::size_t n, int id) {
    // The index n counts "controls" events alone, in the order they were printed. State events
    // have their own count, so index 0 here may come after State(1).
    const auto printed = run.All("controls");
    // A missing print gives a null json instead of reading past the end. Indexing that temporary
    // with a string key yields null, so the comparison simply fails. A const json copy of it
    // throws instead.
    if (n >= printed.size()) return nullptr;
    for (const json& control : printed[n]["controls"]) {
        if (control["id"] == id) return control;
    }
    return nullptr;
}

// c1 expands while cpp.kdf is the loaded file and d1 while doc.kdf is, so typing both tells which
// table is active.
const ScenarioSetup kTwoFiles{
    .files = {{"DEF/cpp.kdf", "c1=from-cpp\r\n"}, {"DEF/doc.kdf", "d1=from-doc\r\n"}}};

// Returns the value of the first line that starts with key, whatever section it is in. A key with
// nothing after the equals sign gives an empty string, which differs from "<missing>".
std::string IniValue(const ScenarioRun& run, const std::string& key) {
    const std::string ini = run.ReadFile("_zo_keys.ini");
    // The leading newline and the trailing equals sign make the whole key match, not the tail of a
    // longer one. A key on the very first line would not be found; here a section header comes
    // first.
    const std::size_t at = ini.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    // at points to the newline, so 2 skips that newline and the equals sign. For CRSR_MODE, 9
    // characters long, the value starts at at + 11.
    const std::size_t start = at + key.size() + 2;
    // Without a carriage return, find gives npos and the count stays huge, so substr takes the
    // rest of the text.
    return ini.substr(start, ini.find('\r', start) - start);
}

struct HotkeyCase {
    const char* name;
    const char* engine;  // what the user does before Preferences
    // Expected replaceOn after the playback, which has to leave the engine as it found it.
    bool onAtEnd;
};

class ScenarioShellPreferencesHotkey : public ::testing::TestWithParam<HotkeyCase> {};

TEST_P(ScenarioShellPreferencesHotkey, ChangedPlayHotkeyActsAtOnce) {
    const HotkeyCase& c = GetParam();
    // The recording is made first, so there is something to play. The engine step comes after it
    // and before Preferences opens, and 10991 confirms the new key. F11 and F9 are then tapped
    // with a state print after each, to tell the old key from the new one.
    const ScenarioRun run = RunScript(std::string("tap SHIFT+F11\ntype hi\ntap SHIFT+F11\n") + c.engine +
                                          "menu 197\n"
                                          "set 3301 [F9]\n"
                                          "click 10991\n"
                                          "tap F11\n"
                                          "print\n"
                                          "tap F9\n"
                                          "print\n"
                                          "menu 999\n"
                                          "print dialog\n"
                                          "click 1\n",
                                      kTwoFiles);
    ASSERT_EQ(run.exitStatus, 0);
    // The old key plays nothing any more; the new one plays the recording, with the engine on or off.
    EXPECT_EQ(run.State(0)["editor"], "hi");
    // The second print follows F9. The editor held the "hi" typed while recording, and one
    // playback adds another, which gives "hihi".
    const json played = run.State(1);
    EXPECT_EQ(played["editor"], "hihi");
    EXPECT_EQ(played["lastStatus"], "play macro OK");
    EXPECT_EQ(played["replaceOn"], c.onAtEnd);
    // The Keys dialog is the one dialog printed in this run, hence index 0. Its play key has
    // changed, while the replace key in 2101 keeps its default.
    EXPECT_EQ(Control(run, 0, 2102)["text"], "[F9]");
    EXPECT_EQ(Control(run, 0, 2101)["text"], "[F12]");
    // The settings file is read after the run has ended. The record key is checked too, to show
    // that changing one hotkey leaves its neighbour alone.
    EXPECT_EQ(IniValue(run, "PLAY_MACRO_KEY"), "[F9]");
    EXPECT_EQ(IniValue(run, "RECORD_MACRO_KEY"), "[SHIFT][F11]");
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioShellPreferencesHotkey,
                         ::testing::Values(HotkeyCase{"EngineOn", "", true},
                                           HotkeyCase{"EngineOff", "tap F12\n", false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ScenarioShellPreferences, FillsFromTheSettings) {
    ScenarioSetup setup = kTwoFiles;
    // The file list is compared in full below, so the folder must hold just the two definition
    // files given here.
    setup.sampleData = false;
    const ScenarioRun run = RunScript("menu 197\nprint dialog\nescape\n", setup);
    ASSERT_EQ(run.exitStatus, 0);
    // Comparing the whole list also proves that one dialog opened and no second one.
    EXPECT_EQ(run.All("dialog"), std::vector<json>({{{"event", "dialog"}, {"name", "PREF"}}}));
    const json files = Control(run, 0, 3101);
    EXPECT_EQ(files["items"], json({"cpp.kdf", "doc.kdf"}));
    EXPECT_EQ(files["selected"], "cpp.kdf");
    EXPECT_EQ(Control(run, 0, 3201)["text"], "CPP");
    EXPECT_EQ(Control(run, 0, 3203)["text"], "DOC");
    EXPECT_EQ(Control(run, 0, 3103)["selected"], "doc.kdf");
    // No basic.kdf is listed: nothing is selected in row 2.
    EXPECT_EQ(Control(run, 0, 3102)["selected"], nullptr);
    // Control ids paired with the default hotkey texts, since this setup brings no settings file.
    const std::vector<std::pair<int, const char*>> hotkeys{{3301, "[F11]"},
                                                           {3302, "[SHIFT][F11]"},
                                                           {3303, "[ALT][F11]"},
                                                           {3304, "[CTRL][F11]"},
                                                           {3305, "[F12]"}};
    for (const auto& [id, text] : hotkeys) EXPECT_EQ(Control(run, 0, id)["text"], text) << id;
    EXPECT_TRUE(Control(run, 0, 3106)["checked"]);
}

struct CloseCase {
    const char* name;
    // Script text that ends the dialog; it is inserted between the edits and the typing.
    const char* close;
    bool applied;
};

class ScenarioShellPreferencesClose : public ::testing::TestWithParam<CloseCase> {};

// Each case makes the same edits to the file, caption, play key and check box, and differs in how
// the dialog is closed. The menu, the editor and the settings file must then agree on whether the
// edits took effect.
TEST_P(ScenarioShellPreferencesClose, OnlyOkChangesSettingsMenuAndTable) {
    const CloseCase& c = GetParam();
    const ScenarioRun run = RunScript(std::string("menu 197\n"
                                                  "select 3101 doc.kdf\n"
                                                  "set 3201 Mine\n"
                                                  "set 3301 [F9]\n"
                                                  "check 3106 0\n") +
                                          c.close + "type c1 d1 \nprint\n",
                                      kTwoFiles);
    ASSERT_EQ(run.exitStatus, 0);
    const json state = run.State(0);
    if (c.applied) {
        EXPECT_EQ(state["menu"]["101"]["caption"], "Mine");
        // The first entry now loads doc.kdf, so "c1 " stays as typed and "d1 " is erased, space
        // included, and replaced by its expansion.
        EXPECT_EQ(state["editor"], "c1 from-doc");
        EXPECT_EQ(IniValue(run, "FNAME1"), "Mine,doc.kdf");
        EXPECT_EQ(IniValue(run, "PLAY_MACRO_KEY"), "[F9]");
        EXPECT_EQ(IniValue(run, "CRSR_MODE"), "0");
    } else {
        EXPECT_EQ(state["menu"]["101"]["caption"], "CPP");
        // The old table is still in use: "c1 " becomes "from-cpp" and "d1 " stays with its space.
        EXPECT_EQ(state["editor"], "from-cppd1 ");
        EXPECT_EQ(IniValue(run, "FNAME1"), "CPP,cpp.kdf");
        EXPECT_EQ(IniValue(run, "PLAY_MACRO_KEY"), "[F11]");
        EXPECT_EQ(IniValue(run, "CRSR_MODE"), "1");
    }
    // The first entry remains the current one in both branches, even when its caption and file
    // have changed.
    EXPECT_EQ(state["menu"]["101"]["checked"], true);
    EXPECT_TRUE(run.All("error").empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ScenarioShellPreferencesClose,
                         ::testing::Values(CloseCase{"Ok", "click 10991\n", true},
                                           CloseCase{"Cancel", "click 10999\n", false},
                                           CloseCase{"Escape", "escape\n", false}),
                         [](const auto& row) { return std::string(row.param.name); });

struct LineBreakCase {
    const char* select;  // the abbreviation selected, or "" for the first line at opening
    const char* shown;
};

class ScenarioShellViewLineBreaks : public ::testing::TestWithParam<LineBreakCase> {};

TEST_P(ScenarioShellViewLineBreaks, ShowsTheExpansionWithLineBreaksAfterLineEnds) {
    const LineBreakCase& c = GetParam();
    // The first three entries hold the four spellings that get a line break. The last one holds
    // near misses: lower case, a space before the bracket, another key name and a missing closing
    // bracket.
    const std::string kdf =
        "zz=one[CR]two[RET]\r\nret=[RETURN]\r\nent=a[ENTER]b\r\nlow=a[cr]b[CR ]c[CTRL+]x[RETURN\r\n";
    // An empty select adds no command, so the dialog is printed with the selection it opened with.
    const std::string select = *c.select != '\0' ? std::string("select 1001 ") + c.select + "\n" : "";
    const ScenarioRun run =
        RunScript("menu 198\n" + select + "print dialog\nclick 1\n", {.files = {{"DEF/cpp.kdf", kdf}}});
    ASSERT_EQ(run.exitStatus, 0);
    const json list = Control(run, 0, 1001);
    // File order, not sorted.
    EXPECT_EQ(list["items"], json({"zz", "ret", "ent", "low"}));
    EXPECT_EQ(list["selected"], *c.select != '\0' ? c.select : "zz");
    EXPECT_EQ(Control(run, 0, 1005)["text"], c.shown);
}

// The bracketed word stays in the text and the break is added behind it. "one[CR]two[RET]"
// therefore shows two lines and ends in a break, while "low" comes back unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, ScenarioShellViewLineBreaks,
                         ::testing::Values(LineBreakCase{"", "one[CR]\r\ntwo[RET]\r\n"},
                                           LineBreakCase{"ret", "[RETURN]\r\n"},
                                           LineBreakCase{"ent", "a[ENTER]\r\nb"},
                                           LineBreakCase{"low", "a[cr]b[CR ]c[CTRL+]x[RETURN"}));

TEST(ScenarioShellView, ShowsTheLastReplaceMacroAndStatus) {
    // View is printed twice, before and after an expansion. The first one is closed before typing,
    // so that c1 goes to the editor.
    const ScenarioRun run =
        RunScript("menu 198\nprint dialog\nescape\ntype c1 \nmenu 198\nprint dialog\nclick 1\n", kTwoFiles);
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(Control(run, 0, 1002)["text"], "No Replace done yet");
    EXPECT_EQ(Control(run, 0, 1003)["text"], "NO MACRO USED");
    EXPECT_EQ(Control(run, 0, 1004)["text"], "Everything OK");
    // The expansion box follows the selected line of the table, so it is filled although nothing
    // has been replaced yet.
    EXPECT_EQ(Control(run, 0, 1005)["text"], "from-cpp");
    EXPECT_EQ(Control(run, 1, 1002)["text"], "c1");
    EXPECT_EQ(Control(run, 1, 1004)["text"], "Ok");
}

TEST(ScenarioShellView, EmptyTableShowsOneEmptyLine) {
    // With no definition file the program starts with a FILE ERROR box. The first click closes it
    // before the menu is used; the last one closes View.
    const ScenarioRun run =
        RunScript("click 1\nmenu 198\nprint dialog\nclick 1\n", {.sampleData = false, .files = {}});
    ASSERT_EQ(run.exitStatus, 0);
    const json list = Control(run, 0, 1001);
    // An empty table gives a list with one empty, selected entry rather than a list without
    // entries.
    EXPECT_EQ(list["items"], json({""}));
    EXPECT_EQ(list["selected"], "");
    EXPECT_EQ(Control(run, 0, 1005)["text"], "");
}

struct KeysCase {
    const char* name;
    const char* ini;  // nullptr: no settings file
    // Control ids with the texts expected in them. A case lists just the controls it cares about.
    std::vector<std::pair<int, const char*>> shown;
};

class ScenarioShellKeys : public ::testing::TestWithParam<KeysCase> {};

TEST_P(ScenarioShellKeys, ShowsTheHotkeyTextsAsStored) {
    const KeysCase& c = GetParam();
    ScenarioSetup setup = kTwoFiles;
    // The file has to be in the setup before the run, because the settings are read at start.
    if (c.ini != nullptr) setup.files.emplace_back("_zo_keys.ini", c.ini);
    const ScenarioRun run = RunScript("menu 999\nprint dialog\nescape\n", setup);
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.All("dialog"), std::vector<json>({{{"event", "dialog"}, {"name", "SIGNATURE"}}}));
    for (const auto& [id, text] : c.shown) EXPECT_EQ(Control(run, 0, id)["text"], text) << id;
}

// The second case keeps stored text as it is, even when it names no usable key or is empty.
// PLAY_MACRO_KEY is absent from that file, so 2102 falls back to the default [F11].
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioShellKeys,
    ::testing::Values(KeysCase{"MissingIni",
                               nullptr,
                               {{2101, "[F12]"},
                                {2102, "[F11]"},
                                {2103, "[SHIFT][F11]"},
                                {2104, "[ALT][F11]"},
                                {2105, "[CTRL][F11]"}}},
                      KeysCase{"NotUnderstood",
                               "[ZO_KEYS]\r\nRECORD_MACRO_KEY=[SHIFT] oops\r\nLOAD_MACRO_KEY=\r\n",
                               {{2103, "[SHIFT] oops"}, {2104, ""}, {2102, "[F11]"}}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace zo::test
