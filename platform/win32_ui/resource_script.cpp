/*
 * Turns the program's resource tables into the text of a resource script and the bytes of .ico
 * files, and returns both as strings without touching the disk. ResourceScript writes icons, menu
 * and dialogs in a fixed order, with Control and MenuItems making the single statements; IconFile
 * lays out one icon field by field with Put16 and Put32. Apart from the cached name list nothing
 * is kept between calls. The output follows from the tables and the literals here, so even a
 * changed space or flag order changes it.
 */
#include "platform/win32_ui/resource_script.h"

#include <cstdint>
#include <string_view>

#include "resources/resource_types.h"

namespace zo::win32ui {
namespace {

using res::ControlKind;
namespace st = res::style;

// Window style bits of the resource compiler's vocabulary, by name, so the script reads as written by hand.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        // A quote inside a resource string is written twice: say "Hi" becomes "say ""Hi""". Other
        // characters, backslashes included, pass unchanged.
        if (c == '"') {
            out += "\"\"";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// An empty list gives an empty string, so callers whose styles may be missing must leave out the
// comma before it themselves.
std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += " | ";
        out += part;
    }
    return out;
}

std::string Geometry(const res::ControlTemplate& c) {
    return std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.width) + ", " +
           std::to_string(c.height);
}

// Gives one statement without indent or line end, which ResourceScript adds. The order of fields
// depends on the statement: CONTROL takes the styles before the geometry, EDITTEXT, LISTBOX and
// COMBOBOX after it and without a text.
std::string Control(const res::ControlTemplate& c) {
    const std::string id = std::to_string(c.id);
    std::vector<std::string> styles;
    const auto has = [&c](unsigned bit) { return (c.style & bit) != 0; };
    // Optional styles are collected behind this one, and the kind's basic style is later put in
    // front: a centred label with tab stop and border gives SS_CENTER | WS_TABSTOP | WS_BORDER.
    if (has(st::kTabStop)) styles.push_back("WS_TABSTOP");
    switch (c.kind) {
        case ControlKind::Static: {
            // The SS_ alignments are values of one field, not bits to combine, so exactly one is
            // chosen: centred wins over right-aligned, and that over no word wrap.
            const char* align = has(st::kCentred)        ? "SS_CENTER"
                                : has(st::kRightAligned) ? "SS_RIGHT"
                                : has(st::kNoWordWrap)   ? "SS_LEFTNOWORDWRAP"
                                                         : "SS_LEFT";
            styles.insert(styles.begin(), align);
            if (has(st::kBorder)) styles.push_back("WS_BORDER");
            return "CONTROL " + Quoted(c.text) + ", " + id + ", \"Static\", " + Join(styles) + ", " +
                   Geometry(c);
        }
        case ControlKind::Edit:
        case ControlKind::MultiLineEdit: {
            if (c.kind == ControlKind::MultiLineEdit) {
                styles.push_back("ES_MULTILINE");
                styles.push_back("ES_AUTOVSCROLL");
            }
            // The table's flag is the negative one: scrolling sideways is written unless it is
            // switched off. A multi-line edit without ES_AUTOHSCROLL wraps its words instead.
            if (!has(st::kNoAutoHScroll)) styles.push_back("ES_AUTOHSCROLL");
            if (has(st::kReadOnly)) styles.push_back("ES_READONLY");
            if (has(st::kBorder)) styles.push_back("WS_BORDER");
            if (has(st::kVScroll)) styles.push_back("WS_VSCROLL");
            if (has(st::kHScroll)) styles.push_back("WS_HSCROLL");
            styles.insert(styles.begin(), "ES_LEFT");
            return "EDITTEXT " + id + ", " + Geometry(c) + ", " + Join(styles);
        }
        case ControlKind::ListBox:
            // Keeps the list box at the exact height given; without it Windows shrinks the box to
            // whole lines.
            styles.insert(styles.begin(), "LBS_NOINTEGRALHEIGHT");
            if (has(st::kNotify)) styles.push_back("LBS_NOTIFY");
            if (has(st::kBorder)) styles.push_back("WS_BORDER");
            if (has(st::kVScroll)) styles.push_back("WS_VSCROLL");
            return "LISTBOX " + id + ", " + Geometry(c) + ", " + Join(styles);
        case ControlKind::ComboBox:
            // For a drop-down list the height in the template covers the opened list, not just the
            // closed field.
            styles.insert(styles.begin(), "CBS_DROPDOWNLIST");
            styles.push_back("WS_VSCROLL");
            return "COMBOBOX " + id + ", " + Geometry(c) + ", " + Join(styles);
        case ControlKind::CheckBox:
            return "AUTOCHECKBOX " + Quoted(c.text) + ", " + id + ", " + Geometry(c) +
                   (styles.empty() ? "" : ", " + Join(styles));
        case ControlKind::PushButton:
        case ControlKind::DefaultPushButton:
            return std::string(c.kind == ControlKind::PushButton ? "PUSHBUTTON " : "DEFPUSHBUTTON ") +
                   Quoted(c.text) + ", " + id + ", " + Geometry(c) +
                   (styles.empty() ? "" : ", " + Join(styles));
        // For an ICON statement the text is the name of an icon resource, not a caption.
        case ControlKind::Icon:
            return "ICON " + Quoted(c.text) + ", " + id + ", " + std::to_string(c.x) + ", " +
                   std::to_string(c.y) + ", " + std::to_string(c.width) + ", " + std::to_string(c.height);
        case ControlKind::GroupBox:
            return "GROUPBOX " + Quoted(c.text) + ", " + id + ", " + Geometry(c);
        // Only id and geometry come from the table; text and style flags are left out.
        case ControlKind::Frame:
            return "CONTROL \"\", " + id + ", \"Static\", SS_GRAYFRAME, " + Geometry(c);
    }
    // Reached only by a kind that has no case above; the dialog then gets a line with nothing but
    // the indent.
    return {};
}

