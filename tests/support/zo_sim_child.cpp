/*
 * Writes the script to a file, feeds it to zo_sim through a shell and sorts the output by line:
 * those starting with a brace become events, the rest stay text.
 */
#include "tests/support/zo_sim_child.h"

#include <sstream>

#include "tests/support/shell_command.h"
#include "tests/support/test_files.h"

namespace zo::test {

ZoSimChildRun RunZoSimChild(const std::string& folder, const std::string& script,
                            const ZoSimChildOptions& options) {
    const std::string scriptFile = FreshFolder() + "script.txt";
    WriteFile(scriptFile, script);
    // Quoting happens twice: the folder as a word of this inner command, then the whole command as
    // the one argument of sh -c. The exec replaces that shell, so the status is zo_sim's own.
    const std::string inner = options.shellSetup + "exec " +
                              ShellQuoted(std::string(ZO_BIN_DIR) + "/zo_sim") + " " + ShellQuoted(folder) +
                              (options.standardError ? " 2>&1" : "");
    const ShellResult shell = RunShell("sh -c " + ShellQuoted(inner) + " < " + ShellQuoted(scriptFile));
    ZoSimChildRun run;
    run.exitStatus = shell.status;
    std::istringstream lines(shell.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("{")) {
            run.events.push_back(nlohmann::json::parse(line, nullptr, false));
        } else {
            run.otherLines += line + "\n";
        }
    }
    return run;
}

}  // namespace zo::test
