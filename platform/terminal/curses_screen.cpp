/*
 * Runs the terminal through curses: sets it up, paints a grid of cells onto it and turns what the
 * user types or clicks into TermInput values. Open has to succeed first; until then drawing does
 * nothing and the size is 0. Read gets events from ReadOne, which hands curses key codes to
 * FromKeyCode, characters to FromCharacter and mouse reports to MouseOf, and then decides whether
 * an Escape meant Alt. Once ReadOne has set hungUp_, drawing and ReadOne return at once.
 */
#include "platform/terminal/curses_screen.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>

namespace zo::term {
namespace {

// Codes of our own for the xterm-style modified keys that the terminal's description leaves out.
constexpr int kOwnKeyBase = 0x4000;
// Each entry of kModifiedKeys owns 16 consecutive codes. The modifier parameter runs from 2 to 8,
// so it fits in the remainder of a division by 16.
constexpr int kModifiedSlots = 16;

// One key whose modified forms differ only in the parameter between prefix and final. The index of
// an entry is part of the key code made from it, so DefineModifiedKeys and FromKeyCode must use
// the same table.
struct ModifiedKey {
    KeyCode code;
    int fn;
    const char* prefix;  // before the modifier parameter
    char final;
};

// F1 to F4 and the cursor keys take "ESC [ 1 ; m X"; the others "ESC [ n ; m ~".
constexpr std::array<ModifiedKey, 22> kModifiedKeys{{
    {KeyCode::Function, 1, "\x1b[1;", 'P'},   {KeyCode::Function, 2, "\x1b[1;", 'Q'},
    {KeyCode::Function, 3, "\x1b[1;", 'R'},   {KeyCode::Function, 4, "\x1b[1;", 'S'},
    {KeyCode::Function, 5, "\x1b[15;", '~'},  {KeyCode::Function, 6, "\x1b[17;", '~'},
    {KeyCode::Function, 7, "\x1b[18;", '~'},  {KeyCode::Function, 8, "\x1b[19;", '~'},
    {KeyCode::Function, 9, "\x1b[20;", '~'},  {KeyCode::Function, 10, "\x1b[21;", '~'},
    {KeyCode::Function, 11, "\x1b[23;", '~'}, {KeyCode::Function, 12, "\x1b[24;", '~'},
    {KeyCode::Up, 0, "\x1b[1;", 'A'},         {KeyCode::Down, 0, "\x1b[1;", 'B'},
    {KeyCode::Right, 0, "\x1b[1;", 'C'},      {KeyCode::Left, 0, "\x1b[1;", 'D'},
    {KeyCode::Home, 0, "\x1b[1;", 'H'},       {KeyCode::End, 0, "\x1b[1;", 'F'},
    {KeyCode::Insert, 0, "\x1b[2;", '~'},     {KeyCode::Delete, 0, "\x1b[3;", '~'},
    {KeyCode::PageUp, 0, "\x1b[5;", '~'},     {KeyCode::PageDown, 0, "\x1b[6;", '~'},
}};

TermKey Special(KeyCode code, bool shift = false) {
    TermKey key;
    key.code = code;
    key.shift = shift;
    return key;
}

// Extended key names of the terminal description, e.g. "kLFT5": Control+Left.
std::optional<TermKey> FromExtendedName(const char* name) {
    if (name == nullptr) return std::nullopt;
    static constexpr std::array<std::pair<std::string_view, KeyCode>, 10> kNames{
        {{"kUP", KeyCode::Up},
         {"kDN", KeyCode::Down},
         {"kLFT", KeyCode::Left},
         {"kRIT", KeyCode::Right},
         {"kHOM", KeyCode::Home},
         {"kEND", KeyCode::End},
         {"kIC", KeyCode::Insert},
         {"kDC", KeyCode::Delete},
         {"kPRV", KeyCode::PageUp},
         {"kNXT", KeyCode::PageDown}}};
    const std::string_view text(name);
    for (const auto& [prefix, code] : kNames) {
        // The name has to be the prefix and exactly one more character, which is the modifier
        // parameter. A name without a digit falls through to nullopt.
        if (text.size() == prefix.size() + 1 && text.starts_with(prefix)) {
            const char digit = text.back();
            if (digit < '2' || digit > '8') return std::nullopt;
            TermKey key = Special(code);
            ApplyModifierParameter(key, digit - '0');
            return key;
        }
    }
    return std::nullopt;
}

// Decodes in order of certainty: function keys by range, then the codes handed out by
// DefineModifiedKeys, then the fixed curses codes. What is left goes by name, because curses gives
// extended keys their numbers at run time and no case label can hold them.
std::optional<TermKey> FromKeyCode(wint_t code) {
    const int c = static_cast<int>(code);
    if (c >= KEY_F(1) && c <= KEY_F(63)) {
        const int n = c - KEY_F(0);
        TermKey key = Special(KeyCode::Function);
        // KEY_F(29) gives n = 29: fn is 28 % 12 + 1 = 5 and the group is 28 / 12 = 2, whose
        // parameter is 5, so the result is Control+F5. The largest n, 63, falls in group 5, the
        // last entry of the table.
        key.fn = (n - 1) % 12 + 1;
        // Terminal descriptions number the modified function keys in groups of twelve.
        static constexpr int kGroupParameter[6] = {1, 2, 5, 6, 3, 4};
        ApplyModifierParameter(key, kGroupParameter[(n - 1) / 12]);
        return key;
    }
    // Undoes the sum in DefineModifiedKeys. Left is entry 15, so with parameter 5 its code is
    // 0x4000 + 15 * 16 + 5; here 245 / 16 gives 15 again and 245 % 16 gives 5.
    if (c >= kOwnKeyBase && c < kOwnKeyBase + static_cast<int>(kModifiedKeys.size()) * kModifiedSlots) {
        const ModifiedKey& m = kModifiedKeys[static_cast<std::size_t>((c - kOwnKeyBase) / kModifiedSlots)];
        TermKey key = Special(m.code);
        key.fn = m.fn;
        ApplyModifierParameter(key, (c - kOwnKeyBase) % kModifiedSlots);
        return key;
    }
    switch (c) {
        case KEY_UP:
            return Special(KeyCode::Up);
        case KEY_SR:
            return Special(KeyCode::Up, true);
        case KEY_DOWN:
            return Special(KeyCode::Down);
        case KEY_SF:
            return Special(KeyCode::Down, true);
        case KEY_LEFT:
            return Special(KeyCode::Left);
        case KEY_SLEFT:
            return Special(KeyCode::Left, true);
        case KEY_RIGHT:
            return Special(KeyCode::Right);
        case KEY_SRIGHT:
            return Special(KeyCode::Right, true);
        case KEY_HOME:
            return Special(KeyCode::Home);
        case KEY_SHOME:
            return Special(KeyCode::Home, true);
        case KEY_END:
            return Special(KeyCode::End);
        case KEY_SEND:
            return Special(KeyCode::End, true);
        case KEY_PPAGE:
            return Special(KeyCode::PageUp);
        case KEY_SPREVIOUS:
            return Special(KeyCode::PageUp, true);
        case KEY_NPAGE:
            return Special(KeyCode::PageDown);
        case KEY_SNEXT:
            return Special(KeyCode::PageDown, true);
        case KEY_IC:
            return Special(KeyCode::Insert);
        case KEY_SIC:
            return Special(KeyCode::Insert, true);
        case KEY_DC:
            return Special(KeyCode::Delete);
        case KEY_SDC:
            return Special(KeyCode::Delete, true);
        case KEY_BACKSPACE:
            return Special(KeyCode::Backspace);
        case KEY_ENTER:
            return Special(KeyCode::Enter);
        case KEY_BTAB:
            return Special(KeyCode::Tab, true);
        case KEY_RESIZE:
            return Special(KeyCode::Resize);
        default:
            break;
    }
    return FromExtendedName(keyname(c));
}

std::optional<TermKey> FromCharacter(wint_t ch) {
    TermKey key;
    switch (ch) {
        case 0x1B:
            return Special(KeyCode::Escape);
        case '\r':
        case '\n':
            return Special(KeyCode::Enter);
        case '\t':
            return Special(KeyCode::Tab);
        case 0x7F:
            return Special(KeyCode::Backspace);
        case 0x08: {
            // Where Backspace sends DEL, the terminal sends ^H for Control with Backspace.
            TermKey back = Special(KeyCode::Backspace);
            back.ctrl = true;
            return back;
        }
        // Terminals send NUL for Control with Space.
        case 0x00:
            key.ch = U' ';
            key.ctrl = true;
            return key;
        default:
            break;
    }
    // Control with a letter arrives as the letter's place in the alphabet: Ctrl+Q is 0x11, and 'a'
    // + 16 is 'q'.
    if (ch >= 0x01 && ch <= 0x1A) {
        key.ch = static_cast<char32_t>(U'a' + (ch - 1));
        key.ctrl = true;
        return key;
    }
    // What remains here is 0x1C to 0x1F, which stand for no key the program knows.
    if (ch < 0x20) return std::nullopt;
    key.ch = static_cast<char32_t>(ch);
    return key;
}

// The numbers must match the init_pair calls in Open. Pair 0 is the terminal's own default colours
// and needs no set-up.
short PairOf(Colour colour) {
    switch (colour) {
        case Colour::Red:
            return 1;
        case Colour::Green:
            return 2;
        case Colour::Yellow:
            return 3;
        case Colour::Blue:
            return 4;
        case Colour::Cyan:
            return 5;
        case Colour::Magenta:
            return 6;
        case Colour::Default:
            return 0;
    }
    return 0;
}

// Line graphics for terminals that cannot show Unicode.
const cchar_t* LineGraphic(char32_t ch) {
    switch (ch) {
        case glyph::kHorizontal:
            return WACS_HLINE;
        case glyph::kVertical:
            return WACS_VLINE;
        case glyph::kTopLeft:
            return WACS_ULCORNER;
        case glyph::kTopRight:
            return WACS_URCORNER;
        case glyph::kBottomLeft:
            return WACS_LLCORNER;
        case glyph::kBottomRight:
            return WACS_LRCORNER;
        case glyph::kTeeLeft:
            return WACS_LTEE;
        case glyph::kTeeRight:
            return WACS_RTEE;
        default:
            return nullptr;
    }
}

// Show asks for this when LineGraphic has no match, so each other character beyond ASCII, such as
// an accented letter or the middle dot from Put, ends as a question mark.
char AsciiOf(char32_t ch) {
    switch (ch) {
        case glyph::kCheck:
            return '*';
        case glyph::kLamp:
            return 'o';
        case glyph::kDown:
            return 'v';
        case glyph::kUp:
            return '^';
        default:
            return '?';
    }
}

// The left button's event in a curses mouse report; nullopt for anything else.
std::optional<TermInput> MouseOf() {
    MEVENT event{};
    // The report has to be fetched even if it is then ignored, as getmouse also takes it off the
    // curses queue.
    if (getmouse(&event) != OK) return std::nullopt;
    MouseEvent mouse;
    mouse.x = event.x;
    mouse.y = event.y;
    // When a report carries several of these bits, the press wins over the release and the release
    // over the click.
    if ((event.bstate & BUTTON1_PRESSED) != 0) {
        mouse.kind = MouseEvent::Kind::Press;
    } else if ((event.bstate & BUTTON1_RELEASED) != 0) {
        mouse.kind = MouseEvent::Kind::Release;
    } else if ((event.bstate & BUTTON1_CLICKED) != 0) {
        mouse.kind = MouseEvent::Kind::Click;
    } else {
        return std::nullopt;
    }
    return mouse;
}

}  // namespace

bool CursesScreen::Open() {
    if (open_) return true;
    // Only the character type follows the user's locale, and only when it is UTF-8: then the C library
    // classifies the program's 8-bit bytes as in the "C" locale, and the program behaves the same.
    std::setlocale(LC_CTYPE, "");
    // The character set is asked for after the locale is in place, and both come before newterm,
    // because curses goes by the locale it finds when it starts.
    utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!utf8_) std::setlocale(LC_CTYPE, "C");
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
    // Unlike initscr, which ends the program when it cannot set up the terminal, newterm returns
    // null and lets Open report false.
    SCREEN* screen = newterm(nullptr, stdout, stdin);
    if (screen == nullptr) return false;
    screen_ = screen;
    set_term(screen);
    open_ = true;
    // In raw mode Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q come in as characters instead of raising
    // signals or stopping the output.
    raw();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Makes curses gather escape sequences into single key codes; without it an arrow key would
    // come in as an Escape and loose characters.
    keypad(stdscr, TRUE);
    // Milliseconds curses waits after an Escape for the rest of a sequence. A longer wait makes
    // the Escape key itself feel slow.
    set_escdelay(25);
    curs_set(0);
    colours_ = has_colors();
    if (colours_) {
        start_color();
        // Allows -1 as the background in the pairs below, which keeps the terminal's own
        // background behind coloured text.
        use_default_colors();
        init_pair(1, COLOR_RED, -1);
        init_pair(2, COLOR_GREEN, -1);
        init_pair(3, COLOR_YELLOW, -1);
        init_pair(4, COLOR_BLUE, -1);
        init_pair(5, COLOR_CYAN, -1);
        init_pair(6, COLOR_MAGENTA, -1);
    }
    DefineModifiedKeys();
    // Presses and releases as they come, without waiting to pair them into clicks. A terminal that reports
    // no mouse takes nothing from the mask.
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON1_CLICKED, nullptr);
    return true;
}

