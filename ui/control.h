// A dialog's control as data: what a front end renders and what the dialog's behaviour reads and writes.
#pragma once

#include <string>
#include <vector>

#include "resources/resource_types.h"

namespace zo::ui {

class Control {
  public:
    explicit Control(const res::ControlTemplate& t)
        : tmpl(t), text_(t.kind == res::ControlKind::Icon ? std::string() : t.text) {}

    const res::ControlTemplate tmpl;
    int Id() const { return tmpl.id; }
    res::ControlKind Kind() const { return tmpl.kind; }

    // Text of a static, edit, button or check box. An edit keeps at most TextLimit() characters when > 0.
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    void SetTextLimit(int limit) { limit_ = limit; }
    int TextLimit() const { return limit_; }

    // List and combo boxes: items in order, selection -1 for none.
    const std::vector<std::string>& Items() const { return items_; }
    void ClearItems() {
        items_.clear();
        selected_ = -1;
    }
    void AddItem(const std::string& item) { items_.push_back(item); }
    // Fills with the regular files of folder matching pattern (case-blind), as the listing gives them.
    void FillFromDirectory(const std::string& folder, const std::string& pattern);
    int Selected() const { return selected_; }
    void SetSelected(int index) {
        selected_ = (index >= 0 && index < static_cast<int>(items_.size())) ? index : -1;
    }
    // The first item, from startAfter + 1 onward and wrapping, that begins with prefix (case-blind); -1:
    // none.
    int FindPrefix(const std::string& prefix, int startAfter) const;
    std::string SelectedText() const {
        return selected_ < 0 ? std::string() : items_[static_cast<std::size_t>(selected_)];
    }

    // Check boxes.
    bool Checked() const { return checked_; }
    void SetChecked(bool checked) { checked_ = checked; }

  private:
    std::string text_;
    int limit_ = 0;
    std::vector<std::string> items_;
    int selected_ = -1;
    bool checked_ = false;
};

}  // namespace zo::ui
