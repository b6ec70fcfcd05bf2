// What the Qt unit tests share: the simulated desktop gives the queue; each time the program waits, Qt's
// events are handled and the next step acts as the user would on what the Qt front end shows.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/file_dialog_widget.h"
#include "platform/qt/qt_front_end.h"
#include "platform/sim/sim_desktop.h"
#include "services/services.h"
#include "tests/support/scoped_env.h"
#include "ui/dialog.h"
#include "ui/file_dialog.h"
#include "ui/window.h"

namespace zo::qt {

class QtFrontEndTest : public ::testing::Test {
  protected:
    QtFrontEndTest() {
        SetServices(&services_);
        desk_.SetIdleHandler([this] {
            QCoreApplication::processEvents();
            if (steps_.empty()) return GiveUp();
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
            return true;
        });
    }
    ~QtFrontEndTest() override {
        desk_.SetIdleHandler(nullptr);
        SetServices(nullptr);
    }

    // Out of steps with something still open: the test failed; end it rather than wait for ever.
    bool GiveUp() {
        if (DialogWidget* d = fe_.TopDialog(); d != nullptr && d->Model() != nullptr) {
            ADD_FAILURE() << "a dialog was left open";
            d->Model()->EndDialog(-99);
            return true;
        }
        if (FileDialogWidget* f = fe_.TopFileDialog(); f != nullptr && f->Request() != nullptr) {
            ADD_FAILURE() << "a file dialog was left open";
            f->Request()->Cancel();
            return true;
        }
        return false;
    }
    void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
    template <typename W>
    W* Widget(int id) const {
        DialogWidget* d = fe_.TopDialog();
        return d != nullptr ? qobject_cast<W*>(d->WidgetOf(id)) : nullptr;
    }

    sim::SimDesktop desk_;
    Services services_{desk_, desk_, desk_, desk_, desk_, desk_};
    QtFrontEnd fe_;
    std::deque<std::function<void()>> steps_;
};

// A client that keeps the commands it gets and paints one line.
class ProbeClient : public ui::Window {
  public:
    ProbeClient() {
        width = 240;
        height = 34;
    }
    void OnCommand(int id) override { commands.push_back(id); }
    void Paint(ui::PaintContext& dc) override {
        dc.PaintText(35, 0, "line");
        dc.DrawIcon(1, 1, "ST101");
        ++paints;
    }
    std::vector<int> commands;
    int paints = 0;
};

using test::ScopedEnv;

// Keys that type these characters, also ones no key name stands for.
inline void TypeText(QWidget* into, const QString& text) {
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(into, &press);
        QCoreApplication::sendEvent(into, &release);
    }
}

}  // namespace zo::qt
