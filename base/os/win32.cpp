// The file calls on Win32. Names are 8-bit, in the system's code page, as the rest of the program keeps
// them.
#include <windows.h>
#include <io.h>

#include <algorithm>
#include <system_error>

#include "base/file_access.h"
#include "base/os/os_calls.h"
#include "base/os/wide_text.h"

namespace zo::files::os {
namespace {

constexpr const char* kNotRegular = "it is not a regular file";

bool Failure(std::string* reason, const std::string& why) {
    if (reason != nullptr) *reason = why;
    return false;
}

std::string SystemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

// A file's access on Windows is that of its folder: the user's profile keeps a private file private.
unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

bool ProcessRuns(unsigned long pid) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

bool ReplaceWholeFile(const std::string& resolved, std::string_view bytes, bool /*privateFile*/,
                      std::string* reason, bool /*followLink*/) {
    if (IsFolder(resolved)) return Failure(reason, kNotRegular);
    const std::string temp = TempNameFor(resolved);
    const HANDLE file =
        ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failure(reason, SystemReason(::GetLastError()));
    DWORD error = 0;
    for (std::size_t written = 0; error == 0 && written < bytes.size();) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD n = 0;
        if (!::WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) error = ::GetLastError();
        if (error == 0 && n == 0) error = ERROR_DISK_FULL;
        written += n;
    }
    if (error == 0 && !::FlushFileBuffers(file)) error = ::GetLastError();
    if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
    if (error == 0 &&
        !::MoveFileExA(temp.c_str(), resolved.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
    }
    if (error != 0) {
        ::DeleteFileA(temp.c_str());
        return Failure(reason, SystemReason(error));
    }
    return true;
}

std::FILE* OpenRegularForReading(const std::string& resolved, std::string& why) {
    if (IsFolder(resolved)) {
        why = kNotRegular;
        return nullptr;
    }
    std::FILE* file = resolved.empty() ? nullptr : std::fopen(resolved.c_str(), "rb");
    if (file == nullptr) why = SystemReason(resolved.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError());
    return file;
}

std::optional<std::uint64_t> SizeOf(std::FILE* file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    LARGE_INTEGER size{};
    if (handle == INVALID_HANDLE_VALUE || !::GetFileSizeEx(handle, &size) || size.QuadPart < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::FILE* CreateRegularForWriting(const std::string& resolved, bool /*privateFile*/) {
    if (IsFolder(resolved)) return nullptr;
    return std::fopen(resolved.c_str(), "wb");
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
