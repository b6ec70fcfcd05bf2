#include "platform/qt/box_style.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "platform/qt/owner_windows.h"
#include "platform/qt/qt_desktop_ui.h"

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

// Runs ShowBox while act works on the box once it is open.
class QtBoxTest : public ::testing::Test {
  protected:
    int Show(unsigned style, const std::function<void(QMessageBox&)>& act, WindowHandle owner = 0,
             const std::string& text = "text") {
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box == nullptr || !box->isVisible()) continue;
                poll.stop();
                seen = box;
                act(*box);
                return;
            }
        });
        poll.start();
        return ui.ShowBox(owner, text, "Caption", style);
    }
    static QAbstractButton* Button(QMessageBox& box, const char* label) {
        for (QAbstractButton* b : box.buttons()) {
            if (b->text() == label) return b;
        }
        return nullptr;
    }

    QtDesktopUi ui;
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
                       QTest::keyClick(&box, Qt::Key_Escape);
                       box.close();
                       // Still open: only a button answers it.
                       EXPECT_TRUE(box.isVisible());
                       Button(box, "&Yes")->click();
                   }),
              kYes);
}

TEST_F(QtBoxTest, EnterPressesTheDefaultButton) {
    EXPECT_EQ(Show(0x101, [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }), kCancel);
}

TEST_F(QtBoxTest, TextIsShownAsWrittenNeverAsMarkup) {
    Show(0x00, [](QMessageBox& box) {
        EXPECT_EQ(box.textFormat(), Qt::PlainText);
        EXPECT_EQ(box.text(), QString::fromUtf8("<b>caf\u00e9</b>\nzwei"));
        EXPECT_EQ(box.windowTitle(), "Caption");
        box.buttons().front()->click();
    }, 0, "<b>caf\xE9</b>\nzwei");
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
    Show(0x00, [&frame](QMessageBox& box) {
        EXPECT_EQ(box.parentWidget(), &frame);
        EXPECT_EQ(box.windowModality(), Qt::WindowModal);
        box.buttons().front()->click();
    }, 0x77);
    ForgetOwnerWindow(0x77);
}

}  // namespace
}  // namespace zo::qt
