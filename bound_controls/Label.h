#pragma once
// VURov::Label: a caption bound to one column; disabled when it opens. A label has no change event
// of its own: code that changes a bound label's text calls UpdateText to have the change noticed.

#include "bound_controls/BoundDataControl.h"
#include "framework/desktop/DesktopLabel.h"

namespace VURov {

class Label : public BoundDataControl<fw::DesktopLabel> {
 public:
  explicit Label(QWidget* parent = nullptr) : BoundDataControl(parent) {}

  // Sets the text, then asks the connection to check for a changed row.
  void UpdateText(const QString& text) {
    SetText(text);
    ReportChange();
  }
  bool HasValue() const override { return !Text().isEmpty(); }
  void ShowColumnValue(const ShownColumn* shown) override { SetText(shown ? shown->text : QString()); }
  std::optional<fw::Variant> ColumnValue(const ValueRequest& /*request*/) const override { return fw::Variant(Text()); }

 protected:
  void OnOpening() override { OpenDisabled(); }
};

}  // namespace VURov
