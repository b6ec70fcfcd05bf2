// zo_qt_screenshots <data folder> <output folder>
// Runs the real program (shell, engine, window layer) with the Qt front end and the Qt boxes on the
// display in DISPLAY, the simulated desktop giving the keyboard and the message queue. A script acts as
// the user through the front end's own widgets, writes a PNG of the frame, its menu, each dialog, the
// file dialog, a message box and the help window, and checks what each shows. Exit status 0 when every
// check held.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/client_strip.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/file_dialog_widget.h"
#include "platform/qt/frame_chrome.h"
#include "platform/qt/frame_widget.h"
#include "platform/qt/icon_images.h"
#include "platform/qt/qt_desktop_ui.h"
#include "platform/qt/qt_front_end.h"
#include "platform/sim/sim_desktop.h"
#include "resources/ids.h"
#include "resources/resource_types.h"
#include "services/services.h"
#include "settings/config.h"
#include "shell/application.h"
#include "tests/qt/ui_script.h"
#include "ui/dialog.h"
#include "ui/headless_front_end.h"

namespace {

namespace fs = std::filesystem;

// Used both to create the folder and to type its name in the Save dialog. It has to stay long
// enough for the View dialog to shorten the path.
constexpr const char* kDeepFolder = "macros kept for the monthly report of the accounting department";

namespace qttest = zo::qttest;
using qttest::Check;
using qttest::Shown;

// Returns the first message box that is on screen, or null. Steps use it as their waiting
// condition and look the box up again each time, because a pointer kept from an earlier step may
// be stale once the box is closed.
QMessageBox* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && Shown(box)) return box;
    }
    return nullptr;
}

// Hotkey fields have consecutive ids, so offset 4 is the fifth one.
constexpr int kReplaceHotkey = zo::ctl::kPrefFirstHotkey + 4;

// Drops the alpha byte so colours can be compared as plain RGB: an opaque green pixel 0xFF00FF00
// becomes 0x00FF00.
QRgb PixelAt(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFFu;
}

