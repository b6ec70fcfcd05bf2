// Files for tests: fresh folders under the test temp dir, and whole files read and written as bytes.
#pragma once

#include <string>

namespace zo::test {

// A new empty folder under the test temp dir, ending with "/".
std::string FreshFolder();
// Creates the parent folders as needed and replaces the file with bytes.
void WriteFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadBytes(const std::string& path);

}  // namespace zo::test
