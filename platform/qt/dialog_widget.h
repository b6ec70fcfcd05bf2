// A modal dialog of the window layer on screen: one Qt widget per control of its template, placed by
// the template's dialog units in the template's font. What the user does goes into the controls and on
// to the dialog's behaviour; after each call the widgets show the controls again.
#pragma once

#include <QDialog>
#include <vector>

#include "platform/qt/dialog_units.h"

namespace zo::ui {
class Control;
class Dialog;
}  // namespace zo::ui

namespace zo::qt {

class DialogWidget : public QDialog {
  public:
    // The dialog must outlive this widget or Detach it first.
    DialogWidget(ui::Dialog& dialog, QWidget* parent);
    ~DialogWidget() override;

    // Every widget shows its control as the dialog holds it now.
    void Sync();
    // The dialog has ended: nothing more goes to it, and the widget may close.
    void Detach();
    ui::Dialog* Model() const { return dialog_; }
    // The widget of the control with this id; nullptr when there is none.
    QWidget* WidgetOf(int id) const;
    DialogBaseUnits Units() const { return units_; }

  protected:
    // Escape: the dialog gets the cancel command and decides whether to end.
    void reject() override;
    // Only the dialog ends itself.
    void accept() override {}
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Bound {
        ui::Control* control;
        QWidget* widget;
    };
    QWidget* Build(ui::Control& control);
    void Connect(ui::Control& control, QWidget* widget);
    void Command(int id);
    void Notify(int id, int code);
    // The dialog's modal loop waits for a message of the program's: once the dialog has ended, it gets one.
    void WakeIfEnded();
    // Puts the focus where the dialog asked for it, once.
    void TakeFocusRequest();
    static void SyncOne(const Bound& bound);

    ui::Dialog* dialog_;
    DialogBaseUnits units_;
    std::vector<Bound> bound_;
    QObject* links_;  // the context of every connection into the dialog: gone with Detach
};

}  // namespace zo::qt
