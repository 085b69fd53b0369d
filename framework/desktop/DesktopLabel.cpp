#include "framework/desktop/DesktopLabel.h"

#include <QLabel>

namespace fw {

Qt::Alignment HorizontalAlignment(int code) {
  switch (code) {
    case AlignCenter: return Qt::AlignHCenter;
    case AlignRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
  }
}

DesktopLabel::DesktopLabel(QWidget* parent) : DesktopUIControl(parent), label_(new QLabel(this)) {
  label_->setTextFormat(Qt::PlainText);
  label_->setFocusPolicy(Qt::NoFocus);
  SetContentWidget(label_);
  ApplyAlignment();
}

QString DesktopLabel::Text() const { return label_->text(); }
void DesktopLabel::SetText(const QString& text) { label_->setText(text); }

void DesktopLabel::SetTextAlignment(int alignment) {
  alignment_ = alignment;
  ApplyAlignment();
}

void DesktopLabel::SetMultiline(bool on) {
  multiline_ = on;
  label_->setWordWrap(on);
  ApplyAlignment();
}

void DesktopLabel::SetSelectable(bool on) {
  selectable_ = on;
  label_->setTextInteractionFlags(on ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

void DesktopLabel::ApplyAlignment() {
  // One line is centred vertically in its box; wrapped text starts at the top.
  label_->setAlignment(HorizontalAlignment(alignment_) | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
}

}  // namespace fw
