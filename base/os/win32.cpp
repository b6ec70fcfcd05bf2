// The file calls on Win32: the wide calls, with the program's UTF-8 paths turned into UTF-16 at the call.
#include <windows.h>
#include <io.h>

#include <algorithm>
#include <cwctype>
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

// Takes a Win32 error code, as GetLastError gives it; the system category turns it into the
// system's own message text.
std::string SystemReason(DWORD error) {
    return std::system_category().message(static_cast<int>(error));
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
    // A path that does not exist yields INVALID_FILE_ATTRIBUTES, which has all bits set, the
    // folder bit among them, so it has to be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::filesystem::path FsPath(const std::string& path) {
    return std::filesystem::path(win32::SystemPath(path));
}

std::string FsString(const std::filesystem::path& path) {
    return win32::ProgramPath(path.native());
}

namespace {

bool IsAscii(std::string_view text) {
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text in Windows-1252 when every character has its place there.
bool InCodePage(const std::wstring& wide, std::string& out) {
    BOOL lost = FALSE;
    const int size = static_cast<int>(wide.size());
    // Without WC_NO_BEST_FIT_CHARS the system may put a similar letter in place of a missing one
    // and leave lost unset; the stored path would then name another file. This first call only
    // measures.
    const int n =
        ::WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lost);
    if (n <= 0 || lost) return false;
    out.assign(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &lost);
    return !lost;
}

}  // namespace

// Tries the forms from the most to the least widely readable: plain ASCII as it is, then
// Windows-1252, then the short name, then the UTF-8 path itself. PathFromSettings reads each of
// them back.
std::string PathForSettings(const std::string& path) {
    if (IsAscii(path)) return path;
    const std::wstring wide = win32::SystemPath(path);
    std::string stored;
    if (InCodePage(wide, stored)) return stored;
    // The short form names the same folder with letters that every code page has.
    std::wstring shortForm(32768, L'\0');
    const DWORD n = ::GetShortPathNameW(wide.c_str(), shortForm.data(), static_cast<DWORD>(shortForm.size()));
    // On success n is the length without the terminator; when the buffer is too small it is the
    // size needed, and 0 means failure, such as a path that does not exist. Only the first case
    // leaves a usable text.
    if (n > 0 && n < shortForm.size()) {
        shortForm.resize(n);
        if (InCodePage(shortForm, stored)) return stored;
    }
    // No short form (a volume without 8.3 names): only a reader of UTF-8 reads it.
    return path;
}

std::string PathFromSettings(const std::string& stored) {
    // A short form written for older readers is the long name again inside the program.
    if (stored.find('~') != std::string::npos) {
        // A long name may hold a "~" of its own, so this is only an attempt: when the lookup
        // fails, as for a file that is gone, the stored text is converted as it stands below.
        const std::wstring wide = win32::SystemPath(stored);
        std::wstring longForm(32768, L'\0');
        const DWORD n =
            ::GetLongPathNameW(wide.c_str(), longForm.data(), static_cast<DWORD>(longForm.size()));
        if (n > 0 && n < longForm.size()) {
            longForm.resize(n);
            return win32::ProgramPath(longForm);
        }
    }
    if (IsAscii(stored)) return stored;
    // SystemPath accepts UTF-8 and Windows-1252 alike, so the result is UTF-8 either way: a lone
    // byte 0xE9 becomes 0xC3 0xA9. Each "/" comes back as "\" here, while an ASCII path above
    // keeps its slashes.
    return win32::ProgramPath(win32::SystemPath(stored));
}

// A file's access on Windows is that of its folder: the user's profile keeps a private file private.
unsigned long ProcessId() {
    return ::GetCurrentProcessId();
}

bool ProcessRuns(unsigned long pid) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // Being denied access proves that the process exists; any other failure counts as not running.
    if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    // A process that has ended can still be opened while someone holds a handle to it, so opening
    // it is not proof enough; the exit code tells.
    const bool runs = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return runs;
}

