/*
 * Converts text between Windows-1252 and UTF-8 and decides which of the two a file's bytes are.
 * Every conversion goes through single code points: one pair of functions maps them to and from
 * Windows-1252 bytes by a shared table, another pair writes and reads their UTF-8 form.
 * Utf8ToCp1252 is strict and gives up at the first character without a place, while ToWindows1252
 * carries on and records what it had to replace.
 */
#include "base/text_encoding.h"

#include <cstdio>

namespace zo::text {
namespace {

// Code points of the bytes 0x80 to 0x9F; 0 where the byte is undefined.
constexpr char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char32_t CodePointOfCp1252(unsigned char byte) {
    // Byte 0x80 gives U+20AC; the undefined 0x81 has 0 in the table and falls through to U+0081.
    if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
    return byte;
}

void AppendUtf8(Utf8& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and gives 0xE2 0x82 0xAC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The index i must lie inside bytes. On false, cp and length may already be changed, so callers
// must not step on by length.
bool DecodeUtf8(std::string_view bytes, std::size_t i, char32_t& cp, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // The smallest code point that needs this length. The bytes 0xC0 0xAF decode to 0x2F, which
    // fits in one byte, so they are refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        cp = lead;
        length = 1;
        return true;
    }
    if ((lead & 0xE0) == 0xC0) {
        cp = lead & 0x1F;
        length = 2;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        cp = lead & 0x0F;
        length = 3;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        cp = lead & 0x07;
        length = 4;
        minimum = 0x10000;
    } else {
        return false;
    }
    // Tests for a sequence cut off by the end of the text before its further bytes are read.
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    // Surrogates are halves of UTF-16 pairs, not characters, and U+10FFFF is the last code point.
    return cp >= minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

int Cp1252OfCodePoint(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == cp && cp != 0) return 0x80 + i;
    }
    // The undefined bytes map to themselves, so they survive the way to UTF-8 and back. U+0080
    // gets -1, because byte 0x80 already stands for U+20AC.
    if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

Utf8 Cp1252ToUtf8(Cp1252View text) {
    Utf8 out;
    for (char c : text) AppendUtf8(out, CodePointOfCp1252(static_cast<unsigned char>(c)));
    return out;
}

std::optional<Cp1252> Utf8ToCp1252(Utf8View text) {
    Cp1252 out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        std::size_t length = 0;
        // One malformed sequence rejects the whole text; no partial result is returned.
        if (!DecodeUtf8(text, i, cp, length)) return std::nullopt;
        i += length;
        const int code = Cp1252OfCodePoint(cp);
        if (code < 0) return std::nullopt;
        out += static_cast<char>(code);
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        std::size_t length = 0;
        if (!DecodeUtf8(bytes, i, cp, length)) return false;
        i += length;
    }
    return true;
}

bool IsUtf8File(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) return true;
    bool beyondAscii = false;
    for (char c : bytes) beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
    // Pure ASCII reads the same in both encodings, so without a mark it is not reported as UTF-8.
    return beyondAscii && IsValidUtf8(bytes);
}

Windows1252Text ToWindows1252(std::string_view fileBytes) {
    Windows1252Text result;
    if (!IsUtf8File(fileBytes)) {
        result.bytes = fileBytes;
        return result;
    }
    result.fromUtf8 = true;
    if (fileBytes.starts_with(kUtf8ByteOrderMark)) fileBytes.remove_prefix(kUtf8ByteOrderMark.size());
    // If there is a "\r" anywhere, only "\r" counts lines, so a "\r\n" pair counts once.
    const char lineEnd = fileBytes.find('\r') != std::string_view::npos ? '\r' : '\n';
    std::size_t line = 1;
    result.bytes.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size();) {
        char32_t cp = 0;
        std::size_t length = 1;
        // After a byte order mark the rest may still be broken: such a byte is kept as it stands.
        if (!DecodeUtf8(fileBytes, i, cp, length)) {
            result.bytes += fileBytes[i];
            // Moves on by one byte, not by length, which the failed decoding may have set to more.
            ++i;
            continue;
        }
        i += length;
        if (cp == static_cast<unsigned char>(lineEnd)) ++line;
        const int code = Cp1252OfCodePoint(cp);
        // U+0081 would map to byte 0x81, yet the range test sends it to the unmapped list too.
        if (code < 0 || (cp >= 0x80 && cp < 0xA0)) {
            // The C1 controls are no characters a user types; Windows-1252 uses their bytes otherwise.
            result.unmapped.push_back({line, cp});
            result.bytes += kUnmappedStandIn;
        } else {
            result.bytes += static_cast<char>(code);
        }
    }
    return result;
}

std::string DescribeCharacter(char32_t character) {
    // The longest result is "U+", 8 hex digits and the terminator, 11 characters in all; U+00E9
    // shows the padding to four digits.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

}  // namespace zo::text
