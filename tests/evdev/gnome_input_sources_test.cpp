// GNOME's layout switch as GNOME makes it, against the real GSettings: a session bus of the test's own,
// dconf-service started by it, `gsettings set` moving a source to the front of mru-sources.
#include "platform/evdev/gnome_input_sources.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/evdev/layout_choice.h"
#include "tests/support/scoped_env.h"
#include "tests/support/shell_command.h"
#include "tests/support/test_files.h"

namespace {

using namespace std::chrono_literals;
using zo::evdev::GnomeInputSources;
using zo::test::ScopedEnv;

// A session bus whose settings live in a fresh folder, for the life of the object.
class SessionBus {
  public:
    SessionBus()
        : folder_(zo::test::FreshFolder()),
          home_("HOME", folder_),
          config_("XDG_CONFIG_HOME", folder_ + "config"),
          runtime_("XDG_RUNTIME_DIR", folder_ + "rt"),
          backend_("GSETTINGS_BACKEND", "dconf") {
        std::filesystem::create_directories(folder_ + "rt");
        std::filesystem::permissions(folder_ + "rt", std::filesystem::perms::owner_all);
        const zo::test::ShellResult started =
            zo::test::RunShell("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>&1");
        std::istringstream lines(started.output);
        std::string address;
        lines >> address >> pid_;
        if (started.status != 0 || address.empty() || pid_ <= 0) {
            error_ = "dbus-daemon does not start: " + started.output;
            pid_ = 0;
            return;
        }
        address_ = std::make_unique<ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
    }
    ~SessionBus() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    const std::string& Error() const { return error_; }

  private:
    std::string folder_;
    ScopedEnv home_, config_, runtime_, backend_;
    std::unique_ptr<ScopedEnv> address_;
    pid_t pid_ = 0;
    std::string error_;
};

int Set(const std::string& key, const std::string& value) {
    return zo::test::RunShell("gsettings set org.gnome.desktop.input-sources " + key + " " +
                              zo::test::ShellQuoted(value) + " 2>&1")
        .status;
}

std::string Current(const GnomeInputSources& s) {
    const auto names = zo::evdev::ParseGnomeCurrentSource(s.sources, s.mru);
    return names ? names->layout + (names->variant.empty() ? "" : "+" + names->variant) : "none";
}

TEST(GnomeInputSources, AWatchFollowsTheSourceGnomeMovesToTheFront) {
    if (zo::test::RunShell("command -v dbus-daemon gsettings >/dev/null").status != 0)
        GTEST_SKIP() << "dbus-daemon or gsettings is not installed";
    // The bus first: GLib takes its settings backend once per process.
    SessionBus bus;
    ASSERT_EQ(bus.Error(), "");
    if (!zo::evdev::ReadGnomeInputSources()) GTEST_SKIP() << "GNOME's settings schemas are not installed";
    ASSERT_EQ(Set("sources", "[('xkb', 'us'), ('ibus', 'anthy'), ('xkb', 'de+nodeadkeys')]"), 0);
    ASSERT_EQ(Set("mru-sources", "[('xkb', 'us'), ('xkb', 'de+nodeadkeys')]"), 0);

    std::mutex mutex;
    std::condition_variable seen;
    std::vector<std::string> currents;
    const auto waitFor = [&](const std::string& layout) {
        std::unique_lock lock(mutex);
        return seen.wait_for(lock, 20s, [&] { return !currents.empty() && currents.back() == layout; });
    };
    auto watch = zo::evdev::GnomeInputSourcesWatch::Start([&](const GnomeInputSources& s) {
        std::lock_guard lock(mutex);
        currents.push_back(Current(s));
        seen.notify_all();
    });
    ASSERT_TRUE(watch);
    EXPECT_TRUE(waitFor("us")) << "the watch reports the sources at its start";
    // As GNOME's own switch does it: the chosen source first in mru-sources, the list unchanged.
    ASSERT_EQ(Set("mru-sources", "[('xkb', 'de+nodeadkeys'), ('xkb', 'us')]"), 0);
    EXPECT_TRUE(waitFor("de+nodeadkeys")) << currents.back();
    // A source chosen and then removed from the list no longer counts.
    ASSERT_EQ(Set("sources", "[('xkb', 'fr'), ('xkb', 'us')]"), 0);
    EXPECT_TRUE(waitFor("us")) << currents.back();
    watch.reset();
    const std::optional<GnomeInputSources> read = zo::evdev::ReadGnomeInputSources();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sources, "[('xkb', 'fr'), ('xkb', 'us')]");
}

}  // namespace
