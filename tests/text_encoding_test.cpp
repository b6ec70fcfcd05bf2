#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zo::text {
namespace {

TEST(TextEncoding, TellsUtf8FilesFromWindows1252Ones) {
    struct Case {
        const char* name;
        std::string bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"ASCII alone stays as it is", "inc=#include\r\n", false},
        {"accents in UTF-8",
         "caf=caf\xC3\xA9 Gr\xC3\xBC\xC3\x9F"
         "e\r\n",
         true},
        {"accents in Windows-1252",
         "caf=caf\xE9 Gr\xFC\xDF"
         "e\r\n",
         false},
        {"a byte order mark, even on ASCII", "\xEF\xBB\xBFinc=x\n", true},
        {"overlong form", "a=\xC0\xAF\n", false},
        {"surrogate", "a=\xED\xA0\x80\n", false},
        {"sequence cut at the end", "a=\xE2\x82", false},
        {"beyond U+10FFFF", "a=\xF4\x90\x80\x80", false},
        {"a lone continuation byte", "a=\x80", false},
        {"four-byte character", "a=\xF0\x9F\x98\x80", true},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUtf8File(c.bytes), c.utf8) << c.name;
}

TEST(TextEncoding, ConvertsUtf8ToWindows1252) {
    const Windows1252Text text = ToWindows1252(
        "caf=caf\xC3\xA9 Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D\r\n");
    EXPECT_TRUE(text.fromUtf8);
    EXPECT_EQ(text.bytes,
              "caf=caf\xE9 Gr\xFC\xDF"
              "e \x80 \x93q\x94\r\n");
    EXPECT_TRUE(text.unmapped.empty());

    // Without the mark: the mark is not part of the first line's text.
    EXPECT_EQ(ToWindows1252("\xEF\xBB\xBFinc=x\n").bytes, "inc=x\n");
    // Windows-1252 bytes are never touched.
    EXPECT_EQ(ToWindows1252("caf=caf\xE9\r\n").bytes, "caf=caf\xE9\r\n");
    EXPECT_FALSE(ToWindows1252("caf=caf\xE9\r\n").fromUtf8);
}

TEST(TextEncoding, ReportsWhatWindows1252LacksWithItsLine) {
    // Line ends are carriage returns where the file has any, else line feeds.
    const Windows1252Text lf = ToWindows1252(
        "a=ok\nz=\xC5\x82\xC3\xB3"
        "d\xC5\xBA\n\xE2\x86\x92\n");
    ASSERT_EQ(lf.unmapped.size(), 3u);
    EXPECT_EQ(lf.unmapped[0].line, 2u);
    EXPECT_EQ(lf.unmapped[0].character, U'\u0142');
    EXPECT_EQ(lf.unmapped[1].character, U'\u017A');
    EXPECT_EQ(lf.unmapped[2].line, 3u);
    EXPECT_EQ(lf.bytes,
              "a=ok\nz=?\xF3"
              "d?\n?\n");
    const Windows1252Text cr = ToWindows1252("a=1\n\r\nb=\xC2\x85\r\n");  // U+0085 is a C1 control
    ASSERT_EQ(cr.unmapped.size(), 1u);
    EXPECT_EQ(cr.unmapped[0].line, 2u);
    EXPECT_EQ(DescribeCharacter(U'\u0142'), "U+0142");
}

// Scripts, terminals and desktops hand over UTF-8: only strict UTF-8 of Windows-1252's characters converts.
TEST(TextEncoding, ConvertsBetweenUtf8AndWindows1252Strictly) {
    struct Case {
        const char* name;
        std::string utf8;
        std::optional<std::string> cp1252;
    };
    const Case cases[] = {
        {"ASCII", "az", "az"},
        {"accents and the euro sign", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xE9 \x80"},
        {"an overlong A is no A", "\xC1\x81z", std::nullopt},
        {"an overlong slash", "\xC0\xAF", std::nullopt},
        {"a surrogate", "\xED\xA0\x80", std::nullopt},
        {"a sequence cut short", "a\xC3", std::nullopt},
        {"a character Windows-1252 lacks", "\xC5\x82", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.name;
    // Every byte goes there and back; the undefined ones stand for the controls of their code.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << byte;
    }
    EXPECT_EQ(Cp1252ToUtf8("\x80\x81"), "\xE2\x82\xAC\xC2\x81");
    Utf8 four;
    AppendUtf8(four, U'\U0001F600');
    EXPECT_EQ(four, "\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace zo::text