bool ReplaceWholeFile(const std::string& resolved, std::string_view bytes, bool /*privateFile*/,
                      std::string* reason, bool /*followLink*/) {
    // Checked before the temporary file is made, so a refusal leaves nothing to remove.
    if (IsFolder(resolved)) return Failure(reason, kNotRegular);
    const std::string temp = TempNameFor(resolved);
    const std::wstring wideTemp = win32::SystemPath(temp);
    // The share mode 0 keeps others from opening the file while it is partly written;
    // CREATE_ALWAYS overwrites a leftover of the same name.
    const HANDLE file = ::CreateFileW(wideTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failure(reason, SystemReason(::GetLastError()));
    DWORD error = 0;
    for (std::size_t written = 0; error == 0 && written < bytes.size();) {
        // WriteFile takes a 32-bit count, so the bytes go out in pieces of at most 1 MiB: 2.5 MiB
        // takes three writes if each is complete. Empty input skips the loop and gives an empty
        // file.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 20));
        DWORD n = 0;
        if (!::WriteFile(file, bytes.data() + written, chunk, &n, nullptr)) error = ::GetLastError();
        // A write that succeeds with no bytes would repeat this loop forever, so it counts as a
        // full disk.
        if (error == 0 && n == 0) error = ERROR_DISK_FULL;
        written += n;
    }
    // The contents reach the disk before the move, or a power failure could leave the final name
    // on an incomplete file.
    if (error == 0 && !::FlushFileBuffers(file)) error = ::GetLastError();
    // The handle has to be closed before the move, since its share mode would block the renaming.
    // An earlier error is kept, as it is the cause to report.
    if (!::CloseHandle(file) && error == 0) error = ::GetLastError();
    if (error == 0 && !::MoveFileExW(wideTemp.c_str(), win32::SystemPath(resolved).c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = ::GetLastError();
    }
    // Any failure up to here has left the old file untouched; only the temporary one is removed.
    if (error != 0) {
        ::DeleteFileW(wideTemp.c_str());
        return Failure(reason, SystemReason(error));
    }
    return true;
}

std::FILE* OpenRegularForReading(const std::string& resolved, std::string& why) {
    if (IsFolder(resolved)) {
        why = kNotRegular;
        return nullptr;
    }
    // An empty path is not passed to the system; it is reported as a file not found.
    std::FILE* file = resolved.empty() ? nullptr : ::_wfopen(win32::SystemPath(resolved).c_str(), L"rb");
    if (file == nullptr) why = SystemReason(resolved.empty() ? ERROR_FILE_NOT_FOUND : ::GetLastError());
    return file;
}

std::optional<std::uint64_t> SizeOf(std::FILE* file) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
    LARGE_INTEGER size{};
    // The size is the one the system knows: bytes still waiting in the stream's own buffer are not
    // counted.
    if (handle == INVALID_HANDLE_VALUE || !::GetFileSizeEx(handle, &size) || size.QuadPart < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::FILE* CreateRegularForWriting(const std::string& resolved, bool /*privateFile*/) {
    if (IsFolder(resolved)) return nullptr;
    return ::_wfopen(win32::SystemPath(resolved).c_str(), L"wb");
}

}  // namespace zo::files::os

namespace zo::win32 {

constexpr UINT kCodePage = 1252;

std::wstring Widen(std::string_view text) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here; the
    // other conversions below do the same.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // The first call measures and the second fills. With an explicit length no terminator is
    // counted, so n is exactly the length of the result.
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

namespace {

std::wstring FromUtf8(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    // MB_ERR_INVALID_CHARS makes the call fail on malformed UTF-8 instead of replacing the bad
    // bytes, and that failure selects the Windows-1252 reading.
    const int n = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    // Not UTF-8: a path written in the system's old code page (an INI of an earlier copy).
    if (n <= 0) return Widen(text);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
    return wide;
}

}  // namespace

std::wstring SystemPath(std::string_view path) {
    std::wstring wide = FromUtf8(path);
    for (wchar_t& c : wide) {
        if (c == L'/') c = L'\\';
    }
    return wide;
}

std::wstring ShownText(std::string_view text) {
    std::wstring shown = FromUtf8(text);
    // A path the program joined ("Z:\x\ZO\DEF/cpp.kdf") is shown as the system writes paths, up to the
    // end of its line.
    bool inPath = false;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == L'\n') inPath = false;
        if (!inPath && i + 2 < shown.size() && shown[i + 1] == L':' &&
            (shown[i + 2] == L'\\' || shown[i + 2] == L'/') && std::iswalpha(shown[i]) &&
            (i == 0 || !std::iswalnum(shown[i - 1]))) {
            inPath = true;
        }
        if (inPath && shown[i] == L'/') shown[i] = L'\\';
    }
    return shown;
}

std::string ProgramPath(std::wstring_view path) {
    if (path.empty()) return {};
    const int size = static_cast<int>(path.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, path.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, path.data(), size, narrow.data(), n, nullptr, nullptr);
    return narrow;
}

}  // namespace zo::win32
