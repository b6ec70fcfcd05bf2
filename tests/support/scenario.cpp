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
    std::ifstream in(folder + relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string FreshFolder() {
    static std::atomic<int> counter{0};
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("zo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

ScenarioRun RunScript(const std::string& script, const ScenarioSetup& setup) {
    ScenarioRun run;
    run.folder = FreshFolder();
    if (setup.sampleData) fs::copy(fs::path(ZO_SOURCE_DIR) / "data", run.folder, fs::copy_options::recursive);
    for (const auto& [relative, bytes] : setup.files) WriteFile(run.folder + relative, bytes);
    sim::ScenarioOptions options;
    options.layout = setup.layout;
    options.clock = *sim::ParseClock(setup.clock);
    options.programFolder = run.folder;
    std::istringstream in(script);
    std::ostringstream out;
    run.exitStatus = sim::RunScenario(options, in, out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        run.events.push_back(nlohmann::json::parse(line, nullptr, false));
    }
    return run;
}

}  // namespace zo::test