// Appends to out and calls itself for popups, four spaces deeper each time. A popup writes its own
// BEGIN and END; those of the menu bar come from the caller.
void MenuItems(const std::vector<res::MenuItem>& items, const std::string& indent, std::string& out) {
    for (const res::MenuItem& item : items) {
        switch (item.kind) {
            case res::MenuItem::Kind::Separator:
                out += indent + "MENUITEM SEPARATOR\n";
                break;
            case res::MenuItem::Kind::Command:
                // Check marks are not written; SyncMenuEntries sets them in the loaded menu.
                out += indent + "MENUITEM " + Quoted(item.caption) + ", " + std::to_string(item.id) +
                       (item.helpItem ? ", HELP" : "") + "\n";
                break;
            case res::MenuItem::Kind::Popup:
                out += indent + "POPUP " + Quoted(item.caption) + "\n" + indent + "BEGIN\n";
                MenuItems(item.children, indent + "    ", out);
                out += indent + "END\n";
                break;
        }
    }
}

// Low byte first whatever the machine's own order, as the icon format wants: 0x1234 becomes 34 12.
void Put16(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

// Built at the first call; the reference stays valid until the program ends.
const std::vector<std::string>& IconNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const res::IconImage& icon : res::AllIcons()) all.push_back(icon.name);
        return all;
    }();
    return names;
}

