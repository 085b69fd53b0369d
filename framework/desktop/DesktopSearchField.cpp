#include "framework/desktop/DesktopSearchField.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>

#include "framework/desktop/Guard.h"

namespace fw {

DesktopSearchField::DesktopSearchField(QWidget* parent) : DesktopUIControl(parent), edit_(new QLineEdit(this)) {
  edit_->setClearButtonEnabled(true);
  // The two buttons in the field have names for screen readers (and tooltips).
  edit_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition)
      ->setText(QStringLiteral("Search"));
  if (auto* clear = edit_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
    clear->setText(QStringLiteral("Clear"));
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
  // Without a name of its own, a screen reader names the field by its hint.
  if (AccessibleName().isEmpty()) edit_->setAccessibleName(hint);
}

}  // namespace fw
