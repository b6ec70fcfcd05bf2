// The frame beside its strip and menu: the chrome's lines and tooltip, "Start at login", the show
// requests of a later start, and the help viewer.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <string>

#include "base/autostart.h"
#include "base/file_access.h"
#include "base/single_instance.h"
#include "platform/qt/autostart_item.h"
#include "platform/qt/client_strip.h"
#include "platform/qt/frame_chrome.h"
#include "platform/qt/frame_widget.h"
#include "platform/qt/pace_items.h"
#include "platform/qt/qt_desktop_ui.h"
#include "resources/ids.h"
#include "services/services.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/test_files.h"
#include "ui/frame_window.h"

namespace zo::qt {
namespace {

class QtFrameTest : public QtFrontEndTest {
  protected:
    QtFrameTest() : frame_("ZO Keys", &client_) { frame_.AssignMenu("MENU_1"); }
    ~QtFrameTest() override {
        if (fe_.Frame() != nullptr) fe_.FrameClosed(frame_);
    }
    FrameWidget& Open() {
        frame_.Create();
        fe_.FrameOpened(frame_);
        EXPECT_NE(fe_.Frame(), nullptr);
        return *fe_.Frame();
    }
    // Each layout asks the one around it through a posted event: the window's size is settled once
    // none is left.
    static void Settle(QWidget& window) {
        for (int round = 0; round < 4; ++round) QCoreApplication::processEvents();
        window.layout()->activate();
    }

    ProbeClient client_;
    ui::FrameWindow frame_;
};

ui::Chrome FirstRun() {
    ui::Chrome chrome;
    chrome.status = "Everything OK";
    chrome.definitionName = "CPP";
    chrome.definitionFile = "cpp.kdf";
    chrome.playKey = "[F11]";
    chrome.playMacro = "/home/someone/.config/zo-keys/MACRO/sample.KMA";
    chrome.hint = "Try it: type inc and a space";
    return chrome;
}

TEST_F(QtFrameTest, TheChromeStandsUnderTheStripAndInTheFramesTooltip) {
    ui::Chrome chrome = FirstRun();
    // Set before the frame is on screen: shown when it opens.
    frame_.SetChrome(chrome);
    FrameWidget& shown = Open();
    FrameChrome& lines = *shown.ChromeLines();
    Settle(shown);
    EXPECT_EQ(lines.DefinitionText(), "DEF CPP (cpp.kdf)");
    EXPECT_EQ(lines.PlayText(), "F11 plays sample.KMA");
    EXPECT_EQ(lines.StatusText(), "Status: Everything OK");
    EXPECT_EQ(lines.MessageText(), "Try it: type inc and a space");
    EXPECT_EQ(shown.toolTip().toStdString(), ui::TooltipText(chrome));
    EXPECT_EQ(shown.windowTitle(), "ZO Keys");
    EXPECT_EQ(shown.Strip()->size(), QSize(240, 34));
    EXPECT_EQ(lines.width(), 240);
    // The frame grows by the lines; it stays fixed in size.
    EXPECT_EQ(shown.centralWidget()->height(), 34 + lines.height());
    EXPECT_EQ(shown.minimumSize(), shown.maximumSize());
    const int withHint = shown.height();

    // A failure is marked in words and in red; the status that does not fit is whole in its tooltip.
    chrome.failed = true;
    chrome.status = "[] command unknown";
    chrome.statusDetail = "[NOSUCH] in the expansion of zb";
    chrome.asleep = true;
    chrome.hint.clear();
    chrome.notices = {"The hotkey [XYZ] of PLAY_KEY names no key", "PATH /gone is gone: this run uses /here"};
    frame_.SetChrome(chrome);
    Settle(shown);
    EXPECT_EQ(shown.windowTitle(), "ZO Keys (asleep)");
    EXPECT_TRUE(lines.StatusText().startsWith("Error: [] command unknown"))
        << lines.StatusText().toStdString();
    EXPECT_TRUE(lines.StatusMarkedFailed());
    EXPECT_EQ(lines.StatusLine()->palette().color(QPalette::WindowText), QColor(0xC0, 0x00, 0x00));
    EXPECT_TRUE(lines.StatusLine()->font().bold());
    EXPECT_EQ(lines.StatusLine()->toolTip().toStdString(), "Error: " + ui::StatusWithDetail(chrome));
    EXPECT_EQ(lines.MessageText().toStdString(), chrome.notices[0] + "\n" + chrome.notices[1]);
    EXPECT_EQ(shown.toolTip().toStdString(), ui::TooltipText(chrome));

    // Nothing to tell besides: the line goes, and the frame shrinks by it; the strip keeps its size.
    chrome = FirstRun();
    chrome.hint.clear();
    frame_.SetChrome(chrome);
    Settle(shown);
    EXPECT_EQ(shown.windowTitle(), "ZO Keys");
    EXPECT_FALSE(lines.StatusMarkedFailed());
    EXPECT_FALSE(lines.StatusLine()->font().bold());
    EXPECT_EQ(lines.MessageText(), "");
    EXPECT_LT(shown.height(), withHint);
    EXPECT_EQ(shown.Strip()->size(), QSize(240, 34));
    EXPECT_EQ(shown.centralWidget()->height(), 34 + lines.height());
}

QAction* StartAtLoginIn(QMenu& menu) {
    for (QAction* action : menu.actions()) {
        if (action->text() == kStartAtLogin) return action;
    }
    return nullptr;
}

// The typing pace beside Start at login: the mark follows the chrome, a choice goes to the frame as its
// command.
TEST_F(QtFrameTest, PaceItemsShowThePaceAndSendTheChoice) {
    FrameWidget& shown = Open();
    ui::Chrome chrome = FirstRun();
    chrome.fullSpeed = true;
    frame_.SetChrome(chrome);
    QMenu& menu = *shown.ContextMenu();
    menu.popup(QPoint(0, 0));
    QAction* full = fe_.Pace().FullSpeed();
    QAction* perKey = fe_.Pace().PerKey();
    ASSERT_TRUE(menu.actions().contains(full) && menu.actions().contains(perKey));
    EXPECT_TRUE(full->isChecked());
    EXPECT_FALSE(perKey->isChecked());
    perKey->trigger();
    services().messages.DispatchWaitingMessages();
    EXPECT_EQ(client_.commands, std::vector<int>{cmd::kPacePerKey});
    chrome.fullSpeed = false;
    frame_.SetChrome(chrome);
    menu.hide();
    menu.popup(QPoint(0, 0));
    EXPECT_FALSE(full->isChecked());
    EXPECT_TRUE(perKey->isChecked());
    full->trigger();
    services().messages.DispatchWaitingMessages();
    EXPECT_EQ(client_.commands, (std::vector<int>{cmd::kPacePerKey, cmd::kPaceFullSpeed}));
    menu.hide();
}

TEST_F(QtFrameTest, StartAtLoginWritesTheEntryAndShowsWhatTheFileSays) {
    const std::string config = test::FreshFolder();
    const ScopedEnv home("XDG_CONFIG_HOME", config);
    const std::string entry = autostart::EntryPath(config);
    FrameWidget& shown = Open();
    // A right click on the strip opens the frame's own menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 10),
                            shown.Strip()->mapToGlobal(QPoint(100, 10)));
    QApplication::sendEvent(shown.Strip(), &click);
    QMenu& menu = *shown.ContextMenu();
    EXPECT_TRUE(menu.isVisible());
    QAction* item = StartAtLoginIn(menu);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_NE(test::ReadBytes(entry).find("\nExec="), std::string::npos);

