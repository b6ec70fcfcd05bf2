/*
 * Prepares a program folder, runs a script against it in this process and turns each line of
 * output into a JSON event. RunScript builds the whole result; the query methods then only filter
 * those events or read files from the folder. A key still down at the end fails the calling test
 * without stopping it, so the result is returned all the same.
 */
#include "tests/support/scenario.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zo::test {
namespace fs = std::filesystem;

std::vector<nlohmann::json> ScenarioRun::All(const std::string& kind) const {
    std::vector<nlohmann::json> found;
    for (const auto& e : events) {
        // An object without an "event" field counts as kind "", so it matches no named kind.
        if (e.value("event", "") == kind) found.push_back(e);
    }
    return found;
}

nlohmann::json ScenarioRun::FinalState() const {
    const auto states = All("state");
    return states.empty() ? nlohmann::json::object() : states.back();
}

nlohmann::json ScenarioRun::State(std::size_t n) const {
    const auto states = All("state");
    return n < states.size() ? states[n] : nlohmann::json::object();
}

std::string ScenarioRun::ReadFile(const std::string& relative) const {
    return ReadBytes(folder + relative);
}

ScenarioRun RunScript(const std::string& script, const ScenarioSetup& setup) {
    ScenarioRun run;
    run.folder = FreshFolder();
    // Entry by entry: mingw's std::filesystem refuses to copy a folder into one that exists.
    if (setup.sampleData) {
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ZO_SOURCE_DIR) / "data")) {
            fs::copy(entry.path(), fs::path(run.folder) / entry.path().filename(),
                     fs::copy_options::recursive);
        }
    }
    // Written after the samples, so an entry can replace one of them; prepare then sees both.
    for (const auto& [relative, bytes] : setup.files) WriteFile(run.folder + relative, bytes);
    if (setup.prepare) setup.prepare(run.folder);
    sim::ScenarioOptions options;
    options.layout = setup.layout;
    // setup.clock must be text that ParseClock accepts, as its result is dereferenced here.
    options.clock = *sim::ParseClock(setup.clock);
    options.programFolder = run.folder;
    std::vector<std::uint8_t> leftDown;
    options.keysLeftDown = &leftDown;
    std::istringstream in(script);
    std::ostringstream out;
    run.exitStatus = sim::RunScenario(options, in, out);
    // Every scenario ends with the keyboard as the user left it: no key the program pressed is still down.
    for (const std::uint8_t vk : leftDown)
        ADD_FAILURE() << "the program left key 0x" << std::hex << int{vk} << " down";
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        // Exceptions are off: a line that does not parse becomes a discarded value and keeps its
        // place among the events.
        run.events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return run;
}

}  // namespace zo::test
