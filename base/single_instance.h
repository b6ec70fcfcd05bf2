// One running program per user and desktop session: the first start holds a lock and listens on a local
// socket in a folder only the user can enter; a later start finds the lock taken and asks the running one,
// through the socket, to show its frame.
#pragma once

#include <string>

namespace zo::instance {

// The user's private folder for the lock and the socket: $XDG_RUNTIME_DIR/zo-keys when the runtime folder
// is set, else /tmp/zo-keys-<uid>. Ends with "/".
std::string RuntimeFolder();

// Where the lock and the socket go when the private folder cannot be used (another user made it, or it is
// open to others, or a link): $XDG_CACHE_HOME/zo-keys-run, else ~/.cache/zo-keys-run, inside the user's
// own home. Ends with "/"; empty when no home is known.
std::string FallbackRuntimeFolder();

// A file-name-safe name of the desktop session shown on display (e.g. ":0.0" -> "display-_0"): the screen
// number is dropped (one session drives all screens), characters other than letters, digits, '.', '-' and
// '_' become '_'. No display gives "display-none".
std::string SessionName(const char* display);

class SingleInstance {
  public:
    // folder: the private folder (created 0700 when missing; refused unless it is the user's own and
    // closed to others); fallback: the folder used instead when folder is refused (none when empty);
    // session: from SessionName.
    SingleInstance(std::string folder, std::string session, std::string fallback = {});
    // The instance of this process's desktop session ($DISPLAY).
    static SingleInstance ForThisSession();
    ~SingleInstance();
    SingleInstance(SingleInstance&& other) noexcept;
    SingleInstance& operator=(SingleInstance&&) = delete;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another program of this session holds the lock. Otherwise this one takes the lock (kept
    // until it is destroyed) and listens for show requests. A refused folder gives way to the fallback,
    // with the reason in Notice(). When neither can be used, false, with the reason in Error(): the
    // program then runs as if alone.
    bool AnotherInstanceRunning();
    // From a later start: asks the running program to show its frame. False when none answered within a
    // second.
    bool NotifyRunningInstance();

    // For the running program: readable whenever a show request waits (watch it with the front end's
    // loop); -1 unless this one holds the lock.
    int ShowRequestFd() const { return listener_; }
    // Takes every waiting request without blocking; true when any asked to show the frame.
    bool TakeShowRequests();

    const std::string& Error() const { return error_; }
    // Why the first folder was given up for the fallback (for the user to hear); empty when it was not.
    const std::string& Notice() const { return notice_; }
    // The folder the lock and the socket are in.
    const std::string& Folder() const { return folder_; }

  private:
    bool PrepareFolder();
    std::string folder_;
    std::string session_;
    std::string fallback_;
    std::string error_;
    std::string notice_;
    int lock_ = -1;
    int listener_ = -1;
};

}  // namespace zo::instance
