/*
 * Runs the settings record through a whole life on real INI files: load, inspect, destroy, then
 * look at the bytes on disk. No test calls a save; the write comes from destroying the record, so
 * a test resets its pointer before it reads the file. The fixture provides a scratch folder and an
 * INI path, and Loaded() turns whatever stands there into a record. The last test works without
 * the fixture and covers the global pointer behind config().
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "settings/config.h"
#include "tests/support/test_files.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

constexpr std::string_view kProgramFolder = "/opt/zo/";

class ConfigFile : public testing::Test {
  protected:
    // The names are joined to dir_ by plain concatenation, so dir_ has to end with a separator for
    // both to land inside the folder that TearDown removes. The INI file itself is not created: a
    // test that needs one writes it before Loaded().
    void SetUp() override {
        dir_ = test::FreshFolder();
        ini_ = dir_ + "_zo_keys.ini";
        existing_ = dir_ + "data/";
        fs::create_directories(existing_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Sets IniFile before Load, which receives the program folder alone and so has to find the
    // file name in the record. The caller owns the record and with it the moment of saving:
    // reset() saves at that point, a temporary such as Loaded()->Path saves at the end of its
    // statement.
    std::unique_ptr<Config> Loaded(std::string_view programFolder = kProgramFolder) const {
        auto record = std::make_unique<Config>();
        record->IniFile = ini_;
        record->Load(std::string(programFolder));
        return record;
    }

    std::string dir_, ini_;
    std::string existing_;  // a folder that exists, ending with "/"
};

// The complete file a run leaves where none was. CURRENT counts from 1 here while the field counts
// from 0, so the default field value 0 appears as 1.
constexpr std::string_view kDefaultFile =
    "[ZO_KEYS]\r\n"
    "PATH=/opt/zo/\r\n"
    "REPLACE_KEY=[F12]\r\n"
    "RECORD_MACRO_KEY=[SHIFT][F11]\r\n"
    "PLAY_MACRO_KEY=[F11]\r\n"
    "SAVE_MACRO_KEY=[CTRL][F11]\r\n"
    "LOAD_MACRO_KEY=[ALT][F11]\r\n"
    "LAST_MACRO=NO MACRO USED\r\n"
    "DELAY=50\r\n"
    "CRSR_MODE=1\r\n"
    "\r\n"
    "[DEFINITION]\r\n"
    "FNAME1=CPP,cpp.kdf\r\n"
    "FNAME2=BASIC,basic.kdf\r\n"
    "FNAME3=DOC,doc.kdf\r\n"
    "FNAME4=TXT,txt.kdf\r\n"
    "FNAME5=DB,db.kdf\r\n"
    "CURRENT=1\r\n";

TEST_F(ConfigFile, WithoutAFileHoldsTheDefaultsAndSavesEveryKey) {
    auto record = Loaded();
    EXPECT_EQ(record->Path, kProgramFolder);
    EXPECT_EQ(record->ReplaceKey, "[F12]");
    EXPECT_EQ(record->RecordMacroKey, "[SHIFT][F11]");
    EXPECT_EQ(record->PlayMacroKey, "[F11]");
    EXPECT_EQ(record->SaveMacroKey, "[CTRL][F11]");
    EXPECT_EQ(record->LoadMacroKey, "[ALT][F11]");
    // A hotkey word holds the virtual key in its low byte and the modifiers in its high byte: 0x01
    // Shift, 0x02 Ctrl, 0x04 Alt. [SHIFT][F11] is thus 0x0100 | 0x7A = 0x017A.
    EXPECT_EQ(record->ReplaceHotkey, 0x007B);
    EXPECT_EQ(record->RecordMacroHotkey, 0x017A);
    EXPECT_EQ(record->PlayMacroHotkey, 0x007A);
    EXPECT_EQ(record->SaveMacroHotkey, 0x027A);
    EXPECT_EQ(record->LoadMacroHotkey, 0x047A);
    EXPECT_EQ(record->LastMacro, "NO MACRO USED");
    EXPECT_EQ(record->Delay, 50);
    EXPECT_EQ(record->CrsrMode, 1);
    EXPECT_EQ(record->FName, (std::array<std::string, 5>{"CPP,cpp.kdf", "BASIC,basic.kdf", "DOC,doc.kdf",
                                                         "TXT,txt.kdf", "DB,db.kdf"}));
    EXPECT_EQ(record->Current, 0);
    EXPECT_EQ(record->LastStatus, "");
    EXPECT_EQ(record->LastReplace, "");
    EXPECT_FALSE(fs::exists(ini_));

    // These two fields live for one run. Filling them shows that neither text reaches the file,
    // since the comparison below covers all its bytes.
    record->LastStatus = "not saved";
    record->LastReplace = "not saved either";
    record.reset();
    EXPECT_EQ(ReadBytes(ini_), kDefaultFile);
}

TEST_F(ConfigFile, ReadsEveryKey) {
    // Section order and letter case differ from the default file, and neither may matter. PATH
    // names the existing folder because a missing one would be replaced by the program's.
    test::WriteFile(
        ini_,
        "[DEFINITION]\n"
        "FNAME1=A,a.kdf\nFNAME2=B\nFNAME3=C,c.kdf\nFNAME4=D,d.kdf\nFNAME5=E,e.kdf\nCURRENT=3\n"
        "[zo_keys]\n"
        "path=" +
            existing_ +
            "\nREPLACE_KEY=[CTRL][F5]\nRECORD_MACRO_KEY=[ALT][F1]\nPLAY_MACRO_KEY=[F2]\n"
            "SAVE_MACRO_KEY=[SHIFT][F3]\nLOAD_MACRO_KEY=nothing\nLAST_MACRO=/data/zo/MACRO/x.KMA\n"
            "DELAY=120\nCRSR_MODE=0\n");
    auto record = Loaded();
    EXPECT_EQ(record->Path, existing_);
    EXPECT_EQ(record->ReplaceKey, "[CTRL][F5]");
    EXPECT_EQ(record->ReplaceHotkey, 0x0274);
    EXPECT_EQ(record->RecordMacroHotkey, 0x0470);
    EXPECT_EQ(record->PlayMacroHotkey, 0x0071);
    EXPECT_EQ(record->SaveMacroHotkey, 0x0172);
    EXPECT_EQ(record->LoadMacroKey, "nothing");
    EXPECT_EQ(record->LoadMacroHotkey, 0);
    EXPECT_EQ(record->LastMacro, "/data/zo/MACRO/x.KMA");
    EXPECT_EQ(record->Delay, 120);
    EXPECT_EQ(record->CrsrMode, 0);
    EXPECT_EQ(record->FName, (std::array<std::string, 5>{"A,a.kdf", "B", "C,c.kdf", "D,d.kdf", "E,e.kdf"}));
    EXPECT_EQ(record->Current, 2);
}

TEST_F(ConfigFile, HotkeysReachApplicationIsReadAndLeftAsTheUserWroteIt) {
    EXPECT_FALSE(Loaded()->HotkeysReachApplication);
    test::WriteFile(ini_, "[ZO_KEYS]\r\nHOTKEYS_REACH_APPLICATION=1\r\n");
    auto record = Loaded();
    EXPECT_TRUE(record->HotkeysReachApplication);
    record.reset();
    const std::string saved = ReadBytes(ini_);
    EXPECT_NE(saved.find("HOTKEYS_REACH_APPLICATION=1\r\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("HOTKEYS_REACH_APPLICATION"), saved.rfind("HOTKEYS_REACH_APPLICATION"));
}

// CURRENT accepts 1 to 5 and turns anything else into field value 0, which is saved back as 1.
// DELAY is limited by its 16 bits alone: -7 stays, 99999 stops at 32767, 12ms gives 12, and text
// without a leading number gives 0. The save writes the parsed number, so 12ms becomes 12 in the
// file.
TEST_F(ConfigFile, IntegersOutOfRangeOrNotNumbers) {
    const struct {
        std::string_view current, delay;
        std::int16_t wantCurrent, wantDelay;
        std::string_view savedCurrent;
    } cases[] = {
        {"1", "50", 0, 50, "1"},        {"5", "0", 4, 0, "5"},       {"0", "-7", 0, -7, "1"},
        {"6", "abc", 0, 0, "1"},        {"-3", "", 0, 0, "1"},       {"abc", "99999", 0, 32767, "1"},
        {"", "-99999", 0, -32768, "1"}, {"2  ", "12ms", 1, 12, "2"}, {"70000", "+3", 0, 3, "1"},
    };
    for (const auto& c : cases) {
        test::WriteFile(ini_, "[DEFINITION]\nCURRENT=" + std::string(c.current) +
                                  "\n[ZO_KEYS]\nDELAY=" + std::string(c.delay) + "\n");
        auto record = Loaded();
        EXPECT_EQ(record->Current, c.wantCurrent) << c.current;
        EXPECT_EQ(record->Delay, c.wantDelay) << c.delay;
        record.reset();
        const std::string saved = ReadBytes(ini_);
        EXPECT_NE(saved.find("\nCURRENT=" + std::string(c.savedCurrent) + "\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\nDELAY=" + std::to_string(c.wantDelay) + "\n"), std::string::npos) << saved;
    }
}

TEST_F(ConfigFile, LongValuesKeep254Bytes) {
    const std::string longValue(300, 'v');
    // The hotkey word is parsed from the cut text: "[F5]" straddles the cut and is lost.
    const std::string longHotkey = "[ALT]" + std::string(247, 'x') + "[F5]";
    test::WriteFile(ini_, "[ZO_KEYS]\nPATH=" + longValue + "\nLAST_MACRO=" + longValue +
                              "\nREPLACE_KEY=" + longHotkey + "\n[DEFINITION]\nFNAME5=" + longValue + "\n");
    auto record = Loaded();
    // No such folder: this run uses the program's, and the file keeps what it held.
    EXPECT_EQ(record->PathAsRead, std::string(254, 'v'));
    EXPECT_EQ(record->Path, std::string(kProgramFolder));
    EXPECT_EQ(record->LastMacro, std::string(254, 'v'));
    EXPECT_EQ(record->FName[4], std::string(254, 'v'));
    EXPECT_EQ(record->ReplaceKey, longHotkey.substr(0, 254));
    // [ALT] and the filler take 5 + 247 = 252 bytes, so the 254 kept end in "[F". No key name is
    // complete, and Alt's 0x04 in the high byte is what remains.
    EXPECT_EQ(record->ReplaceHotkey, 0x0400);
}

// A first run without a file stores the program folder it was given; a later run started from
// elsewhere still uses that stored folder, because it exists.
TEST_F(ConfigFile, PathOfTheProgramFolderIsKeptForLaterRuns) {
    Loaded(existing_).reset();
    auto moved = Loaded("/moved/elsewhere/");
    EXPECT_EQ(moved->Path, existing_);
    EXPECT_FALSE(moved->PathFellBack);
    moved.reset();

    // An empty PATH is taken as it stands, without the fallback that question marks lead to.
    test::WriteFile(ini_, "[ZO_KEYS]\nPATH=\n");
    EXPECT_EQ(Loaded()->Path, "");
    test::WriteFile(ini_, "[ZO_KEYS]\nPATH = ??? \n");
    EXPECT_EQ(Loaded()->Path, kProgramFolder);
    test::WriteFile(ini_, "[ZO_KEYS]\nPATH=????\n");
    EXPECT_EQ(Loaded()->Path, std::string(kProgramFolder));
}

// A copied or moved program folder whose stored PATH is gone: this run takes the program's folder, and
// PATH goes back to the file as it was read, so that moving the folder back restores everything.
TEST_F(ConfigFile, PathNamingAFolderThatIsGoneFallsBackForThisRunOnly) {
    test::WriteFile(ini_, "[ZO_KEYS]\nPATH=/gone/for/good/\n");
    auto record = Loaded();
    EXPECT_EQ(record->Path, std::string(kProgramFolder));
    EXPECT_TRUE(record->PathFellBack);
    EXPECT_EQ(record->PathAsRead, "/gone/for/good/");
    record.reset();
    EXPECT_NE(ReadBytes(ini_).find("PATH=/gone/for/good/\n"), std::string::npos) << ReadBytes(ini_);

    // A folder that exists is used as it stands, also without its final "/".
    const std::string noSlash = existing_.substr(0, existing_.size() - 1);
    test::WriteFile(ini_, "[ZO_KEYS]\nPATH=" + noSlash + "\n");
    EXPECT_EQ(Loaded()->Path, noSlash);
}

// Comments, blank lines, foreign keys and sections, spelling and spacing survive a run byte for byte;
// only the values the run changed are new.
TEST_F(ConfigFile, HandEditedFileSurvivesASave) {
    // Holds all the keys a save writes, so nothing needs to be added; with one missing, the save
    // would insert a line and the byte comparison would fail. The path line stays the same whether
    // or not its folder exists, as a fallback is not saved.
    constexpr std::string_view kBefore =
        "; my settings\n"
        "\n"
        "[Other Program]\n"
        "Colour=blue\n"
        "\n"
        "[zo_keys]\n"
        "path = /home/me/zo/\n"
        "; the replace key was F12 once\n"
        "Replace_Key=[F10]\n"
        "RECORD_MACRO_KEY=[SHIFT][F11]\n"
        "PLAY_MACRO_KEY=[F11]\n"
        "SAVE_MACRO_KEY=[CTRL][F11]\n"
        "LOAD_MACRO_KEY=[ALT][F11]\n"
        "LAST_MACRO=NO MACRO USED\n"
        "DELAY=  30\n"
        "CRSR_MODE=1\n"
        "FOREIGN=kept\n"
        "\n"
        "[DEFINITION]\n"
        "FNAME1=CPP,cpp.kdf\n"
        "FNAME2=BASIC,basic.kdf\n"
        "FNAME3=DOC,doc.kdf\n"
        "FNAME4=TXT,txt.kdf\n"
        "FNAME5=DB,db.kdf\n"
        "CURRENT=1\n"
        "; end\n";
    std::string after(kBefore);
    after.replace(after.find("Replace_Key=[F10]"), 17, "Replace_Key=[CTRL][F9]");
    after.replace(after.find("CURRENT=1"), 9, "CURRENT=4");
    after.replace(after.find("LAST_MACRO=NO MACRO USED"), 24, "LAST_MACRO=/home/me/zo/MACRO/a.KMA");

    for (const bool crlf : {false, true}) {
        test::WriteFile(ini_, crlf ? WithCrLf(kBefore) : std::string(kBefore));
        auto record = Loaded();
        EXPECT_EQ(record->ReplaceHotkey, 0x0079);
        EXPECT_EQ(record->Delay, 30);
        // The text is changed but not ReplaceHotkey, since the file stores the text. Current 3 is
        // expected in the file as CURRENT=4.
        record->ReplaceKey = "[CTRL][F9]";
        record->Current = 3;
        record->LastMacro = "/home/me/zo/MACRO/a.KMA";
        record.reset();
        EXPECT_EQ(ReadBytes(ini_), crlf ? WithCrLf(after) : after) << (crlf ? "CR LF" : "LF");
    }
}

// The save works on the file as it is at that moment, not on what was loaded: the record's 50
// replaces the 999 written meanwhile, the foreign line stays, and keys the file lacks are added
// behind it.
TEST_F(ConfigFile, SaveOverwritesItsKeysEditedDuringTheRunAndNoOthers) {
    auto record = Loaded();
    test::WriteFile(ini_, "[ZO_KEYS]\nDELAY=999\nADDED=by hand\n");
    record.reset();
    const std::string saved = ReadBytes(ini_);
    EXPECT_EQ(saved.substr(0, 44), "[ZO_KEYS]\nDELAY=50\nADDED=by hand\nPATH=/opt/z");
    EXPECT_NE(saved.find("\nCURRENT=1\n"), std::string::npos);
}

TEST_F(ConfigFile, RandomBytesLoadAndSaveWithoutHarm) {
    // A fixed seed repeats the same inputs on each run. About half the bytes come from a set that
    // makes headers, keys and line ends likely; the others can be any of the 256 values, zero
    // included.
    std::mt19937 random(20240611);
    const std::string_view likely = "[]=;\r\n \tZO_KEYSDEFINITIONPATHCURRENTDELAY0123456789-";
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 3000, '\0');
        for (char& c : bytes) {
            c = random() % 2 ? likely[random() % likely.size()] : static_cast<char>(random() % 256);
        }
        test::WriteFile(ini_, bytes);
        auto record = Loaded();
        EXPECT_LE(record->Path.size(), 254u);
        EXPECT_GE(record->Current, 0);
        EXPECT_LE(record->Current, 4);
        // Copied out first, because the save happens in the destructor and the fields are gone
        // with it.
        const std::string path = record->Path, lastMacro = record->LastMacro, fname = record->FName[0];
        const std::int16_t delay = record->Delay;
        record.reset();
        // What one run saved, the next one reads back.
        auto again = Loaded();
        // Holds for a fallen-back Path too: the file keeps the text as read, and the next run
        // falls back to the same program folder.
        EXPECT_EQ(again->Path, path);
        EXPECT_EQ(again->LastMacro, lastMacro);
        EXPECT_EQ(again->FName[0], fname);
        EXPECT_EQ(again->Delay, delay);
    }
}

TEST(ConfigPointer, ReachesTheRecordSetAndIsClearedWithIt) {
    {
        Config record;  // no INI file: nothing is written
        // Nothing in this test takes the pointer back; the end of the record does, so config()
        // cannot hand out a destroyed record.
        SetConfig(&record);
        config().Delay = 7;
        EXPECT_EQ(record.Delay, 7);
    }
    EXPECT_DEATH(config(), "settings record");
}

}  // namespace
}  // namespace zo
