/*
 * The constructor decides by a named mutex whether this is the first start; ShowRunningFrame looks
 * for the other program's frame by its window class.
 */
#include "platform/win32_ui/single_instance_win32.h"

#include "platform/win32_ui/frame_window_win32.h"

namespace zo::win32ui {

SingleInstance::SingleInstance() {
    mutex_ = ::CreateMutexW(nullptr, FALSE, kInstanceMutex);
    // CreateMutexW succeeds even when the mutex exists; only GetLastError, read at once, tells the
    // difference.
    another_ = mutex_ != nullptr && ::GetLastError() == ERROR_ALREADY_EXISTS;
    if (another_) {
        ::CloseHandle(mutex_);
        // Null keeps the destructor from closing the handle again.
        mutex_ = nullptr;
    }
}

SingleInstance::~SingleInstance() {
    if (mutex_ != nullptr) ::CloseHandle(mutex_);
}

bool SingleInstance::ShowRunningFrame() const {
    for (int tries = 0; tries < 40; ++tries) {
        if (HWND frame = ::FindWindowW(kFrameClass, nullptr)) {
            DWORD process = 0;
            ::GetWindowThreadProcessId(frame, &process);
            // This start has the foreground; it lets the running program take it.
            ::AllowSetForegroundWindow(process);
            // Posted, so this start does not wait for the other.
            return ::PostMessageW(frame, ShowFrameMessage(), 0, 0) != FALSE;
        }
        ::Sleep(50);
    }
    return false;
}

}  // namespace zo::win32ui
