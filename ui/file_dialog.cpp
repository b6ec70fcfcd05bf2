/*
 * Runs the file-open and file-save dialogs on a FileDialogRequest that the front end shows and
 * answers. RunFileDialog creates the request, dispatches messages until it is done and copies the
 * path out only if it was confirmed. Answer turns the typed name into a full path, applies the
 * flags' checks and either finishes the request or leaves it open. The helpers at the top do the
 * path work and treat drive paths apart from the system's own.
 */
#include "ui/file_dialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/file_access.h"
#include "services/services.h"
#include "ui/front_end.h"
#include "ui/window.h"

namespace zo::ui {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kBoxOkExclamation = 0x30, kBoxYesNoExclamation = 0x34;
constexpr int kAnswerYes = 6;

// A path written the old way ("C:\X\A.KMA") is kept as written; only paths of this system are made whole.
bool IsDrivePath(const std::string& path) {
    // Only the second character is tested, so "C:" and "C:A.KMA" count as well.
    return path.size() > 1 && path[1] == ':';
}

char SeparatorOf(const std::string& folder) {
    // A backslash is used for a drive path or a folder written with backslashes alone; a folder
    // with both kinds, or with none, gets "/".
    return IsDrivePath(folder) ||
                   (folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos)
               ? '\\'
               : '/';
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + name;
    return folder + SeparatorOf(folder) + name;
}

std::string MakeFull(const std::string& folder, const std::string& name) {
    std::string path = files::IsFullPath(name) ? name : Join(folder, name);
    // Must come before fs::absolute, which on a system without drive letters would take "C:\X" for
    // a relative name and put the current folder in front. The ".." parts of a drive path
    // therefore stay as written.
    if (IsDrivePath(path)) return path;
    std::error_code ec;
    fs::path whole = fs::absolute(fs::path(path), ec);
    if (ec) return path;
    return whole.lexically_normal().string();
}

// The folder part of a full path, without its last separator.
std::string FolderOf(const std::string& path) {
    // A backslash separates only in a drive path; elsewhere it may be part of a file name.
    const std::size_t cut = path.find_last_of(IsDrivePath(path) ? "\\/" : "/");
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    // The root keeps its separator: "C:\A.KMA" gives "C:\", because "C:" alone would mean the
    // drive's current folder.
    if (IsDrivePath(path) && cut == 2) return path.substr(0, 3);
    return path.substr(0, cut);
}

std::string LastPart(const std::string& path) {
    const std::size_t cut = path.find_last_of(IsDrivePath(path) ? "\\/" : "/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    // Text of nothing but spaces ends here, before npos could be used as a start for substr.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Read-only as the old file system's attribute: nobody may write it, whoever asks (also root).
bool IsReadOnly(const std::string& path) {
    return files::IsReadOnlyFile(path);
}

bool RunFileDialog(FileDialogKind kind, Window* parent, const std::string& filter, std::string& path,
                   const std::string& initialDir, unsigned flags) {
    FrontEnd* shown = frontEnd();
    if (shown == nullptr) return false;
    FileDialogRequest request(kind, parent != nullptr ? parent->Handle() : 0, initialDir, filter, flags);
    {
        // The inner block ends the modal scope before FileDialogClosed is called.
        const ModalScope modal;
        shown->FileDialogOpened(request);
        // Modal, but the program's messages go on being handled meanwhile.
        while (!request.Done()) {
            services().messages.WaitForMessage();
            services().messages.DispatchWaitingMessages();
        }
    }
    shown->FileDialogClosed(request);
    if (!request.Confirmed()) return false;
    path = request.Path();
    return true;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
    std::vector<FileFilter> filters;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // A closing bar adds no empty part, so "MACRO|*.KMA|ALL|*.*|" gives four parts and two
    // filters. Empty parts between bars are kept, which holds descriptions and patterns in step.
    while (start < filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
    return filters;
}

// filters_ is parsed from the member filter_, as the parameter has been moved from by then. This
// relies on filter_ being declared before filters_ in the class.
FileDialogRequest::FileDialogRequest(FileDialogKind kind, WindowHandle owner, std::string folder,
                                     std::string filter, unsigned flags)
    : kind_(kind),
      owner_(owner),
      folder_(std::move(folder)),
      filter_(std::move(filter)),
      filters_(ParseFileFilter(filter_)),
      flags_(flags) {}

void FileDialogRequest::SetFilterIndex(int index) {
    // An index out of range leaves the choice as it was, so filterIndex_ stays valid whenever
    // there are filters.
    if (index >= 0 && index < static_cast<int>(filters_.size())) filterIndex_ = index;
}

namespace {

// "KMA" of the pattern "*.KMA"; empty for "*.*", "*" or a pattern with wildcards in its extension.
std::string ExtensionOfPattern(const std::string& patterns) {
    const std::string first = Trimmed(patterns.substr(0, patterns.find(';')));
    if (!first.starts_with("*.")) return {};
    const std::string extension = first.substr(2);
    // A further dot also rules the pattern out: "*.tar.gz" names no extension here.
    if (extension.empty() || extension.find_first_of("*?./\\") != std::string::npos) return {};
    return extension;
}

}  // namespace

std::string FileDialogRequest::DefaultExtension() const {
    if (filters_.empty()) return {};
    const std::string chosen = ExtensionOfPattern(filters_[static_cast<std::size_t>(filterIndex_)].pattern);
    if (!chosen.empty()) return chosen;
    // With "ALL|*.*|MACRO|*.KMA" and the first filter chosen, the search goes on to the second and
    // gives "KMA".
    for (const FileFilter& filter : filters_) {
        const std::string extension = ExtensionOfPattern(filter.pattern);
        if (!extension.empty()) return extension;
    }
    return {};
}

std::vector<std::string> FileDialogRequest::ListFiles() const {
    std::vector<std::string> names;
    if (filters_.empty()) return files::ListMatching(folder_, "*.*");
    const std::string& patterns = filters_[static_cast<std::size_t>(filterIndex_)].pattern;
    std::size_t start = 0;
    while (start <= patterns.size()) {
        // The last pattern has no ";" after it, so npos becomes the text's size; start then passes
        // the size and ends the loop.
        const std::size_t semi = std::min(patterns.find(';', start), patterns.size());
        const std::string pattern = Trimmed(patterns.substr(start, semi - start));
        if (!pattern.empty()) {
            for (std::string& name : files::ListMatching(folder_, pattern)) names.push_back(std::move(name));
        }
        start = semi + 1;
    }
    // A file that matches two of the patterns is listed twice. Sorting puts the two side by side,
    // which unique needs to drop one.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// Leaves done_ unset, so the dialog stays open for another answer.
FileAnswer FileDialogRequest::Refuse(const std::string& name, const char* reason) {
    services().ui.ShowBox(owner_, name + "\n" + reason, Title(), kBoxOkExclamation);
    return FileAnswer::Refused;
}

FileAnswer FileDialogRequest::Answer(const std::string& answer) {
    // A second answer while a box about the first one is open is not taken.
    if (done_ || answering_) return FileAnswer::Refused;
    const std::string name = Trimmed(answer);
    if (name.empty()) return FileAnswer::Refused;
    answering_ = true;
    // Clears answering_ on every way out of Answer, the refusals included; left set, it would
    // block later answers and Cancel too.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{answering_};

    std::string full = MakeFull(folder_, name);
    // Tested before an extension is added, so the name of an existing folder opens it in a save as
    // well.
    if (files::IsDirectory(full)) {
        folder_ = full;
        return FileAnswer::FolderChanged;
    }
    // "greet" is kept as "greet.KMA", where the play hotkey, "$$greet" and the Load dialog find it; an open
    // finds "greet.KMA" for "greet" when no file of the bare name exists.
    if (LastPart(full).find('.') == std::string::npos && !DefaultExtension().empty()) {
        // A dot anywhere in the last part counts as an extension, so "v1.2" is left alone. A save
        // extends "greet" even where a file "greet" exists.
        const std::string withExtension = full + "." + DefaultExtension();
        if (kind_ == FileDialogKind::Save || (!files::Exists(full) && files::Exists(withExtension))) {
            full = withExtension;
        }
    }
    if (LastPart(full).find_first_of("*?") != std::string::npos) {
        return Refuse(name, "The file name is not valid.\nPlease use a different file name.");
    }
    // Looked up only now, so that the checks below judge the name with its extension.
    const bool exists = files::Exists(full);
    // The folder is checked before the file, so a wrong folder is reported as such and not as a
    // missing file.
    if ((flags_ & (ofn::kPathMustExist | ofn::kFileMustExist)) != 0 && !files::IsDirectory(FolderOf(full))) {
        return Refuse(name, "Path not found.\nPlease verify the correct path was given.");
    }
    if ((flags_ & ofn::kFileMustExist) != 0 && !exists) {
        return Refuse(name, "File not found.\nPlease verify the correct file name was given.");
    }
    if ((flags_ & ofn::kNoReadOnlyReturn) != 0 && exists && IsReadOnly(full)) {
        return Refuse(name, "This file is read-only.\nPlease use a different file name.");
    }
    // Only a save replaces a file, so only the save dialog asks.
    if (kind_ == FileDialogKind::Save && (flags_ & ofn::kOverwritePrompt) != 0 && exists) {
        const int reply =
            services().ui.ShowBox(owner_, name + "\nThis file already exists.\nReplace existing file?",
                                  Title(), kBoxYesNoExclamation);
        // Any reply but yes keeps the dialog open, with path_ unchanged.
        if (reply != kAnswerYes) return FileAnswer::Refused;
    }
    path_ = full;
    confirmed_ = true;
    // Ends the loop in RunFileDialog, which then reads confirmed_ and path_.
    done_ = true;
    return FileAnswer::Accepted;
}

void FileDialogRequest::AcceptChecked(const std::string& fullPath) {
    // An empty path is ignored and does not end the dialog.
    if (done_ || answering_ || fullPath.empty()) return;
    path_ = fullPath;
    confirmed_ = true;
    done_ = true;
}

void FileDialogRequest::Cancel() {
    // While a box about an answer is open, that answer decides. Otherwise the dialog ends with
    // confirmed_ untouched, so a cancel after an accepted answer does not undo it.
    if (answering_) return;
    done_ = true;
}

bool AskOpenFileName(Window* parent, const std::string& filter, std::string& path,
                     const std::string& initialDir, unsigned flags) {
    // The fixed flags demand no existing path or file, so an open checks for these only when the
    // caller's flags ask for it.
    return RunFileDialog(FileDialogKind::Open, parent, filter, path, initialDir, flags | ofn::kOpenFixed);
}

bool AskSaveFileName(Window* parent, const std::string& filter, std::string& path,
                     const std::string& initialDir, unsigned flags) {
    // kSaveFixed is 0x080E, which holds 0x0800 and 0x0002: a save through here always needs an
    // existing folder and asks before it replaces a file.
    return RunFileDialog(FileDialogKind::Save, parent, filter, path, initialDir, flags | ofn::kSaveFixed);
}

}  // namespace zo::ui
