// The steps of a screenshot run: each waits for what the user would wait for, then acts. A timer of
// Qt's loop drives them, so they go on inside every nested loop (boxes, dialogs).
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace zo::qttest {

// Prints the check; a failed one is counted.
void Check(bool ok, const std::string& what);
int Failures();
// Visible and on the display.
bool Shown(QWidget* widget);
// Writes the picture as out/name.png and checks that it was written.
void SavePng(const QPixmap& picture, const std::string& out, const std::string& name);

class UiScript {
  public:
    UiScript();
    void Add(std::string name, std::function<bool()> ready, std::function<void()> act);
    void Start();
    bool Finished() const { return next_ >= steps_.size(); }

  private:
    struct Step {
        std::string name;
        std::function<bool()> ready;
        std::function<void()> act;
    };
    void Tick();

    QTimer timer_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace zo::qttest
