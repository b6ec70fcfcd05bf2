/*
 * Creates the frame's system window with two children, the client strip and the chrome below it,
 * and keeps them in step with the ui::FrameWindow they show. CreateFrameWindow hangs a FrameLink
 * on the window's user data; both window procedures reach the frame through it. Changes flow out
 * through the frame's Take... flags: RefreshFrameWindow takes each one and updates the part it
 * stands for. User actions flow back as menu commands to the frame, a message posted to its
 * client, or a callback in FrameEvents.
 */
#include "platform/win32_ui/frame_window_win32.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/os/wide_text.h"
#include "platform/win32_ui/frame_chrome_win32.h"
#include "services/services.h"
#include "ui/menu.h"

namespace zo::win32ui {
namespace {

// The client strip is a child window of its own; its window text is what it shows, line by line, so that
// tools that read windows (screen readers, the tests) can read it too.
constexpr wchar_t kStripClass[] = L"ZoKeysStrip";
constexpr int kCloseCommand = 199;
constexpr int kStripIconSize = 32;
// There is no sizing border and no maximise box, so the user cannot drag the frame to another size
// and the children need no layout on WM_SIZE. AdjustWindowRectEx must get this same style, or the
// client comes out at the wrong size.
constexpr DWORD kFrameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER;

// Owned by the window: FrameProc stores it at WM_NCCREATE and deletes it at WM_NCDESTROY. The
// frame and the events are only borrowed and must live as long as the window; events may be null.
struct FrameLink {
    ui::FrameWindow* frame;
    HINSTANCE instance;
    FrameEvents* events;
    // The chrome height last applied. Starting at 0 makes the first chrome that has a height
    // resize the frame.
    int chromeHeight = 0;
};

// Lives for one WM_PAINT and only borrows the device context, which StripProc releases with
// EndPaint.
class StripPainter : public ui::PaintContext {
  public:
    StripPainter(HDC dc, HINSTANCE instance) : dc_(dc), instance_(instance) {}
    void PaintText(int x, int y, const std::string& text) override {
        const std::wstring wide = win32::Widen(text);
        ::TextOutW(dc_, x, y, wide.c_str(), static_cast<int>(wide.size()));
    }
    // A name with no icon resource gives a null icon, and nothing is drawn.
    void DrawIcon(int x, int y, const std::string& iconName) override {
        // The strip's size is fixed: its icon keeps its 32 pixels whatever the system's icon size (larger
        // at a high DPI) would be.
        if (HICON icon = IconNamed(instance_, iconName, kStripIconSize))
            ::DrawIconEx(dc_, x, y, icon, kStripIconSize, kStripIconSize, 0, nullptr, DI_NORMAL);
    }

  private:
    HDC dc_;
    HINSTANCE instance_;
};

// Collects what the client paints, as text lines from the top.
class TextCollector : public ui::PaintContext {
  public:
    // Only y tells lines apart; x is ignored. Lines keep the order in which their y was first
    // painted: texts at y 4, 20 and 4 again give two lines, the third text standing first.
    void PaintText(int, int y, const std::string& text) override {
        for (auto& [lineY, line] : lines_) {
            if (lineY == y) {
                line = text;  // a later text at the same place paints over the earlier one
                return;
            }
        }
        lines_.emplace_back(y, text);
    }
    void DrawIcon(int, int, const std::string& iconName) override { icon_ = iconName; }
    // The icon name takes the first line even when it is empty, so the texts start at the second:
    // icon "A" with "one" and "two" gives "A\none\ntwo".
    std::string Text() const {
        std::string text = icon_;
        for (const auto& [y, line] : lines_) text += "\n" + line;
        return text;
    }

  private:
    std::vector<std::pair<int, std::string>> lines_;
    std::string icon_;
};

// The icons belong to the cache in IconNamed, so the ones replaced here must not be destroyed.
void SetIcon(HWND window, HINSTANCE instance, const std::string& name) {
    const std::string shown = name.empty() ? "ZO" : name;
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconNamed(instance, shown)));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL,
                   reinterpret_cast<LPARAM>(IconNamed(instance, shown, ::GetSystemMetrics(SM_CXSMICON))));
}

