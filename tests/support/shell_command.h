// Shell commands for tests: words quoted for sh, and a command run with its standard output read whole.
#pragma once

#include <string>

namespace zo::test {

// text as one sh word, whatever it holds.
std::string ShellQuoted(const std::string& text);

struct ShellResult {
    int status = -1;  // the exit status; -1 when the shell could not run or ended by a signal
    std::string output;
};

// Runs command with sh; output is its standard output only (add " 2>&1" for both).
ShellResult RunShell(const std::string& command);

}  // namespace zo::test
