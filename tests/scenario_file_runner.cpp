// Runs one behaviour scenario of tests/scenarios through zo_sim and checks what it reported.
//
//   zo_scenario_file ZO_SIM FILE.zo [--print]
//
// A scenario file is a zo_sim script with two kinds of lines of its own, which zo_sim never sees:
//   setup file PATH "BYTES"      written into the fresh program folder ("\r\n" and the like as in JSON;
//                                the text is Windows-1252 on disk)
//   setup layout us|de|fr, setup clock YYYY-MM-DDTHH:MM:SS (default 2026-03-14T15:09:26),
//   setup no-sample-data         (data/ is copied into the folder unless this is given),
//   setup fail-alloc NAME        (zo_sim --fail-alloc NAME)
//   expect FIELD VALUE           a field of the state of the last `print` above
//   expect final FIELD VALUE     a field of the state reported after the script, as the program closed
//   expect dialog CONTROL FIELD VALUE   a control of the last `print dialog` above (id, symbol or caption)
//   expect events KIND FIELD VALUE      FIELD of every event of KIND ("any": all events), in order
//   expect count KIND N, expect first|last FIELD VALUE (the first or last event), expect exit N (default 0)
//   expect menu-checked [IDS]    exactly these menu items carry a check mark in the last state
//   expect file PATH VALUE, expect file PATH missing, expect mode PATH 0600
//   expect modifiers released    Shift, Control and Alt went up as often as down in the last state's keys
// FIELD may go deeper with dots (menu.101.checked); VALUE is JSON, and "has VALUE" checks that a text,
// array or object holds it. "$DIR/" in a VALUE is the program folder. Unless the file expects an error or
// a non-zero exit, the run must report no error and end with status 0. No scenario may end with a key the
// program pressed still down (zo_sim --keys-left-down). --print shows what zo_sim reported.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "apps/zo_sim/script_names.h"
#include "base/text_encoding.h"
#include "resources/resource_types.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Expectation {
    int line;             // in the scenario file
    std::string text;     // after "expect "
    std::size_t states;   // `print` lines above it
    std::size_t dialogs;  // `print dialog` lines above it
};

struct Scenario {
    std::string script;  // for zo_sim: the scenario's own lines are blank comments, so line numbers hold
    std::vector<std::pair<std::string, std::string>> files;
    std::string layout, clock = "2026-03-14T15:09:26", failAlloc;
    bool sampleData = true;
    std::vector<Expectation> expectations;
    std::size_t prints = 0;  // `print` lines in the script
};

struct Run {
    int exitStatus = -1;
    std::vector<json> events;
    std::string folder;  // ends with "/"
};

std::string Trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(" \t") - start + 1);
}

// The first word of text, and what follows it.
std::pair<std::string, std::string> Split(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    const std::size_t space = trimmed.find_first_of(" \t");
    if (space == std::string::npos) return {trimmed, ""};
    return {trimmed.substr(0, space), Trimmed(trimmed.substr(space + 1))};
}

// A quoted word (with spaces) or a plain one, and what follows it.
std::pair<std::string, std::string> SplitName(const std::string& text) {
    const std::string trimmed = Trimmed(text);
    if (!trimmed.empty() && trimmed[0] == '"') {
        const std::size_t close = trimmed.find('"', 1);
        if (close != std::string::npos)
            return {trimmed.substr(1, close - 1), Trimmed(trimmed.substr(close + 1))};
    }
    return Split(trimmed);
}

class Failures {
  public:
    explicit Failures(std::string file) : file_(std::move(file)) {}
    void Add(int line, const std::string& message) {
        std::cerr << file_ << ":" << line << ": " << message << "\n";
        ++count_;
    }
    int Count() const { return count_; }

  private:
    std::string file_;
    int count_ = 0;
};