void CursesScreen::DefineModifiedKeys() {
    for (std::size_t k = 0; k < kModifiedKeys.size(); ++k) {
        for (int parameter = 2; parameter <= 8; ++parameter) {
            const std::string sequence =
                std::string(kModifiedKeys[k].prefix) + std::to_string(parameter) + kModifiedKeys[k].final;
            // What the terminal's description already names is decoded from its own code.
            if (key_defined(sequence.c_str()) != 0) continue;
            // Reached only when key_defined gave 0. It gives -1 for a sequence that is the start
            // of a longer bound one, and that is left alone as well.
            define_key(sequence.c_str(), kOwnKeyBase + static_cast<int>(k) * kModifiedSlots + parameter);
        }
    }
}

// Mouse reports are switched off while curses still drives the terminal, and the SCREEN is freed
// only after endwin has restored it.
void CursesScreen::Close() {
    if (!open_) return;
    mousemask(0, nullptr);
    endwin();
    delscreen(static_cast<SCREEN*>(screen_));
    screen_ = nullptr;
    open_ = false;
}

// Keeps the SCREEN and open_, so no new Open is needed: the refresh in Show takes the terminal
// back, and suspended_ tells it to repaint everything.
void CursesScreen::Suspend() {
    if (!open_ || suspended_) return;
    endwin();
    suspended_ = true;
}

