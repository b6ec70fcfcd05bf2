// The program's main frame: caption, menu, icon and one client window, sized to the client and not
// resizable. It is the FrameView the engine changes; a front end reads its state, clears the flags it has
// acted on and forwards the user's menu choices.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "services/frame_view.h"
#include "ui/chrome.h"
#include "ui/menu.h"
#include "ui/window.h"

namespace zo::ui {

class FrameWindow : public Window, public FrameView {
  public:
    FrameWindow() = default;
    // The client is not owned; it fills the frame, and closing it closes the frame.
    FrameWindow(std::string caption, Window* client);
    ~FrameWindow() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    Window* Client() const { return client_; }
    void SetClient(Window* client);
    // The frame shrinks to its client: these are the client's creation attributes.
    int ClientWidth() const { return client_ != nullptr ? client_->width : 0; }
    int ClientHeight() const { return client_ != nullptr ? client_->height : 0; }

    // The menu of the template with this name; false, leaving the menu as it was, when there is none.
    bool AssignMenu(std::string_view menuName);
    void SetMenu(const res::MenuTemplate& tmpl);
    const Menu& GetMenu() const { return menu_; }
    const std::string& IconName() const { return iconName_; }

    // Once the frame has its handle, it creates its client (whose Setup then runs).
    void Setup() override;
    // A menu command goes on to the client, posted to its handle.
    void OnCommand(int id) override { MenuCommand(id); }
    // What a front end calls when the user picks a menu item; ignored while a modal dialog is open.
    void MenuCommand(int commandId);
    // Paints the client strip on what the front end draws on.
    void PaintClient(PaintContext& context);

    // What the front end shows around the frame (status, sleep, current files, hint); set by the program.
    const Chrome& GetChrome() const { return chrome_; }
    void SetChrome(Chrome chrome);

    // Each returns whether the thing changed since the last call, and clears it.
    bool TakeChromeChanged() { return Take(chromeChanged_); }
    bool TakeFrameInvalid() { return Take(frameInvalid_); }
    bool TakeClientInvalid() { return Take(clientInvalid_); }
    bool TakeMenuChanged() { return Take(menuChanged_); }

    // FrameView. Menu changes for an id the menu does not hold are ignored.
    void CheckMenuItem(int commandId, bool checked) override;
    void SetMenuCaption(int commandId, const std::string& caption) override;
    void SetFrameIcon(const std::string& iconName) override;
    void InvalidateFrame() override;
    void InvalidateClient() override;

  private:
    static bool Take(bool& flag) {
        const bool was = flag;
        flag = false;
        return was;
    }
    void ForgetOwned(Window& owned) override;
    void NeedsRepaint();

    std::string caption_;
    Window* client_ = nullptr;
    Menu menu_;
    std::string iconName_;
    Chrome chrome_;
    bool frameInvalid_ = false, clientInvalid_ = false, menuChanged_ = false, chromeChanged_ = false;
};

}  // namespace zo::ui
