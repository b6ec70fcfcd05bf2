// The keyboard layouts of the simulated desktop: which key and modifiers type which Windows-1252 character,
// both ways, and where each key sits (its scan code). Tables are built once and live for the whole program.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zo::sim {

enum class LayoutId { Us, German, French };

// "us", "de" or "fr" (ASCII case ignored); nullopt for anything else.
std::optional<LayoutId> ParseLayoutName(std::string_view name);

// One layout as Windows models it: US, German (QWERTZ) or French (AZERTY). Dead keys are not modelled, the
// accent keys type their own character. Caps Lock is not modelled.
class KeyboardLayoutTable {
  public:
    // The table of a layout; a reference to a static that lives as long as the program.
    static const KeyboardLayoutTable& Get(LayoutId id);

    // "US", "German (QWERTZ)" or "French (AZERTY)".
    std::string_view Name() const { return name_; }

    // What the system's VkKeyScan answers for a character code: low byte virtual key, high byte modifiers
    // 1 Shift, 2 Control, 4 Alt (AltGr is 6, Shift+AltGr 7); 0xFFFF when no key types the character.
    std::uint16_t KeyScan(std::uint8_t ch) const { return scans_[ch]; }

    // The character code that vk types with exactly this modifier state, or -1 when it types none. Control
    // with Alt is AltGr; Alt alone types nothing. Inverse of VkKeyScan for every character that has a key.
    int CharacterOf(std::uint8_t vk, bool shift, bool ctrl, bool alt) const;

    // Set-1 scan code of the key (without the extended prefix), 0 when the key has none.
    std::uint8_t ScanCodeOf(std::uint8_t vk) const { return keys_[vk].scan; }

    // What one virtual key does on a layout; -1 in a column means that state types nothing.
    struct Key {
        std::uint8_t scan = 0;
        bool keypad = false;  // keypad keys are VkKeyScan's last resort, as in the system's own search
        std::int16_t plain = -1, shift = -1, ctrl = -1, altGr = -1, shiftAltGr = -1;
    };
    using KeyArray = std::array<Key, 256>;

  private:
    KeyboardLayoutTable(std::string_view name, const KeyArray& keys);

    std::string_view name_;
    KeyArray keys_;
    std::array<std::uint16_t, 256> scans_;
};

}  // namespace zo::sim
