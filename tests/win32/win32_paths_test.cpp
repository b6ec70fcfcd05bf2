// Paths on Windows: UTF-8 inside, any letters the system allows, through the program's own file calls;
// the settings file's form of a path for readers of the old code page; paths as the user sees them.
// Built into zo_unit_tests.exe only.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "base/file_access.h"
#include "base/os/wide_text.h"
#include "tests/support/test_files.h"

namespace zo::files {
namespace {

// A folder whose name Windows-1252 cannot spell, made with the program's own calls.
std::string UnicodeFolder() {
    const std::string parent = test::FreshFolder() + "\xC5\x81ukasz \xD0\x94\xD0\xBE\xD0\xBA/";
    const std::string folder = parent + "ZO/";
    for (const std::string& made : {parent, folder, folder + "DEF"})
        ::CreateDirectoryW(win32::SystemPath(made).c_str(), nullptr);
    EXPECT_TRUE(ReplaceWhole(folder + "DEF/t.kdf", "cf=caf\xE9\r\n")) << "the folder can be written";
    return folder;
}

TEST(Win32Paths, FilesInAFolderOutsideTheOldCodePageAreWrittenFoundListedAndRead) {
    const std::string folder = UnicodeFolder();
    EXPECT_TRUE(IsDirectory(folder + "DEF"));
    EXPECT_TRUE(Exists(folder + "def/T.KDF")) << "names are found without regard to letter case";
    EXPECT_EQ(ListMatching(folder + "DEF", "*.KDF"), std::vector<std::string>{"t.kdf"});
    InputFile in;
    ASSERT_TRUE(in.Open(folder + "DEF/t.kdf")) << in.Why();
    char bytes[32] = {};
    EXPECT_EQ(std::string(bytes, in.Read(bytes, sizeof bytes)), "cf=caf\xE9\r\n") << "contents stay bytes";
}

TEST(Win32Paths, TheSettingsFileKeepsAPathThatOldReadersRead) {
    const std::string folder = UnicodeFolder();
    const std::string stored = PathForSettingsFile(folder);
    for (const char c : stored) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << stored;
    EXPECT_NE(stored.find('~'), std::string::npos) << "the short form: " << stored;
    const std::string back = PathFromSettingsFile(stored);
    EXPECT_NE(back.find("\xC5\x81ukasz"), std::string::npos) << "read back as the long name: " << back;
    EXPECT_TRUE(IsDirectory(back + "DEF"));

    // Letters of the old code page stay as they are, in that code page.
    EXPECT_EQ(PathForSettingsFile("C:\\Users\\Ren\xC3\xA9\\ZO\\"), "C:\\Users\\Ren\xE9\\ZO\\");
    EXPECT_EQ(PathFromSettingsFile("C:\\Users\\Ren\xE9\\ZO\\"), "C:\\Users\\Ren\xC3\xA9\\ZO\\");
    EXPECT_EQ(PathFromSettingsFile("NO MACRO USED"), "NO MACRO USED");
}

TEST(Win32Paths, PathsAreShownWithBackslashesAndTheirOwnLetters) {
    EXPECT_EQ(win32::ShownText("Z:\\x\\ZO\\DEF/cpp.kdf"), L"Z:\\x\\ZO\\DEF\\cpp.kdf");
    EXPECT_EQ(win32::ShownText("FILE ERROR\nC:/\xC5\x81ukasz/DEF/a.kdf"),
              L"FILE ERROR\nC:\\\x0141ukasz\\DEF\\a.kdf");
    EXPECT_EQ(win32::ShownText("caf\xE9 [CTRL+]a/b"), L"caf\x00E9 [CTRL+]a/b")
        << "a program text is Windows-1252";
    EXPECT_EQ(win32::ShownText("x:/a y/b\nc/d"), L"x:\\a y\\b\nc/d") << "up to the end of the path's line";
}

}  // namespace
}  // namespace zo::files
