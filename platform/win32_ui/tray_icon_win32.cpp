/*
 * Keeps one icon in the notification area in step with the frame. Readd adds it with picture,
 * tooltip and callback message; Refresh compares what the frame asks for now with the icon_ and
 * tip_ last sent and calls the system only on a difference. OnMouse answers clicks by showing or
 * hiding the frame, or by a menu that is built afresh each time from the frame's own.
 */
#include "platform/win32_ui/tray_icon_win32.h"

#include <shellapi.h>

#include <iterator>

#include "base/os/wide_text.h"
#include "platform/win32_ui/autostart_win32.h"
#include "platform/win32_ui/frame_window_win32.h"
#include "ui/tray_state.h"

namespace zo::win32ui {
namespace {

constexpr UINT kIconId = 1;
// Commands of the tray's own items, clear of the frame menu's ids.
constexpr UINT kStartAtLoginCommand = 0x7F01;
constexpr UINT kShowFrameCommand = 0x7F02;

// Window and id together name the icon to the system, so adding, changing and deleting must all
// start from here. The rest is zero, which also ends the tooltip text.
NOTIFYICONDATAW DataOf(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = kIconId;
    return data;
}

// The frame's menu bar as one popup: its popups as submenus, its plain items as items.
HMENU TrayMenu(HINSTANCE instance, ui::FrameWindow& frame) {
    // The caller destroys the popup, and the submenus moved into it go with it.
    HMENU popup = ::CreatePopupMenu();
    if (HMENU bar = ::LoadMenuW(instance, win32::Widen(frame.GetMenu().Name()).c_str())) {
        SyncMenuEntries(bar, frame.GetMenu().Bar());
        // Each pass takes item 0 and removes it, so the next one moves up. RemoveMenu detaches a
        // submenu without destroying it, which lets it move to the popup and outlive the bar.
        while (::GetMenuItemCount(bar) > 0) {
            wchar_t text[256] = {};
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_ID | MIIM_STATE;
            item.dwTypeData = text;
            item.cch = static_cast<UINT>(std::size(text) - 1);
            ::GetMenuItemInfoW(bar, 0, TRUE, &item);
            ::RemoveMenu(bar, 0, MF_BYPOSITION);
            if (item.hSubMenu != nullptr) {
                ::AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(item.hSubMenu), text);
            } else {
                ::AppendMenuW(popup, MF_STRING | (item.fState & MFS_CHECKED ? MF_CHECKED : 0), item.wID,
                              text);
            }
        }
        ::DestroyMenu(bar);
    }
    ::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuW(popup, MF_STRING | (StartsAtLogin() ? MF_CHECKED : 0), kStartAtLoginCommand,
                  win32::Widen(kStartAtLoginCaption).c_str());
    ::AppendMenuW(popup, MF_STRING, kShowFrameCommand, win32::Widen(kShowFrameCaption).c_str());
    ::SetMenuDefaultItem(popup, kShowFrameCommand, FALSE);
    return popup;
}

// The tray shows the state icon of the strip, or the program's icon before there is one.
std::string IconOf(ui::FrameWindow& frame) {
    const std::string icon = ui::TrayStateOf(frame).icon;
    return icon.empty() ? "ZO" : icon;
}

// One place is left for the closing zero, which the later copy does not write: a tooltip field of
// 128 characters gets at most 127.
std::wstring TipOf(ui::FrameWindow& frame, std::size_t room) {
    return win32::ShownText(ui::TrayToolTip(ui::TrayStateOf(frame), frame.GetChrome())).substr(0, room - 1);
}

}  // namespace

TrayIcon::TrayIcon(HINSTANCE instance, HWND frameWindow, ui::FrameWindow& frame)
    : instance_(instance), window_(frameWindow), frame_(frame) {
    Readd();
}

TrayIcon::~TrayIcon() {
    if (!shown_) return;
    NOTIFYICONDATAW data = DataOf(window_);
    ::Shell_NotifyIconW(NIM_DELETE, &data);
}

// Deletes nothing first, as a new notification area does not know the old icon. If adding fails,
// shown_ is false, and Refresh and the destructor do nothing.
void TrayIcon::Readd() {
    NOTIFYICONDATAW data = DataOf(window_);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    icon_ = IconOf(frame_);
    data.hIcon = IconNamed(instance_, icon_, ::GetSystemMetrics(SM_CXSMICON));
    tip_ = TipOf(frame_, std::size(data.szTip));
    tip_.copy(data.szTip, tip_.size());
    shown_ = ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void TrayIcon::Refresh() {
    if (!shown_) return;
    NOTIFYICONDATAW data = DataOf(window_);
    const std::string icon = IconOf(frame_);
    std::wstring tip = TipOf(frame_, std::size(data.szTip));
    // The tooltip is compared as cut to its field, so a change beyond the cut sends nothing.
    if (icon == icon_ && tip == tip_) return;
    icon_ = icon;
    tip_ = std::move(tip);
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = IconNamed(instance_, icon_, ::GetSystemMetrics(SM_CXSMICON));
    tip_.copy(data.szTip, tip_.size());
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

void TrayIcon::OnMouse(UINT mouseMessage) {
    if (mouseMessage == WM_RBUTTONUP || mouseMessage == WM_CONTEXTMENU) {
        ShowMenu();
    } else if (mouseMessage == WM_LBUTTONUP) {
        // The click itself takes the foreground to the notification area: what counts is what the user sees.
        if (::IsWindowVisible(window_) && !::IsIconic(window_)) {
            ::ShowWindow(window_, SW_HIDE);
        } else {
            ShowFrameInFront(window_);
        }
    }
}

void TrayIcon::ShowMenu() {
    HMENU menu = TrayMenu(instance_, frame_);
    POINT at;
    ::GetCursorPos(&at);
    // The menu closes when the user clicks elsewhere only if the frame is in the foreground.
    ::SetForegroundWindow(window_);
    // With TPM_RETURNCMD the choice comes back as the result, 0 when the menu was closed without
    // one, and TPM_NONOTIFY keeps messages about it from the frame. The empty message posted
    // afterwards is the usual partner of SetForegroundWindow here, so that the menu closes
    // properly the next time.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, window_, nullptr));
    ::PostMessageW(window_, WM_NULL, 0, 0);
    ::DestroyMenu(menu);
    if (chosen == kStartAtLoginCommand) {
        // The setting is read again at this moment and turned round; the mark in the menu is not
        // relied on.
        SetStartAtLogin(!StartsAtLogin());
    } else if (chosen == kShowFrameCommand) {
        ShowFrameInFront(window_);
    } else if (chosen != 0) {
        // The frame menu's own ids take the same way as a WM_COMMAND from the menu bar.
        frame_.MenuCommand(static_cast<int>(chosen));
    }
}

}  // namespace zo::win32ui
