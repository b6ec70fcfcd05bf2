// The platform's file-open and file-save dialogs as a model: the request a front end shows, the checks its
// flags ask for (done here once for every front end) and the modal calls the macro commands use.
#pragma once

#include <string>
#include <vector>

#include "services/types.h"

namespace zo::ui {

class Window;

// The standard file-dialog flags the program passes.
namespace ofn {
inline constexpr unsigned kOverwritePrompt = 0x0002, kHideReadOnly = 0x0004, kNoChangeDir = 0x0008,
                          kPathMustExist = 0x0800, kFileMustExist = 0x1000, kNoReadOnlyReturn = 0x8000;
// Added by AskOpenFileName and AskSaveFileName to the caller's flags.
inline constexpr unsigned kOpenFixed = 0x000E, kSaveFixed = 0x080E;
}  // namespace ofn

// One choice of a filter string such as "MACRO|*.KMA|ALL|*.*|"; pattern may hold several, split by ";".
struct FileFilter {
    std::string description, pattern;
};
// The pairs in order; an unpaired trailing description is dropped.
std::vector<FileFilter> ParseFileFilter(const std::string& filter);

enum class FileDialogKind { Open, Save };
enum class FileAnswer {
    Accepted,       // the dialog is done; Path() is the full path
    Refused,        // a check failed (a box told the user why) or the name was empty: the dialog stays open
    FolderChanged,  // the answer named a folder: the dialog now shows it and stays open
};

class FileDialogRequest {
  public:
    FileDialogRequest(FileDialogKind kind, WindowHandle owner, std::string folder, std::string filter,
                      unsigned flags);
    FileDialogRequest(const FileDialogRequest&) = delete;
    FileDialogRequest& operator=(const FileDialogRequest&) = delete;

    FileDialogKind Kind() const { return kind_; }
    // "Open" or "Save As": the caption of the dialog and of its message boxes.
    const char* Title() const { return kind_ == FileDialogKind::Open ? "Open" : "Save As"; }
    const std::string& Folder() const { return folder_; }
    const std::string& Filter() const { return filter_; }
    const std::vector<FileFilter>& Filters() const { return filters_; }
    unsigned Flags() const { return flags_; }
    int FilterIndex() const { return filterIndex_; }
    void SetFilterIndex(int index);
    // The extension (without its dot) a save adds to a name that has none: the chosen filter's, when it
    // names one ("*.KMA"), else the first filter's that does; empty when no filter names one. What Qt
    // takes as its default suffix and Win32 as lpstrDefExt.
    std::string DefaultExtension() const;
    // Regular files of Folder() that match the chosen filter, in name order.
    std::vector<std::string> ListFiles() const;

    // The user's answer: a name relative to Folder() or a full path. A save adds DefaultExtension() to a
    // file name without one; an open adds it when no file of the bare name exists but one with it does. The
    // checks of the flags run here; a refusal shows the platform's message box. An answer while the dialog is
    // done changes nothing.
    FileAnswer Answer(const std::string& name);
    void Cancel();
    // The answer of a platform dialog that has done the checks of the flags itself: a full path, taken
    // as it is. Ignored while the dialog is done or an answer is being checked.
    void AcceptChecked(const std::string& fullPath);

    bool Done() const { return done_; }
    bool Confirmed() const { return confirmed_; }
    const std::string& Path() const { return path_; }

  private:
    FileAnswer Refuse(const std::string& name, const char* reason);

    FileDialogKind kind_;
    WindowHandle owner_;
    std::string folder_, filter_;
    std::vector<FileFilter> filters_;
    unsigned flags_;
    int filterIndex_ = 0;
    bool done_ = false, confirmed_ = false, answering_ = false;
    std::string path_;
};

// Shows the modal file-open (file-save) dialog over parent, in initialDir with filter, with the fixed
// flags added to flags, and handles the program's messages until it is answered. True and path set to the
// chosen full path on OK; false, path unchanged, on Cancel or when no front end can show it.
bool AskOpenFileName(Window* parent, const std::string& filter, std::string& path,
                     const std::string& initialDir, unsigned flags);
bool AskSaveFileName(Window* parent, const std::string& filter, std::string& path,
                     const std::string& initialDir, unsigned flags);

}  // namespace zo::ui
