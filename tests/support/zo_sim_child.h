// zo_sim run as a child process on a program folder, a script as its standard input: its JSON events,
// the lines that are none, and its exit status.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zo::test {

struct ZoSimChildRun {
    int exitStatus = -1;
    std::vector<nlohmann::json> events;  // the lines that are JSON objects, in order
    std::string otherLines;              // the rest, each with its line end
};

struct ZoSimChildOptions {
    std::string shellSetup;      // sh commands run before zo_sim in its shell ("ulimit -f 1; ")
    bool standardError = false;  // standard error through the same pipe, among the other lines
};

ZoSimChildRun RunZoSimChild(const std::string& folder, const std::string& script,
                            const ZoSimChildOptions& options = {});

}  // namespace zo::test
