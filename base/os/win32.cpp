// The file calls on Win32. Names are 8-bit, in the system's code page, as the rest of the program keeps
// them. A file's access is that of its folder: the user's profile keeps private files private.
#include <windows.h>

#include <algorithm>

#include "base/os/os_calls.h"
#include "base/os/wide_text.h"

namespace zo::files::os {

std::string TemporaryBeside(const std::string& path) {
    return path + ".zo-tmp-" + std::to_string(::GetCurrentProcessId());
}

bool WriteDurably(const std::string& path, std::string_view bytes, bool /*privateFile*/) {
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - written, 1u << 20);
        DWORD n = 0;
        if (!::WriteFile(file, bytes.data() + written, static_cast<DWORD>(chunk), &n, nullptr) || n == 0) break;
        written += n;
    }
    const bool ok = written == bytes.size() && ::FlushFileBuffers(file);
    return ::CloseHandle(file) && ok;
}

bool MoveOver(const std::string& from, const std::string& to) {
    return ::MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void RemoveQuietly(const std::string& path) { ::DeleteFileA(path.c_str()); }

std::FILE* CreateForWriting(const std::string& path, bool /*privateFile*/) {
    return std::fopen(path.c_str(), "wb");
}

}  // namespace zo::files::os

namespace zo::win32 {


constexpr UINT kCodePage = 1252;

std::wstring Widen(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = ::MultiByteToWideChar(kCodePage, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(kCodePage, 0, text.data(), size, wide.data(), n);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = ::WideCharToMultiByte(kCodePage, 0, text.data(), size, nullptr, 0, "?", nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(kCodePage, 0, text.data(), size, narrow.data(), n, "?", nullptr);
    return narrow;
}

std::wstring SystemPath(std::string_view path) {
    std::wstring wide = Widen(path);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

}  // namespace zo::win32
