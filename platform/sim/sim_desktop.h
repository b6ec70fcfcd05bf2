// The simulated desktop: a deterministic, in-process model of the desktop the program was made for.
// One system input queue of key transitions, one focused application (an editor), the keyboard hooks,
// the key-state table, a virtual tick count that moves only while the program waits, and boxes, beeps and
// help requests recorded in order. Tests and the terminal front end drive it; nothing here sleeps.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hook/zo_hook.h"
#include "platform/sim/keyboard_layouts.h"
#include "platform/sim/sim_editor.h"
#include "services/clock.h"
#include "services/desktop_ui.h"
#include "services/keyboard.h"
#include "services/messages.h"
#include "services/types.h"

namespace zo::sim {

// Something the program showed or asked of the desktop, in the order it happened.
struct DesktopEvent {
    enum class Kind { Beep, MessageBox, Help, Open } kind;
    unsigned number = 0;     // beep type, box style, help command; open: 0 a text file, 1 a folder
    std::string text;        // box text, help file, path opened
    std::string caption;     // box caption
    WindowHandle owner = 0;  // box: its owner window; 0, a box of its own that leaves the frame usable
};

class SimDesktop : public KeyboardHooks,
                   public KeyState,
                   public KeyboardLayout,
                   public Clock,
                   public MessageQueue,
                   public DesktopUi {
  public:
    explicit SimDesktop(LayoutId layout = LayoutId::Us, LocalTime start = {2026, 1, 1, 9, 0, 0},
                        std::uint32_t startTick = 0);
    ~SimDesktop() override;
    SimDesktop(const SimDesktop&) = delete;
    SimDesktop& operator=(const SimDesktop&) = delete;

    // --- Driving the desktop, as a user or a test does.
    // Appends one key transition to the system input queue.
    void QueueKey(std::uint8_t vk, bool up, std::uint16_t scan);
    void QueueKey(std::uint8_t vk, bool up) { QueueKey(vk, up, layout_.ScanCodeOf(vk)); }
    // One action of the user's hands (a key, or a combination with its modifiers): its transitions reach the
    // input queue one at a time whenever the program waits, so the program sees each before the next.
    void QueueUserAction(const std::vector<std::pair<std::uint8_t, bool>>& transitions);
    // Another program takes (true) or gives back (false) the keyboard, as a screen locker does: while it
    // holds it, every key goes to it (no hook, no editor) and the program's windows are told why (a grab,
    // or the session locked: msg::kHandsOff*).
    void SetKeyboardHeld(bool held, std::uint32_t why = msg::kHandsOffHeld);
    // Key presses the holder took, the user's and the program's.
    std::size_t KeysToHolder() const { return keysToHolder_; }
    bool UserActionPending() const { return !hands_.empty(); }
    // The focused application takes every pending transition: hooks run (code 0), then it applies it.
    void DeliverInput();
    // The focused application peeks at the next transition without taking it: hooks run with code 3.
    void PeekInput();
    bool HasPendingInput() const { return !input_.empty(); }
    bool HasPendingMessages() const { return !posted_.empty(); }
    // Virtual time passes while the program is idle.
    void AdvanceTime(std::uint32_t ms) { tick_ += ms; }

    // Called whenever the program waits with nothing to do (its message loop, a modal loop). The driver
    // queues input, posts commands or answers the open box there, and returns false when it has nothing
    // more to give. Without one, or once it gives nothing, waits return at once and a box is answered with
    // OK.
    void SetIdleHandler(std::function<bool()> handler) { idle_ = std::move(handler); }
    // Called whenever the program waits for a time while it is busy (the pacing of a playback), so that a
    // driver that reads a real keyboard or signals sees them while a playback runs. It may queue input and
    // post messages; it must not wait.
    void SetBusyHandler(std::function<void()> handler) { busy_ = std::move(handler); }
    // Whether the desktop keeps the record of key transitions (TakeReceived) and of events (events()).
    // On by default, for tests; a long session turns it off so that memory stays flat.
    void SetKeepHistory(bool keep);
    // Every recorded event also goes to the listener as it happens.
    void SetEventListener(std::function<void(const DesktopEvent&)> listener) {
        listener_ = std::move(listener);
    }

    // The message box being shown, if any, and its answer.
    bool MessageBoxOpen() const { return !openBoxes_.empty(); }
    const DesktopEvent& OpenMessageBox() const { return openBoxes_.back().event; }
    void AnswerMessageBox(int button);

    SimEditor& editor() { return editor_; }
    const KeyboardLayoutTable& layoutTable() const { return layout_; }
    const std::vector<DesktopEvent>& events() const { return events_; }
    // Transitions the focused application took, as "+HH" (press) or "-HH" (release); TakeReceived empties it.
    std::vector<std::string> TakeReceived();
    bool IsDown(std::uint8_t vk) const { return keyDown_[vk]; }

    // --- Services the program reaches through the seam.
    HookHandle InstallKeyboardHook(HookProc proc) override;
    void RemoveHook(HookHandle hook) override;
    void SetWordBreakTarget(WindowHandle window) override { wordBreakTarget_ = window; }
    // The user presses a mouse button, or switches to another window: the program hears of it.
    void WordBreak() {
        if (wordBreakTarget_ != 0) Post(wordBreakTarget_, msg::kWordBreak, 0, 0);
    }
    std::uint16_t GetKeyState(int vk) const override;
    std::uint16_t KeyScan(std::uint8_t ch) const override { return layout_.KeyScan(ch); }
    std::uint32_t GetTickCount() const override { return tick_; }
    LocalTime Now() const override;
    WindowHandle CreateWindowTarget(MessageHandler& handler) override;
    void DestroyWindowTarget(WindowHandle window) override;
    void Post(WindowHandle window, std::uint32_t message, std::uint32_t first, std::uint32_t second) override;
    void DispatchWaitingMessages() override;
    void WaitForMessage(std::uint32_t untilTick) override;
    void WaitForMessage() override;
    int ShowBox(WindowHandle owner, const std::string& text, const std::string& caption,
                unsigned style) override;
    void Beep(unsigned type) override;
    void OpenHelp(WindowHandle window, const std::string& helpFile, unsigned command,
                  std::uint32_t data) override;
    // Recorded as an Open event; the opener (when set) does the opening and gives the answer, else it is
    // taken as done.
    bool OpenWithUsersProgram(const std::string& path, OpenWhat what) override;
    void SetOpener(std::function<bool(const std::string& path, OpenWhat what)> opener) {
        opener_ = std::move(opener);
    }

  private:
    struct Transition {
        std::uint8_t vk;
        bool up;
        std::uint16_t scan;
    };
    struct Posted {
        WindowHandle window;
        std::uint32_t message, first, second;
    };
    struct Hook {
        HookHandle handle;
        HookProc proc;
    };
    struct OpenBox {
        DesktopEvent event;
        int answer = 0;
    };

    std::uint32_t KeyDataOf(const Transition& t) const;
    void RunHooks(int code, std::uint8_t vk, std::uint32_t keyData);
    void CallNextHook(HookHandle after, int code, std::uint32_t vk, std::uint32_t keyData);
    void Take(const Transition& t);
    void Record(DesktopEvent event);
    // The user does one more thing: the next transition of the current action, or whatever the driver does.
    bool IdleStep();

    static void HostPost(void* self, uintptr_t window, uint32_t message, uint32_t vk, uint32_t keyData);
    static void HostCallNext(void* self, uintptr_t hook, int code, uint32_t vk, uint32_t keyData);
    static void HostSendKey(void* self, uint8_t vk, int up, uint16_t scan);

    const KeyboardLayoutTable& layout_;
    LocalTime start_;
    std::uint32_t startTick_;
    std::uint32_t tick_;
    ZoHookHost host_;
    std::deque<Transition> input_;
    std::deque<Transition> hands_;
    std::function<bool(const std::string&, OpenWhat)> opener_;
    std::deque<Posted> posted_;
    std::vector<Hook> hooks_;  // newest first, as the chain runs
    HookHandle nextHook_ = 0x100;
    std::vector<std::pair<WindowHandle, MessageHandler*>> windows_;
    bool keyboardHeld_ = false;
    std::size_t keysToHolder_ = 0;
    WindowHandle nextWindow_ = 0x10;
    bool keyDown_[256] = {};
    SimEditor editor_;
    std::vector<std::string> received_;
    std::vector<DesktopEvent> events_;
    std::vector<OpenBox> openBoxes_;
    std::function<bool()> idle_;
    std::function<void()> busy_;
    WindowHandle wordBreakTarget_ = 0;
    bool keepHistory_ = true;
    std::function<void(const DesktopEvent&)> listener_;
};

}  // namespace zo::sim
