// The texts every front end composes from the window layer's chrome, and the manual that stands for the
// help file.
#include <gtest/gtest.h>

#include "base/manual_file.h"
#include "settings/hotkey.h"
#include "ui/chrome.h"

namespace zo::ui {
namespace {

// A path over the limit is cut at its front, at a separator where one fits. The limit of 20 leaves
// 17 characters after the dots, which would start inside "zo", so the cut moves on to "/MACRO" and
// the result has 19. A limit of 2 has no room for dots.
TEST(WindowChrome, LongPathsKeepTheirEndWhereTheFileNameIs) {
    EXPECT_EQ(PathTail("/home/ann/MACRO/greet.KMA", 40), "/home/ann/MACRO/greet.KMA");
    EXPECT_EQ(PathTail("/home/ann/projects/zo/MACRO/greet.KMA", 20), ".../MACRO/greet.KMA");
    EXPECT_EQ(PathTail("/a/bcdef", 2), "ef");
    EXPECT_EQ(FileNameOf("/home/ann/MACRO/greet.KMA"), "greet.KMA");
    EXPECT_EQ(FileNameOf("C:\\ZO\\MACRO\\OLD.KMA"), "OLD.KMA");
    EXPECT_EQ(FileNameOf("NO MACRO USED"), "NO MACRO USED");
}

// At most four abbreviations are named, so "fore" is left out, and empty ones are skipped. A list
// of nothing but empty ones gives the text for a file without abbreviations.
TEST(WindowChrome, HintNamesTheFirstAbbreviationsOfTheFile) {
    EXPECT_EQ(HintText({"inc", "incl", "main", "for", "fore"}),
              "Try it: type inc and a space (or incl, main, for)");
    EXPECT_EQ(HintText({"", "sig"}), "Try it: type sig and a space");
    EXPECT_EQ(HintText({""}), "The current definition file holds no abbreviation: see Help");
}

TEST(WindowChrome, TooltipSaysOneFactALine) {
    Chrome chrome;
    chrome.status = "[] command unknown";
    chrome.statusDetail = "[NOPE] in the expansion of bad";
    chrome.failed = true;
    chrome.asleep = true;
    chrome.definitionName = "DOC";
    chrome.definitionFile = "doc.kdf";
    chrome.playKey = "[SHIFT][F5]";
    chrome.playMacro = "/x/MACRO/greet.KMA";
    chrome.notices = {"PATH=/gone/ does not exist"};
    EXPECT_EQ(TooltipText(chrome),
              "ZO Keys (asleep)\nDefinitions: DOC (doc.kdf)\nSHIFT+F5 plays: greet.KMA\n"
              "Error: [] command unknown ([NOPE] in the expansion of bad)\nPATH=/gone/ does not exist");
}

// The lines every frame shows under its strip (the Qt and Win32 frames draw these).
TEST(WindowChrome, FrameLinesUnderTheStrip) {
    Chrome chrome;
    chrome.definitionName = "CPP";
    chrome.definitionFile = "cpp.kdf";
    chrome.playKey = "[SHIFT][F5]";
    chrome.playMacro = "C:\\ZO\\MACRO\\greet.KMA";
    chrome.status = "Everything OK";
    EXPECT_EQ(DefinitionLine(chrome), "DEF CPP (cpp.kdf)");
    EXPECT_EQ(PlayLine(chrome), "SHIFT+F5 plays greet.KMA");
    EXPECT_EQ(StatusLine(chrome), "Status: Everything OK");
    EXPECT_EQ(MessageLines(chrome), "");
    EXPECT_EQ(CaptionOf("ZO Keys", chrome), "ZO Keys");

    // The same chrome is changed from here on, so fields not touched keep their values: the
    // definition file still shows without its name, and playMacro is still set, yet the empty
    // playKey is enough to drop the play line.
    chrome.definitionName.clear();
    chrome.playKey.clear();
    chrome.failed = true;
    chrome.status = "[] command unknown";
    chrome.statusDetail = "[NOPE] in the expansion of bad";
    chrome.hint = "Try it: type inc and a space";
    chrome.notices = {"PATH=/gone/ does not exist"};
    chrome.asleep = true;
    EXPECT_EQ(DefinitionLine(chrome), "DEF (cpp.kdf)");
    EXPECT_EQ(PlayLine(chrome), "") << "no play hotkey, no line";
    EXPECT_EQ(StatusLine(chrome), "Error: [] command unknown ([NOPE] in the expansion of bad)");
    EXPECT_EQ(MessageLines(chrome), "Try it: type inc and a space\nPATH=/gone/ does not exist");
    EXPECT_EQ(CaptionOf("ZO Keys", chrome), "ZO Keys (asleep)");
}

TEST(WindowChrome, ManualStandsBesideTheHelpFile) {
    EXPECT_EQ(files::ManualPathFor("/opt/zo/zo_keys.hlp"), "/opt/zo/zo_keys.md");
    // The extension is looked for in the last path component only: the dot in "zo.d" is left alone
    // and ".md" is appended.
    EXPECT_EQ(files::ManualPathFor("/opt/zo.d/help"), "/opt/zo.d/help.md");
    EXPECT_EQ(files::ManualPathFor("C:\\ZO\\ZO_KEYS.HLP"), "C:\\ZO\\ZO_KEYS.md");
}

TEST(WindowChrome, HotkeyTextsThatNameNoKey) {
    // Each of these holds text but gives no key, for example without brackets, with a modifier
    // alone, in lower case or without the closing bracket. A blank text is not reported, and text
    // around a valid bracketed name does no harm.
    for (const char* off : {"F11", "[SHIFT]", "[f11]", "[CRSR]", "[F11"}) EXPECT_TRUE(NamesNoKey(off)) << off;
    for (const char* fine : {"", "  ", "[F11]", "[SHIFT][F11]", "x[F12]y"})
        EXPECT_FALSE(NamesNoKey(fine)) << fine;
}

}  // namespace
}  // namespace zo::ui
