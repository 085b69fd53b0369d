#pragma once
// A group of radio buttons, stacked vertically or side by side; at most one is selected.
// SelectionChanged fires once per change (code or user); SelectedIndex -1 clears the selection.

#include <QList>

#include "framework/core/Variant.h"
#include "framework/desktop/DesktopUIControl.h"

class QRadioButton;

namespace fw {

class DesktopRadioGroup;

class DesktopRadioButton : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopRadioButton(const QString& caption = QString(), QWidget* parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);
  // Selected state; setting it True selects this button in its group.
  bool Value() const;
  void SetValue(bool on);
  Variant Tag() const { return tag_; }
  void SetTag(const Variant& tag) { tag_ = tag; }
  DesktopRadioGroup* Group() const;

  QRadioButton* QtRadioButton() const { return radio_; }

 protected:
  // Arrow keys move the focus and the selection within the button's group.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class DesktopRadioGroup;
  QRadioButton* radio_;
  QString caption_;
  Variant tag_;
};

class DesktopRadioGroup : public DesktopUIControl {
  Q_OBJECT

 public:
  explicit DesktopRadioGroup(QWidget* parent = nullptr);
  ~DesktopRadioGroup() override;

  // Designed captions: one text with a caption per line (CR LF, CR or LF).
  void SetInitialValue(const QString& lines);
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on);

  int Count() const { return static_cast<int>(buttons_.size()); }
  int LastIndex() const { return Count() - 1; }
  // The button at the index; nullptr out of range.
  DesktopRadioButton* ItemAt(int index) const;
  // Adds a button (the group takes it).
  void Add(DesktopRadioButton* button);
  DesktopRadioButton* AddRow(const QString& caption);
  void RemoveAll();

  // -1 when none is selected.
  int SelectedIndex() const { return selected_; }
  // -1 (or an index outside the buttons) clears the selection.
  void SetSelectedIndex(int index);
  // The selected button, or nullptr (Nil).
  DesktopRadioButton* SelectedItem() const { return ItemAt(selected_); }

  Event<void(DesktopRadioButton* button)> SelectionChanged;

  // The group is one keyboard stop: Tab enters it at the selected button, or at the first (last, for
  // Shift+Tab) button the keyboard can reach when none is selected. The group's TabStop and AllowFocus
  // apply to every button.
  QWidget* TabTarget(bool forward) const override;
  QList<QWidget*> TabChainWidgets() const override;

 protected:
  virtual void OnSelectionChanged(DesktopRadioButton* button) { SelectionChanged.Raise(button); }
  // SetFocus goes to the selected button, or to the first enabled one.
  QWidget* FocusTarget() const override;
  void FocusSettingsChanged() override;
  void resizeEvent(QResizeEvent* event) override;
  void ApplyFont() override;
  void ApplyColors() override;

 private:
  friend class DesktopRadioButton;
  void Select(int index);
  // An arrow key on `from`: the next (previous) button that can take the focus takes it and is selected.
  void MoveFocusFrom(DesktopRadioButton* from, bool forward);
  void SyncButtons();
  void LayoutButtons();

  QWidget* panel_;
  QList<DesktopRadioButton*> buttons_;
  int selected_ = -1;
  bool horizontal_ = false;
};

}  // namespace fw
