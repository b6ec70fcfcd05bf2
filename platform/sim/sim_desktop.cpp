/*
 * Carries key transitions from the user's hands and from the hook code into one queue, then
 * through the hook chain, the key table and the editor. IdleStep feeds input_ from hands_ one
 * transition at a time, DeliverInput empties it through Take, and messages wait in posted_ until
 * DispatchWaitingMessages hands them to their windows. ShowBox runs a message loop of its own and
 * can be called from a handler, so queue entries are copied out and popped before they are acted
 * on.
 */
#include "platform/sim/sim_desktop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "keys/virtual_keys.h"

namespace zo::sim {
namespace {

// Local time as seconds since the epoch of a proleptic calendar; no time zone is simulated.
std::chrono::sys_seconds ToSeconds(const LocalTime& t) {
    using namespace std::chrono;
    // A day past the month's end carries over instead of failing: 30 February 2026 becomes 2
    // March.
    const sys_days day = year{t.year} / month{static_cast<unsigned>(t.month)} / t.day;
    return day + hours{t.hour} + minutes{t.minute} + seconds{t.second};
}

LocalTime FromSeconds(std::chrono::sys_seconds s) {
    using namespace std::chrono;
    // floor rounds towards the past, so the clock part is not negative for dates before 1970
    // either.
    const sys_days day = floor<days>(s);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> clock{s - day};
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(clock.hours().count()),
            static_cast<int>(clock.minutes().count()),
            static_cast<int>(clock.seconds().count())};
}

}  // namespace

SimDesktop::SimDesktop(LayoutId layout, LocalTime start, std::uint32_t startTick)
    : layout_(KeyboardLayoutTable::Get(layout)),
      start_(start),
      startTick_(startTick),
      tick_(startTick),
      host_{this, &HostPost, &HostCallNext, &HostSendKey} {
    ZoHookBindHost(&host_);
}

SimDesktop::~SimDesktop() {
    // Unbinds while host_ still exists, since its address dies with this object.
    ZoHookBindHost(nullptr);
}

void SimDesktop::HostPost(void* self, uintptr_t window, uint32_t message, uint32_t vk, uint32_t keyData) {
    static_cast<SimDesktop*>(self)->Post(window, message, vk, keyData);
}

void SimDesktop::HostCallNext(void* self, uintptr_t hook, int code, uint32_t vk, uint32_t keyData) {
    static_cast<SimDesktop*>(self)->CallNextHook(hook, code, vk, keyData);
}

// A key sent from inside a hook joins the end of the queue; a DeliverInput already running takes
// it in the same pass.
void SimDesktop::HostSendKey(void* self, uint8_t vk, int up, uint16_t scan) {
    static_cast<SimDesktop*>(self)->QueueKey(vk, up != 0, scan);
}

void SimDesktop::QueueKey(std::uint8_t vk, bool up, std::uint16_t scan) {
    input_.push_back({vk, up, scan});
}

// Must run before keyDown_ takes in the transition, as the previous-down bit reports the state
// before it. A first press with scan 0x1E and Alt up gives 0x001E0001.
std::uint32_t SimDesktop::KeyDataOf(const Transition& t) const {
    std::uint32_t data = 1u | (std::uint32_t{static_cast<std::uint8_t>(t.scan)} << 16);
    if (keyDown_[vk::kMenu] && !(t.vk == vk::kMenu && t.up)) data |= ZO_KEYDATA_ALT;
    if (keyDown_[t.vk]) data |= ZO_KEYDATA_PREVIOUS_DOWN;
    if (t.up) data |= ZO_KEYDATA_RELEASED;
    return data;
}

// Starts the newest hook; an older one runs when the hook before it passes the event on through
// CallNextHook.
void SimDesktop::RunHooks(int code, std::uint8_t vk, std::uint32_t keyData) {
    if (!hooks_.empty()) hooks_.front().proc(code, vk, keyData);
}

