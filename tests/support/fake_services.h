// Services that do nothing but remember what was asked of them, for unit tests that need no desktop.
#pragma once

#include <string>
#include <vector>

#include "services/frame_view.h"
#include "services/services.h"

namespace zo::test {

// Field order matters: ShowBox fills this by position, and since text and caption are both
// strings, swapping them would still compile.
struct ShownBox {
    std::string text, caption;
    unsigned style;
};

class FakeServices : public KeyboardHooks,
                     public KeyState,
                     public KeyboardLayout,
                     public Clock,
                     public MessageQueue,
                     public DesktopUi,
                     public FrameView {
  public:
    // Makes this object the current Services through services_; the destructor sets that to null
    // again. Keep one alive at a time: a second would replace the first, and its end would leave
    // none set.
    FakeServices() : services_{*this, *this, *this, *this, *this, *this} { SetServices(&services_); }
    ~FakeServices() override { SetServices(nullptr); }

    HookHandle InstallKeyboardHook(HookProc) override { return 0; }
    void RemoveHook(HookHandle) override {}
    std::uint16_t GetKeyState(int) const override { return 0; }
    std::uint16_t KeyScan(std::uint8_t) const override { return 0xFFFF; }
    std::uint32_t GetTickCount() const override { return tick; }
    LocalTime Now() const override { return {}; }
    // Every window gets the same handle and the handler is dropped, so nothing given to Post
    // reaches it.
    WindowHandle CreateWindowTarget(MessageHandler&) override { return 1; }
    void DestroyWindowTarget(WindowHandle) override {}
    void Post(WindowHandle, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    // No real time passes here: each dispatch adds one tick, so code that dispatches until a given
    // tick does come to an end.
    void DispatchWaitingMessages() override { ++tick; }
    // Jumps straight to the tick waited for: from 5, waiting until 100 leaves tick at 100.
    void WaitForMessage(std::uint32_t untilTick) override { tick = untilTick; }
    void WaitForMessage() override {}
    int ShowBox(WindowHandle, const std::string& text, const std::string& caption, unsigned style) override {
        boxes.push_back({text, caption, style});
        return boxAnswer;
    }
    void Beep(unsigned type) override { beeps.push_back(type); }
    void OpenHelp(WindowHandle, const std::string&, unsigned, std::uint32_t) override {}
    void CheckMenuItem(int, bool) override {}
    void SetMenuCaption(int, const std::string&) override {}
    void SetFrameIcon(const std::string&) override {}
    void InvalidateFrame() override {}
    void InvalidateClient() override {}

    std::uint32_t tick = 0;
    std::vector<ShownBox> boxes;
    int boxAnswer = 1;  // what every box is answered with (1 OK, 6 Yes, 7 No)
    std::vector<unsigned> beeps;

  private:
    Services services_;
};

}  // namespace zo::test
