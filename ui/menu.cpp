/*
 * Copies a menu template into a tree of entries that can be changed without touching the template.
 * Changes find their entry by command id, searching the bar and its pop-ups, and report whether
 * there was one.
 */
#include "ui/menu.h"

namespace zo::ui {
namespace {

MenuEntry EntryOf(const res::MenuItem& item) {
    MenuEntry entry;
    entry.kind = item.kind;
    entry.caption = item.caption;
    // Other kinds get 0, whatever id the template gives them.
    entry.id = item.kind == res::MenuItem::Kind::Command ? item.id : 0;
    entry.helpItem = item.helpItem;
    for (const res::MenuItem& child : item.children) entry.children.push_back(EntryOf(child));
    return entry;
}

// For the const and the changing lookup alike.
template <typename Entries>
auto FindIn(Entries& entries, int commandId) -> decltype(&entries.front()) {
    // Depth first in menu order, so when two commands share an id, only the first is found and
    // changed.
    for (auto& entry : entries) {
        if (entry.kind == MenuEntry::Kind::Command && entry.id == commandId) return &entry;
        if (auto* found = FindIn(entry.children, commandId)) return found;
    }
    return nullptr;
}

}  // namespace

Menu::Menu(const res::MenuTemplate& tmpl) : name_(tmpl.name) {
    bool rightEnd = false;
    for (const res::MenuItem& item : tmpl.bar) {
        bar_.push_back(EntryOf(item));
        // Once set, this stays set: a bar of File, Help (flagged) and About gives false, true,
        // true.
        rightEnd = rightEnd || item.helpItem;
        bar_.back().atRightEnd = rightEnd;
    }
}

MenuEntry* Menu::FindMutable(int commandId) {
    // Id 0 means no command, so it never matches, not even a command item stored with 0.
    return commandId == 0 ? nullptr : FindIn(bar_, commandId);
}

const MenuEntry* Menu::Find(int commandId) const {
    return commandId == 0 ? nullptr : FindIn(bar_, commandId);
}

bool Menu::Check(int commandId, bool checked) {
    MenuEntry* entry = FindMutable(commandId);
    if (entry == nullptr) return false;
    entry->checked = checked;
    return true;
}

bool Menu::SetCaption(int commandId, const std::string& caption) {
    MenuEntry* entry = FindMutable(commandId);
    if (entry == nullptr) return false;
    entry->caption = caption;
    return true;
}

}  // namespace zo::ui
