// zo_qt_keyboard_state: on the display in DISPLAY, a line edit of the program's own has the focus while the
// program says it types elsewhere (Qt's connection may stop following the keyboard's modifiers then).
// Capitals typed into it with xdotool must still come out as capitals: Qt reads each key's character
// through the modifiers it followed. Exit status 77 without xdotool, 0 when every check held.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

#include "platform/qt/keyboard_state_events.h"

namespace {

constexpr int kWaitMs = 10000;

template <typename Done>
bool WaitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < kWaitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Types text with xdotool (each Shift pressed before its key) and waits until the field shows as many
// characters.
QString Typed(QLineEdit& edit, const QString& text) {
    edit.clear();
    QProcess xdotool;
    xdotool.start("xdotool", {"type", "--delay", "15", text});
    WaitFor([&] { return xdotool.state() == QProcess::NotRunning && edit.text().size() >= text.size(); });
    return edit.text();
}

}  // namespace

int main(int argc, char** argv) {
    if (QStandardPaths::findExecutable("xdotool").isEmpty()) {
        std::puts("SKIP: xdotool is not installed (package xdotool)");
        return 77;
    }
    QApplication application(argc, argv);
    QLineEdit edit;
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    if (!WaitFor([] { return QGuiApplication::focusWindow() != nullptr; })) {
        std::puts("FAIL: the line edit did not get the focus");
        return 1;
    }
    int failures = 0;
    const auto check = [&failures](const QString& got, const QString& want, const char* when) {
        if (got == want) return;
        std::printf("FAIL: %s: typed \"%s\", the field shows \"%s\"\n", when, qPrintable(want),
                    qPrintable(got));
        ++failures;
    };
    zo::qt::KeyboardStateEvents::Follow(false);
    check(Typed(edit, "Hello World"), "Hello World", "while the program types elsewhere");
    zo::qt::KeyboardStateEvents::Follow(true);
    check(Typed(edit, "AbC dEF"), "AbC dEF", "after");
    return failures == 0 ? 0 : 1;
}
