#include "platform/terminal/terminal_front_end.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "base/manual_file.h"
#include "platform/sim/sim_desktop.h"
#include "platform/terminal/dialog_view.h"
#include "platform/terminal/file_dialog_view.h"
#include "platform/terminal/help_view.h"
#include "platform/terminal/message_box_view.h"
#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/users_program.h"
#include "resources/ids.h"
#include "services/playback_stop.h"
#include "services/services.h"
#include "ui/chrome.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/frame_window.h"

namespace zo::term {
namespace {

constexpr int kWaitMs = 250;
// How often a busy program looks at the terminal: often enough to feel at once, rarely enough to cost
// nothing next to the keys it types.
constexpr auto kBusyLookEvery = std::chrono::milliseconds(20);

// Set by the signal handlers, read by the idle handler; nothing else happens in a handler.
volatile std::sig_atomic_t closeSignal = 0;

void OnCloseSignal(int /*signal*/) {
    closeSignal = 1;
}

constexpr int kCaughtSignals[] = {SIGHUP, SIGTERM, SIGINT};
struct sigaction previousActions[3];

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(sim::SimDesktop& desktop) : desktop_(desktop), previous_(ui::frontEnd()) {
    ui::SetFrontEnd(this);
    desktop_.SetIdleHandler([this] { return OnIdle(); });
    desktop_.SetBusyHandler([this] { OnBusy(); });
    desktop_.SetEventListener([this](const sim::DesktopEvent& event) { OnDesktopEvent(event); });
    // The user's editor (or shell) gets the terminal until it ends; then the program is shown again.
    desktop_.SetOpener([this](const std::string& path, OpenWhat what) {
        screen_.Suspend();
        const bool ran = RunUsersProgram(path, what);
        Render();
        return ran;
    });
}

TerminalFrontEnd::~TerminalFrontEnd() {
    Stop();
    desktop_.SetIdleHandler(nullptr);
    desktop_.SetBusyHandler(nullptr);
    desktop_.SetEventListener(nullptr);
    desktop_.SetOpener(nullptr);
    if (ui::frontEnd() == this) ui::SetFrontEnd(previous_);
}

bool TerminalFrontEnd::Start() {
    if (started_) return true;
    // Caught before the screen opens, so that the curses library keeps its hands off them.
    closeSignal = 0;
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i) {
        struct sigaction action {};
        action.sa_handler = &OnCloseSignal;
        sigemptyset(&action.sa_mask);
        sigaction(kCaughtSignals[i], &action, &previousActions[i]);
    }
    if (!screen_.Open()) {
        for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
            sigaction(kCaughtSignals[i], &previousActions[i], nullptr);
        return false;
    }
    HoldStandardError();
    started_ = true;
    return true;
}

void TerminalFrontEnd::HoldStandardError() {
    // What the program writes to standard error while the screen is ours would land on it and be wiped;
    // it is kept and written out once the terminal is given back.
    heldErrors_ = std::tmpfile();
    if (heldErrors_ == nullptr) return;
    std::fflush(stderr);
    savedStandardError_ = ::dup(STDERR_FILENO);
    if (savedStandardError_ < 0 || ::dup2(::fileno(heldErrors_), STDERR_FILENO) < 0) {
        if (savedStandardError_ >= 0) ::close(savedStandardError_);
        savedStandardError_ = -1;
        std::fclose(heldErrors_);
        heldErrors_ = nullptr;
    }
}

void TerminalFrontEnd::ReleaseStandardError() {
    if (heldErrors_ == nullptr) return;
    std::fflush(stderr);
    ::dup2(savedStandardError_, STDERR_FILENO);
    ::close(savedStandardError_);
    savedStandardError_ = -1;
    std::rewind(heldErrors_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, heldErrors_)) > 0;)
        std::fwrite(buffer, 1, n, stderr);
    std::fflush(stderr);
    std::fclose(heldErrors_);
    heldErrors_ = nullptr;
}

void TerminalFrontEnd::Stop() {
    if (!started_) return;
    screen_.Close();
    ReleaseStandardError();
    for (std::size_t i = 0; i < std::size(kCaughtSignals); ++i)
        sigaction(kCaughtSignals[i], &previousActions[i], nullptr);
    started_ = false;
}