void SimDesktop::CallNextHook(HookHandle after, int code, std::uint32_t vk, std::uint32_t keyData) {
    const auto it =
        std::find_if(hooks_.begin(), hooks_.end(), [after](const Hook& h) { return h.handle == after; });
    if (it != hooks_.end() && it + 1 != hooks_.end()) (it + 1)->proc(code, vk, keyData);
}

void SimDesktop::SetKeyboardHeld(bool held, std::uint32_t why) {
    if (held == keyboardHeld_) return;
    keyboardHeld_ = held;
    for (const auto& [window, handler] : windows_) Post(window, msg::kHandsOff, held ? why : 0, 0);
}

void SimDesktop::Take(const Transition& t) {
    if (keyboardHeld_) {
        // The program holding the keyboard takes every key, the program's own ones too; no hook sees it.
        keyDown_[t.vk] = !t.up;
        if (!t.up) ++keysToHolder_;
        return;
    }
    // Hooks run first because KeyDataOf and GetKeyState must still show the state before this key;
    // the editor comes last, with modifiers that include it. Nothing a hook returns is looked at,
    // so it can't hold a key back.
    RunHooks(ZO_HC_ACTION, t.vk, KeyDataOf(t));
    keyDown_[t.vk] = !t.up;
    if (keepHistory_) {
        char entry[8];
        std::snprintf(entry, sizeof entry, "%c%02X", t.up ? '-' : '+', t.vk);
        received_.emplace_back(entry);
    }
    if (!t.up) {
        editor_.KeyDown(t.vk, {keyDown_[vk::kShift], keyDown_[vk::kControl], keyDown_[vk::kMenu]}, layout_);
    }
}

void SimDesktop::DeliverInput() {
    while (!input_.empty()) {
        const Transition t = input_.front();
        input_.pop_front();
        Take(t);
    }
}

void SimDesktop::PeekInput() {
    if (input_.empty()) return;
    const Transition& t = input_.front();
    // The transition stays queued and the key table untouched, so the hooks meet it again with
    // ZO_HC_ACTION on delivery.
    RunHooks(ZO_HC_NOREMOVE, t.vk, KeyDataOf(t));
}

std::vector<std::string> SimDesktop::TakeReceived() {
    std::vector<std::string> taken;
    taken.swap(received_);
    return taken;
}

HookHandle SimDesktop::InstallKeyboardHook(HookProc proc) {
    if (proc == nullptr) return 0;
    const HookHandle handle = nextHook_++;
    hooks_.insert(hooks_.begin(), {handle, proc});
    return handle;
}

void SimDesktop::RemoveHook(HookHandle hook) {
    std::erase_if(hooks_, [hook](const Hook& h) { return h.handle == hook; });
}

std::uint16_t SimDesktop::GetKeyState(int key) const {
    return (key >= 0 && key < 256 && keyDown_[key]) ? 0x80 : 0;
}

LocalTime SimDesktop::Now() const {
    // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFF00 to 0x000002E8 is
    // 1000 ms, one second.
    const std::uint32_t elapsedMs = tick_ - startTick_;
    return FromSeconds(ToSeconds(start_) + std::chrono::seconds{elapsedMs / 1000});
}

WindowHandle SimDesktop::CreateWindowTarget(MessageHandler& handler) {
    const WindowHandle window = nextWindow_++;
    // The handler isn't owned: it must live until DestroyWindowTarget.
    windows_.emplace_back(window, &handler);
    return window;
}

void SimDesktop::DestroyWindowTarget(WindowHandle window) {
    std::erase_if(windows_, [window](const auto& w) { return w.first == window; });
    std::erase_if(posted_, [window](const Posted& p) { return p.window == window; });
}

void SimDesktop::Post(WindowHandle window, std::uint32_t message, std::uint32_t first, std::uint32_t second) {
    posted_.push_back({window, message, first, second});
}

