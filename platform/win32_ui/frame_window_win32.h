// The frame's system window: class, creation at the client's size, the menu and icon kept in step with the
// window layer's frame, and the paint of the client strip.
#pragma once

#include <windows.h>

#include "ui/frame_window.h"

namespace zo::win32ui {

HWND CreateFrameWindow(HINSTANCE instance, ui::FrameWindow& frame);
// Shows what the frame's flags say has changed: menu captions and marks, the icon, the client strip.
void RefreshFrameWindow(HWND window, ui::FrameWindow& frame);
// The icon resource of that name, loaded once.
HICON IconNamed(HINSTANCE instance, const std::string& name);

}  // namespace zo::win32ui