// The strip has no user data of its own: it borrows the link of its parent, which must be the
// frame window.
LRESULT CALLBACK StripProc(HWND window, UINT message, WPARAM first, LPARAM second) {
    auto* link = reinterpret_cast<FrameLink*>(::GetWindowLongPtrW(::GetParent(window), GWLP_USERDATA));
    if (message == WM_PAINT && link != nullptr) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        StripPainter painter(dc, link->instance);
        link->frame->PaintClient(painter);
        ::EndPaint(window, &paint);
        return 0;
    }
    return ::DefWindowProcW(window, message, first, second);
}

// Messages handled here return at once; the rest, and WM_NCDESTROY after its cleanup, go on to
// DefWindowProcW.
LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM first, LPARAM second) {
    auto* link = reinterpret_cast<FrameLink*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // The link was read before it is stored here, so it is still null for this message. The check
    // below therefore passes WM_NCCREATE on to DefWindowProcW, whose result lets the creation go
    // on.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(second);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE and have no link yet.
    if (link == nullptr) return ::DefWindowProcW(window, message, first, second);
    // Registered message numbers are known only at run time, so they are compared here and cannot
    // be cases of the switch.
    if (message == ShowFrameMessage()) {
        ShowFrameInFront(window);
        return 0;
    }
    static const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    if (message == taskbarCreated) {
        if (link->events != nullptr && link->events->trayReturned) link->events->trayReturned();
        return 0;
    }
    switch (message) {
        // Agreeing does not yet mean the session ends, since another program may refuse. Saving
        // waits for WM_ENDSESSION, whose first parameter is FALSE when the session goes on.
        case WM_QUERYENDSESSION:
            return TRUE;
        case WM_ENDSESSION:
            // The system ends the program once this returns: the settings are saved now, as Close saves them.
            if (first != FALSE && link->events != nullptr && link->events->sessionEnding)
                link->events->sessionEnding();
            return 0;
        case kTrayMessage:
            if (link->events != nullptr && link->events->tray) link->events->tray(LOWORD(second));
            return 0;
        case WM_COMMAND:
            // A menu choice (an accelerator would come the same way); control notifications have a window.
            if (second == 0) link->frame->MenuCommand(LOWORD(first));
            return 0;
        case WM_CLOSE:
            // Closing the frame is the Close command: the program ends as it does from the menu.
            if (ui::Window* client = link->frame->Client(); client != nullptr && client->Handle() != 0) {
                // Posted, so the command runs after this message is done. DefWindowProcW is not
                // called for WM_CLOSE, as it would destroy the window before the command is
                // handled.
                services().messages.Post(client->Handle(), msg::kCommand, kCloseCommand, 0);
            }
            return 0;
        case WM_NCDESTROY:
            ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            // WM_NCDESTROY is the last message a window gets. The user data is cleared first, so
            // that a later look finds null instead of a deleted link.
            delete link;
            break;
        default:
            break;
    }
    return ::DefWindowProcW(window, message, first, second);
}

