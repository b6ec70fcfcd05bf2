#include "tests/qt/ui_script.h"

#include <QString>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace zo::qttest {
namespace {

using namespace std::chrono_literals;
constexpr auto kStepDeadline = 20s;
constexpr int kTickMs = 20;
int failures = 0;

}  // namespace

void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    if (!ok) ++failures;
}

int Failures() {
    return failures;
}

bool Shown(QWidget* w) {
    return w != nullptr && w->isVisible() && w->windowHandle() != nullptr && w->windowHandle()->isExposed();
}

void SavePng(const QPixmap& picture, const std::string& out, const std::string& name) {
    const std::string path = out + "/" + name + ".png";
    Check(!picture.isNull() && picture.save(QString::fromStdString(path)), "wrote " + path);
}

UiScript::UiScript() {
    timer_.setInterval(kTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void UiScript::Add(std::string name, std::function<bool()> ready, std::function<void()> act) {
    steps_.push_back({std::move(name), std::move(ready), std::move(act)});
}

void UiScript::Start() {
    started_ = std::chrono::steady_clock::now();
    timer_.start();
}

void UiScript::Tick() {
    if (Finished()) {
        timer_.stop();
        return;
    }
    Step& step = steps_[next_];
    if (step.ready()) {
        std::printf("---- %s\n", step.name.c_str());
        ++next_;
        started_ = std::chrono::steady_clock::now();
        // Acted on outside the timer's handler: an act that opens a box runs a nested loop, in which this
        // timer must go on ticking (Qt does not fire a timer inside its own handler).
        QTimer::singleShot(0, &timer_, step.act);
        return;
    }
    if (std::chrono::steady_clock::now() - started_ > kStepDeadline) {
        Check(false, "waited in vain for: " + step.name);
        std::fflush(stdout);
        std::_Exit(1);
    }
}

}  // namespace zo::qttest