int CursesScreen::Width() const {
    return open_ ? COLS : 0;
}
int CursesScreen::Height() const {
    return open_ ? LINES : 0;
}

void CursesScreen::Beep() {
    if (open_ && !hungUp_) beep();
}

void CursesScreen::Show(const CellGrid& grid, int cursorX, int cursorY) {
    if (!open_ || hungUp_) return;
    // Another program had the terminal meanwhile (the user's editor): what curses knows of it is stale.
    if (suspended_) clearok(curscr, TRUE);
    suspended_ = false;
    // COLS and LINES are read anew on each call because curses changes them when the window is
    // resized. A grid made for the earlier size is cut to what fits.
    const int width = std::min(grid.Width(), COLS), height = std::min(grid.Height(), LINES);
    erase();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Cell& cell = grid.At(x, y);
            attr_t attrs = A_NORMAL;
            if ((cell.attrs & attr::kBold) != 0) attrs |= A_BOLD;
            if ((cell.attrs & attr::kReverse) != 0) attrs |= A_REVERSE;
            if ((cell.attrs & attr::kUnderline) != 0) attrs |= A_UNDERLINE;
            if ((cell.attrs & attr::kDim) != 0) attrs |= A_DIM;
            const short pair = colours_ ? PairOf(cell.colour) : 0;
            cchar_t out;
            wchar_t text[2] = {static_cast<wchar_t>(cell.ch), L'\0'};
            if (!utf8_ && cell.ch >= 0x80) {
                if (const cchar_t* line = LineGraphic(cell.ch)) {
                    // The WACS_ pointers lead into a table that curses shares, so the attributes
                    // are added to a copy.
                    out = *line;
                    out.attr |= attrs;
                    mvadd_wch(y, x, &out);
                    continue;
                }
                text[0] = static_cast<wchar_t>(AsciiOf(cell.ch));
            }
            setcchar(&out, text, attrs, pair, nullptr);
            mvadd_wch(y, x, &out);
        }
    }
    // A cursor beyond the copied area is hidden too, not just one with a negative position.
    if (cursorX >= 0 && cursorX < width && cursorY >= 0 && cursorY < height) {
        curs_set(1);
        move(cursorY, cursorX);
    } else {
        curs_set(0);
    }
    // erase and the cell writes touch only the curses buffer. The terminal gets the differences
    // here, in one go, so redrawing everything does not flicker.
    refresh();
}

