// zo_rc_generator DIR          writes DIR/zo_keys.rc and DIR/icons/*.ico from the program's resource tables
// zo_rc_generator --check DIR  exits 1, naming the file, when DIR holds anything else than that
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/win32_ui/resource_script.h"

namespace {

// A file that cannot be opened reads as an empty string, so under --check a missing file differs
// from any non-empty expected content.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Put(const std::filesystem::path& path, const std::string& bytes, bool check) {
    if (check) {
        if (ReadWhole(path) == bytes) return true;
        std::fprintf(stderr, "zo_rc_generator: %s does not match the resource tables; regenerate it\n",
                     path.string().c_str());
        return false;
    }
    // An output stream creates no folders, so DIR and DIR/icons must exist before the file is
    // opened.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fputs("usage: zo_rc_generator [--check] DIR\n", stderr);
        return 2;
    }
    // DIR is the last argument in both forms: argv[1] when writing, argv[2] after --check.
    const std::filesystem::path dir = argv[argc - 1];
    bool ok = Put(dir / "zo_keys.rc", zo::win32ui::ResourceScript(), check);
    for (const std::string& name : zo::win32ui::IconNames()) {
        // Put stands left of && so that it still runs once ok is false; one check then names every
        // differing file, not just the first.
        ok = Put(dir / "icons" / (name + ".ico"), zo::win32ui::IconFile(name), check) && ok;
    }
    return ok ? 0 : 1;
}
