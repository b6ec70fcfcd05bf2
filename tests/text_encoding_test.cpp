#include "base/text_encoding.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zo::text
