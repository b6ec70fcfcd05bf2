// zo_probe: what the Win32 tests read from the windows on the desktop, as a user sees them.
//   zo_probe text CLASS           the text of the first Edit in the top-level window of that class (UTF-8)
//   zo_probe settext CLASS TEXT   replaces that text
//   zo_probe titled CLASS TITLE   the text of the first Edit in the window of that class and title
//   zo_probe strip                the text of ZO Keys' client strip: icon name, then its lines
//   zo_probe chrome               the lines under the strip (definition file, play key, status, hint)
//   zo_probe caption              the frame's caption
//   zo_probe frames               how many frames of ZO Keys there are
//   zo_probe menu                 exit 0 while a popup menu is shown
//   zo_probe item CAPTION ID      the text of control ID in the dialog with that caption
//   zo_probe check CAPTION ID     1 or 0: the state of check box ID in that dialog
//   zo_probe exists CAPTION       exit 0 when a dialog with that caption is shown
//   zo_probe foreground           the caption of the foreground window, and of the window with the focus
// Exit status 1 when the window is not there.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                        nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                          nullptr);
    return out;
}

std::wstring Wide(const char* utf8) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.data(), n);
    out.resize(static_cast<std::size_t>(n > 0 ? n - 1 : 0));
    return out;
}

std::wstring TextOf(HWND window) {
    const LRESULT length = ::SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const LRESULT n = ::SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n));
    return text;
}

HWND Dialog(const char* caption) {
    HWND dialog = ::FindWindowW(L"#32770", Wide(caption).c_str());
    return dialog != nullptr && ::IsWindowVisible(dialog) ? dialog : nullptr;
}

int Print(const std::wstring& text) {
    std::fputs(Utf8(text).c_str(), stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "titled" && argc >= 4) {
        HWND top = ::FindWindowW(Wide(argv[2]).c_str(), Wide(argv[3]).c_str());
        HWND edit = top != nullptr ? ::FindWindowExW(top, nullptr, L"Edit", nullptr) : nullptr;
        return edit != nullptr ? Print(TextOf(edit)) : 1;
    }
    if ((command == "text" || command == "settext") && argc >= 3) {
        HWND top = ::FindWindowW(Wide(argv[2]).c_str(), nullptr);
        HWND edit = top != nullptr ? ::FindWindowExW(top, nullptr, L"Edit", nullptr) : nullptr;
        if (edit == nullptr) return 1;
        if (command == "text") return Print(TextOf(edit));
        const std::wstring text = argc >= 4 ? Wide(argv[3]) : std::wstring();
        ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        return 0;
    }
    if (command == "strip") {
        HWND frame = ::FindWindowW(L"ZoKeysFrame", nullptr);
        HWND strip = frame != nullptr ? ::FindWindowExW(frame, nullptr, L"ZoKeysStrip", nullptr) : nullptr;
        return strip != nullptr ? Print(TextOf(strip)) : 1;
    }
    if (command == "chrome" || command == "caption") {
        HWND frame = ::FindWindowW(L"ZoKeysFrame", nullptr);
        if (command == "caption") return frame != nullptr ? Print(TextOf(frame)) : 1;
        HWND chrome = frame != nullptr ? ::FindWindowExW(frame, nullptr, L"ZoKeysChrome", nullptr) : nullptr;
        return chrome != nullptr ? Print(TextOf(chrome)) : 1;
    }
    if (command == "menu") {
        // The items of another process's menu are not readable under Wine: only whether one is open.
        HWND popup = ::FindWindowW(L"#32768", nullptr);
        return popup != nullptr && ::IsWindowVisible(popup) ? 0 : 1;
    }
    if (command == "frames") {
        int frames = 0;
        for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"ZoKeysFrame", nullptr)) != nullptr;)
            ++frames;
        return Print(std::to_wstring(frames));
    }
    if ((command == "item" || command == "check") && argc >= 4) {
        HWND dialog = Dialog(argv[2]);
        HWND item = dialog != nullptr ? ::GetDlgItem(dialog, std::atoi(argv[3])) : nullptr;
        if (item == nullptr) return 1;
        if (command == "item") return Print(TextOf(item));
        return Print(::SendMessageW(item, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"1" : L"0");
    }
    if (command == "exists" && argc >= 3) return Dialog(argv[2]) != nullptr ? 0 : 1;
    if (command == "foreground") {
        HWND foreground = ::GetForegroundWindow();
        if (foreground == nullptr) return 1;
        GUITHREADINFO gui{};
        gui.cbSize = sizeof gui;
        std::wstring focus;
        if (::GetGUIThreadInfo(::GetWindowThreadProcessId(foreground, nullptr), &gui) &&
            gui.hwndFocus != nullptr) {
            wchar_t name[64] = {};
            ::GetClassNameW(gui.hwndFocus, name, 64);
            focus = name;
        }
        return Print(TextOf(foreground) + L"\n" + focus);
    }
    std::fputs(
        "usage: zo_probe text CLASS | settext CLASS TEXT | titled CLASS TITLE | strip | chrome | caption | "
        "frames | menu | item CAPTION ID | check CAPTION ID | exists CAPTION | foreground\n",
        stderr);
    return 2;
}