// Reads one event without any Alt handling. nullopt covers a time-out, a signal, an unknown key
// and a lost terminal alike; callers tell the last one by HungUp.
std::optional<TermInput> CursesScreen::ReadOne(int timeoutMs) {
    if (!open_ || hungUp_) return std::nullopt;
    timeout(timeoutMs);
    const auto started = std::chrono::steady_clock::now();
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
        // Asks without waiting whether the input has hung up, been closed or failed, since ERR
        // from get_wch looks the same as a time-out.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) hungUp_ = true;
        // A terminal at its end answers at once, again and again, without a key.
        const auto waited = std::chrono::steady_clock::now() - started;
        // With a time-out of 100 ms, a failure within 25 ms counts as quick. One alone may be a
        // signal, so it takes 51 without a slower wait between them to give up the terminal. A
        // call with time-out 0 returns early by design: it is not counted, and it clears the
        // count.
        if (timeoutMs > 0 && waited < std::chrono::milliseconds(timeoutMs / 4)) {
            if (++quickFailures_ > 50) hungUp_ = true;
        } else {
            quickFailures_ = 0;
        }
        return std::nullopt;
    }
    // The kind is tested as well because an ordinary character can have the same number as
    // KEY_MOUSE.
    if (kind == KEY_CODE_YES && static_cast<int>(ch) == KEY_MOUSE) return MouseOf();
    const std::optional<TermKey> key = kind == KEY_CODE_YES ? FromKeyCode(ch) : FromCharacter(ch);
    if (!key) return std::nullopt;
    return *key;
}

