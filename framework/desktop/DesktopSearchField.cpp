#include "framework/desktop/DesktopSearchField.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

#include "framework/desktop/Guard.h"

namespace fw {

DesktopSearchField::DesktopSearchField(QWidget* parent) : DesktopUIControl(parent), edit_(new QLineEdit(this)) {
  edit_->setClearButtonEnabled(true);
  edit_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
  SetContentWidget(edit_);
  // Typing, pasting and the clear button all arrive here; changes by code are made with signals blocked.
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& now) {
    if (now == text_) return;
    text_ = now;
    Guard([this] { OnTextChanged(); });
  });
}

void DesktopSearchField::SetText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  {
    const QSignalBlocker block(edit_);
    edit_->setText(text);
  }
  OnTextChanged();
}

void DesktopSearchField::SetHint(const QString& hint) {
  hint_ = hint;
  edit_->setPlaceholderText(hint);
}

}  // namespace fw
