/*
 * Drives the Qt front end as a user would, with key presses, clicks and typed file names, and
 * compares what the widgets show with what the dialog and frame models recorded. Execute and the
 * file requests return only when their dialog ends, so each test first hands its user steps to
 * Then and makes the blocking call afterwards. The steps find widgets by control id through the
 * front end and must finish by ending the dialog. Results are then read from the model, which
 * outlives its widgets. The frame test needs no such steps: it opens the frame itself and
 * dispatches the desktop's waiting messages by hand.
 */
#include "platform/qt/qt_front_end.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/file_access.h"
#include "platform/qt/client_strip.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/elided_label.h"
#include "platform/qt/file_dialog_widget.h"
#include "platform/qt/frame_widget.h"
#include "platform/sim/sim_desktop.h"
#include "resources/ids.h"
#include "resources/resource_types.h"
#include "services/services.h"
#include "tests/qt/qt_fixture.h"
#include "tests/support/test_files.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/frame_window.h"

namespace zo::qt {
namespace {

using K = res::ControlKind;
namespace st = res::style;

// A dialog of every control kind the program uses, which keeps what it is told.
class ProbeDialog : public ui::Dialog {
  public:
    // Positions and sizes are in dialog units, not pixels. The ids are what the tests look widgets
    // up by, and the styles matter too: 13 has no tab stop, and of the two statics 18 alone has
    // the path ellipsis.
    static res::DialogTemplate Template() {
        return {"PROBE",
                "Probe",
                "MS Sans Serif",
                8,
                160,
                120,
                {
                    {K::Edit, 11, "", 4, 4, 80, 12, st::kBorder | st::kTabStop},
                    {K::ComboBox, 12, "", 4, 20, 80, 60, st::kTabStop},
                    {K::ListBox, 13, "", 90, 4, 60, 50, st::kBorder | st::kNotify},
                    {K::CheckBox, 14, "Check", 4, 40, 60, 10, st::kTabStop},
                    {K::Static, 15, "before", 4, 56, 80, 8, 0},
                    {K::DefaultPushButton, 16, "Go", 4, 100, 40, 14, st::kTabStop},
                    {K::PushButton, 17, "Other", 60, 100, 40, 14, st::kTabStop},
                    {K::Static, 18, "", 4, 70, 80, 8, st::kPathEllipsis},
                }};
    }
    ProbeDialog() : Dialog(nullptr, Template()) {}
    void SetupWindow() override {
        // Five characters is less than the first test types, so the cut shows in the text the
        // model ends up with.
        ControlById(11)->SetTextLimit(5);
        for (const char* item : {"one", "two", "three"}) {
            ControlById(12)->AddItem(item);
            ControlById(13)->AddItem(item);
        }
    }
    void OnCommand(int id) override {
        // Recorded before EndDialog, so the command that closes the dialog is in the list as well.
        commands.push_back(id);
        if (id == 16 || id == ctl::kCancel) EndDialog(id);
        // As Preferences does when the user answers No about a field: back to it.
        if (id == 17) RequestFocus(11);
    }
    void OnNotify(int id, int code) override {
        // Packs id and code into one number: code 1 from control 12 gives 12 * 10 + 1 = 121, and
        // from control 13 it gives 131.
        notes.push_back(id * 10 + code);
        // What the dialog changes in answer shows at once.
        ControlById(15)->SetText("chose " + ControlById(id)->SelectedText());
    }
    std::vector<int> commands, notes;
};

TEST_F(QtFrontEndTest, WhatTheUserDoesReachesTheControlsAndTheDialog) {
    ProbeDialog dialog;
    Then([this] {
        auto* edit = Widget<QLineEdit>(11);
        ASSERT_NE(edit, nullptr);
        // Typed past the control's limit; a character the 8-bit set lacks becomes "?".
        TypeText(edit, QString::fromUtf8("a\u20ACb\u4E2Dcdef"));
        auto* combo = Widget<QComboBox>(12);
        // QComboBox does not emit activated when code changes its index, so the next line emits it
        // by hand in the user's place. QListWidget does report a row set by code, so the list
        // below needs no such help.
        combo->setCurrentIndex(1);
        emit combo->activated(1);
        EXPECT_EQ(Widget<QLabel>(15)->text(), "chose two");
        Widget<QListWidget>(13)->setCurrentRow(2);
        EXPECT_EQ(Widget<QLabel>(15)->text(), "chose three");
        QTest::mouseClick(Widget<QCheckBox>(14), Qt::LeftButton);
        Widget<QPushButton>(17)->click();
        // Enter presses the default button (focus on a button would make that one the default).
        QTest::keyClick(fe_.TopDialog(), Qt::Key_Return);
    });
    EXPECT_EQ(dialog.Execute(), 16);
    // Eight characters were typed and five are kept: a, the euro sign as 0x80, b, the question
    // mark, c. The literal is split after \x80 because the b would otherwise be read as another
    // hex digit.
    EXPECT_EQ(dialog.ControlById(11)->Text(),
              "a\x80"
              "b?c");
    EXPECT_EQ(dialog.ControlById(12)->Selected(), 1);
    EXPECT_EQ(dialog.ControlById(13)->Selected(), 2);
    EXPECT_TRUE(dialog.ControlById(14)->Checked());
    // One notification for each choice, in the order the user made them; a second one for the same
    // change would fail here.
    EXPECT_EQ(dialog.notes, (std::vector<int>{121, 131}));
    EXPECT_EQ(dialog.commands, (std::vector<int>{17, 16}));
    EXPECT_EQ(fe_.TopDialog(), nullptr);
}

TEST_F(QtFrontEndTest, TheFocusGoesBackToTheFieldTheDialogAsksFor) {
    ProbeDialog dialog;
    Then([this] {
        auto* edit = Widget<QLineEdit>(11);
        TypeText(edit, "abc");
        auto* other = Widget<QPushButton>(17);
        // Moves the focus off the edit first, so that finding it there again can only come from
        // the dialog's request. Space presses the button that has the focus.
        other->setFocus();
        QTest::keyClick(other, Qt::Key_Space);
        EXPECT_EQ(fe_.TopDialog()->focusWidget(), edit);
        // Selected, so that what the user types replaces it.
        EXPECT_EQ(edit->selectedText(), "abc");
        // The handler asked for control 11; -1 shows that the request was used up and does not
        // linger after the focus has moved.
        EXPECT_EQ(fe_.TopDialog()->Model()->FocusRequest(), -1);
        QTest::keyClick(fe_.TopDialog(), Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.Execute(), ctl::kCancel);
    EXPECT_EQ(dialog.commands, (std::vector<int>{17, ctl::kCancel}));
}

TEST_F(QtFrontEndTest, APathStaticKeepsTheEndOfALongPath) {
    ProbeDialog dialog;
    Then([this] {
        DialogWidget* d = fe_.TopDialog();
        auto* path = dynamic_cast<ElidedLabel*>(d->WidgetOf(18));
        ASSERT_NE(path, nullptr);
        const QString longPath = "/home/someone/.config/zo-keys/MACRO/a folder of many macros/recorded.KMA";
        d->Model()->ControlById(18)->SetText(longPath.toStdString());
        // The text was changed straight on the model, outside any event from a widget, so the
        // label shows it only after Sync.
        d->Sync();
        // U+2026 is the ellipsis character. The start of the path is dropped because the file name
        // at its end is what the user needs.
        EXPECT_TRUE(path->text().startsWith(QChar(0x2026))) << path->text().toStdString();
        EXPECT_TRUE(path->text().endsWith("/recorded.KMA")) << path->text().toStdString();
        EXPECT_EQ(path->toolTip(), longPath);
        // One that fits stands whole, without a tooltip.
        d->Model()->ControlById(18)->SetText("a.KMA");
        d->Sync();
        EXPECT_EQ(path->text(), "a.KMA");
        EXPECT_TRUE(path->toolTip().isEmpty());
        // Ends the dialog on the model without a command; the result 1 is not looked at.
        d->Model()->EndDialog(1);
    });
    dialog.Execute();
}

TEST_F(QtFrontEndTest, EscapeAndTheCloseBoxAreTheCancelCommand) {
    ProbeDialog dialog;
    Then([this] { QTest::keyClick(fe_.TopDialog(), Qt::Key_Escape); });
    EXPECT_EQ(dialog.Execute(), ctl::kCancel);
    ProbeDialog again;
    Then([this] { fe_.TopDialog()->close(); });
    EXPECT_EQ(again.Execute(), ctl::kCancel);
}

TEST_F(QtFrontEndTest, ADialogIsBuiltFromItsTemplateInDialogUnits) {
    ProbeDialog dialog;
    Then([this] {
        DialogWidget* d = fe_.TopDialog();
        // The expected pixels are worked out from the dialog's own base units, so the test does
        // not depend on the font's size on this machine.
        const DialogBaseUnits base = d->Units();
        EXPECT_EQ(d->windowTitle(), "Probe");
        EXPECT_EQ(d->size(), QSize(UnitsToPixelsX(160, base), UnitsToPixelsY(120, base)));
        const QRect button = Widget<QPushButton>(17)->geometry();
        EXPECT_EQ(button.x(), UnitsToPixelsX(60, base));
        EXPECT_EQ(button.y(), UnitsToPixelsY(100, base));
        // The width is the distance between two converted edges, 60 and 60 + 40 = 100. Converting
        // 40 alone could round to a different pixel.
        EXPECT_EQ(button.width(), UnitsToPixelsX(100, base) - UnitsToPixelsX(60, base));
        // A closed drop-down list is one line high, whatever its open list's height.
        EXPECT_LT(Widget<QComboBox>(12)->height(), UnitsToPixelsY(60, base));
        EXPECT_TRUE(Widget<QPushButton>(16)->isDefault());
        EXPECT_EQ(Widget<QListWidget>(13)->focusPolicy(), Qt::ClickFocus);  // no tab stop
        fe_.TopDialog()->Model()->EndDialog(1);
    });
    dialog.Execute();
}

TEST_F(QtFrontEndTest, TheFramesMenuStandsWhereTheTemplateSaysAndPostsItsCommands) {
    ProbeClient client;
    ui::FrameWindow frame("ZO Keys", &client);
    frame.AssignMenu("MENU_1");
    frame.Create();
    // Nothing runs the program's loop here, so the test tells the front end itself that the frame
    // has opened, and at the end that it has closed.
    fe_.FrameOpened(frame);
    FrameWidget* shown = fe_.Frame();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), "ZO Keys");
    EXPECT_EQ(shown->Strip()->size(), QSize(240, 34));
    ASSERT_NE(shown->RightBar(), nullptr);
    QStringList right, left;
    for (QAction* a : shown->RightBar()->actions()) right.push_back(a->text());
    for (QAction* a : shown->menuBar()->actions()) left.push_back(a->text());
    EXPECT_EQ(right, (QStringList{"&Keys", "&Help"}));
    EXPECT_EQ(left, (QStringList{"&ZO", "&Macro"}));

    // Only a checked item shows a mark.
    EXPECT_FALSE(shown->ActionOf(111)->isCheckable());
    // The change is made on the model after the widget exists, and the action must follow without
    // a further call.
    frame.CheckMenuItem(111, true);
    frame.SetMenuCaption(101, "CPP");
    EXPECT_TRUE(shown->ActionOf(111)->isChecked());
    EXPECT_EQ(shown->ActionOf(101)->text(), "CPP");
    // Picking Sleep leaves its mark to the program.
    shown->ActionOf(111)->trigger();
    EXPECT_TRUE(shown->ActionOf(111)->isChecked());
    shown->ActionOf(999)->trigger();
    // Triggering an action only posts its command; the client receives 111 and 999 when the queue
    // is dispatched, in the order they were picked.
    desk_.DispatchWaitingMessages();
    EXPECT_EQ(client.commands, (std::vector<int>{111, 999}));

    // The icon follows the frame.
    frame.SetFrameIcon("ST000");
    EXPECT_FALSE(shown->windowIcon().isNull());
    // Grabbing renders the strip at once, so the client is asked to paint without an event loop.
    shown->Strip()->grab();
    EXPECT_GT(client.paints, 0);

    // The close box asks the program, which closes the frame.
    shown->close();
    EXPECT_TRUE(shown->isVisible());
    desk_.DispatchWaitingMessages();
    EXPECT_TRUE(frame.Closed());
    fe_.FrameClosed(frame);
    EXPECT_EQ(fe_.Frame(), nullptr);
}

TEST(QtNameFilters, EveryPatternOfAChoiceAndStarDotStarForEveryFile) {
    // The string alternates labels and patterns, separated by bars. "*.*" must become "*", since
    // as a wildcard it would miss names without a dot, and the semicolon between two patterns
    // becomes a space.
    const auto filters = ui::ParseFileFilter("MACRO|*.KMA|ALL|*.*|TEXT|*.TXT; *.DOC|");
    EXPECT_EQ(QtNameFilters(filters), (QStringList{"MACRO (*.KMA)", "ALL (*)", "TEXT (*.TXT *.DOC)"}));
}

class QtFileDialogTest : public QtFrontEndTest {
  protected:
    // The file on disk is deep.kma in lower case while the test types DEEP.KMA, which puts the
    // search without regard to case to work. Names are appended to folder_ directly, so it has to
    // end with a slash.
    QtFileDialogTest() : folder_(test::FreshFolder()) {
        test::WriteFile(folder_ + "MACRO/old.KMA", "x");
        test::WriteFile(folder_ + "MACRO/sub/deep.kma", "x");
    }
    // Types a name into the dialog on top and presses Enter, as the user does.
    void Type(const QString& name) {
        FileDialogWidget* d = fe_.TopFileDialog();
        ASSERT_NE(d, nullptr);
        // fileNameEdit is the object name Qt's own file dialog gives its name field. A failed
        // ASSERT leaves this helper only, not the step that called it.
        auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(edit, nullptr);
        // Replaces the whole text, so a name refused earlier does not stay in front of the new
        // one.
        edit->setText(name);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    std::string folder_;
};

TEST_F(QtFileDialogTest, ANameTypedGoesToTheRequestWhichChecksIt) {
    std::string path = "unchanged";
    // The steps build on each other: a missing file is refused, a folder name enters that folder,
    // and a file name there ends the request.
    Then([this] {
        EXPECT_EQ(fe_.TopFileDialog()->windowTitle(), "Open");
        EXPECT_EQ(QDir(fe_.TopFileDialog()->directory()).absolutePath() + "/",
                  QString::fromStdString(folder_ + "MACRO/"));
        Type("missing.KMA");
    });
    Then([this] {
        // Refused with the desktop's box; the dialog stays.
        ASSERT_FALSE(desk_.events().empty());
        EXPECT_NE(desk_.events().back().text.find("missing.KMA\nFile not found."), std::string::npos);
        desk_.AnswerMessageBox(1);
    });
    Then([this] { Type("sub"); });
    Then([this] {
        EXPECT_TRUE(fe_.TopFileDialog()->directory().absolutePath().endsWith("/MACRO/sub"));
        Type("DEEP.KMA");
    });
    EXPECT_TRUE(ui::AskOpenFileName(nullptr, "MACRO|*.KMA|ALL|*.*|", path, folder_ + "MACRO", 0x1000));
    // As typed; the program finds it as the old file system did, without regard to letter case.
    EXPECT_EQ(path, folder_ + "MACRO/sub/DEEP.KMA");
    EXPECT_EQ(files::Resolve(path), folder_ + "MACRO/sub/deep.kma");
    EXPECT_EQ(fe_.TopFileDialog(), nullptr);
}

TEST_F(QtFileDialogTest, EscapeCancelsAndSaveTakesANewName) {
    std::string path = "unchanged";
    Then([this] { QTest::keyClick(fe_.TopFileDialog(), Qt::Key_Escape); });
    // A cancelled request returns false and leaves the path alone, which the starting value makes
    // visible.
    EXPECT_FALSE(ui::AskSaveFileName(nullptr, "MACRO|*.KMA|ALL|*.*|", path, folder_ + "MACRO", 0x8000));
    EXPECT_EQ(path, "unchanged");
    Then([this] {
        EXPECT_EQ(fe_.TopFileDialog()->windowTitle(), "Save As");
        // Qt's dialog says which extension a bare name gets.
        EXPECT_EQ(fe_.TopFileDialog()->defaultSuffix(), "KMA");
        Type("new");
    });
    EXPECT_TRUE(ui::AskSaveFileName(nullptr, "MACRO|*.KMA|ALL|*.*|", path, folder_ + "MACRO", 0x8000));
    // A bare name gets the extension the chosen filter names, so $$new and the Load filter find it.
    EXPECT_EQ(path, folder_ + "MACRO/new.KMA");
}

}  // namespace
}  // namespace zo::qt
