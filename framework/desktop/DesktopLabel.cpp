/*
 * Wraps a plain-text QLabel and keeps its alignment and height in step with the label's settings.
 * Changes to text, wrapping or font, and each resize, call FitHeight. FitHeight measures the text
 * and sets the extra height the control needs below its designed Height.
 */
#include "framework/desktop/DesktopLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <algorithm>

namespace fw {

// Codes 0 and 1, and any unknown code, fall to the left.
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
  FitHeight();
}

QString DesktopLabel::Text() const { return label_->text(); }

void DesktopLabel::SetText(const QString& text) {
  label_->setText(text);
  FitHeight();
}

void DesktopLabel::SetTextAlignment(int alignment) {
  alignment_ = alignment;
  ApplyAlignment();
}

void DesktopLabel::SetMultiline(bool on) {
  multiline_ = on;
  label_->setWordWrap(on);
  // Vertical alignment depends on wrapping, and wrapped text measures differently, so both are
  // redone.
  ApplyAlignment();
  FitHeight();
}

void DesktopLabel::SetSelectable(bool on) {
  selectable_ = on;
  label_->setTextInteractionFlags(on ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

void DesktopLabel::ApplyAlignment() {
  // One line is centred vertically in its box; wrapped text starts at the top.
  label_->setAlignment(HorizontalAlignment(alignment_) | (multiline_ ? Qt::AlignTop : Qt::AlignVCenter));
}

void DesktopLabel::ApplyFont() {
  DesktopUIControl::ApplyFont();
  FitHeight();
}

void DesktopLabel::resizeEvent(QResizeEvent* event) {
  DesktopUIControl::resizeEvent(event);
  FitHeight();
}

void DesktopLabel::FitHeight() {
  // SetExtraHeight may resize the widget, which re-enters through resizeEvent; fitting_ stops that
  // second pass.
  if (!label_ || fitting_) return;
  const QFontMetrics m(font());
  int needed = m.height();
  if (multiline_ && !label_->text().isEmpty())
    needed = std::max(
        needed, m.boundingRect(QRect(0, 0, std::max(1, width()), 100000), Qt::TextWordWrap, label_->text()).height());
  // The widget reaches below the designed box when the text needs it; Height() stays as designed.
  fitting_ = true;
  // For example, three wrapped lines measuring 48 in a box designed 20 high give 28 extra.
  SetExtraHeight(needed - Height());
  fitting_ = false;
}

}  // namespace fw
