/*
 * Turns 8-bit text into UTF-8 and back, one character at a time, around a single table for the
 * bytes 0x80 to 0x9F. Going out, a byte becomes a code point and then one to three UTF-8 bytes;
 * coming in, a sequence is decoded and looked up in the same table in reverse. JSON literals are
 * built on the outgoing path, so their escaping sees UTF-8. No state is kept between calls.
 */
#include "base/cp1252.h"

#include <cstdio>

namespace zo::sim {
namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the byte is undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside the table, and at its zero entries, the byte value is itself the code point: 0xE9 gives
// U+00E9 and 0x81 gives U+0081.
char32_t CodePointOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
    return byte;
}

// Three bytes are the longest form needed, since CodePointOf yields nothing above U+2122. The byte
// 0x80 becomes U+20AC and goes out as E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

int Cp1252OfCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp && cp != 0) return 0x80 + i;
    }
    // Keeps the round trip for undefined bytes: U+0081 returns 0x81, while U+0080 gives -1 because
    // byte 0x80 already stands for U+20AC.
    if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    for (char c : bytes) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // text is refused before the loop below reads past it.
        if (i + static_cast<std::size_t>(extra) >= utf8.size() && extra > 0) return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        const int code = Cp1252OfCodePoint(cp);
        if (code < 0) return std::nullopt;
        out += static_cast<char>(code);
    }
    return out;
}

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    // Bytes from 0x80 up in the converted text belong to multi-byte characters and match none of
    // the escapes, so they pass unchanged.
    for (char c : Cp1252ToUtf8(bytes)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace zo::sim
