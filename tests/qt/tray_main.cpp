// zo_qt_tray_screenshots <data folder> <output folder>
// The real program with the Qt front end on the display in DISPLAY, with a tray host (trayer) that this
// program starts, after the program, and ends itself. Checks that the icon comes into the tray once the
// tray appears, its tooltip and menu, clicks the icon with xdotool as a user would, writes PNGs of the
// tooltip and the menu, and checks that the frame comes back when the tray goes away. Exit status 77
// when no tray host is installed, 0 when every check held.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/qt/autostart_item.h"
#include "platform/qt/frame_widget.h"
#include "platform/qt/pace_items.h"
#include "platform/qt/qt_desktop_ui.h"
#include "platform/qt/qt_front_end.h"
#include "platform/qt/tray_icon.h"
#include "platform/sim/sim_desktop.h"
#include "services/services.h"
#include "shell/application.h"
#include "tests/qt/ui_script.h"

namespace {

namespace fs = std::filesystem;
namespace qttest = zo::qttest;
using qttest::Check;
using qttest::Shown;

// Upper limit in milliseconds for the tray host to start and to end. The script's own limit of 20
// seconds for each step is separate.
constexpr int kWaitMs = 10000;
// Counts on both sides of the picture, so the strip is 420 + 8 pixels wide and ends just past the
// icon.
constexpr int kTrayMargin = 8;

// The tray's strip at the top right and what stands below it, as the user sees it.
QPixmap TrayArea(const QRect& icon, int height) {
    // Window 0 stands for the whole screen. The tray host is another process, so a grab of this
    // program's own widgets would not show its strip.
    QScreen* screen = QGuiApplication::primaryScreen();
    const int width = 420;
    // With icon.right() at 1015, left is 1015 + 8 - 420 = 603. Near the left edge the result would
    // be negative, and max() holds it at 0.
    const int left = std::max(0, icon.right() + kTrayMargin - width);
    return screen->grabWindow(0, left, 0, width + kTrayMargin, height);
}

// Blocks until xdotool has ended and tells only whether it ended with status 0. What the click
// causes arrives later as events, so the step after each click waits for it.
bool Click(const QRect& at) {
    const QPoint c = at.center();
    // Not "--sync": that waits for the pointer to move, and the second click starts where the first was.
    return QProcess::execute(
               "xdotool", {"mousemove", QString::number(c.x()), QString::number(c.y()), "click", "1"}) == 0;
}

// The caller owns the process and must end it. A failed start is only counted here; the script
// then waits for the icon until its deadline ends the run.
void StartTrayHost(QProcess& host) {
    // The host sits at the top right because TrayArea grabs from the top of the screen, to the
    // left of the icon.
    host.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                          "--transparent", "false", "--tint", "0xc0c0c0", "--SetDockType", "true"});
    Check(host.waitForStarted(kWaitMs), "trayer started");
}

// Holds references to the front end and the host, and its steps capture this, so it must stay in
// place and be destroyed before both. Nothing runs in the constructor itself: the steps advance
// once Qt events are processed.
class TrayScript {
  public:
    TrayScript(zo::qt::QtFrontEnd& fe, QProcess& host, std::string out)
        : fe_(fe), host_(host), out_(std::move(out)) {
        // Steps come before the start: with an empty list Finished() is already true and the first
        // tick would stop the timer.
        Build();
        script_.Start();
    }
    bool Finished() const { return script_.Finished(); }

  private:
    // Asked anew at each use, since the front end has no tray icon until a tray appears.
    QSystemTrayIcon* Tray() const { return fe_.Tray() != nullptr ? &fe_.Tray()->Icon() : nullptr; }
    void Build();

    zo::qt::QtFrontEnd& fe_;
    QProcess& host_;
    std::string out_;
    qttest::UiScript script_;
};