// A resize is excluded because curses reports it as a key though nobody pressed one. Control with
// a special key, such as Ctrl+Left, still takes Alt.
bool TakesAltFromEscape(const TermKey& key) {
    if (key.code == KeyCode::Escape || key.code == KeyCode::Resize) return false;
    return !(key.code == KeyCode::Char && key.ctrl);
}

std::optional<TermInput> CursesScreen::Read(int timeoutMs) {
    if (pending_) {
        std::optional<TermInput> input = std::move(pending_);
        // A moved-from optional still holds a value, so without the reset the same event would
        // come back on each call.
        pending_.reset();
        return input;
    }
    std::optional<TermInput> input = ReadOne(timeoutMs);
    const TermKey* key = input ? std::get_if<TermKey>(&*input) : nullptr;
    if (key == nullptr || key->code != KeyCode::Escape || !key->Plain()) return input;
    // The rest of an Alt combination is already waiting when its Escape is read, so a time-out of
    // 0 is enough and a lone Escape is returned without delay.
    std::optional<TermInput> next = ReadOne(0);
    if (!next) return input;
    TermKey* nextKey = std::get_if<TermKey>(&*next);
    if (nextKey != nullptr && TakesAltFromEscape(*nextKey)) {
        nextKey->alt = true;
        return next;
    }
    // A mouse event, a second Escape or a Control key is no key held with Alt: the user pressed two
    // keys quickly (Escape, then Ctrl+Q must close the program). The Escape stands alone; the other next.
    pending_ = std::move(next);
    return input;
}

}  // namespace zo::term
