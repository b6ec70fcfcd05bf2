/*
 * Checks INI handling from the inside out. IniText works on text in memory, where lookup, change
 * and number parsing are pinned to exact results; the free functions do the same work on a named
 * file, and a Profile is bound to one file, with writes that reach the disk at once or wait for
 * Flush. A change touches the line of its key and leaves other bytes as they were, and a refused
 * write changes nothing.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "settings/ini_file.h"
#include "settings/profile.h"
#include "tests/support/test_files.h"

namespace zo::ini {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;

class IniFileOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = test::FreshFolder();
        path_ = dir_ + "test.ini";
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string dir_, path_;
};

// Shared by the lookup test and the write test on disk, so an edit here can shift the results of
// both.
constexpr std::string_view kHandEdited =
    "; settings kept by hand\n"
    "top=before any section\n"
    "\n"
    "[Other]\n"
    "Key=other value\n"
    "[ zo_keys ] trailing words\n"
    "  Delay =  70  \n"
    "; DELAY=1\n"
    "junk line without equals\n"
    "Path=a=b\n"
    "empty=\n"
    "\tTabbed\t=\tx y\t\n"
    "DELAY=second line of the key\n"
    "[ZO_KEYS]\n"
    "LATER=second section of the name\n";

TEST(IniText, FindsValuesAsTheOldServiceDid) {
    const IniText text{std::string(kHandEdited)};
    // {} means no such key, which differs from the empty text found for EMPTY. The header "[
    // zo_keys ] trailing words" counts as ZO_KEYS: what follows the bracket is ignored. The ";
    // DELAY" case would find 1 if comment lines were taken for keys.
    const struct {
        std::string_view section, key;
        std::optional<std::string_view> value;
    } cases[] = {
        {"ZO_KEYS", "DELAY", "70"},    // names without regard to case, blanks dropped, first line wins
        {"zo_keys", "delay", "70"},    //
        {"ZO_KEYS", "PATH", "a=b"},    // the first "=" ends the name
        {"ZO_KEYS", "EMPTY", ""},      //
        {"ZO_KEYS", "TABBED", "x y"},  //
        {"ZO_KEYS", "; DELAY", {}},    // a comment is no key
        {"ZO_KEYS", "junk line without equals", {}},
        {"ZO_KEYS", "LATER", {}},         // only the first section of a name counts
        {"ZO_KEYS", "Key", {}},           // keys of other sections stay there
        {"OTHER", "KEY", "other value"},  //
        {"", "top", {}},                  // lines before any section belong to none
        {"MISSING", "KEY", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(text.Find(c.section, c.key), c.value) << c.section << "/" << c.key;
}

TEST(IniText, ReadsLinesEndedByCrLfAndByLf) {
    // The last line has no line break and is still read. X gives 1: both the blanks and the CR
    // before the LF are dropped.
    const IniText crlf{std::string("[A]\r\nX= 1 \r\nY=2")};
    EXPECT_EQ(crlf.Find("A", "X"), "1");
    EXPECT_EQ(crlf.Find("A", "Y"), "2");
    const IniText lf{std::string("[A]\nX=1\n")};
    EXPECT_EQ(lf.Find("A", "X"), "1");
}

// New lines take the file's own line ending, and an empty file gets CR LF. A new key goes right
// behind the section's last key, ahead of trailing comments and blank lines, so B=2 lands between
// A=1 and "; note". Blanks between "=" and the value are kept, those behind the value are not:
// "Delay =  70  " becomes "Delay =  5". A value with a line break is cut there and still counts as
// success.
TEST(IniText, SetChangesOnlyTheLineOfItsKey) {
    const struct {
        std::string_view name, before, section, key, value, after;
    } cases[] = {
        {"replaces a value, keeping the key's spelling and blanks", "[s]\nDelay =  70  \nz=1\n", "S", "DELAY",
         "5", "[s]\nDelay =  5\nz=1\n"},
        {"keeps the blanks after an empty value", "[S]\nK =  \n", "S", "K", "v", "[S]\nK =  v\n"},
        {"keeps CR LF lines", "[S]\r\nA=1\r\nB=2\r\n", "S", "A", "9", "[S]\r\nA=9\r\nB=2\r\n"},
        {"adds a key after the last key of the section", "[S]\nA=1\n; note\n\n[T]\nA=1\n", "S", "B", "2",
         "[S]\nA=1\nB=2\n; note\n\n[T]\nA=1\n"},
        {"adds a key to a section without keys", "[S]\r\n[T]\r\n", "s", "K", "v", "[S]\r\nK=v\r\n[T]\r\n"},
        {"ends an unterminated last line first", "[S]\nA=1", "S", "B", "2", "[S]\nA=1\nB=2\n"},
        {"adds a section at the end after a blank line", "[S]\nA=1\n", "T", "K", "v",
         "[S]\nA=1\n\n[T]\nK=v\n"},
        {"adds no second blank line", "[S]\r\nA=1\r\n\r\n", "T", "K", "v",
         "[S]\r\nA=1\r\n\r\n[T]\r\nK=v\r\n"},
        {"creates the first section with CR LF", "", "S", "K", "v", "[S]\r\nK=v\r\n"},
        {"writes values as they are", "", "S", "K", " \"quoted\" ", "[S]\r\nK= \"quoted\" \r\n"},
        {"cuts a value at a line break", "", "S", "K", "one\ntwo", "[S]\r\nK=one\r\n"},
        {"writes into the first section of a name", "[S]\nA=1\n[S]\nB=1\n", "S", "B", "2",
         "[S]\nA=1\nB=2\n[S]\nB=1\n"},
    };
    for (const auto& c : cases) {
        IniText text{std::string(c.before)};
        EXPECT_TRUE(text.Set(c.section, c.key, c.value)) << c.name;
        EXPECT_EQ(text.Bytes(), c.after) << c.name;
    }
}

// A name is refused when its line would be read back as something else: key A=B with value v would
// give "A=B=v", which is key A holding "B=v", and ";K" would be a comment. The explicit length 2
// in the last case keeps the zero byte, at which a view built from the bare literal would end.
TEST(IniText, SetRefusesNamesNoLineCanHold) {
    const struct {
        std::string_view section, key;
    } cases[] = {
        {"", "K"},    {"S", ""},       {"  ", "K"},  {"A]B", "K"}, {"S", "A=B"},
        {"S\n", "K"}, {"S", "K\r\nX"}, {"S", "[K]"}, {"S", ";K"},  {std::string_view("S\0", 2), "K"}};
    for (const auto& c : cases) {
        IniText text{std::string("[S]\nK=1\n")};
        EXPECT_FALSE(text.Set(c.section, c.key, "v")) << c.section << "/" << c.key;
        EXPECT_EQ(text.Bytes(), "[S]\nK=1\n");
    }
}

// Results are held to the 16-bit range instead of wrapping: 32768 gives 32767. The twenty-digit
// case exceeds 64 bits too, so the limit has to apply while digits are read. A sign must touch its
// digits, hence 0 for "- 5", and "0x10" stops at x after reading 0.
TEST(IniText, ParseIntTakesSignAndDigitsUpToTheFirstNonDigit) {
    const struct {
        std::string_view value;
        std::int16_t number;
    } cases[] = {{"42", 42},         {" -3 ", -3},
                 {"+7", 7},          {"12abc", 12},
                 {"abc", 0},         {"", 0},
                 {"-", 0},           {"- 5", 0},
                 {"0x10", 0},        {"32767", 32767},
                 {"-32768", -32768}, {"32768", 32767},
                 {"-40000", -32768}, {"99999999999999999999", 32767},
                 {"007", 7}};
    for (const auto& c : cases) EXPECT_EQ(ParseInt(c.value), c.number) << c.value;
}

// The size counts the terminating zero, the result does not: size 4 stores "abc" and returns 3.
// Size 1 leaves room for the terminator alone, and size 0 writes nothing. The # filling makes a
// write past the given size visible, at buffer[4] for size 4.
TEST(IniText, GetStringKeepsTheBufferSizeRule) {
    const IniText text{std::string("[S]\nK=abcdef\n")};
    char buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(text.GetString("S", "K", "dflt", buffer, 0), 0u);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(text.GetString("S", "K", "dflt", buffer, 1), 0u);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(text.GetString("S", "K", "dflt", buffer, 4), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(buffer[4], '#');
    EXPECT_EQ(text.GetString("S", "K", "dflt", buffer, sizeof buffer), 6u);
    EXPECT_STREQ(buffer, "abcdef");
    EXPECT_EQ(text.GetString("S", "NONE", "dflt  ", buffer, sizeof buffer), 4u);
    EXPECT_STREQ(buffer, "dflt");
}

// An empty value or a word is a present key and parses to 0, so 50 comes back just when the key or
// its section is absent.
TEST(IniText, GetIntGivesTheDefaultOnlyForAMissingKey) {
    const IniText text{std::string("[S]\nEMPTY=\nWORD=abc\nN= 12 \n")};
    EXPECT_EQ(text.GetInt("S", "MISSING", 50), 50);
    EXPECT_EQ(text.GetInt("T", "N", 50), 50);
    EXPECT_EQ(text.GetInt("S", "EMPTY", 50), 0);
    EXPECT_EQ(text.GetInt("S", "WORD", 50), 0);
    EXPECT_EQ(text.GetInt("S", "N", 50), 12);
}

TEST_F(IniFileOnDisk, MissingFileOrNoFileNameGivesTheDefaults) {
    char buffer[16];
    EXPECT_EQ(GetIniString("S", "K", "dflt", buffer, sizeof buffer, path_), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(GetIniInt("S", "K", -5, path_), -5);
    EXPECT_EQ(GetIniInt("S", "K", -5, ""), -5);
    EXPECT_FALSE(WriteIniString("S", "K", "v", ""));
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(IniFileOnDisk, WriteCreatesTheFileAndKeepsEveryOtherByte) {
    ASSERT_TRUE(WriteIniString("S", "K", "v", path_));
    EXPECT_EQ(ReadBytes(path_), "[S]\r\nK=v\r\n");

    test::WriteFile(path_, std::string(kHandEdited));
    ASSERT_TRUE(WriteIniString("zo_keys", "delay", "80", path_));
    std::string expected(kHandEdited);
    expected.replace(expected.find("  Delay =  70  "), 15, "  Delay =  80");
    EXPECT_EQ(ReadBytes(path_), expected);
    EXPECT_EQ(GetIniInt("ZO_KEYS", "DELAY", 0, path_), 80);
    EXPECT_EQ(GetIniInt("ZO_KEYS", "DELAY", 0, dir_ + "TEST.INI"), 80);  // names found case-blind
}

// Covers three causes: a name that is refused, a parent folder that is missing and is not created,
// and a folder in the file's place. The two entries counted at the end are test.ini and
// folder.ini; a leftover temporary file would make three.
TEST_F(IniFileOnDisk, FailedWritesChangeNothingOnDisk) {
    test::WriteFile(path_, "[S]\nK=1\n");
    EXPECT_FALSE(WriteIniString("S", "", "v", path_));
    EXPECT_EQ(ReadBytes(path_), "[S]\nK=1\n");

    EXPECT_FALSE(WriteIniString("S", "K", "v", dir_ + "missing/folder.ini"));
    EXPECT_FALSE(fs::exists(dir_ + "missing"));

    // A folder in the file's place can be neither read nor replaced.
    fs::create_directory(dir_ + "folder.ini");
    EXPECT_FALSE(WriteIniString("S", "K", "v", dir_ + "folder.ini"));
    EXPECT_TRUE(fs::is_empty(dir_ + "folder.ini"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);  // no temp file left
}

// In held mode writes gather in memory, where reads already see them, and the disk keeps the old
// bytes until Flush. Here A=2 and N=-12 reach the file together.
TEST_F(IniFileOnDisk, HeldProfileWritesOnceAtFlush) {
    test::WriteFile(path_, "[S]\nA=1\n");
    Profile profile(path_, Profile::Mode::kHeld);
    EXPECT_TRUE(profile.WriteString("S", "A", "2"));
    EXPECT_TRUE(profile.WriteInt("S", "N", -12));
    EXPECT_EQ(profile.GetInt("S", "A", 0), 2);  // reads see the pending writes
    char buffer[8];
    profile.GetString("S", "N", buffer, sizeof buffer, "");
    EXPECT_STREQ(buffer, "-12");
    EXPECT_EQ(ReadBytes(path_), "[S]\nA=1\n");
    EXPECT_TRUE(profile.Flush());
    EXPECT_EQ(ReadBytes(path_), "[S]\nA=2\nN=-12\n");
}

// No Flush is called: in the default mode a write is on disk when it returns.
TEST_F(IniFileOnDisk, ProfileWritesAtOnceByDefault) {
    Profile profile(path_);
    EXPECT_TRUE(profile.WriteInt("S", "N", 32767));
    EXPECT_EQ(ReadBytes(path_), "[S]\r\nN=32767\r\n");
    EXPECT_TRUE(profile.WriteString("S", "T", "text"));
    char buffer[8];
    EXPECT_EQ(profile.GetString("S", "T", buffer, sizeof buffer, ""), 4u);
    EXPECT_STREQ(buffer, "text");
    EXPECT_EQ(profile.GetInt("S", "N", 0), 32767);
}

}  // namespace
}  // namespace zo::ini
