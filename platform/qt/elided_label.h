// A one-line label that shows as much of its text as its width holds, cutting where its mode says
// (Qt::ElideLeft keeps the end of a path, so the file name stays in sight); the whole text is its tooltip
// whenever it had to be cut.
#pragma once

#include <QLabel>
#include <QString>

namespace zo::qt {

class ElidedLabel : public QLabel {
  public:
    ElidedLabel(Qt::TextElideMode mode, QWidget* parent);

    void SetFullText(const QString& text);
    const QString& FullText() const { return full_; }
    // True when the label shows less than its whole text.
    bool Cut() const { return text() != full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Elide();

    Qt::TextElideMode mode_;
    QString full_;
};

}  // namespace zo::qt