// The program's folder for the run: the sample data, a snippet that pauses, and a small manual.
std::string MakeProgramFolder(const std::string& data) {
    // The process id keeps runs at the same time apart, and the folder is emptied first in case an
    // earlier run with the same id left one behind.
    const fs::path folder = fs::temp_directory_path() / ("zo_qt_shots_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The program works on copies, so the macro it saves and the lines added below never reach the
    // sample data.
    for (const char* sub : {"DEF", "MACRO"})
        fs::copy(fs::path(data) / sub, folder / sub, fs::copy_options::recursive);
    // Appends two abbreviations that later steps type. Binary mode keeps the \r\n as written, and
    // the first entry starts right at the old end of the file, so the sample cpp.kdf must end with
    // a line break.
    std::ofstream(folder / "DEF" / "cpp.kdf", std::ios::app | std::ios::binary)
        << "pz=[PAUSE]\r\nzb=[NOSUCH]\r\n";
    // What Save keeps: the last recording, saved into a folder whose path is longer than the View
    // dialog's line.
    std::ofstream(folder / "MACRO" / "_ZO_KNEW.KMA", std::ios::binary) << "[CR]\r\n";
    fs::create_directories(folder / "MACRO" / kDeepFolder);
    fs::copy_file(fs::path(data) / "zo_keys.md", folder / "zo_keys.md");
    // The trailing slash is part of the value handed to RunZoKeys.
    return folder.string() + "/";
}

// Plays the user while the program runs. Each step has a name, a condition to wait for and an act,
// and each act but the last ends by causing what the next step waits for, so steps cannot be
// reordered or dropped on their own.
class Script {
  public:
    // The steps are built and started before the program runs. They capture this, and the class
    // holds references, so the object must stay where it is and the front end, the boxes and the
    // desktop must outlive it.
    Script(zo::qt::QtFrontEnd& fe, zo::qt::QtDesktopUi& ui, zo::sim::SimDesktop& desk, std::string out)
        : fe_(fe), ui_(ui), desk_(desk), out_(std::move(out)) {
        Build();
        script_.Start();
    }
    bool Finished() const { return script_.Finished(); }

  private:
    void Save(QWidget* w, const std::string& name) { qttest::SavePng(w->grab(), out_, name); }
    // Takes the whole display instead of one widget, so the picture also shows how the windows lie
    // over each other.
    void SaveScreen(const std::string& name) {
        qttest::SavePng(QGuiApplication::primaryScreen()->grabWindow(0), out_, name);
    }
    // Gives the top dialog only if it is on screen and was built from the named template,
    // otherwise null. A dialog covered by another one is therefore not found.
    zo::qt::DialogWidget* Dialog(const char* templateName) const {
        zo::qt::DialogWidget* top = fe_.TopDialog();
        if (!Shown(top) || top->Model() == nullptr || top->Model()->TemplateName() != templateName)
            return nullptr;
        return top;
    }
    // Null when the dialog is not on top or the control is a widget of another type. Most callers
    // use the result unchecked, relying on their step's condition having found the dialog.
    template <typename W>
    W* Control(const char* templateName, int id) const {
        zo::qt::DialogWidget* d = Dialog(templateName);
        return d != nullptr ? qobject_cast<W*>(d->WidgetOf(id)) : nullptr;
    }
    void Trigger(int command) {
        // A missing command is counted as a failed check instead of crashing the run, so the other
        // pictures already taken stay useful.
        QAction* action = fe_.Frame()->ActionOf(command);
        Check(action != nullptr, "the menu has command " + std::to_string(command));
        if (action != nullptr) action->trigger();
    }
    void Add(std::string name, std::function<bool()> ready, std::function<void()> act) {
        script_.Add(std::move(name), std::move(ready), std::move(act));
    }
    void Build();

    zo::qt::QtFrontEnd& fe_;
    zo::qt::QtDesktopUi& ui_;
    zo::sim::SimDesktop& desk_;
    std::string out_;
    qttest::UiScript script_;
    // Carries the menu from the first step, which opens it, to the second, which looks at it; null
    // before that.
    QMenu* menu_ = nullptr;
};

void Script::Build() {
    Add(
        "the frame is on screen", [this] { return Shown(fe_.Frame()); },
        [this] {
            zo::qt::FrameWidget* frame = fe_.Frame();
            Check(frame->windowTitle() == "ZO Keys", "the frame's caption is ZO Keys");
            // Equal minimum and maximum sizes are how Qt fixes a window's size.
            Check(frame->minimumSize() == frame->maximumSize(), "the frame cannot be resized");
            zo::qt::ClientStrip* strip = frame->Strip();
            Check(strip->size() == QSize(240, 34), "the strip is 240 by 34 pixels");
            const QImage image = strip->grab().toImage();
            // The lamps of ST101: engine on (green), no recording (red), last result good (green).
            Check(PixelAt(image, 11, 7) == 0x00FF00, "the engine lamp is green");
            Check(PixelAt(image, 11, 17) == 0xFF0000, "the recording lamp is red");
            Check(PixelAt(image, 11, 27) == 0x00FF00, "the status lamp is green");
            // QImage compares images of different formats as unequal, so the icon is brought to
            // RGB32 before it is compared.
            const QImage icon =
                frame->windowIcon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_RGB32);
            Check(icon == zo::qt::ImageOf(*zo::res::FindIcon("ZO")),
                  "the frame shows the program icon until the "
                  "engine is first switched");
            Check(frame->RightBar() != nullptr && frame->RightBar()->actions().size() == 2,
                  "Keys and Help stand in the bar at the right end");
            zo::qt::FrameChrome* lines = frame->ChromeLines();
            Check(lines->DefinitionText() == "DEF CPP (cpp.kdf)" &&
                      lines->PlayText() == "F11 plays NO MACRO USED",
                  "under the strip: the definition file and what F11 plays");
            Check(lines->StatusText() == "Status: Everything OK" && !lines->StatusMarkedFailed(),
                  "under the strip: the last status");
            Check(lines->MessageText() ==
                      "Try it in any application: choose ZO > TXT, type brb and a space (\"be right back\")",
                  "under the strip: the first-run hint: " + lines->MessageText().toStdString());
            Check(frame->toolTip() ==
                      "ZO Keys\nDefinitions: CPP (cpp.kdf)\nF11 plays: NO MACRO USED\n"
                      "Status: Everything OK",
                  "the frame's tooltip tells the same: " + frame->toolTip().toStdString());
            Save(frame, "frame");
            Save(strip, "strip");
            // The first menu of the left bar is ZO. popup returns at once, whereas exec would hold
            // this step until the menu closed and the script could not go on to look at it.
            menu_ = frame->menuBar()->actions().front()->menu();
            menu_->popup(frame->mapToGlobal(QPoint(0, frame->menuBar()->height())));
        });
    Add(
        "the ZO menu is open", [this] { return Shown(menu_); },
        [this] {
            const QList<QAction*> items = menu_->actions();
            Check(!items.empty() && items.front()->text() == "CPP" && items.front()->isChecked(),
                  "the first DEF File item reads CPP and is checked");
            Save(menu_, "menu_zo");
            // An open popup takes the mouse and keyboard and would lie over the next pictures, so
            // it goes before the command is triggered.
            menu_->hide();
            Trigger(197);
        });
    Add(
        "Preferences is open", [this] { return Dialog("PREF") != nullptr; },
        [this] {
            zo::qt::DialogWidget* d = Dialog("PREF");
            Check(d->windowTitle() == "Preferences", "its caption is Preferences");
            // The expected size is computed from the template with the dialog's own units, so it
            // holds for whichever font the display has.
            const zo::qt::PixelRect client =
                zo::qt::ClientPixels(*zo::res::FindDialogTemplate("PREF"), d->Units());
            Check(d->size() == QSize(client.width, client.height),
                  "its size is the template's, in dialog units");
            Check(Control<QLineEdit>("PREF", 3201)->text() == "CPP", "row 1 names CPP");
            // Compared in lower case, as the letter case in which the list shows the file name
            // does not matter here.
            Check(Control<QComboBox>("PREF", 3101)->currentText().toLower() == "cpp.kdf",
                  "row 1 lists cpp.kdf");
            Check(Control<QLineEdit>("PREF", 3305)->text() == "[F12]", "Replace ON / OFF shows [F12]");
            Check(Control<QCheckBox>("PREF", 3106)->isChecked(), "fast mode is checked");
            Save(d, "preferences");
            SaveScreen("screen_preferences");
            // The frame is disabled while its dialog is open.
            Trigger(198);
        });
    // Had command 198 opened its dialog, that one would be on top and this condition would not
    // hold. Getting past this step is thus already part of the proof.
    Add(
        "the frame ignored its menu", [this] { return Dialog("PREF") != nullptr; },
        [this] {
            Check(Dialog("PREF") != nullptr && fe_.TopDialog()->Model()->TemplateName() == "PREF",
                  "Status did not open over Preferences");
            // A hotkey that names no key: OK asks whether to keep it.
            auto* field = Control<QLineEdit>("PREF", kReplaceHotkey);
            // The field holds a hotkey already; with its text selected, the typed [NOKEY] replaces
            // it and is not added to it.
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, "[NOKEY]");
            Control<QPushButton>("PREF", zo::ctl::kPrefOk)->click();
        });
    Add(
        "Preferences asks about the hotkey", [] { return OpenBox() != nullptr; },
        [this] {
            QMessageBox* box = OpenBox();
            Check(box->text().contains("\"[NOKEY]\" names no key"), "the box names the hotkey");
            Save(box, "box_hotkey_question");
            // The button's text includes the ampersand of its shortcut key, so the comparison has
            // to include it too.
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == "&No") button->click();
            }
        });
    Add(
        "No went back to Preferences",
        [this] {
            // Waits for the window to be active again as well. Until the display gives activation
            // back after the box closes, the application's focus widget need not be the field
            // checked below.
            return OpenBox() == nullptr && Dialog("PREF") != nullptr && Dialog("PREF")->isActiveWindow();
        },
        [this] {
            auto* field = Control<QLineEdit>("PREF", kReplaceHotkey);
            Check(QApplication::focusWidget() == field && field->selectedText() == "[NOKEY]",
                  "the focus is back in the hotkey's field, its text selected");
            Save(Dialog("PREF"), "preferences_hotkey_refused");
            // Escape abandons the dialog with [NOKEY] still in the field; the Keys dialog later
            // shows [F12], so the refused text was not kept.
            QTest::keyClick(Dialog("PREF"), Qt::Key_Escape);
        });
    Add(
        "Preferences is closed", [this] { return fe_.TopDialog() == nullptr; }, [this] { Trigger(198); });
    Add(
        "View is open", [this] { return Dialog("VIEW") != nullptr; },
        [this] {
            auto* list = Control<QListWidget>("VIEW", 1001);
            auto* box = Control<QPlainTextEdit>("VIEW", 1005);
            // More than two entries are needed because row 2 is chosen further down.
            Check(list->count() > 2 && list->currentRow() == 0,
                  "the list holds the abbreviations, the first selected");
            Check(list->item(0)->text() == "inc" && box->toPlainText() == "#include <[CRSR]>",
                  "the first abbreviation shows its expansion");
            Check(Control<QLabel>("VIEW", 1002)->text() == "No Replace done yet",
                  "Last Replace says none yet");
            Check(Control<QLabel>("VIEW", 1004)->text() == "Everything OK", "Last Error says Everything OK");
            // Changing the row from code still sends the list's signal, so the expansion box
            // follows as it would for a click.
            list->setCurrentRow(2);
            // The [CR] code stays visible as text and a real line break is put after it.
            Check(box->toPlainText().startsWith("int main(int argc, char* argv[[][]]) {[CR]\n"),
                  "choosing main shows its lines, broken after [CR]");
            Save(Dialog("VIEW"), "view");
            QTest::keyClick(Dialog("VIEW"), Qt::Key_Return);
        });
    Add(
        "View is closed", [this] { return fe_.TopDialog() == nullptr; }, [this] { Trigger(999); });
    Add(
        "Keys is open", [this] { return Dialog("SIGNATURE") != nullptr; },
        [this] {
            Check(Dialog("SIGNATURE")->windowTitle() == "ZO Keys", "its caption is ZO Keys");
            // The same hotkey the Preferences dialog showed before the refused change.
            Check(Control<QLabel>("SIGNATURE", 2101)->text() == "[F12]", "Replace ON/OFF shows [F12]");
            Check(Control<QLabel>("SIGNATURE", 2103)->text() == "[SHIFT][F11]",
                  "Record MACRO shows [SHIFT][F11]");
            Save(Dialog("SIGNATURE"), "keys");
            QTest::keyClick(Dialog("SIGNATURE"), Qt::Key_Return);
        });
    Add(
        "Keys is closed", [this] { return fe_.TopDialog() == nullptr; }, [this] { Trigger(202); });
    Add(
        "Load is open", [this] { return Shown(fe_.TopFileDialog()); },
        [this] {
            zo::qt::FileDialogWidget* d = fe_.TopFileDialog();
            Check(d->windowTitle() == "Open", "its caption is Open");
            Check(d->nameFilters().size() == 2 && d->selectedNameFilter().startsWith("MACRO"),
                  "it offers MACRO and ALL, MACRO chosen");
            Save(d, "load");
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            Check(name != nullptr, "it has a name field");
            // Typed key by key, as a user would, which also lets the field's completion list
            // appear.
            QTest::keyClicks(name, "missing.KMA");
            QTest::keyClick(name, Qt::Key_Return);
        });
    Add(
        "the file-not-found box is open", [] { return OpenBox() != nullptr; },
        [this] {
            QMessageBox* box = OpenBox();
            Check(box->text().contains("File not found"), "it says the file was not found");
            // Window modal with the file dialog as parent: the user has to answer before going on
            // with that dialog.
            Check(box->windowModality() == Qt::WindowModal && box->parentWidget() == fe_.TopFileDialog(),
                  "it is modal to the file dialog");
            Save(box, "box_file_not_found");
            box->buttons().front()->click();
        });
    Add(
        "the box is gone, Load still open",
        [this] { return OpenBox() == nullptr && Shown(fe_.TopFileDialog()); },
        [this] {
            auto* name = fe_.TopFileDialog()->findChild<QLineEdit*>("fileNameEdit");
            // The refused name is still in the field and would otherwise stand in front of the new
            // one.
            name->clear();
            QTest::keyClicks(name, "sample.KMA");
            // The user waves the completion list away, then presses Enter.
            if (name->completer() != nullptr && name->completer()->popup()->isVisible())
                QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
            QTest::keyClick(name, Qt::Key_Return);
        });
    Add(
        "Load is closed", [this] { return fe_.TopFileDialog() == nullptr; },
        [this] {
            // Loading is judged by the setting it leaves behind, not just by the dialog having
            // closed.
            Check(zo::config().LastMacro.ends_with("/MACRO/sample.KMA"), "LAST_MACRO names the chosen file");
            // The user types the snippet that pauses: p, z and a space.
            for (const std::uint8_t vk : {std::uint8_t{'P'}, std::uint8_t{'Z'}, std::uint8_t{' '}})
                desk_.QueueUserAction({{vk, false}, {vk, true}});
        });
    // Typing pz and a space set off the expansion pz=[PAUSE] that MakeProgramFolder added to
    // cpp.kdf.
    Add(
        "the PAUSE box is open", [] { return OpenBox() != nullptr; },
        [this] {
            QMessageBox* box = OpenBox();
            Check(box->text() == "PAUSE" && box->windowTitle() == "ZO KEYS",
                  "it says PAUSE under the caption ZO KEYS");
            Check(box->buttons().size() == 1 && box->buttons().front()->text() == "OK",
                  "its one button is OK");
            // Unlike the file-not-found box, this one has no parent and blocks nothing, which is
            // why all three conditions are checked.
            Check(box->parentWidget() == nullptr && box->windowModality() == Qt::NonModal &&
                      QApplication::activeModalWidget() == nullptr,
                  "it is owned by no window: the frame stays usable");
            Save(box, "box_pause");
            SaveScreen("screen_pause");
            box->buttons().front()->click();
        });
    Add(
        "the PAUSE box is gone", [] { return OpenBox() == nullptr; },
        [this] {
            // Each key is queued as a press followed by its release. No space follows, so ab stays
            // an unfinished word for the strip to show.
            for (const std::uint8_t vk : {std::uint8_t{'A'}, std::uint8_t{'B'}})
                desk_.QueueUserAction({{vk, false}, {vk, true}});
        });
    // Both the queued user actions and the pending input have to be used up; checked any sooner,
    // the strip could still show A as the last key.
    Add(
        "the user has typed ab", [this] { return !desk_.UserActionPending() && !desk_.HasPendingInput(); },
        [this] {
            // Paints the frame's client onto a canvas that keeps text by row, so what the strip
            // says can be compared without reading pixels.
            zo::ui::TextCanvas canvas;
            fe_.Frame()->Model()->PaintClient(canvas);
            // The last key was B, whose code is 66, shown with three digits as 066; the word typed
            // so far is ab.
            Check(canvas.Row(0) == " [ 066 ]" && canvas.Row(17) == "ab",
                  "the strip shows the last key and the word");
            Save(fe_.Frame(), "frame_typing");
            // A snippet with a command that does not exist.
            for (const std::uint8_t vk :
                 {std::uint8_t{' '}, std::uint8_t{'Z'}, std::uint8_t{'B'}, std::uint8_t{' '}})
                desk_.QueueUserAction({{vk, false}, {vk, true}});
        });
    // The keys just queued were space, Z, B, space. The first space ends the word ab, so zb stands
    // as an abbreviation of its own and its [NOSUCH] is what fails.
    Add(
        "the status says what failed", [this] { return fe_.Frame()->ChromeLines()->StatusMarkedFailed(); },
        [this] {
            zo::qt::FrameChrome* lines = fe_.Frame()->ChromeLines();
            // The visible line is tested by its beginning only, as it may be shortened to fit; the
            // tooltip below must carry the full text.
            Check(lines->StatusText().startsWith("Error: [] command unknown"),
                  "the status line says the error: " + lines->StatusText().toStdString());
            Check(lines->StatusLine()->toolTip() ==
                      "Error: [] command unknown ([NOSUCH] in the expansion of zb)",
                  "its tooltip tells the whole of it");
            Check(lines->MessageText().isEmpty(), "the hint went with the first expansion");
            Save(fe_.Frame(), "frame_error");
            Trigger(203);
        });
    Add(
        "Save is open", [this] { return Shown(fe_.TopFileDialog()); },
        [this] {
            zo::qt::FileDialogWidget* d = fe_.TopFileDialog();
            Check(d->windowTitle() == "Save As" && d->defaultSuffix() == "KMA",
                  "Save As adds KMA to a bare name");
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            // A relative name with a folder in it, without extension. It is taken from the
            // dialog's folder MACRO, and the default suffix turns mine into mine.KMA.
            QTest::keyClicks(name, QString::fromLatin1(kDeepFolder) + "/mine");
            if (name->completer() != nullptr && name->completer()->popup()->isVisible())
                QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
            QTest::keyClick(name, Qt::Key_Return);
        });
    Add(
        "Save is closed", [this] { return fe_.TopFileDialog() == nullptr; },
        [this] {
            const std::string saved = std::string("/MACRO/") + kDeepFolder + "/mine.KMA";
            // Both the setting and the file on disk are checked, since the name could be recorded
            // without the file having been written.
            Check(zo::config().LastMacro.ends_with(saved) && fs::exists(zo::config().LastMacro),
                  "the recording was saved as mine.KMA: " + zo::config().LastMacro);
            Trigger(198);
        });
    Add(
        "View shows the saved macro", [this] { return Dialog("VIEW") != nullptr; },
        [this] {
            auto* label = Control<QLabel>("VIEW", zo::ctl::kViewLastMacro);
            // The path is longer than the label, so it starts with the ellipsis U+2026 and still
            // ends with the file name.
            Check(label->text().startsWith(QChar(0x2026)) && label->text().endsWith("/mine.KMA"),
                  "Last Macro keeps the end of the long path: " + label->text().toStdString());
            // The frame's line names the file without its folders, so it needs no shortening here.
            Check(fe_.Frame()->ChromeLines()->PlayText() == "F11 plays mine.KMA", "F11 plays mine.KMA");
            Save(Dialog("VIEW"), "view_long_macro");
            QTest::keyClick(Dialog("VIEW"), Qt::Key_Return);
        });
    Add(
        "View is closed again", [this] { return fe_.TopDialog() == nullptr; }, [this] { Trigger(998); });
    Add(
        "Help is open", [this] { return Shown(ui_.HelpWindow()); },
        [this] {
            // The help window comes as a plain widget; the cast gives null if it is not a text
            // browser, and the check then fails before any text is read.
            auto* viewer = qobject_cast<QTextBrowser*>(ui_.HelpWindow());
            Check(viewer != nullptr && viewer->toPlainText().startsWith("ZO Keys"),
                  "Help shows the manual zo_keys.md");
            Save(ui_.HelpWindow(), "help");
            // The last act. The help window is left open on purpose: main checks that the end of
            // the program closes it.
            Trigger(199);
        });
}

}  // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, which a caller can tell from 1 for failed checks.
    if (argc != 3) {
        std::fputs("usage: zo_qt_screenshots <data folder> <output folder>\n", stderr);
        return 2;
    }
    // Line buffering makes each result appear as soon as its line is complete, even into a pipe,
    // so the output shows how far a run got if it hangs or crashes.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Qt needs the application object before the first widget, so it comes before the front end
    // and the boxes.
    QApplication app(argc, argv);
    const std::string out = argv[2];
    QDir().mkpath(QString::fromStdString(out));
    const std::string folder = MakeProgramFolder(argv[1]);

    zo::sim::SimDesktop desktop;
    zo::qt::QtDesktopUi ui;
    // The simulated desktop fills five of the six services and the Qt boxes the last. The program
    // is given a pointer to this object, so it must stay alive until SetServices(nullptr).
    zo::Services services{desktop, desktop, desktop, desktop, desktop, ui};
    zo::SetServices(&services);
    int status = 0;
    bool helpClosed = false;
    {
        // The inner scope ends the script and then the front end while the services are still set.
        // The script is declared second and so goes first, as it refers to the front end.
        zo::qt::QtFrontEnd frontEnd;
        Script script(frontEnd, ui, desktop, out);
        // The simulated desktop's waits are Qt's: the script's timer wakes them.
        desktop.SetIdleHandler([] {
            // Sleeps until Qt has an event instead of spinning. Without the script's timer, a wait
            // with nothing else happening would not wake up.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            return true;
        });
        // Does not return until the program ends, so the whole script runs inside this call,
        // driven by the idle handler.
        status = zo::RunZoKeys(folder);
        desktop.SetIdleHandler(nullptr);
        // A step that was never reached fails no check of its own, so a run that stopped early
        // would pass without this one.
        Check(script.Finished(), "the script ran to its end");
        // No help window at all counts as closed, as does one that exists but is hidden.
        helpClosed = ui.HelpWindow() == nullptr || !ui.HelpWindow()->isVisible();
    }
    Check(status == 0, "the program ended with status 0");
    Check(helpClosed, "the program's end closed the help window");
    zo::SetServices(nullptr);
    std::error_code ec;
    // The form with an error code does not throw, so a folder that cannot be removed does not
    // change the result of the run.
    fs::remove_all(folder, ec);
    const int failures = qttest::Failures();
    std::printf("%s: %d failed\n", failures == 0 ? "PASSED" : "FAILED", failures);
    return failures == 0 ? 0 : 1;
}
