/*
 * Builds one Qt widget per control of a running dialog and keeps the two in step. A user's action
 * runs through a signal handler into the control, then for commands and some selections into the
 * dialog, and Sync writes the controls back to the widgets with their signals blocked. The widget
 * does not close by itself: cancel, Escape and the close box become a command, and the dialog
 * decides. When it has ended, the program's loop is woken, and after Detach the Qt ways of closing
 * work again.
 */
#include "platform/qt/dialog_widget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "platform/qt/dialog_font.h"
#include "platform/qt/elided_label.h"
#include "platform/qt/icon_images.h"
#include "platform/qt/program_loop.h"
#include "platform/qt/qt_text.h"
#include "resources/ids.h"
#include "ui/dialog.h"

namespace zo::qt {
namespace {

using K = res::ControlKind;
namespace st = res::style;

// An edit with no limit of its own keeps what the desktop's edits keep.
constexpr int kDefaultEditLimit = 30000;
const QColor kGrayFrame(0x80, 0x80, 0x80);

// True when at least one of the bits in the mask is set, so a mask of several bits asks for any of
// them, not all.
bool Has(const ui::Control& control, unsigned bit) {
    return (control.tmpl.style & bit) != 0;
}

// Centred is tested first, so a control with both alignment bits is centred; one with neither goes
// left.
Qt::Alignment StaticAlignment(const ui::Control& control) {
    const Qt::Alignment across = Has(control, st::kCentred)        ? Qt::AlignHCenter
                                 : Has(control, st::kRightAligned) ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    // The desktop writes a static's text from the top of its rectangle.
    return across | Qt::AlignTop;
}

// Qt separates lines with a bare "\n", the control's text with "\r\n": "a\nb" goes out as
// "a\r\nb".
std::string MultiLineToCp1252(const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToCp1252(lines);
}

// Order and duplicates count: the texts must agree position by position. SyncOne uses this to
// leave an unchanged list alone instead of filling it again.
bool SameItems(const std::vector<std::string>& items, const QStringList& shown) {
    if (static_cast<qsizetype>(items.size()) != shown.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (FromCp1252(items[i]) != shown[static_cast<qsizetype>(i)]) return false;
    }
    return true;
}

QStringList ItemsOf(const std::vector<std::string>& items) {
    QStringList list;
    for (const std::string& item : items) list.push_back(FromCp1252(item));
    return list;
}

}  // namespace

// The steps depend on each other: the font gives the units, and the units give the client size and
// the place of each control. links_ is a child of this widget, so it goes with it when Detach was
// never called. The final Sync fills in the texts, items and selections that Build leaves out.
DialogWidget::DialogWidget(ui::Dialog& dialog, QWidget* parent)
    : QDialog(parent), dialog_(&dialog), links_(new QObject(this)) {
    const res::DialogTemplate& tmpl = dialog.Template();
    setWindowTitle(FromCp1252(tmpl.caption));
    setFont(DialogFont(tmpl));
    units_ = BaseUnitsOf(font());
    const PixelRect client = ClientPixels(tmpl, units_);
    setFixedSize(client.width, client.height);
    setSizeGripEnabled(false);
    setWindowFlags(
        (windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) &
        ~(Qt::WindowContextHelpButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    // Built in template order: later controls lie on top, and Tab goes through them in that order.
    for (const auto& control : dialog.Controls()) {
        QWidget* widget = Build(*control);
        if (widget == nullptr) continue;
        // Both pointers are borrowed: the control belongs to the dialog's side, and the widget is
        // a child that Qt deletes with this one.
        bound_.push_back({control.get(), widget});
        Connect(*control, widget);
    }
    Sync();
}

DialogWidget::~DialogWidget() = default;

// Makes the widget for a control's kind, with style and place but mostly without contents, which
// SyncOne supplies. Icons and combo boxes return early because they set their own geometry; the
// others share the placement at the end. A null result makes the constructor skip the control.
QWidget* DialogWidget::Build(ui::Control& control) {
    // With 6 by 13 pixel base units, a control at x 10, y 7, 50 wide and 14 high has its left edge
    // at 15 and its right at 90, its top at 11 and its bottom at 34, so it is 75 by 23 pixels.
    const PixelRect at = ControlPixels(control.tmpl, units_);
    // Without the tab stop style a control still takes the focus from a click, but Tab passes it
    // by.
    const Qt::FocusPolicy focus = Has(control, st::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
    QWidget* widget = nullptr;
    switch (control.Kind()) {
        case K::Static: {
            if (Has(control, st::kPathEllipsis)) {
                // A path gives way at its start, so that the file name stays in sight.
                auto* path = new ElidedLabel(Qt::ElideLeft, this);
                path->setAlignment(StaticAlignment(control));
                path->setFocusPolicy(Qt::NoFocus);
                widget = path;
                break;
            }
            auto* label = new QLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(StaticAlignment(control));
            label->setWordWrap(!Has(control, st::kNoWordWrap));
            if (Has(control, st::kBorder)) {
                label->setFrameStyle(QFrame::Box | QFrame::Plain);
                label->setLineWidth(1);
            }
            label->setFocusPolicy(Qt::NoFocus);
            widget = label;
            break;
        }
        case K::Icon: {
            auto* label = new QLabel(this);
            label->setPixmap(PixmapOf(control.tmpl.text));
            label->setFocusPolicy(Qt::NoFocus);
            widget = label;
            // An icon keeps its own size whatever the template says.
            label->setGeometry(at.x, at.y, res::kIconSize, res::kIconSize);
            return widget;
        }
        case K::Edit: {
            auto* edit = new QLineEdit(this);
            edit->setFrame(Has(control, st::kBorder));
            edit->setReadOnly(Has(control, st::kReadOnly));
            edit->setMaxLength(control.TextLimit() > 0 ? control.TextLimit() : kDefaultEditLimit);
            edit->setFocusPolicy(focus);
            widget = edit;
            break;
        }
        case K::MultiLineEdit: {
            auto* edit = new QPlainTextEdit(this);
            edit->setReadOnly(Has(control, st::kReadOnly));
            edit->setLineWrapMode(Has(control, st::kHScroll) || Has(control, st::kNoWordWrap)
                                      ? QPlainTextEdit::NoWrap
                                      : QPlainTextEdit::WidgetWidth);
            edit->setVerticalScrollBarPolicy(Has(control, st::kVScroll) ? Qt::ScrollBarAlwaysOn
                                                                        : Qt::ScrollBarAlwaysOff);
            edit->setHorizontalScrollBarPolicy(Has(control, st::kHScroll) ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
            if (!Has(control, st::kBorder)) edit->setFrameStyle(QFrame::NoFrame);
            // Tab moves on to the next control, as in every dialog of the desktop.
            edit->setTabChangesFocus(true);
            edit->setFocusPolicy(focus);
            widget = edit;
            break;
        }
        case K::ListBox: {
            auto* list = new QListWidget(this);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            // Rows must stay in the control's order, since a row number is used directly as the
            // control's selection index.
            list->setSortingEnabled(false);
            list->setUniformItemSizes(true);
            list->setVerticalScrollBarPolicy(Has(control, st::kVScroll) ? Qt::ScrollBarAsNeeded
                                                                        : Qt::ScrollBarAlwaysOff);
            list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            if (!Has(control, st::kBorder)) list->setFrameStyle(QFrame::NoFrame);
            list->setFocusPolicy(focus);
            widget = list;
            break;
        }
        case K::ComboBox: {
            auto* combo = new QComboBox(this);
            combo->setEditable(false);
            combo->setFocusPolicy(focus);
            // The template's height is that of the open list; closed, the box is one line high.
            combo->setGeometry(at.x, at.y, at.width, std::min(at.height, combo->sizeHint().height()));
            return combo;
        }
        case K::CheckBox: {
            auto* check = new QCheckBox(this);
            check->setFocusPolicy(focus);
            widget = check;
            break;
        }
        case K::PushButton:
        case K::DefaultPushButton: {
            auto* button = new QPushButton(this);
            button->setDefault(control.Kind() == K::DefaultPushButton);
            // An auto-default button that has the focus answers Enter in place of the one marked
            // as default.
            button->setAutoDefault(true);
            button->setFocusPolicy(focus);
            widget = button;
            break;
        }
        case K::GroupBox: {
            auto* group = new QGroupBox(this);
            group->setFocusPolicy(Qt::NoFocus);
            widget = group;
            break;
        }
        case K::Frame: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Plain);
            frame->setLineWidth(1);
            QPalette gray = frame->palette();
            // A plain frame is drawn in the palette's WindowText colour, so the gray has to be set
            // there.
            gray.setColor(QPalette::WindowText, kGrayFrame);
            frame->setPalette(gray);
            frame->setFocusPolicy(Qt::NoFocus);
            widget = frame;
            break;
        }
    }
    if (widget != nullptr) widget->setGeometry(at.x, at.y, at.width, at.height);
    return widget;
}

// Routes the user's changes into the control. The lambdas take links_ as their context, so
// deleting it in Detach cuts them all at once. They hold a pointer to the control, which must
// therefore live until then.
void DialogWidget::Connect(ui::Control& control, QWidget* widget) {
    ui::Control* c = &control;
    const int id = control.Id();
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // textEdited reports the user's edits and not setText. The Sync afterwards shows the
        // control's own text again should it differ from what was typed.
        connect(edit, &QLineEdit::textEdited, links_, [this, c](const QString& text) {
            c->SetText(ToCp1252(text));
            Sync();
        });
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(widget)) {
        // textChanged also fires when the program sets the text, which SyncOne holds back by
        // blocking signals. A read-only field never writes to its control.
        connect(lines, &QPlainTextEdit::textChanged, links_, [c, lines] {
            if (!lines->isReadOnly()) c->SetText(MultiLineToCp1252(lines->toPlainText()));
        });
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        connect(list, &QListWidget::currentRowChanged, links_, [this, c, id](int row) {
            // A row the control already has is no change, so the dialog is not told of it.
            if (row == c->Selected()) return;
            // The selection is stored before the dialog is notified, so that its handler finds the
            // new one in the control.
            c->SetSelected(row);
            // A list tells the dialog of a new selection only when it was made to.
            if (Has(*c, st::kNotify)) Notify(id, ui::kNotifySelectionChange);
            Sync();
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // activated comes from the user's choice, even when the same entry is picked again, hence
        // the test below. Unlike a list box, a combo notifies without needing the notify style.
        connect(combo, &QComboBox::activated, links_, [this, c, id](int index) {
            if (index == c->Selected()) return;
            c->SetSelected(index);
            Notify(id, ui::kNotifySelectionChange);
            Sync();
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        // A check mark is only stored in the control; the dialog gets no notification and nothing
        // is synced.
        connect(check, &QCheckBox::toggled, links_, [c](bool checked) { c->SetChecked(checked); });
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        connect(button, &QPushButton::clicked, links_, [this, id] { Command(id); });
    }
}

// A negative id finds nothing, even if a control carries it. When ids repeat, the first in
// template order wins.
QWidget* DialogWidget::WidgetOf(int id) const {
    if (id < 0) return nullptr;
    for (const Bound& b : bound_) {
        if (b.control->Id() == id) return b.widget;
    }
    return nullptr;
}

// The dialog may change its controls or end itself in OnCommand, so the loop is woken if needed
// and the widgets are then brought up to date. After Detach it does nothing.
void DialogWidget::Command(int id) {
    if (dialog_ == nullptr) return;
    dialog_->OnCommand(id);
    WakeIfEnded();
    Sync();
}

// Does not sync; the handlers in Connect do that after it returns.
void DialogWidget::Notify(int id, int code) {
    if (dialog_ == nullptr) return;
    dialog_->OnNotify(id, code);
    WakeIfEnded();
}

void DialogWidget::WakeIfEnded() {
    if (dialog_ != nullptr && dialog_->Ended()) WakeProgramLoop();
}

// The focus request comes last: a new text set after selectAll would lose the selection.
void DialogWidget::Sync() {
    if (dialog_ == nullptr) return;
    for (const Bound& b : bound_) SyncOne(b);
    TakeFocusRequest();
}

// Needs an attached dialog, as it uses dialog_ unchecked; Sync has tested it before the call.
void DialogWidget::TakeFocusRequest() {
    QWidget* field = WidgetOf(dialog_->TakeFocusRequest());
    if (field == nullptr) return;
    // Back in the field the user must look at again, its text selected so that typing replaces it.
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
}

// Copies one control's state to its widget, writing mostly where the two differ, so that an
// unchanged field keeps its caret and an unchanged list its scroll position.
void DialogWidget::SyncOne(const Bound& bound) {
    const ui::Control& c = *bound.control;
    QWidget* w = bound.widget;
    // Keeps these writes from coming back through the handlers of Connect as if the user had made
    // them.
    const QSignalBlocker quiet(w);
    // Must stand before the QLabel branch, since an ElidedLabel is a QLabel too and its text() may
    // be the shortened one. The class declares no Q_OBJECT, so qobject_cast cannot tell it apart.
    if (auto* path = dynamic_cast<ElidedLabel*>(w)) {
        path->SetFullText(FromCp1252(c.Text()));
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // An icon is a label showing a pixmap, which setText would remove.
        if (c.Kind() != K::Icon && label->text() != FromCp1252(c.Text()))
            label->setText(FromCp1252(c.Text()));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        const QString text = FromCp1252(c.Text());
        // setText moves the caret to the end, so it must not run after each key when the text
        // already agrees.
        if (edit->text() != text) edit->setText(text);
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(w)) {
        const QString text = LinesFromCp1252(c.Text());
        if (lines->toPlainText() != text) {
            lines->setPlainText(text);
            // The text goes in at the caret, which ends after it.
            lines->moveCursor(QTextCursor::End);
            lines->ensureCursorVisible();
        }
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        QStringList shown;
        for (int i = 0; i < list->count(); ++i) shown.push_back(list->item(i)->text());
        if (!SameItems(c.Items(), shown)) {
            // Clearing also drops the current row; the test below sets it again from the control.
            list->clear();
            list->addItems(ItemsOf(c.Items()));
        }
        if (list->currentRow() != c.Selected()) {
            if (c.Selected() < 0) list->clearSelection();
            list->setCurrentRow(c.Selected());
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown.push_back(combo->itemText(i));
        if (!SameItems(c.Items(), shown)) {
            combo->clear();
            combo->addItems(ItemsOf(c.Items()));
        }
        // Filling an empty combo makes Qt select its first entry, so the control's index is put
        // back here; -1 shows no choice.
        if (combo->currentIndex() != c.Selected()) combo->setCurrentIndex(c.Selected());
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        if (check->text() != FromCp1252(c.Text())) check->setText(FromCp1252(c.Text()));
        if (check->isChecked() != c.Checked()) check->setChecked(c.Checked());
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        if (button->text() != FromCp1252(c.Text())) button->setText(FromCp1252(c.Text()));
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        if (group->title() != FromCp1252(c.Text())) group->setTitle(FromCp1252(c.Text()));
    }
}

// Call it while the dialog still exists. From here on Command, Notify and Sync return at once,
// while reject, done and closeEvent act as in a plain QDialog. A second call is harmless, as
// deleting a null pointer does nothing.
void DialogWidget::Detach() {
    dialog_ = nullptr;
    delete links_;
    links_ = nullptr;
}

// While attached, Escape sends the cancel command and leaves the window open; the dialog may
// refuse to end.
void DialogWidget::reject() {
    if (dialog_ == nullptr) {
        QDialog::reject();
        return;
    }
    Command(ctl::kCancel);
}

void DialogWidget::done(int result) {
    // Qt's own ways of ending a dialog are the dialog's to decide while it runs.
    if (dialog_ == nullptr) QDialog::done(result);
}

void DialogWidget::closeEvent(QCloseEvent* event) {
    if (dialog_ == nullptr) {
        QDialog::closeEvent(event);
        return;
    }
    // The close box is the cancel command, as on the desktop.
    event->ignore();
    // The ignored event leaves the window up, so the dialog can still be used if it does not end
    // on cancel.
    Command(ctl::kCancel);
}

}  // namespace zo::qt