// The frame's client holds the strip and the chrome's lines under it: the frame grows or shrinks with them.
void ShowFrameChrome(HWND window, FrameLink& link) {
    HWND chrome = ::FindWindowExW(window, nullptr, kChromeClass, nullptr);
    if (chrome == nullptr) return;
    // The caption is set before the height is compared, because the chrome can change its words
    // without changing its height.
    const std::wstring caption = win32::Widen(ui::CaptionOf(link.frame->Caption(), link.frame->GetChrome()));
    ::SetWindowTextW(window, caption.c_str());
    const int height = ShowChrome(chrome, link.frame->GetChrome());
    if (height == link.chromeHeight) return;
    link.chromeHeight = height;
    ::SetWindowPos(chrome, nullptr, 0, link.frame->ClientHeight(), link.frame->ClientWidth(), height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client, outer;
    ::GetClientRect(window, &client);
    ::GetWindowRect(window, &outer);
    // Only the difference is added to the outer height, which keeps caption, menu and borders
    // whatever they measure: strip 100, chrome 20 and a client of 100 now make an outer height of
    // 150 grow to 170.
    const int wanted = link.frame->ClientHeight() + height;
    ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left,
                   outer.bottom - outer.top + wanted - client.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Runs the same PaintClient as WM_PAINT, but into a collector, so the readable text and the pixels
// come from one source.
void ShowStripText(HWND frameWindow, ui::FrameWindow& frame) {
    HWND strip = ::FindWindowExW(frameWindow, nullptr, kStripClass, nullptr);
    if (strip == nullptr) return;
    TextCollector collector;
    frame.PaintClient(collector);
    ::SetWindowTextW(strip, win32::Widen(collector.Text()).c_str());
}

}  // namespace

void SyncMenuEntries(HMENU menu, const std::vector<ui::MenuEntry>& entries) {
    for (const ui::MenuEntry& entry : entries) {
        if (entry.kind == ui::MenuEntry::Kind::Popup) {
            // The same menu handle is passed down: MF_BYCOMMAND also searches submenus, so
            // commands are found by id at any depth. Captions of the popups themselves are not
            // touched.
            SyncMenuEntries(menu, entry.children);
        } else if (entry.kind == ui::MenuEntry::Kind::Command) {
            // ModifyMenuW replaces the whole item, so the check mark and the help flag are given
            // each time, and the id is passed again to keep it.
            const UINT flags = MF_BYCOMMAND | MF_STRING | (entry.checked ? MF_CHECKED : MF_UNCHECKED) |
                               (entry.helpItem ? MF_HELP : 0);
            ::ModifyMenuW(menu, static_cast<UINT>(entry.id), flags, static_cast<UINT_PTR>(entry.id),
                          win32::Widen(entry.caption).c_str());
        }
    }
}

// The cache owns the icons until the program ends; callers must not destroy them. A failed load is
// kept as null and not tried again. The instance is not part of the key, so callers should pass
// the same module, and the map has no lock, so calls belong on one thread.
HICON IconNamed(HINSTANCE instance, const std::string& name, int size) {
    static std::map<std::pair<std::string, int>, HICON> loaded;
    auto it = loaded.find({name, size});
    if (it == loaded.end()) {
        HICON icon = size == 0 ? ::LoadIconW(instance, win32::Widen(name).c_str())
                               : static_cast<HICON>(::LoadImageW(instance, win32::Widen(name).c_str(),
                                                                 IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
        it = loaded.emplace(std::make_pair(name, size), icon).first;
    }
    return it->second;
}

// The system gives the same number for the same string to each program that registers it, so a
// second start and the running one agree on it.
UINT ShowFrameMessage() {
    static const UINT message = ::RegisterWindowMessageW(L"ZoKeys.ShowFrame");
    return message;
}

// Windows lets a process take the foreground only under certain conditions; a second start grants
// it with AllowSetForegroundWindow before posting its message.
void ShowFrameInFront(HWND window) {
    ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(window);
}

HWND CreateFrameWindow(HINSTANCE instance, ui::FrameWindow& frame, FrameEvents* events) {
    // Runs once in the process, and the result is kept: after a failure, later calls return null
    // without trying again.
    static const bool registered = [instance] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &FrameProc;
        wc.hInstance = instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.hIcon = IconNamed(instance, "ZO");
        wc.lpszClassName = kFrameClass;
        if (::RegisterClassExW(&wc) == 0) return false;
        // The filled structure is used again for the strip, so cursor and background stay the same
        // as the frame's.
        wc.lpfnWndProc = &StripProc;
        wc.hIcon = nullptr;
        wc.lpszClassName = kStripClass;
        return ::RegisterClassExW(&wc) != 0 && RegisterChromeClass(instance);
    }();
    if (!registered) return nullptr;
    HMENU menu = frame.GetMenu().Empty()
                     ? nullptr
                     : ::LoadMenuW(instance, win32::Widen(frame.GetMenu().Name()).c_str());
    // The frame shrinks to its client: the window is as large as the client strip asks, with caption and
    // menu.
    RECT rect{0, 0, frame.ClientWidth(), frame.ClientHeight()};
    ::AdjustWindowRectEx(&rect, kFrameStyle, menu != nullptr, 0);
    // The new FrameLink travels as the creation parameter to FrameProc, and the window owns it
    // from WM_NCCREATE on.
    HWND window =
        ::CreateWindowExW(0, kFrameClass, win32::Widen(frame.Caption()).c_str(), kFrameStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, rect.right - rect.left, rect.bottom - rect.top, nullptr, menu,
                          instance, new FrameLink{&frame, instance, events});
    if (window == nullptr) return nullptr;
    // A menu bar that wraps takes client room: grow until the client has its size.
    RECT client;
    ::GetClientRect(window, &client);
    // AdjustWindowRectEx allows for one menu row only. If a second row takes 20 pixels from a
    // strip of 100, client.bottom is 80 and the window grows by 100 - 80 = 20.
    if (client.bottom < frame.ClientHeight()) {
        RECT outer;
        ::GetWindowRect(window, &outer);
        ::SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left,
                       outer.bottom - outer.top + frame.ClientHeight() - client.bottom,
                       SWP_NOMOVE | SWP_NOZORDER);
    }
    ::CreateWindowExW(0, kStripClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, frame.ClientWidth(),
                      frame.ClientHeight(), window, nullptr, instance, nullptr);
    // The chrome starts right below the strip. It must exist before ShowFrameChrome, which looks
    // it up by class and does nothing without it.
    CreateChromeWindow(instance, window, frame.ClientHeight(), frame.ClientWidth());
    // The results of taking the flags are dropped, since all parts are shown in full here whatever
    // the flags say.
    frame.TakeMenuChanged();
    frame.TakeChromeChanged();
    ShowFrameChrome(window, *reinterpret_cast<FrameLink*>(::GetWindowLongPtrW(window, GWLP_USERDATA)));
    frame.TakeFrameInvalid();
    frame.TakeClientInvalid();
    ShowStripText(window, frame);
    if (menu != nullptr) {
        SyncMenuEntries(menu, frame.GetMenu().Bar());
        ::DrawMenuBar(window);
    }
    // The style has no WS_VISIBLE, so the window appears only after this, with its final size,
    // menu and icon.
    SetIcon(window, instance, frame.IconName());
    ::ShowWindow(window, SW_SHOWNORMAL);
    ::UpdateWindow(window);
    return window;
}

// After the window has given up its link, this does nothing and leaves the flags untaken.
void RefreshFrameWindow(HWND window, ui::FrameWindow& frame) {
    auto* link = reinterpret_cast<FrameLink*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (link == nullptr) return;
    if (frame.TakeMenuChanged()) {
        if (HMENU menu = ::GetMenu(window)) {
            SyncMenuEntries(menu, frame.GetMenu().Bar());
            ::DrawMenuBar(window);
        }
    }
    // Counts only the icon and the chrome; a change of the menu or the strip alone does not call
    // refreshed.
    bool shown = false;
    if (frame.TakeFrameInvalid()) {
        SetIcon(window, link->instance, frame.IconName());
        shown = true;
    }
    if (frame.TakeClientInvalid()) {
        ShowStripText(window, frame);
        if (HWND strip = ::FindWindowExW(window, nullptr, kStripClass, nullptr))
            ::InvalidateRect(strip, nullptr, FALSE);
    }
    if (frame.TakeChromeChanged()) {
        ShowFrameChrome(window, *link);
        shown = true;
    }
    // Called last, so that the listener finds the window already up to date.
    if (shown && link->events != nullptr && link->events->refreshed) link->events->refreshed();
}

}  // namespace zo::win32ui
