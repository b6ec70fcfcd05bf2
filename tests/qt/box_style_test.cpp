/*
 * Checks how a style number becomes a message box's buttons, default button, Escape answer and
 * icon, first as plain data and then on real QMessageBox widgets. In the widget tests Show blocks
 * inside ShowBox, and the simulated desktop's idle handler lets Qt run meanwhile. A polling timer
 * started by Show then finds the open box and hands it to the test's action, which has to see that
 * the box is answered. If that does not happen within ten seconds, the idle handler records a
 * failure and closes the box.
 */
#include "platform/qt/box_style.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/qt/owner_windows.h"
#include "platform/qt/qt_desktop_ui.h"
#include "platform/sim/sim_desktop.h"
#include "services/services.h"

namespace zo::qt {
namespace {

using namespace box;

std::vector<int> Ids(const BoxStyle& s) {
    std::vector<int> ids;
    for (const BoxButton& b : s.buttons) ids.push_back(b.id);
    return ids;
}

TEST(QtBoxStyle, StyleBitsGiveTheDesktopsButtonsDefaultEscapeAndIcon) {
    struct Case {
        unsigned style;
        std::vector<int> ids;
        int defaultIndex, escapeId;
        BoxIcon icon;
    };
    // The parts of a style add up: in 0x101 the last digit gives OK and Cancel and the 0x100 makes
    // index 1 the default, while 0x201 asks for index 2 of two buttons and falls back to 0. An
    // escapeId of 0 means that Escape gives no answer.
    const Case cases[] = {
        {0x00, {kOk}, 0, kOk, BoxIcon::None},  // the PAUSE box
        {0x10, {kOk}, 0, kOk, BoxIcon::Stop},  // out of memory
        {0x30, {kOk}, 0, kOk, BoxIcon::Exclamation},
        {0x34, {kYes, kNo}, 0, 0, BoxIcon::Exclamation},  // replace the file? Escape does not answer it
        {0x23, {kYes, kNo, kCancel}, 0, kCancel, BoxIcon::Question},
        {0x01, {kOk, kCancel}, 0, kCancel, BoxIcon::None},
        {0x101, {kOk, kCancel}, 1, kCancel, BoxIcon::None},
        {0x201, {kOk, kCancel}, 0, kCancel, BoxIcon::None},  // a third button it does not have: the first
        {0x202, {kAbort, kRetry, kIgnore}, 2, 0, BoxIcon::None},
        {0x05, {kRetry, kCancel}, 0, kCancel, BoxIcon::None},
        {0x40, {kOk}, 0, kOk, BoxIcon::Information},
        {0x0E, {kOk}, 0, kOk, BoxIcon::None},  // buttons it does not know
        {0x50, {kOk}, 0, kOk, BoxIcon::None},  // an icon it does not know
    };
    for (const Case& c : cases) {
        const BoxStyle got = BoxStyleOf(c.style);
        EXPECT_EQ(Ids(got), c.ids) << std::hex << c.style;
        EXPECT_EQ(got.defaultIndex, c.defaultIndex) << std::hex << c.style;
        EXPECT_EQ(got.escapeId, c.escapeId) << std::hex << c.style;
        EXPECT_EQ(got.icon, c.icon) << std::hex << c.style;
    }
}

// Runs ShowBox while act works on the box once it is open. The simulated desktop is the program's queue;
// each of its waits lets Qt handle its events.
class QtBoxTest : public ::testing::Test {
  protected:
    QtBoxTest() {
        SetServices(&services_);
        // Qt's events are handled only through this handler while ShowBox waits, so the timers of
        // the tests depend on it too.
        desk_.SetIdleHandler([this] {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // deadline_ starts at the clock's epoch, so Show must set it before ShowBox begins to
            // wait, or the first wait would already count as too late.
            if (std::chrono::steady_clock::now() > deadline_) {
                ADD_FAILURE() << "a box was left open";
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    // done closes even a box that ignores Escape and its close box, which close()
                    // would leave open.
                    if (auto* box = qobject_cast<QMessageBox*>(w)) box->done(0);
                }
            }
            return true;
        });
    }
    // The handler holds this and the global services pointer leads to a member, so both are taken
    // back before the members go.
    ~QtBoxTest() override {
        desk_.SetIdleHandler(nullptr);
        SetServices(nullptr);
    }
    int Show(unsigned style, const std::function<void(QMessageBox&)>& act, WindowHandle owner = 0,
             const std::string& text = "text", const std::string& caption = "Caption") {
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                // Boxes not yet on screen are passed over; the timer simply tries again 5 ms
                // later.
                if (box == nullptr || !box->isVisible()) continue;
                // Stopped before act runs, so that act gets the box once even when it returns with
                // the box still open, as in the test of the program's messages.
                poll.stop();
                seen = box;
                act(*box);
                return;
            }
        });
        poll.start();
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        return ui.ShowBox(owner, text, caption, style);
    }
    // The label must carry its ampersand, as in "&No", because text() returns the mnemonic mark as
    // well.
    static QAbstractButton* Button(QMessageBox& box, const char* label) {
        for (QAbstractButton* b : box.buttons()) {
            if (b->text() == label) return b;
        }
        return nullptr;
    }

    sim::SimDesktop desk_;
    QtDesktopUi ui;
    // Built from desk_ and ui, so it has to stay declared below them.
    Services services_{desk_, desk_, desk_, desk_, desk_, ui};
    std::chrono::steady_clock::time_point deadline_;
    QMessageBox* seen = nullptr;
};