// Captions are copied byte for byte, and the code_page line tells the resource compiler how to
// read those beyond ASCII.
std::string ResourceScript() {
    std::string out =
        "// The resources of ZO_KEYS.EXE, written from the program's resource tables by zo_rc_generator;\n"
        "// edit the tables, not this file.\n"
        "#include <windows.h>\n"
        "#pragma code_page(1252)\n\n";
    // The name serves as both resource name and file name: ZO gives ZO ICON "icons/ZO.ico".
    for (const std::string& name : IconNames()) out += name + " ICON \"icons/" + name + ".ico\"\n";
    out += "\n";
    if (const res::MenuTemplate* menu = res::FindMenu("MENU_1")) {
        out += menu->name + " MENU\nBEGIN\n";
        MenuItems(menu->bar, "    ", out);
        out += "END\n\n";
    }
    // The list fixes which dialogs are written and in what order; a new one in the tables must be
    // added here too. A name without a template is skipped.
    for (const char* name : {"PREF", "VIEW", "SIGNATURE"}) {
        const res::DialogTemplate* d = res::FindDialogTemplate(name);
        if (d == nullptr) continue;
        out +=
            d->name + " DIALOG 0, 0, " + std::to_string(d->width) + ", " + std::to_string(d->height) + "\n";
        out += "STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU\n";
        out += "CAPTION " + Quoted(d->caption) + "\n";
        out += "FONT " + std::to_string(d->fontPoints) + ", " + Quoted(d->font) + "\n";
        out += "BEGIN\n";
        for (const res::ControlTemplate& c : d->controls) out += "    " + Control(c) + "\n";
        out += "END\n\n";
    }
    return out;
}

std::string IconFile(const std::string& name) {
    const res::IconImage* icon = res::FindIcon(name);
    if (icon == nullptr) return {};
    constexpr unsigned kSize = res::kIconSize, kColours = 16;
    // Two pixels a byte for the colours, eight for the mask: at 32 pixels 16 and 4 bytes. Bitmap
    // rows must be multiples of four bytes, which both are, so no padding is written.
    constexpr std::uint32_t kRowBytes = kSize / 2, kMaskRowBytes = kSize / 8;
    // Header, palette, colour rows and mask rows: 40 + 64 + 512 + 128 = 744 bytes at 32 pixels.
    // What is written after the directory must add up to this.
    constexpr std::uint32_t kImageBytes = 40 + kColours * 4 + kRowBytes * kSize + kMaskRowBytes * kSize;
    std::string out;
    Put16(out, 0);  // the icon directory: one image
    Put16(out, 1);
    Put16(out, 1);
    out += static_cast<char>(kSize);
    out += static_cast<char>(kSize);
    out += static_cast<char>(kColours);
    out += '\0';
    Put16(out, 1);  // planes
    Put16(out, 4);  // bits per pixel
    Put32(out, kImageBytes);
    // Where the image starts: after the directory's 6-byte head and its single 16-byte entry, at
    // byte 22.
    Put32(out, 6 + 16);
    Put32(out, 40);  // the bitmap header; its height counts the colour image and the mask
    Put32(out, kSize);
    Put32(out, kSize * 2);
    Put16(out, 1);
    Put16(out, 4);
    // No compression, then the size of both bitmaps without header and palette: 512 + 128 = 640
    // bytes at 32 pixels.
    Put32(out, 0);
    Put32(out, kRowBytes * kSize + kMaskRowBytes * kSize);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, kColours);
    Put32(out, 0);
    // The palette must have exactly kColours entries, since the sizes above count on them. Each is
    // stored blue first with a zero at the end: 0xC08040 becomes 40 80 C0 00.
    for (const std::uint32_t rgb : res::IconPalette()) {
        out += static_cast<char>(rgb & 0xFF);
        out += static_cast<char>((rgb >> 8) & 0xFF);
        out += static_cast<char>((rgb >> 16) & 0xFF);
        out += '\0';
    }
    // Rows from the bottom up, two pixels a byte, the left one in the high half.
    for (int y = static_cast<int>(kSize) - 1; y >= 0; --y) {
        for (unsigned x = 0; x < kSize; x += 2) {
            // The table runs from the top row down, so at 32 pixels the first byte comes from
            // pixels 992 and 993. Colours 3 and 10 there make 0x3A.
            const std::size_t at = static_cast<std::size_t>(y) * kSize + x;
            out += static_cast<char>(((icon->pixels[at] & 0x0F) << 4) | (icon->pixels[at + 1] & 0x0F));
        }
    }
    out.append(kMaskRowBytes * kSize, '\0');  // opaque everywhere
    return out;
}

}  // namespace zo::win32ui