void SimDesktop::DispatchWaitingMessages() {
    // Input goes first so that messages posted by the hooks are handled in this same call.
    DeliverInput();
    while (!posted_.empty()) {
        const Posted p = posted_.front();
        posted_.pop_front();
        for (const auto& [window, handler] : windows_) {
            if (window == p.window) {
                handler->OnMessage(p.message, p.first, p.second);
                // The handler may have added or removed windows, which invalidates the iteration,
                // so the loop must end here.
                break;
            }
        }
    }
    // Handling messages takes time: a wait loop that reads the tick count sees it move.
    ++tick_;
}

void SimDesktop::QueueUserAction(const std::vector<std::pair<std::uint8_t, bool>>& transitions) {
    for (const auto& [key, up] : transitions) hands_.push_back({key, up, layout_.ScanCodeOf(key)});
}

bool SimDesktop::IdleStep() {
    if (!hands_.empty()) {
        input_.push_back(hands_.front());
        hands_.pop_front();
        return true;
    }
    return idle_ ? idle_() : false;
}

void SimDesktop::SetKeepHistory(bool keep) {
    keepHistory_ = keep;
    if (!keep) {
        received_.clear();
        received_.shrink_to_fit();
        events_.clear();
        events_.shrink_to_fit();
    }
}

void SimDesktop::WaitForMessage(std::uint32_t untilTick) {
    // Runs ahead of the checks, because input or messages it adds must end the wait at once.
    if (busy_) busy_();
    if (HasPendingInput() || HasPendingMessages()) return;
    // A combination the user is in the middle of goes on while the program waits; nothing new starts.
    if (!hands_.empty()) {
        IdleStep();
        return;
    }
    // The signed difference works across a wrap: from 0xFFFFFFF0 to 0x10 is 32 ms ahead. A time
    // already past leaves the tick count alone.
    if (static_cast<std::int32_t>(untilTick - tick_) > 0) tick_ = untilTick;
}

void SimDesktop::WaitForMessage() {
    if (!HasPendingInput() && !HasPendingMessages()) IdleStep();
}

void SimDesktop::Record(DesktopEvent event) {
    if (keepHistory_) events_.push_back(event);
    if (listener_) listener_(event);
}

int SimDesktop::ShowBox(WindowHandle owner, const std::string& text, const std::string& caption,
                        unsigned style) {
    DesktopEvent event{DesktopEvent::Kind::MessageBox, style, text, caption, owner};
    Record(event);
    // With nobody to answer, the box gives 1 (OK) without handling any messages.
    if (!idle_ && hands_.empty()) return 1;
    openBoxes_.push_back({event, 0});
    // An index, not a reference: a box opened by a handler grows the vector and may move its
    // elements. Such a nested box is erased before this loop resumes, so the index still holds.
    const std::size_t mine = openBoxes_.size() - 1;
    // The box is modal: the program's messages go on being handled until the user answers it.
    while (openBoxes_[mine].answer == 0) {
        DispatchWaitingMessages();
        // When both queues are empty and the user has nothing more to give, the box closes with 1
        // instead of looping forever.
        if (openBoxes_[mine].answer == 0 && !HasPendingInput() && !HasPendingMessages() && !IdleStep()) {
            openBoxes_[mine].answer = 1;
        }
    }
    const int answer = openBoxes_[mine].answer;
    openBoxes_.erase(openBoxes_.begin() + static_cast<std::ptrdiff_t>(mine));
    return answer;
}

void SimDesktop::AnswerMessageBox(int button) {
    // The newest box gets the answer; 0 would leave it open, since ShowBox waits for a nonzero
    // value.
    if (!openBoxes_.empty()) openBoxes_.back().answer = button;
}

void SimDesktop::Beep(unsigned type) {
    Record({DesktopEvent::Kind::Beep, type, {}, {}});
}

void SimDesktop::OpenHelp(WindowHandle, const std::string& helpFile, unsigned command, std::uint32_t) {
    Record({DesktopEvent::Kind::Help, command, helpFile, {}});
}

bool SimDesktop::OpenWithUsersProgram(const std::string& path, OpenWhat what) {
    Record({DesktopEvent::Kind::Open, what == OpenWhat::kFolder ? 1u : 0u, path, {}});
    return opener_ ? opener_(path, what) : true;
}

}  // namespace zo::sim
