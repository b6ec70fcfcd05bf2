// Between the system's 8-bit character set, Windows-1252, and the UTF-8 of scripts and terminals.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zo::sim {

// Each byte mapped to its character; the five undefined bytes map to the control characters of the same code.
std::string Cp1252ToUtf8(std::string_view bytes);
// nullopt when the text is not UTF-8 or holds a character outside Windows-1252.
std::optional<std::string> Utf8ToCp1252(std::string_view utf8);
// The Windows-1252 code of one Unicode code point, or -1.
int Cp1252OfCodePoint(char32_t cp);
// A JSON string literal of 8-bit text, mapped through Windows-1252 into UTF-8.
std::string JsonString(std::string_view bytes);

}  // namespace zo::sim
