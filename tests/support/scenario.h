// Runs a script through the scenario runner in-process, in a fresh program folder, and gives back what it
// reported: the JSON events in order, the exit status and the folder for looking at files.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "apps/zo_sim/scenario_runner.h"
#include "tests/support/test_files.h"

namespace zo::test {

struct ScenarioRun {
    int exitStatus = 0;
    std::vector<nlohmann::json> events;
    std::string folder;  // the program folder, ending with "/"

    // Events of one kind, in order.
    std::vector<nlohmann::json> All(const std::string& kind) const;
    // The last "state" event (the final state after the script); an empty object when there is none.
    nlohmann::json FinalState() const;
    // The n-th "state" event written by a "print" (0 is the first).
    nlohmann::json State(std::size_t n) const;
    std::string ReadFile(const std::string& relative) const;
};

struct ScenarioSetup {
    sim::LayoutId layout = sim::LayoutId::Us;
    std::string clock = "2026-03-14T15:09:26";
    bool sampleData = true;                                  // copy data/ (DEF, MACRO) into the folder
    std::vector<std::pair<std::string, std::string>> files;  // relative path, bytes: written before the run
    std::function<void(const std::string& folder)> prepare =
        {};  // changes the folder after the files, before the run
};

ScenarioRun RunScript(const std::string& script, const ScenarioSetup& setup = {});

}  // namespace zo::test