void TerminalFrontEnd::DialogOpened(ui::Dialog& dialog) {
    Modal modal;
    modal.dialog = std::make_unique<DialogView>(dialog);
    modals_.push_back(std::move(modal));
}

void TerminalFrontEnd::DialogClosed(ui::Dialog& dialog) {
    std::erase_if(modals_, [&dialog](const Modal& m) { return m.dialog && &m.dialog->dialog() == &dialog; });
}

void TerminalFrontEnd::FileDialogOpened(ui::FileDialogRequest& request) {
    Modal modal;
    modal.file = std::make_unique<FileDialogView>(request);
    modals_.push_back(std::move(modal));
}

void TerminalFrontEnd::FileDialogClosed(ui::FileDialogRequest& request) {
    std::erase_if(modals_, [&request](const Modal& m) { return m.file && &m.file->request() == &request; });
}

void TerminalFrontEnd::FrameClosed(ui::FrameWindow& frame) {
    if (frame_ == &frame) frame_ = nullptr;
    menu_.Deactivate();
}

void TerminalFrontEnd::OnDesktopEvent(const sim::DesktopEvent& event) {
    switch (event.kind) {
        case sim::DesktopEvent::Kind::MessageBox: {
            Modal modal;
            modal.box = std::make_unique<MessageBoxView>(event.text, event.caption, event.number);
            modal.outOfMemory = event.text.starts_with("Plus de M\xE9moire");
            modal.owned = event.owner != 0;
            modals_.push_back(std::move(modal));
            break;
        }
        case sim::DesktopEvent::Kind::Beep:
            screen_.Beep();
            notice_ = event.number == kBeepExclamation ? "Beep (exclamation)" : "Beep";
            noticeIsBeep_ = true;
            break;
        case sim::DesktopEvent::Kind::Open:
            break;  // the opener runs the program
        case sim::DesktopEvent::Kind::Help:
            // The manual stands for the help file the program names; the program's end closes it.
            if (event.number == kHelpIndex) {
                help_ = std::make_unique<HelpView>(files::ManualPathFor(event.text));
                menu_.Deactivate();
            } else if (event.number == kHelpQuit) {
                help_.reset();
            }
            break;
    }
}

void TerminalFrontEnd::DropStaleBoxes() {
    // A box is only ever answered here, so one still listed is still open; the check guards the order.
    while (!modals_.empty() && modals_.back().box && !desktop_.MessageBoxOpen()) modals_.pop_back();
}

void TerminalFrontEnd::AnswerBox(int answer) {
    const bool outOfMemory = modals_.back().outOfMemory;
    modals_.pop_back();
    // After this report the program may end at once, without giving the terminal back.
    if (outOfMemory) screen_.Suspend();
    desktop_.AnswerMessageBox(answer);
}

void TerminalFrontEnd::Render() {
    if (!screen_.IsOpen() || screen_.HungUp()) return;
    CellGrid grid(screen_.Width(), screen_.Height());
    int cursorX = -1, cursorY = -1;
    if (grid.Width() < kMinWidth || grid.Height() < kMinHeight) {
        MainScreen::DrawTooSmall(grid);
    } else {
        main_.Draw(grid, frame_, menu_, desktop_.editor(), desktop_.layoutTable().Name(), Foot(), cursorX,
                   cursorY);
        if (help_) {
            help_->Draw(grid);
            cursorX = cursorY = -1;
        }
        for (Modal& modal : modals_) {
            if (modal.dialog) modal.dialog->Draw(grid, cursorX, cursorY);
            if (modal.file) modal.file->Draw(grid, cursorX, cursorY);
            if (modal.box) {
                modal.box->Draw(grid);
                cursorX = cursorY = -1;
            }
        }
        // The menu of a frame that boxes without an owner leave usable is opened over them.
        MainScreen::DrawMenuPopup(grid, frame_, menu_);
    }
    screen_.Show(grid, cursorX, cursorY);
}

bool TerminalFrontEnd::StepClosing() {
    DropStaleBoxes();
    if (!modals_.empty()) {
        Modal& top = modals_.back();
        if (top.box) {
            AnswerBox(top.box->Dismissal());
        } else if (top.dialog) {
            ui::Dialog& dialog = top.dialog->dialog();
            dialog.OnCommand(ctl::kCancel);
            if (!dialog.Ended()) dialog.EndDialog(ctl::kCancel);
        } else if (top.file) {
            top.file->request().Cancel();
        }
        return true;
    }
    if (closePosted_ || frame_ == nullptr || frame_->Client() == nullptr || frame_->Client()->Handle() == 0) {
        return false;
    }
    menu_.Deactivate();
    services().messages.Post(frame_->Client()->Handle(), msg::kCommand, cmd::kClose, 0);
    closePosted_ = true;
    return true;
}