// Each step pairs a condition with an act, and the act brings about what the next condition waits
// for. The order is therefore fixed: a step moved or dropped leaves its successor waiting until
// the deadline.
void TrayScript::Build() {
    script_.Add(
        "the frame is on screen, with no tray yet", [this] { return Shown(fe_.Frame()); },
        [this] {
            // Must run before the host starts, as afterwards a tray may be there.
            Check(fe_.Tray() == nullptr && !QSystemTrayIcon::isSystemTrayAvailable(),
                  "there is no tray icon");
            StartTrayHost(host_);
        });
    script_.Add(
        "the tray icon came into the tray that appeared",
        [this] {
            // A visible icon may still lack a place. The later steps aim clicks and pictures by
            // its geometry, so an empty one is not accepted.
            return Shown(fe_.Frame()) && Tray() != nullptr && Tray()->isVisible() &&
                   !Tray()->geometry().isEmpty();
        },
        [this] {
            const QString tip = Tray()->toolTip();
            Check(tip ==
                      "ZO Keys\nReplace: on\nDefinitions: CPP (cpp.kdf)\nF11 plays: NO MACRO USED\n"
                      "Status: Everything OK",
                  "the tooltip tells the state in words: " + tip.toStdString());
            // Shown by the program itself, without hovering, so that the next step can ask
            // QToolTip whether it is up.
            QToolTip::showText(Tray()->geometry().bottomLeft(), tip);
        });
    script_.Add(
        "the tooltip is shown", [] { return QToolTip::isVisible(); },
        [this] {
            qttest::SavePng(TrayArea(Tray()->geometry(), 130), out_, "tray_tooltip");
            QToolTip::hideText();
            Check(Click(Tray()->geometry()), "xdotool clicked the tray icon");
        });
    script_.Add(
        "a click hid the frame", [this] { return !fe_.Frame()->isVisible(); },
        [this] { Check(Click(Tray()->geometry()), "xdotool clicked the tray icon again"); });
    script_.Add(
        "a second click showed it", [this] { return Shown(fe_.Frame()); },
        [this] {
            QMenu* menu = fe_.Tray()->Menu();
            QStringList items;
            // Separators become "-" so that one comparison covers order and grouping as well as
            // texts.
            for (QAction* a : menu->actions())
                items.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
            Check(items == QStringList({"&ZO", "&Macro", "&Keys", "&Help", "-", zo::qt::kStartAtLogin, "-",
                                        zo::qt::kPaceFullSpeed, zo::qt::kPacePerKey}),
                  "the tray's menu is the frame's menu, Start at login and the typing pace");
            // The positions follow from the list above: 5 is Start at login, 7 full speed, and the
            // last one the pace per key.
            Check(menu->actions()[5]->isCheckable(), "Start at login can be checked");
            // Two flags that differ mean exactly one is set.
            Check(menu->actions().back()->isChecked() != menu->actions()[7]->isChecked(),
                  "one pace is checked");
            // popup() returns at once, unlike exec(), and the next step waits for the menu to
            // show.
            menu->popup(Tray()->geometry().bottomLeft());
        });
    script_.Add(
        "the tray's menu is open", [this] { return Shown(fe_.Tray()->Menu()); },
        [this] {
            // In the first popup, entries 0 to 4 are the definition files and 5 is a separator,
            // which makes Sleep number 6.
            QMenu* menu = fe_.Tray()->Menu();
            qttest::SavePng(TrayArea(Tray()->geometry(), 220), out_, "tray_menu");
            menu->hide();
            // Sleep chosen from the tray's menu reaches the program like the frame's.
            menu->actions().front()->menu()->actions().at(6)->trigger();
        });
    script_.Add(
        "the tooltip says asleep", [this] { return Tray()->toolTip().startsWith("ZO Keys (asleep)"); },
        [this] {
            Check(fe_.Frame()->windowTitle() == "ZO Keys (asleep)", "the caption says asleep");
            // The frame has to be hidden first, or its return after the host's end would prove
            // nothing.
            Check(Click(Tray()->geometry()), "xdotool clicked the tray icon to hide the frame");
        });
    script_.Add(
        "the frame is hidden in the tray", [this] { return !fe_.Frame()->isVisible(); },
        [this] {
            host_.kill();
            host_.waitForFinished(kWaitMs);
        });
    // 199 is the id of Close, which ends the program. The script counts a step as done before
    // acting on it, so Finished() is already true by then.
    script_.Add(
        "the frame came back when the tray went away", [this] { return Shown(fe_.Frame()); },
        [this] { fe_.Frame()->ActionOf(199)->trigger(); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zo_qt_tray_screenshots <data folder> <output folder>\n", stderr);
        return 2;
    }
    // Line buffering gets each result out at once even into a pipe; it has to be set before the
    // first output.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    if (QStandardPaths::findExecutable("trayer").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty()) {
        std::puts("SKIP: trayer and xdotool are needed (packages trayer, xdotool)");
        return 77;
    }
    // Declared outside the block below, so it outlives the script that refers to it and can still
    // be ended afterwards.
    QProcess host;

    const std::string out = argv[2];
    fs::create_directories(out);
    // The process id keeps runs side by side apart. The program works on copies, so the data
    // folder stays as it is.
    const fs::path folder = fs::temp_directory_path() / ("zo_qt_tray_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* sub : {"DEF", "MACRO"})
        fs::copy(fs::path(argv[1]) / sub, folder / sub, fs::copy_options::recursive);

    int status = 1;
    bool finished = false;
    {
        // The nesting sets the order of teardown: script and front end go first, then the services
        // are unset, and only then do the objects behind them go.
        zo::sim::SimDesktop desktop;
        zo::qt::QtDesktopUi ui;
        zo::Services services{desktop, desktop, desktop, desktop, desktop, ui};
        zo::SetServices(&services);
        {
            zo::qt::QtFrontEnd frontEnd;
            TrayScript script(frontEnd, host, out);
            // This is where Qt gets its turn while the program idles. The call blocks until an
            // event comes, and the script's 20 ms timer supplies them.
            desktop.SetIdleHandler([] {
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                return true;
            });
            status = zo::RunZoKeys(folder.string() + "/");
            desktop.SetIdleHandler(nullptr);
            // Read before the block ends, because the script is destroyed there.
            finished = script.Finished();
        }
        zo::SetServices(nullptr);
    }
    // Catches a program that closed early, with steps still to do.
    Check(finished, "the script ran to its end");
    Check(status == 0, "the program ended with status 0");
    // After a full run the host has already ended; this is for a script that stopped before its
    // last steps.
    host.kill();
    host.waitForFinished(kWaitMs);
    // With an error code remove_all does not throw, so a failed cleanup leaves the result alone.
    std::error_code ec;
    fs::remove_all(folder, ec);
    const int failures = qttest::Failures();
    std::printf("%s: %d failed\n", failures == 0 ? "PASSED" : "FAILED", failures);
    return failures == 0 ? 0 : 1;
}
