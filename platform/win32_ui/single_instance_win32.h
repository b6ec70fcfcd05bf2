// One program per user session on Windows: the first start holds a mutex named in the session's own
// namespace; a later start finds it held, asks the running program's frame to come to the front, and ends.
#pragma once

#include <windows.h>

namespace zo::win32ui {

inline constexpr wchar_t kInstanceMutex[] = L"Local\\ZoKeys.Running";

class SingleInstance {
  public:
    SingleInstance();
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another program of this session holds the mutex (this one then holds nothing).
    bool AnotherRunning() const { return another_; }
    // Brings the running program's frame to the front; false when none showed within about two seconds
    // (it is still starting, or ending).
    bool ShowRunningFrame() const;

  private:
    HANDLE mutex_ = nullptr;
    bool another_ = false;
};

}  // namespace zo::win32ui