bool ReadScenario(const std::string& path, Scenario& scenario, Failures& failures) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        failures.Add(0, "cannot read the scenario file");
        return false;
    }
    int number = 0;
    std::size_t states = 0, dialogs = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto [word, rest] = Split(line);
        if (word == "expect" && line.rfind("expect", 0) == 0) {
            scenario.expectations.push_back({number, rest, states, dialogs});
            scenario.script += "#\n";
            continue;
        }
        if (word == "setup" && line.rfind("setup", 0) == 0) {
            scenario.script += "#\n";
            const auto [what, value] = Split(rest);
            if (what == "file") {
                const auto [file, bytes] = SplitName(value);
                const json text = json::parse(bytes, nullptr, false);
                const auto cp1252 =
                    text.is_string() ? zo::text::Utf8ToCp1252(text.get<std::string>()) : std::nullopt;
                // Inside the program folder only.
                const fs::path relative(file);
                const bool inside = !file.empty() && relative.is_relative() &&
                                    std::find(relative.begin(), relative.end(), "..") == relative.end();
                if (!inside || !cp1252) {
                    failures.Add(number,
                                 "setup file PATH \"TEXT\" (a path inside the folder, a JSON string of "
                                 "Windows-1252 characters)");
                    return false;
                }
                scenario.files.emplace_back(file, *cp1252);
            } else if (what == "layout") {
                scenario.layout = value;
            } else if (what == "clock") {
                scenario.clock = value;
            } else if (what == "fail-alloc") {
                scenario.failAlloc = value;
            } else if (what == "no-sample-data" && value.empty()) {
                scenario.sampleData = false;
            } else {
                failures.Add(number, "unknown setup '" + rest + "'");
                return false;
            }
            continue;
        }
        // The script line itself; counted as zo_sim reads it.
        if (line.empty() || line[0] != '#') {
            const std::size_t space = line.find(' ');
            std::string first;
            std::istringstream(space == std::string::npos ? "" : line.substr(space + 1)) >> first;
            if (line.substr(0, space) == "print") {
                if (first.empty()) ++states;
                if (first == "dialog") ++dialogs;
            }
        }
        scenario.script += line + "\n";
    }
    scenario.prints = states;
    return true;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// zo_sim on the script, in the folder; its report read back line by line.
bool RunZoSim(const std::string& zoSim, const Scenario& scenario, const std::string& work, Run& run,
              Failures& failures) {
    const std::string scriptPath = work + "script.txt", outputPath = work + "output.jsonl",
                      keysPath = work + "keys_left_down.txt";
    WriteBytes(scriptPath, scenario.script);
    // Every scenario ends with no key the program pressed still down.
    std::vector<std::string> args{zoSim, "--clock", scenario.clock, "--keys-left-down", keysPath};
    if (!scenario.layout.empty()) args.insert(args.end(), {"--layout", scenario.layout});
    if (!scenario.failAlloc.empty()) args.insert(args.end(), {"--fail-alloc", scenario.failAlloc});
    args.push_back(run.folder);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, scriptPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, zoSim.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        failures.Add(0, "cannot start " + zoSim);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    run.exitStatus =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    std::istringstream lines(ReadBytes(outputPath));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        json event = json::parse(line, nullptr, false);
        if (event.is_discarded() || !event.is_object()) {
            failures.Add(0, "zo_sim's line " + std::to_string(number) + " is no JSON object: " + line);
            continue;
        }
        run.events.push_back(std::move(event));
    }
    std::istringstream keys(ReadBytes(keysPath));
    for (std::string key; std::getline(keys, key);) failures.Add(0, "the program left key " + key + " down");
    return true;
}

void ReplaceFolder(json& value, const std::string& folder) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        for (std::size_t at = 0; (at = text.find("$DIR/", at)) != std::string::npos; at += folder.size()) {
            text.replace(at, 5, folder);
        }
        value = text;
    } else if (value.is_structured()) {
        for (auto& item : value) ReplaceFolder(item, folder);
    }
}

// FIELD (dotted path) then VALUE or "has VALUE".
struct Check {
    std::string field;
    bool has = false;
    json value;
};

std::optional<Check> ReadCheck(const std::string& text, const std::string& folder, bool withField) {
    Check check;
    std::string rest = text;
    if (withField) std::tie(check.field, rest) = Split(text);
    const auto [word, after] = Split(rest);
    if (word == "has") {
        check.has = true;
        rest = after;
    }
    check.value = json::parse(rest, nullptr, false);
    if (check.value.is_discarded() || (withField && check.field.empty())) return std::nullopt;
    ReplaceFolder(check.value, folder);
    return check;
}