TEST_F(QtBoxTest, AButtonGivesItsDesktopId) {
    EXPECT_EQ(Show(0x34, [](QMessageBox& box) { Button(box, "&No")->click(); }), kNo);
    EXPECT_EQ(Show(0x03, [](QMessageBox& box) { Button(box, "&Yes")->click(); }), kYes);
    EXPECT_EQ(Show(0x02, [](QMessageBox& box) { Button(box, "&Ignore")->click(); }), kIgnore);
}

TEST_F(QtBoxTest, EscapeAndTheCloseBoxGiveCancelOrTheLoneOkAndNothingElse) {
    EXPECT_EQ(Show(0x00, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }), kOk);
    EXPECT_EQ(Show(0x01, [](QMessageBox& box) { box.close(); }), kCancel);
    EXPECT_EQ(Show(0x34,
                   [](QMessageBox& box) {
                       // Style 0x34 has escapeId 0, so neither the key nor close() may end the
                       // box. Without the click on Yes that follows, ShowBox would wait until the
                       // deadline.
                       QTest::keyClick(&box, Qt::Key_Escape);
                       box.close();
                       // Still open: only a button answers it.
                       EXPECT_TRUE(box.isVisible());
                       Button(box, "&Yes")->click();
                   }),
              kYes);
}

// A message handler that counts what reaches it.
class Counter : public MessageHandler {
  public:
    void OnMessage(std::uint32_t, std::uint32_t, std::uint32_t) override { ++count; }
    int count = 0;
};

TEST_F(QtBoxTest, TheProgramsMessagesAreHandledWhileABoxIsOpen) {
    Counter client;
    const WindowHandle window = desk_.CreateWindowTarget(client);
    // Declared outside the action because it fires after the action has returned, while Show is
    // still waiting.
    QTimer answer;
    EXPECT_EQ(Show(0x00,
                   [&](QMessageBox& box) {
                       // Posted only once the box is open, so it can reach the client only if
                       // ShowBox's own wait dispatches the queue.
                       desk_.Post(window, 0x401, 0x41, 0);
                       // Answered only once the key event has been handled, with the box still open.
                       answer.setInterval(5);
                       QObject::connect(&answer, &QTimer::timeout, [&] {
                           if (client.count == 0) return;
                           answer.stop();
                           EXPECT_TRUE(box.isVisible());
                           box.buttons().front()->click();
                       });
                       answer.start();
                   }),
              kOk);
    EXPECT_EQ(client.count, 1);
    // The window was made with a reference to client, a local, so it is destroyed first.
    desk_.DestroyWindowTarget(window);
}

TEST_F(QtBoxTest, EnterPressesTheDefaultButton) {
    // In 0x101 the default is the second button, so kCancel shows that Enter follows the default
    // and not the first button.
    EXPECT_EQ(Show(0x101, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }), kCancel);
}

TEST_F(QtBoxTest, TextIsShownAsWrittenNeverAsMarkup) {
    Show(
        0x00,
        [](QMessageBox& box) {
            // Left to detect the format itself, Qt would take the b tags for rich text and hide
            // them.
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            // The program passes é as the single byte E9, which is not valid UTF-8 there; the box
            // must show the one character é.
            EXPECT_EQ(box.text(), QString::fromUtf8("<b>caf\u00e9</b>\nzwei"));
            EXPECT_EQ(box.windowTitle(), "Caption");
            box.buttons().front()->click();
        },
        0, "<b>caf\xE9</b>\nzwei");
}

// The "PAUSE" box says one word: it is still wide enough for its caption in the title bar.
TEST_F(QtBoxTest, AShortBoxIsWideEnoughForItsCaption) {
    Show(
        0x00,
        [](QMessageBox& box) {
            QFont title = box.font();
            title.setBold(true);
            EXPECT_GT(box.width(), QFontMetrics(title).horizontalAdvance("ZO KEYS") + 100) << box.width();
            box.buttons().front()->click();
        },
        0, "PAUSE", "ZO KEYS");
}

TEST_F(QtBoxTest, ABoxOwnedByNoWindowLeavesOthersUsableOneWithAnOwnerDoesNot) {
    Show(0x00, [](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), nullptr);
        EXPECT_EQ(box.windowModality(), Qt::NonModal);
        box.buttons().front()->click();
    });
    QWidget frame;
    frame.show();
    RegisterOwnerWindow(0x77, &frame);
    Show(
        0x00,
        [&frame](QMessageBox& box) {
            EXPECT_EQ(box.parentWidget(), &frame);
            EXPECT_EQ(box.windowModality(), Qt::WindowModal);
            box.buttons().front()->click();
        },
        0x77);
    // frame is a local, so its handle is withdrawn before the widget goes.
    ForgetOwnerWindow(0x77);
}

}  // namespace
}  // namespace zo::qt
