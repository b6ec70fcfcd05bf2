/*
 * Turns the fields of a Chrome value into the strings a front end draws. The functions keep no
 * state and change nothing, so they can be called in any order. The caption and the tooltip both
 * take their mark from StateMark, while the status line and the tooltip share StatusWithDetail.
 * HintText works from a list of abbreviations instead and supplies a text of the kind MessageLines
 * puts first.
 */
#include "ui/chrome.h"

namespace zo::ui {
namespace {

constexpr std::size_t kNamedInHint = 4;

}  // namespace

std::string FileNameOf(std::string_view path) {
    // Both separators count on any platform; a path that ends in one gives an empty name.
    const std::size_t cut = path.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string PathTail(std::string_view path, std::size_t width) {
    if (path.size() <= width) return std::string(path);
    // No room for the dots and a character of the path, so the bare end is given. This also keeps
    // the unsigned width - 3 below from wrapping.
    if (width <= 3) return std::string(path.substr(path.size() - width));
    // Three places go to the dots. "macros/demo/a.KMA" at width 12 leaves "emo/a.KMA", which is
    // then cut at its separator to give ".../a.KMA".
    std::string_view tail = path.substr(path.size() - (width - 3));
    // Whole folder names where they fit, as a path ellipsis does.
    const std::size_t separator = tail.find_first_of("/\\");
    // A separator in the last place is no cut point: only the separator itself would remain after
    // the dots.
    if (separator != std::string_view::npos && separator > 0 && separator + 1 < tail.size()) {
        tail.remove_prefix(separator);
    }
    return "..." + std::string(tail);
}

std::string StatusWithDetail(const Chrome& chrome) {
    if (chrome.statusDetail.empty()) return chrome.status;
    return chrome.status + " (" + chrome.statusDetail + ")";
}

std::string KeyLabelOf(std::string_view hotkeyText) {
    std::string label;
    for (char c : hotkeyText) {
        if (c == '[') {
            if (!label.empty()) label += '+';
        } else if (c != ']') {
            label += c;
        }
    }
    return label;
}

std::string DefinitionLine(const Chrome& chrome) {
    std::string line = "DEF " + chrome.definitionName;
    // "DEF " already ends in a space, so a file without a name needs no second one: "DEF
    // (cpp.kdf)".
    if (!chrome.definitionFile.empty())
        line += (chrome.definitionName.empty() ? "" : " ") + ("(" + chrome.definitionFile + ")");
    return line;
}

std::string PlayLine(const Chrome& chrome) {
    if (chrome.playKey.empty()) return {};
    return KeyLabelOf(chrome.playKey) + " plays " + FileNameOf(chrome.playMacro);
}

std::string StatusLine(const Chrome& chrome) {
    return (chrome.failed ? "Error: " : "Status: ") + StatusWithDetail(chrome);
}

std::string MessageLines(const Chrome& chrome) {
    std::string lines = chrome.hint;
    for (const std::string& notice : chrome.notices) lines += (lines.empty() ? "" : "\n") + notice;
    return lines;
}

std::string CaptionOf(const std::string& caption, const Chrome& chrome) {
    const std::string mark = StateMark(chrome);
    return mark.empty() ? caption : caption + " (" + mark + ")";
}

std::string StateMark(const Chrome& chrome) {
    // Sleep comes first and the pause follows after a comma; an empty pausedWhy stands for the
    // other program's grab.
    std::string mark = chrome.asleep ? kAsleepMark : "";
    if (chrome.paused)
        mark += std::string(mark.empty() ? "" : ", ") +
                (chrome.pausedWhy.empty() ? kHandsOffNotice : chrome.pausedWhy);
    return mark;
}

std::string TooltipText(const Chrome& chrome) {
    const std::string mark = StateMark(chrome);
    std::string text = mark.empty() ? "ZO Keys" : "ZO Keys (" + mark + ")";
    if (!chrome.definitionName.empty() || !chrome.definitionFile.empty()) {
        text += "\nDefinitions: " + chrome.definitionName;
        if (!chrome.definitionFile.empty()) text += " (" + chrome.definitionFile + ")";
    }
    if (!chrome.playKey.empty())
        text += "\n" + KeyLabelOf(chrome.playKey) + " plays: " + FileNameOf(chrome.playMacro);
    text += std::string("\n") + (chrome.failed ? "Error: " : "Status: ") + StatusWithDetail(chrome);
    for (const std::string& notice : chrome.notices) text += "\n" + notice;
    return text;
}

std::string HintText(const std::vector<std::string>& abbreviations) {
    std::vector<std::string> named;
    for (const std::string& a : abbreviations) {
        if (!a.empty()) named.push_back(a);
        // Empty entries do not use up the limit, so the hint names up to one abbreviation in front
        // and three in the brackets.
        if (named.size() == kNamedInHint) break;
    }
    if (named.empty()) return "The current definition file holds no abbreviation: see Help";
    std::string text = "Try it: type " + named.front() + " and a space";
    if (named.size() > 1) {
        text += " (or";
        for (std::size_t i = 1; i < named.size(); ++i) text += (i == 1 ? " " : ", ") + named[i];
        text += ")";
    }
    return text;
}

}  // namespace zo::ui
