/*
 * Gives each caller a folder of its own and moves whole files in binary mode, so line ends stay as
 * they are.
 */
#include "tests/support/test_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zo::test {
namespace fs = std::filesystem;

std::string FreshFolder() {
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once, the counter the calls within one:
    // zo-4711-0, then zo-4711-1.
    const fs::path dir = fs::path(::testing::TempDir()) /
                         ("zo-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Clears what an earlier process with the same id may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string() + "/";
}

void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace zo::test
