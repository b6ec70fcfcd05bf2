#include "ui/control.h"

#include <cstddef>

#include "base/file_access.h"

namespace zo::ui {
namespace {

// Letter case as the system's 8-bit character set has it: ASCII, the accented capitals 0xC0..0xDE
// (without the multiplication sign) and the four Windows-1252 pairs in 0x8A..0x9F.
unsigned char FoldCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 0x20);
    switch (c) {
        case 0x8A:
        case 0x8C:
        case 0x8E:
            return static_cast<unsigned char>(c + 0x10);
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (FoldCase(static_cast<unsigned char>(text[i])) !=
            FoldCase(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Control::SetText(const std::string& text) {
    const bool edit = tmpl.kind == res::ControlKind::Edit || tmpl.kind == res::ControlKind::MultiLineEdit;
    if (edit && limit_ > 0 && text.size() > static_cast<std::size_t>(limit_)) {
        text_.assign(text, 0, static_cast<std::size_t>(limit_));
    } else {
        text_ = text;
    }
}

void Control::FillFromDirectory(const std::string& folder, const std::string& pattern) {
    ClearItems();
    for (std::string& name : files::ListMatching(folder, pattern)) items_.push_back(std::move(name));
}

int Control::FindPrefix(const std::string& prefix, int startAfter) const {
    const int count = static_cast<int>(items_.size());
    if (count == 0) return -1;
    // A start outside the list searches the whole list from its first item.
    const int first = (startAfter >= 0 && startAfter < count) ? startAfter + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (StartsWithIgnoringCase(items_[static_cast<std::size_t>(index)], prefix)) return index;
    }
    return -1;
}

}  // namespace zo::ui