    // Switched off by another program: the menu shows it the next time it opens.
    test::WriteFile(entry, test::ReadBytes(entry) + "Hidden=true\n");
    menu.hide();
    menu.popup(QPoint(0, 0));
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(test::ReadBytes(entry).find("Hidden"), std::string::npos);

    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_FALSE(files::Exists(entry));

    // The entry cannot be written (its folder is a file): the mark stays as the file system says.
    std::filesystem::remove_all(config + "autostart");
    test::WriteFile(config + "autostart", "not a folder");
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    menu.hide();
}

TEST_F(QtFrameTest, AShowRequestOfALaterStartBringsTheFrameBack) {
    const ScopedEnv runtime("XDG_RUNTIME_DIR", test::FreshFolder());
    instance::SingleInstance running(instance::RuntimeFolder(), instance::SessionName(":7.0"));
    ASSERT_FALSE(running.AnotherInstanceRunning()) << running.Error();
    ASSERT_GE(running.ShowRequestFd(), 0) << running.Error();
    FrameWidget& shown = Open();
    fe_.WatchShowRequests(running.ShowRequestFd(), [&running] { return running.TakeShowRequests(); });
    shown.showMinimized();
    shown.hide();

    instance::SingleInstance later(instance::RuntimeFolder(), instance::SessionName(":7"));
    ASSERT_TRUE(later.AnotherInstanceRunning());
    ASSERT_TRUE(later.NotifyRunningInstance());
    const QDeadlineTimer deadline(10000);
    while (!shown.isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    EXPECT_TRUE(shown.isVisible());
    EXPECT_FALSE(shown.isMinimized());
    // Every request was taken: nothing more waits.
    EXPECT_FALSE(running.TakeShowRequests());
    fe_.WatchShowRequests(-1, nullptr);
}

TEST(QtHelp, HelpShowsTheManualThatStandsForTheHelpFileAndQuitClosesIt) {
    const std::string folder = test::FreshFolder();
    test::WriteFile(folder + "zo_keys.md", "# The ZO Keys manual\n\nType an abbreviation and a space.\n");
    QtDesktopUi ui;
    // Found as the old file system found files: without regard to letter case.
    ui.OpenHelp(0, folder + "ZO_KEYS.HLP", kHelpIndex, 0);
    auto* viewer = qobject_cast<QTextBrowser*>(ui.HelpWindow());
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->toPlainText().startsWith("The ZO Keys manual"))
        << viewer->toPlainText().toStdString();
    ui.OpenHelp(0, folder + "ZO_KEYS.HLP", kHelpQuit, 0);
    EXPECT_FALSE(viewer->isVisible());
    // The reader leaves it with Escape or q, as the manual it shows says; other keys only read on.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Q}) {
        ui.OpenHelp(0, folder + "ZO_KEYS.HLP", kHelpIndex, 0);
        QTest::keyClick(viewer, Qt::Key_PageDown);
        EXPECT_TRUE(viewer->isVisible());
        QTest::keyClick(viewer, key);
        EXPECT_FALSE(viewer->isVisible()) << key;
    }

    const std::string empty = test::FreshFolder();
    ui.OpenHelp(0, empty + "zo_keys.hlp", kHelpIndex, 0);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_TRUE(viewer->toPlainText().contains(QString::fromStdString(empty + "zo_keys.md")));
    ui.OpenHelp(0, empty + "zo_keys.hlp", kHelpQuit, 0);
    EXPECT_FALSE(viewer->isVisible());
}

}  // namespace
}  // namespace zo::qt
