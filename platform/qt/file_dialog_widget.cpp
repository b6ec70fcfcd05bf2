#include "platform/qt/file_dialog_widget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "base/file_access.h"
#include "platform/qt/program_loop.h"
#include "platform/qt/qt_text.h"

namespace zo::qt {
namespace {

QString PatternsOf(const std::string& patterns) {
    QStringList out;
    for (const QString& one : FromCp1252(patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = one.trimmed();
        out.push_back(p == QStringLiteral("*.*") ? QStringLiteral("*") : p);
    }
    return out.join(QLatin1Char(' '));
}

QString FolderOnDisk(const std::string& folder) {
    return QFile::decodeName(files::Resolve(folder).c_str());
}

}  // namespace

QStringList QtNameFilters(const std::vector<ui::FileFilter>& filters) {
    QStringList out;
    for (const ui::FileFilter& f : filters)
        out.push_back(FromCp1252(f.description) + QStringLiteral(" (") + PatternsOf(f.pattern) +
                      QLatin1Char(')'));
    return out;
}

FileDialogWidget::FileDialogWidget(ui::FileDialogRequest& request, QWidget* parent)
    : QFileDialog(parent), request_(&request) {
    setWindowTitle(QString::fromLatin1(request.Title()));
    // Qt's own dialog, not the desktop's, so that it runs in the program's loop and the request decides.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::DontConfirmOverwrite, true);
    // The desktop shows only the descriptions ("MACRO", "ALL").
    setOption(QFileDialog::HideNameFilterDetails, true);
    setAcceptMode(request.Kind() == ui::FileDialogKind::Open ? QFileDialog::AcceptOpen
                                                             : QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Names are matched without regard to letter case, as the old file system matched them.
    setFilter(filter() & ~QDir::CaseSensitive);
    setDirectory(FolderOnDisk(request.Folder()));
    const QStringList filters = QtNameFilters(request.Filters());
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        selectNameFilter(filters.value(request.FilterIndex()));
    }
    // A save names the extension a bare name gets (the request adds it, whatever Qt does with a name).
    const auto showDefaultExtension = [this] {
        if (request_ != nullptr && request_->Kind() == ui::FileDialogKind::Save)
            setDefaultSuffix(FromCp1252(request_->DefaultExtension()));
    };
    showDefaultExtension();
    connect(this, &QFileDialog::filterSelected, this, [this, showDefaultExtension](const QString& chosen) {
        if (request_ == nullptr) return;
        request_->SetFilterIndex(static_cast<int>(nameFilters().indexOf(chosen)));
        showDefaultExtension();
    });
}

QString FileDialogWidget::ChosenPath() const {
    // What the user typed wins: Qt's list may still hold an older selection (emptying the name field
    // selects the folder itself).
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit != nullptr ? edit->text().trimmed() : QString();
    if (!typed.isEmpty()) {
        // A name typed in the request's own folder goes as typed, so that a box about it says it as typed.
        if (QDir::isAbsolutePath(typed) ||
            (request_ != nullptr && QDir(FolderOnDisk(request_->Folder())) == directory())) {
            return typed;
        }
        return directory().absoluteFilePath(typed);
    }
    const QStringList chosen = selectedFiles();
    for (const QString& path : chosen) {
        if (!QFileInfo(path).isDir()) return path;
    }
    return chosen.isEmpty() ? QString() : chosen.first();
}

void FileDialogWidget::accept() {
    if (request_ == nullptr) return;
    const QString chosen = ChosenPath();
    if (chosen.isEmpty()) return;
    // The name as the file system spells it, byte for byte.
    const std::string name = QFile::encodeName(chosen).toStdString();
    const ui::FileAnswer answer = request_->Answer(name);
    if (answer == ui::FileAnswer::Accepted) WakeProgramLoop();
    if (request_ != nullptr && answer == ui::FileAnswer::FolderChanged) {
        setDirectory(FolderOnDisk(request_->Folder()));
        selectFile(QString());
    }
}

void FileDialogWidget::reject() {
    if (request_ == nullptr) return;
    request_->Cancel();
    WakeProgramLoop();
}

void FileDialogWidget::done(int result) {
    if (request_ == nullptr) QFileDialog::done(result);
}

}  // namespace zo::qt
