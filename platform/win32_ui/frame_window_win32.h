// The frame's system window: class, creation at the client's size, the menu and icon kept in step with the
// window layer's frame, and the paint of the client strip.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/frame_window.h"

namespace zo::win32ui {

inline constexpr wchar_t kFrameClass[] = L"ZoKeysFrame";
// What the tray icon sends to the frame (lParam: the mouse message).
inline constexpr UINT kTrayMessage = WM_APP + 1;
// What a second start of the program sends to the running one's frame: come to the front.
UINT ShowFrameMessage();

// What the frame's window hands to its front end.
struct FrameEvents {
    std::function<void()> sessionEnding;  // the user's session ends: the program is ended after this
    std::function<void(UINT mouseMessage)> tray;
    std::function<void()> trayReturned;  // the notification area was made again (explorer restarted)
    std::function<void()> refreshed;     // the frame has shown a change (its icon, its chrome)
};

// The frame's window; events must outlive it.
HWND CreateFrameWindow(HINSTANCE instance, ui::FrameWindow& frame, FrameEvents* events);
// Shows the frame and brings it to the front (restored when it was minimised or hidden).
void ShowFrameInFront(HWND window);
// Menu captions and marks as the window layer's menu holds them.
void SyncMenuEntries(HMENU menu, const std::vector<ui::MenuEntry>& entries);
// Shows what the frame's flags say has changed: menu captions and marks, the icon, the client strip.
void RefreshFrameWindow(HWND window, ui::FrameWindow& frame);
// The icon resource of that name at that size in pixels, loaded once.
// size 0: the system's icon size.
HICON IconNamed(HINSTANCE instance, const std::string& name, int size = 0);

}  // namespace zo::win32ui