std::optional<json> Field(const json& object, const std::string& path) {
    const json* at = &object;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t dot = path.find('.', start);
        const std::string key =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (at->is_object() && at->contains(key)) {
            at = &(*at)[key];
        } else if (at->is_array() && !key.empty() &&
                   key.find_first_not_of("0123456789") == std::string::npos && std::stoul(key) < at->size()) {
            at = &(*at)[std::stoul(key)];
        } else {
            return std::nullopt;
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return *at;
}

bool Holds(const json& actual, const json& wanted) {
    if (actual.is_string() && wanted.is_string()) {
        return actual.get<std::string>().find(wanted.get<std::string>()) != std::string::npos;
    }
    if (actual.is_array()) {
        for (const json& item : actual) {
            if (item == wanted) return true;
        }
    }
    if (actual.is_object() && wanted.is_string()) return actual.contains(wanted.get<std::string>());
    return false;
}

class Checker {
  public:
    Checker(const Run& run, std::size_t prints, Failures& failures)
        : run_(run), prints_(prints), failures_(failures) {
        for (const json& e : run.events) {
            const std::string kind = e.value("event", "");
            if (kind == "state") states_.push_back(e);
            if (kind == "controls") dialogs_.push_back(e);
        }
    }

    // Every expectation of the file; true when they ask for an error or a non-zero exit themselves.
    bool CheckAll(const std::vector<Expectation>& expectations) {
        bool errorsExpected = false;
        for (const Expectation& e : expectations) {
            const auto [what, rest] = Split(e.text);
            line_ = e.line;
            if (what == "exit") {
                errorsExpected = errorsExpected || rest != "0";
                CheckExit(rest);
            } else if (what == "final") {
                CheckField(FinalState(), rest, "the final state");
            } else if (what == "dialog") {
                CheckDialog(e, rest);
            } else if (what == "events") {
                const auto [kind, check] = Split(rest);
                errorsExpected = errorsExpected || kind == "error";
                CheckEvents(kind, check);
            } else if (what == "count") {
                const auto [kind, count] = Split(rest);
                errorsExpected = errorsExpected || kind == "error";
                CheckCount(kind, count);
            } else if (what == "first" || what == "last") {
                if (run_.events.empty()) {
                    Fail("zo_sim reported nothing");
                } else {
                    CheckField(what == "first" ? run_.events.front() : run_.events.back(), rest,
                               "the " + what + " event");
                }
            } else if (what == "file") {
                CheckFile(rest);
            } else if (what == "mode") {
                CheckMode(rest);
            } else if (what == "modifiers" && rest == "released") {
                if (const json* state = StateAbove(e)) CheckModifiersReleased(*state);
            } else if (what == "menu-checked") {
                if (const json* state = StateAbove(e)) CheckMenuChecked(*state, rest);
            } else if (const json* state = StateAbove(e)) {
                CheckField(*state, e.text, "the state of print " + std::to_string(e.states));
            }
        }
        return errorsExpected;
    }

  private:
    void Fail(const std::string& message) { failures_.Add(line_, message); }

    void Compare(const std::string& what, const std::optional<json>& actual, const Check& check) {
        if (!actual) {
            Fail(what + ": no such field");
        } else if (check.has ? !Holds(*actual, check.value) : *actual != check.value) {
            Fail(what + "\n    expected: " + std::string(check.has ? "has " : "") + check.value.dump() +
                 "\n    actual:   " + actual->dump());
        }
    }

    const json& FinalState() {
        static const json none = json::object();
        // Written after the script, once the program closed; a run that ended early has none.
        if (states_.size() > prints_) return states_.back();
        return none;
    }

    const json* StateAbove(const Expectation& e) {
        if (e.states == 0) {
            Fail("no print above this expect (for the state at the end: expect final ...)");
            return nullptr;
        }
        if (e.states > states_.size()) {
            Fail("zo_sim reported only " + std::to_string(states_.size()) + " states");
            return nullptr;
        }
        return &states_[e.states - 1];
    }

    void CheckField(const json& object, const std::string& text, const std::string& where) {
        const auto check = ReadCheck(text, run_.folder, true);
        if (!check) return Fail("FIELD VALUE expected, VALUE in JSON");
        Compare(where + " " + check->field, Field(object, check->field), *check);
    }

    void CheckExit(const std::string& text) {
        const auto status = zo::sim::ParseInt(text);
        if (!status) return Fail("exit N expected");
        if (run_.exitStatus != *status) {
            Fail("exit status " + std::to_string(run_.exitStatus) + ", expected " + std::to_string(*status));
        }
    }

    void CheckDialog(const Expectation& e, const std::string& text) {
        if (e.dialogs == 0) return Fail("no print dialog above this expect");
        if (e.dialogs > dialogs_.size()) {
            return Fail("zo_sim reported only " + std::to_string(dialogs_.size()) + " dialogs");
        }
        const json& dialog = dialogs_[e.dialogs - 1];
        const auto [name, check] = SplitName(text);
        const zo::res::DialogTemplate* tmpl = zo::res::FindDialogTemplate(dialog.value("dialog", ""));
        const auto id = zo::sim::ControlId(name, tmpl);
        if (!id) return Fail("no control '" + name + "' in " + dialog.value("dialog", ""));
        for (const json& control : dialog["controls"]) {
            if (control["id"] == *id) return CheckField(control, check, "control " + name);
        }
        Fail("no control " + std::to_string(*id) + " in " + dialog.value("dialog", ""));
    }

    void CheckEvents(const std::string& kind, const std::string& text) {
        const auto check = ReadCheck(text, run_.folder, true);
        if (!check) return Fail("events KIND FIELD VALUE expected, VALUE in JSON");
        json values = json::array();
        for (const json& e : run_.events) {
            if (kind != "any" && e.value("event", "") != kind) continue;
            const auto value = Field(e, check->field);
            values.push_back(value ? *value : json());
        }
        Compare("events " + kind + " " + check->field, values, *check);
    }

    void CheckCount(const std::string& kind, const std::string& text) {
        const auto wanted = zo::sim::ParseInt(text);
        if (!wanted) return Fail("count KIND N expected");
        long found = 0;
        for (const json& e : run_.events) found += e.value("event", "") == kind ? 1 : 0;
        if (found != *wanted) {
            Fail(std::to_string(found) + " " + kind + " events, expected " + std::to_string(*wanted));
        }
    }

    void CheckFile(const std::string& text) {
        const auto [path, rest] = SplitName(text);
        const std::string full = run_.folder + path;
        if (rest == "missing") {
            if (fs::exists(full)) Fail(path + " exists");
            return;
        }
        const auto check = ReadCheck(rest, run_.folder, false);
        if (!check || !check->value.is_string()) return Fail("file PATH \"TEXT\" expected");
        if (!fs::exists(full)) return Fail(path + " does not exist");
        Compare("file " + path, json(zo::text::Cp1252ToUtf8(ReadBytes(full))), *check);
    }

    void CheckMode(const std::string& text) {
        const auto [path, mode] = Split(text);
        struct stat info {};
        if (::stat((run_.folder + path).c_str(), &info) != 0) return Fail(path + " does not exist");
        char actual[8];
        std::snprintf(actual, sizeof actual, "0%03o", static_cast<unsigned>(info.st_mode & 0777));
        if (mode != actual) Fail("mode of " + path + " is " + actual + ", expected " + mode);
    }

    void CheckModifiersReleased(const json& state) {
        for (const char* modifier : {"10", "11", "12"}) {
            int down = 0;
            for (const json& key : state["received"]) {
                const std::string entry = key.get<std::string>();
                if (entry.substr(1) == modifier) down += entry[0] == '+' ? 1 : -1;
            }
            if (down != 0) {
                Fail(std::string("key ") + modifier + " pressed " + std::to_string(down) +
                     " times more than released");
            }
        }
    }

    void CheckMenuChecked(const json& state, const std::string& text) {
        const json wanted = json::parse(text, nullptr, false);
        if (!wanted.is_array()) return Fail("menu-checked [IDS] expected");
        json checked = json::array();
        for (const auto& [id, item] : state["menu"].items()) {
            if (item.value("checked", false)) checked.push_back(std::stoi(id));
        }
        if (checked != wanted) Fail("checked menu items " + checked.dump() + ", expected " + wanted.dump());
    }

    const Run& run_;
    std::size_t prints_;
    Failures& failures_;
    std::vector<json> states_, dialogs_;
    int line_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--print")) {
        std::cerr << "usage: zo_scenario_file ZO_SIM FILE.zo [--print]\n";
        return 2;
    }
    const std::string zoSim = argv[1], path = argv[2];
    Failures failures(path);
    Scenario scenario;
    if (!ReadScenario(path, scenario, failures)) return 1;

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/zo-scenario-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) {
        failures.Add(0, "cannot make a folder for the run under " + pattern);
        return 1;
    }
    const std::string work = std::string(made) + "/";
    Run run;
    run.folder = work + "prog/";
    fs::create_directories(run.folder);
    if (scenario.sampleData) {
        fs::copy(fs::path(ZO_SOURCE_DIR) / "data", run.folder, fs::copy_options::recursive);
    }
    for (const auto& [file, bytes] : scenario.files) WriteBytes(run.folder + file, bytes);
    if (!RunZoSim(zoSim, scenario, work, run, failures)) return 1;
    if (argc == 4) std::cout << ReadBytes(work + "output.jsonl");

    Checker checker(run, scenario.prints, failures);
    const bool errorsExpected = checker.CheckAll(scenario.expectations);
    if (!errorsExpected) {
        if (run.exitStatus != 0)
            failures.Add(0, "zo_sim ended with status " + std::to_string(run.exitStatus));
        for (const json& e : run.events) {
            if (e.value("event", "") == "error") failures.Add(e.value("line", 0), "zo_sim: " + e.dump());
        }
    }
    if (failures.Count() != 0) {
        std::cerr << failures.Count() << " failed; zo_sim's report and the folder are kept in " << work
                  << "\n";
        return 1;
    }
    fs::remove_all(work);
    return 0;
}
