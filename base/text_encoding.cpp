#include "base/text_encoding.h"

#include <cstdio>

#include "base/cp1252.h"

namespace zo::text {
namespace {

// Decodes one sequence at bytes[i]; false when it is not strict UTF-8. length is its byte count.
bool DecodeOne(std::string_view bytes, std::size_t i, char32_t& cp, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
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
    if (i + length > bytes.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (next & 0x3F);
    }
    return cp >= minimum && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        char32_t cp = 0;
        std::size_t length = 0;
        if (!DecodeOne(bytes, i, cp, length)) return false;
        i += length;
    }
    return true;
}

bool IsUtf8File(std::string_view bytes) {
    if (bytes.starts_with(kUtf8ByteOrderMark)) return true;
    bool beyondAscii = false;
    for (char c : bytes) beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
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
    const char lineEnd = fileBytes.find('\r') != std::string_view::npos ? '\r' : '\n';
    std::size_t line = 1;
    result.bytes.reserve(fileBytes.size());
    for (std::size_t i = 0; i < fileBytes.size();) {
        char32_t cp = 0;
        std::size_t length = 1;
        // After a byte order mark the rest may still be broken: such a byte is kept as it stands.
        if (!DecodeOne(fileBytes, i, cp, length)) {
            result.bytes += fileBytes[i];
            ++i;
            continue;
        }
        i += length;
        if (cp == static_cast<unsigned char>(lineEnd)) ++line;
        const int code = sim::Cp1252OfCodePoint(cp);
        if (code < 0 || (cp >= 0x80 && cp < 0xA0)) {
            // The C1 controls are no characters a user types; Windows-1252 uses their bytes otherwise.
            result.unmapped.push_back({line, cp, result.bytes.size()});
            result.bytes += kUnmappedStandIn;
        } else {
            result.bytes += static_cast<char>(code);
        }
    }
    return result;
}

std::string Utf8Of(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        cp = 0xFFFD;
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string DescribeCharacter(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

}  // namespace zo::text