bool TerminalFrontEnd::OnIdle() {
    for (;;) {
        if (closeSignal != 0 || screen_.HungUp()) closeRequested_ = true;
        if (closeRequested_ && StepClosing()) return true;
        DropStaleBoxes();
        Render();
        const auto started = std::chrono::steady_clock::now();
        std::optional<TermInput> input;
        if (screen_.HungUp() || !screen_.IsOpen()) {
            poll(nullptr, 0, kWaitMs);
        } else {
            input = screen_.Read(kWaitMs);
        }
        // Time passes on the desktop while the program waits for the user.
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        desktop_.AdvanceTime(static_cast<std::uint32_t>(std::max<std::int64_t>(0, waited.count())));
        if (!input) continue;
        if (const TermKey* key = std::get_if<TermKey>(&*input)) {
            if (HandleKey(*key)) return true;
        } else if (HandleMouse(std::get<MouseEvent>(*input))) {
            return true;
        }
    }
}

void TerminalFrontEnd::OnBusy() {
    const auto now = std::chrono::steady_clock::now();
    if (now - lastBusyLook_ < kBusyLookEvery) return;
    lastBusyLook_ = now;
    if (closeSignal != 0 || screen_.HungUp()) closeRequested_ = true;
    // The close command goes in the queue; the playback's next wait handles it and the playback ends.
    if (closeRequested_) {
        StepClosing();
        return;
    }
    DropStaleBoxes();
    Render();
    if (screen_.HungUp() || !screen_.IsOpen()) return;
    // Whatever the user typed meanwhile, as when idle: keys for the desktop, the menu, Ctrl+Q.
    for (std::optional<TermInput> input; (input = screen_.Read(0));) {
        if (const TermKey* key = std::get_if<TermKey>(&*input)) {
            // Escape stops the playback, as it does on the desktops; the key goes on where it would.
            if (key->code == KeyCode::Escape) RequestPlaybackStop();
            HandleKey(*key);
        } else {
            HandleMouse(std::get<MouseEvent>(*input));
        }
        if (closeRequested_) {
            StepClosing();
            return;
        }
    }
}

bool TerminalFrontEnd::HandleMouse(const MouseEvent& mouse) {
    if (!mouse.Acts()) return false;
    if (screen_.Width() < kMinWidth || screen_.Height() < kMinHeight) return false;
    notice_.clear();
    noticeIsBeep_ = false;
    DropStaleBoxes();
    if (!modals_.empty() && !menu_.Active()) {
        // Only what is on top takes clicks; the view may open boxes before it returns, as with keys.
        Modal& top = modals_.back();
        if (top.box) {
            const int answer = top.box->Click(mouse.x, mouse.y);
            if (answer != 0) {
                AnswerBox(answer);
                return true;
            }
            // Beside a box without an owner the frame's menu bar still takes clicks.
            if (!FrameUsable() || mouse.y != kMenuBarRow) return false;
        } else {
            return top.dialog ? top.dialog->Click(mouse.x, mouse.y) : top.file->Click(mouse.x, mouse.y);
        }
    }
    if (frame_ == nullptr || !FrameUsable()) return false;
    if (help_ && !menu_.Active() && mouse.y != kMenuBarRow) return false;
    const MenuView::Outcome outcome =
        menu_.Click(frame_->GetMenu(), mouse.x, mouse.y, kMenuBarRow, screen_.Width());
    if (outcome.command == 0) return false;
    frame_->MenuCommand(outcome.command);
    return true;
}

bool TerminalFrontEnd::FrameUsable() const {
    if (ui::ModalOpen()) return false;
    return std::all_of(modals_.begin(), modals_.end(), [](const Modal& m) { return m.box && !m.owned; });
}

