// The window layer's window: a target of the program's message queue with setup, paint, commands and close.
#pragma once

#include <cstdint>
#include <string>

#include "services/messages.h"

namespace zo::ui {

// What a window draws on; a front end provides it. Coordinates in pixels of the client area.
class PaintContext {
  public:
    virtual ~PaintContext() = default;
    virtual void PaintText(int x, int y, const std::string& text) = 0;  // 8-bit Windows-1252 text
    virtual void DrawIcon(int x, int y, const std::string& iconName) = 0;
};

class Window : public MessageHandler {
  public:
    Window();
    // Gives the handle back to the queue that issued it.
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the window its handle on the message queue, then calls Setup. A second call does nothing.
    void Create();
    WindowHandle Handle() const { return handle_; }

    virtual void Setup() {}
    virtual void Paint(PaintContext&) {}
    virtual void OnCommand(int /*id*/) {}
    // The close operation: ends the window (and, for the main window, the application's loop). A window
    // that fills a frame closes that frame too, so closing the client ends the program.
    void CloseWindow(int returnValue = 0);
    bool Closed() const { return closed_; }

    // Default handling: msg::kCommand goes to OnCommand, msg::kClose to CloseWindow.
    void OnMessage(std::uint32_t message, std::uint32_t first, std::uint32_t second) override;

    // The window this one fills (its frame), or nullptr. Set by the frame; not owned. Either may be
    // destroyed first: each tells the other.
    void SetOwner(Window* owner) { owner_ = owner; }
    Window* Owner() const { return owner_; }

    // Creation attributes, as the window asks for them.
    int x = 0, y = 0, width = 0, height = 0;

  private:
    // Told by a window this one owns that it is going away.
    virtual void ForgetOwned(Window& /*owned*/) {}

    WindowHandle handle_ = 0;
    MessageQueue* queue_ = nullptr;
    Window* owner_ = nullptr;
    bool closed_ = false;
};

}  // namespace zo::ui