// The keys that work the frame's menu: F10, Alt with an underlined letter, and the keys of an open menu.
// nullopt when the key is not the menu's; else whether it chose a command.
std::optional<bool> TerminalFrontEnd::MenuKey(const TermKey& key) {
    if (frame_ == nullptr) return std::nullopt;
    if (menu_.Active()) {
        if (!FrameUsable()) {
            menu_.Deactivate();
            return std::nullopt;
        }
        const MenuView::Outcome outcome = menu_.HandleKey(frame_->GetMenu(), key);
        if (outcome.command == 0) return false;
        frame_->MenuCommand(outcome.command);
        return true;
    }
    if (!FrameUsable()) return std::nullopt;
    if (key.code == KeyCode::Function && key.fn == 10 && key.Plain()) {
        menu_.Activate(frame_->GetMenu(), 0);
        return false;
    }
    if (key.code == KeyCode::Char && key.alt && !key.ctrl) {
        const MenuView::Outcome outcome = menu_.AltLetter(frame_->GetMenu(), key.ch);
        if (outcome.command != 0) {
            frame_->MenuCommand(outcome.command);
            return true;
        }
        if (outcome.used) return false;
    }
    return std::nullopt;
}

bool TerminalFrontEnd::HandleKey(const TermKey& key) {
    if (key.code == KeyCode::Resize) return false;
    notice_.clear();
    noticeIsBeep_ = false;
    // Ctrl+Q is the front end's own: it closes the program as ZO > Close does. Every other Control key,
    // Ctrl+C among them, goes to the focused application.
    if (key.code == KeyCode::Char && key.ctrl && !key.alt && key.ch == U'q') {
        closeRequested_ = true;
        return false;
    }
    DropStaleBoxes();
    if (const std::optional<bool> chose = MenuKey(key)) return *chose;
    if (!modals_.empty()) {
        Modal& top = modals_.back();
        if (top.box) {
            const int answer = top.box->HandleKey(key);
            if (answer == 0) return false;
            AnswerBox(answer);
            return true;
        }
        bool rejected = false;
        // The view may open boxes (and come back here) before it returns: nothing is kept across the call.
        const bool used =
            top.dialog ? top.dialog->HandleKey(key, rejected) : top.file->HandleKey(key, rejected);
        if (rejected) screen_.Beep();
        if (used) return true;
        return Forward(key);
    }
    if (help_) {
        switch (help_->HandleKey(key)) {
            case HelpView::Outcome::Close:
                help_.reset();
                return false;
            case HelpView::Outcome::Used:
                return false;
            case HelpView::Outcome::NotMine:
                return Forward(key);
        }
    }
    return Forward(key);
}

FootLine TerminalFrontEnd::Foot() const {
    const bool failed = frame_ != nullptr && frame_->GetChrome().failed;
    // The beep of a failure is told by the error it stands for.
    if (!notice_.empty() && !(noticeIsBeep_ && failed && modals_.empty() && !menu_.Active())) {
        return {notice_, true, false};
    }
    if (menu_.Active()) return {"Arrows choose, Enter takes, Esc leaves the menu", false, false};
    if (!modals_.empty()) {
        const Modal& top = modals_.back();
        if (top.box) {
            return {std::string("Left/Right choose a button, Enter takes it, Esc cancels") +
                        (FrameUsable() ? "  F10 menu" : "") + "  Ctrl+Q close",
                    false, false};
        }
        if (top.file) {
            return {"Type a name or pick one, Enter takes it  Tab moves  Esc cancels  Ctrl+Q close", false,
                    false};
        }
        return {"Tab next field  Enter OK  Esc cancels  Space ticks or opens  Ctrl+Q close", false, false};
    }
    if (help_) return {"Up/Down PgUp/PgDn Home/End scroll  Esc or q leaves help  Ctrl+Q close", false, false};
    const std::string keys = "F10 menu  Alt+letter menu  Alt+H help  Ctrl+Q close";
    if (failed) {
        return {ToUtf8(FromCp1252(ui::StatusWithDetail(frame_->GetChrome()))) + "   " + keys, false, true};
    }
    return {keys, false, false};
}

bool TerminalFrontEnd::Forward(const TermKey& key) {
    const std::optional<Transitions> transitions = TransitionsOf(key, desktop_.layoutTable());
    if (!transitions) {
        notice_ = "No key of the " + std::string(desktop_.layoutTable().Name()) + " keyboard types " +
                  KeyLabel(key);
        return false;
    }
    desktop_.QueueUserAction(*transitions);
    return true;
}

}  // namespace zo::term
